#!/usr/bin/env bash
# Checks the Debian package packed from an existing build (default: build/) the way a user meets it:
# lintian finds no error and no warning beyond the few kept below, each with its reason; the desktop entry
# passes desktop-file-validate; the package holds the files the program loads at run time and depends on
# what it loads by name. Then the package is unpacked into a throw-away root (removed again afterwards, so
# nothing is left behind) and the unpacked program, started from another folder under Xvfb, runs the
# end-to-end steps against the sample site, finding its tune module and pages in the installed layout.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=$(cd "${1:-build}" && pwd)

fail() {
  echo "check-deb-package: $*" >&2
  exit 1
}

if ! (cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1); then
  cat "$build/cpack.log" >&2
  fail "cpack could not make the package"
fi
version=$(scripts/project-version.sh "$build")
deb="$build/corvelle_${version}_$(dpkg --print-architecture).deb"
[[ -f $deb ]] || fail "cpack made no $deb"
echo "check-deb-package: $deb"

echo "check-deb-package: lintian"
# No warning is kept: a new one fails the check like an error does. (CPack's ldconfig calls, which a
# shared object directly under usr/lib/<package>/ brings, are avoided by the module's multiarch folder.)
lintian --fail-on error,warning --tag-display-limit 0 "$deb" || fail "lintian reports errors or warnings (above)"

root=$(mktemp -d "${TMPDIR:-/tmp}/corvelle-deb-root.XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

echo "check-deb-package: desktop entry"
desktop-file-validate "$root/usr/share/applications/corvelle.desktop" || fail "desktop-file-validate failed"

echo "check-deb-package: contents"
module="usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/corvelle/libcorvelle_tune.so"
expected=(
  usr/bin/corvelle "$module"
  usr/share/corvelle/docs/about-donate.html usr/share/corvelle/docs/about-blog.html
  usr/share/corvelle/docs/about-updates.html usr/share/corvelle/docs/about-licence.html
  usr/share/applications/corvelle.desktop
  usr/share/man/man1/corvelle.1.gz
  usr/share/doc/corvelle/copyright usr/share/doc/corvelle/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/corvelle.png")
done
for file in "${expected[@]}"; do
  [[ -f $root/$file ]] || fail "the package lacks /$file"
done
# The tune module is loaded by name at the first tune: every library it needs must be found.
if missing=$(ldd "$root/$module" | grep 'not found'); then
  fail "the tune module needs libraries that are not found: $missing"
fi
depends=$(dpkg-deb -f "$deb" Depends)
echo "check-deb-package: Depends: $depends"
# From dpkg-shlibdeps (the program's and the module's libraries) and what the program loads by name.
for package in libqt6widgets6 libpng16-16 libfluidsynth3 libcurl4 qt6-qpa-plugins timgm6mb-soundfont \
  fonts-wqy-microhei; do
  [[ ", $depends" =~ [,|]\ $package( |,|$) ]] || fail "Depends lacks $package"
done

echo "check-deb-package: the unpacked program, end to end"
timeout 300 python3 "$source_dir/tests/e2e/e2e_run.py" "$build" "$source_dir" "$build/deb-e2e-artifacts" \
  --installed="$root/usr/bin/corvelle" || fail "the unpacked program failed the end-to-end run"
echo "check-deb-package: passed"
