#!/usr/bin/env bash
# Builds Corvelle's Debian package in one command: installs what is missing, builds the program (Release)
# in build-deb/, packs it with CPack and leaves corvelle_<version>_<arch>.deb in the clone's root.
# Install it with `sudo apt install ./corvelle_<version>_<arch>.deb`; remove it with
# `sudo apt remove corvelle`.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-deb"

"$root/scripts/install-deps.sh"

# Packing installs what `cmake --install` installs, which needs the program and its tune module only, not
# the tests that the whole build would make first.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target corvelle corvelle_tune
(cd "$build" && cpack -G DEB >/dev/null)

version=$("$root/scripts/project-version.sh" "$build")
package="corvelle_${version}_$(dpkg --print-architecture).deb"
cp "$build/$package" "$root/$package"
echo "make-deb: $root/$package"
echo "make-deb: install it with: sudo apt install ./$package"
