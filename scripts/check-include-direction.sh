#!/usr/bin/env bash
# Fails when program code includes a header from a floor above its own. The floors are the table in
# docs/ARCHITECTURE.md between the "floors" markers (a number and a folder a row, the ground floor 1): a
# file may include headers of its own folder and of folders on lower floors, never of a higher one.
# Fast: one grep over the program's folders, before anything is built.
set -euo pipefail
cd "$(dirname "$0")/.."
table=${FLOOR_TABLE:-docs/ARCHITECTURE.md}

declare -A floor_of=()
while IFS=' ' read -r floor folder; do
  floor_of[$folder]=$floor
done < <(sed -n '/<!-- floors -->/,/<!-- \/floors -->/p' "$table" |
  sed -nE 's/^\|[[:space:]]*([0-9]+)[[:space:]]*\|[[:space:]]*`([a-z_]+)\/`.*/\1 \2/p')
if ((${#floor_of[@]} < 2)); then
  echo "check-include-direction: no floor table found between the floors markers of $table" >&2
  exit 1
fi

folders=("${!floor_of[@]}")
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

if [[ -n $upward ]]; then
  echo "check-include-direction: includes that point up a floor (move the code down, or hand it in from above):" >&2
  printf '%s' "$upward" >&2
  exit 1
fi
floors=$(printf '%s\n' "${floor_of[@]}" | sort -u | wc -l)
echo "check-include-direction: ${#folders[@]} folders on $floors floors; every include points to its own folder or a lower floor"
