#!/usr/bin/env bash
# Checks that the tree's own C++ is formatted as .clang-format says: lists each file that is not, with its
# number of findings, and fails. Fix them with `clang-format -i FILE...` (the clang-format this runs).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/program-folders.sh
clang_format=${CLANG_FORMAT:-clang-format}
mapfile -d '' files < <(find "${program_folders[@]}" tests tools bench fuzz -type f \
  \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! "$clang_format" --dry-run -Werror "${files[@]}" 2>"$log"; then
  grep -E "^[^ ]+:[0-9]+:[0-9]+: error: " "$log" | cut -d: -f1 | sort | uniq -c
  echo "clang-format: the files above are not formatted; run clang-format -i on them"
  exit 1
fi
echo "clang-format: ${#files[@]} files formatted"
