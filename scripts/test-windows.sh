#!/usr/bin/env bash
# The Windows stage of ./test.sh: builds (or takes from the cache) the Windows libraries, cross-builds
# the whole tree with mingw-w64 into build-windows/, runs every test under wine (the widget tests with
# Qt's windows platform plugin on a private Xvfb display), drives the real corvelle.exe end to end, zips
# the folder a user unzips and makes the setup program, and checks each in a fresh wine prefix.
#
#   scripts/test-windows.sh NATIVE_BUILD_DIR
# NATIVE_BUILD_DIR is a native build holding the sample site, which serves the end-to-end runs.
set -euo pipefail
if (($# != 1)); then
  echo "usage: $0 NATIVE_BUILD_DIR" >&2
  exit 2
fi
native=$(realpath "$1")
cd "$(dirname "$0")/.."
jobs=$(nproc)
site=$native/tools/sample-site/corvelle-sample-site
if [[ ! -x $site ]]; then
  echo "test-windows: no native sample site at $site; build the native tree first" >&2
  exit 1
fi

echo "== Windows libraries (from Debian's sources, cached outside the clone)"
started=$SECONDS
prefix=$(./scripts/build-windows-deps.sh | tail -n 1)
echo "Windows libraries in $prefix ($((SECONDS - started)) s)"

echo "== Windows build (mingw-w64)"
started=$SECONDS
export CCACHE_BASEDIR=$PWD
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-mingw64.cmake" \
  -DCORVELLE_WINDOWS_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVELLE_WERROR=ON -DCORVELLE_NATIVE_SAMPLE_SITE="$site" \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
timeout 2400 cmake --build build-windows -j "$jobs"
echo "Windows build: $((SECONDS - started)) s"

echo "== Windows tests under wine"
started=$SECONDS
# Bounded: a wine that hangs (a broken prefix, a lost display) must not hold up the run. The widget tests
# need an X display for wine's windows; the end-to-end run starts its own.
timeout 1800 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  ctest --test-dir build-windows --output-on-failure -j "$jobs" --timeout 600
echo "Windows tests: $((SECONDS - started)) s"

echo "== Windows package"
started=$SECONDS
packages=$(./scripts/package-windows.sh build-windows "$prefix" build-windows/package | tail -n 2)
zip=$(head -n 1 <<<"$packages")
setup=$(tail -n 1 <<<"$packages")
ls -l "$zip" "$setup"
./scripts/check-windows-package.sh "$zip" "$site" build-windows/package-check
./scripts/check-windows-installer.sh "$setup" "$site" build-windows/installer-check
echo "Windows package: $((SECONDS - started)) s"
