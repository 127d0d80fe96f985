#!/usr/bin/env bash
# Installs what is missing, checks that only the platform layers use POSIX-only calls, that the C++ is
# formatted and that every include of the program points to its own folder or a lower floor, builds,
# and runs every test through CTest: a normal build with warnings as errors (the end-to-end run of the
# real program under Xvfb included); the whole program cross-built for Windows with every test under wine,
# the real corvelle.exe driven end to end under wine, and the zipped folder a user unzips checked in a
# fresh wine prefix; the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the core's suite (the concurrency tests included) under
# ThreadSanitizer; then clang-tidy over the program's sources and each fuzzer for a bounded time.
# What is slow to build and rarely changes is cached outside the clone: the Windows libraries in
# ~/.cache/corvelle (scripts/build-windows-deps.sh) and compiled objects in ccache's folder.
# Exits non-zero on any failure. CORVELLE_QUICK=1 runs only the first build and its tests;
# CORVELLE_SKIP_WINDOWS=1 leaves the Windows stage out.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

echo "== portability"
./scripts/check-portability.sh

echo "== formatting"
./scripts/check-format.sh

echo "== include direction"
./scripts/check-include-direction.sh

echo "== plain text"
./scripts/check-plain-text.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp

# ccache keys objects by paths relative to the clone, so a fresh clone elsewhere reuses them; with debug
# information it also keys them by the build folder unless told not to, which would defeat that.
export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=1
# Qt's objects for Windows alone come near ccache's default 5 GB; the sanitizer builds must not push the
# native ones out.
export CCACHE_MAXSIZE=20G
launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

build() {  # build DIR [cmake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVELLE_WERROR=ON "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

echo "== release build and tests"
build build
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

if [[ ${CORVELLE_QUICK:-0} != 1 ]]; then
  if [[ ${CORVELLE_SKIP_WINDOWS:-0} != 1 ]]; then
    ./scripts/test-windows.sh build
  fi

  echo "== address and undefined-behaviour sanitizers"
  build build-asan "-DCORVELLE_SANITIZE=address;undefined"
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600

  echo "== thread sanitizer (core)"
  build build-tsan -DCORVELLE_SANITIZE=thread -DCORVELLE_CORE_ONLY=ON
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 600

  echo "== clang-tidy"
  ./scripts/run-clang-tidy.sh build

  echo "== fuzzers, ${CORVELLE_FUZZ_SECONDS:-45} s each"
  ./scripts/run-fuzzers.sh "${CORVELLE_FUZZ_SECONDS:-45}"

  echo "== Debian package (lintian, desktop entry, the unpacked program end to end)"
  ./scripts/check-deb-package.sh build
fi
