#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the program's own sources (not the tests; of the
# platform layer the Linux part, the one a Linux build compiles), using the compile commands of a
# configured build folder. Any finding fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/program-folders.sh
build=${1:-build}
mapfile -t files < <(for folder in "${program_folders[@]:1}"; do ls "$folder"/*.cpp; ls "$folder"/widgets/*.cpp 2>/dev/null || true; done
                      ls platform/*.cpp platform/linux/*.cpp)
# A check that did not run has found nothing: a missing tool fails the script like a finding does.
for tool in run-clang-tidy clang-tidy; do
  if ! command -v "$tool" >/dev/null; then
    echo "clang-tidy: $tool not found (scripts/install-deps.sh installs it)"
    exit 1
  fi
done
status=0
run-clang-tidy -quiet -p "$build" -j "$(nproc)" "${files[@]/#/$PWD/}" >"$build/clang-tidy.log" 2>&1 || status=$?
if grep -E "(warning|error): " "$build/clang-tidy.log" | grep -v "^Error while processing" >/dev/null; then
  grep -E -A3 "(warning|error): " "$build/clang-tidy.log" | head -80
  echo "clang-tidy: findings above (full log: $build/clang-tidy.log)"
  exit 1
fi
# run-clang-tidy fails when clang-tidy cannot start or ends abnormally on a file (a crash, a signal);
# such a file was not checked, so "no findings" would not be true.
if [[ $status -ne 0 ]] || grep -E "Stack dump|PLEASE submit a bug report|terminated by signal" \
    "$build/clang-tidy.log" >/dev/null; then
  tail -40 "$build/clang-tidy.log"
  echo "clang-tidy: the run failed (exit status $status) before checking every file (full log: $build/clang-tidy.log)"
  exit 1
fi
echo "clang-tidy: no findings in ${#files[@]} files"
