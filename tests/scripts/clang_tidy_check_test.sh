#!/usr/bin/env bash
# scripts/run-clang-tidy.sh must fail when clang-tidy did not check the files: when the tool is missing
# and when it ends abnormally. Each case runs the script with a PATH that holds only the commands it
# needs, and, for the second, a clang-tidy that dies of a signal as a crashing one does.
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/build"
for command in bash env ls grep nproc dirname tail head cat sed sort cut; do
  ln -s "$(command -v "$command")" "$work/bin/$command"
done

failures=0
expect_failure() {  # expect_failure NAME
  if PATH="$work/bin" bash "$source_dir/scripts/run-clang-tidy.sh" "$work/build" >"$work/out.txt" 2>&1; then
    echo "FAILED: $1: the check passed"
    cat "$work/out.txt"
    failures=$((failures + 1))
  else
    echo "ok: $1: $(tail -1 "$work/out.txt")"
  fi
}

expect_failure "clang-tidy missing"

for tool in run-clang-tidy clang-tidy; do
  printf '#!/bin/bash\nkill -SEGV $$\n' >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
expect_failure "clang-tidy crashing"

exit $((failures > 0))
