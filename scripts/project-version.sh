#!/usr/bin/env bash
# Prints the program's version as a configured build folder knows it (CMake's project version), so the
# packages and their checks name the same one.
#   scripts/project-version.sh BUILD_DIR
set -euo pipefail
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt")
if [[ -z $version ]]; then
  echo "project-version: no project version in $1/CMakeCache.txt; configure that build first" >&2
  exit 1
fi
echo "$version"
