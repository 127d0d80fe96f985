#!/usr/bin/env bash
# Fails when program code includes a header from a floor above its own, or speaks a namespace that does
# not name its folder. The floors are the table in docs/ARCHITECTURE.md between the "floors" markers (a
# number and a folder a row, the ground floor 1): a file may include headers of its own folder and of
# folders on lower floors, never of a higher one. Its code lives in corvelle::<its folder> (export/ speaks
# corvelle::exporting); it may open a lower floor's namespace to declare that floor's names ahead, and no
# other. Fast: two greps over the program's folders, before anything is built.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/program-folders.sh
folders=("${program_folders[@]}")

declare -A folder_of_namespace=()
for folder in "${folders[@]}"; do
  folder_of_namespace[$(namespace_of "$folder")]=$folder
done

upward=""
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  target=$(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z_]+)\/.*/\1/p' <<<"${rest#*:}")
  [[ -n $target && -n ${floor_of[$target]:-} ]] || continue
  own=${file%%/*}
  if [[ $target != "$own" ]] && ((floor_of[$target] >= floor_of[$own])); then
    upward+="$file:$line: $own/ (floor ${floor_of[$own]}) includes $target/ (floor ${floor_of[$target]})"$'\n'
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${folders[@]}" --include='*.cpp' --include='*.h')

misnamed=""
declare -A speaks_own=()
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  spoken=$(sed -nE 's/^[[:space:]]*namespace[[:space:]]+corvelle::([a-z_]+).*/\1/p' <<<"${rest#*:}")
  own=${file%%/*}
  if [[ $spoken == "$(namespace_of "$own")" ]]; then
    speaks_own[$file]=1
    continue
  fi
  named=${folder_of_namespace[$spoken]:-}
  if [[ -z $named ]]; then
    misnamed+="$file:$line: corvelle::$spoken names no folder ($own/ speaks corvelle::$(namespace_of "$own"))"$'\n'
  elif ((floor_of[$named] >= floor_of[$own])); then
    misnamed+="$file:$line: $own/ speaks corvelle::$spoken, the namespace of $named/ (floor ${floor_of[$named]})"$'\n'
  fi
done < <(grep -rnE '^[[:space:]]*namespace[[:space:]]+corvelle::[a-z_]+' "${folders[@]}" --include='*.cpp' --include='*.h')
while IFS= read -r file; do
  if [[ -z ${speaks_own[$file]:-} ]]; then
    own=${file%%/*}
    misnamed+="$file: declares into another folder's namespace but never its own corvelle::$(namespace_of "$own")"$'\n'
  fi
done < <(grep -rlE '^[[:space:]]*namespace[[:space:]]+corvelle::[a-z_]+' "${folders[@]}" --include='*.cpp' --include='*.h')

failed=0
if [[ -n $upward ]]; then
  echo "check-include-direction: includes that point up a floor (move the code down, or hand it in from above):" >&2
  printf '%s' "$upward" >&2
  failed=1
fi
if [[ -n $misnamed ]]; then
  echo "check-include-direction: namespaces that do not name their folder:" >&2
  printf '%s' "$misnamed" >&2
  failed=1
fi
if ((failed)); then
  exit 1
fi
floors=$(printf '%s\n' "${floor_of[@]}" | sort -u | wc -l)
echo "check-include-direction: ${#folders[@]} folders on $floors floors; every include points to its own folder or a lower floor, every namespace names its folder"
