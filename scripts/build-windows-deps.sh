#!/usr/bin/env bash
# Builds the Windows libraries the program needs, with mingw-w64, from Debian's own source packages:
# libcurl (HTTP and HTTPS through Schannel), libpng (over the mingw zlib package) and Qt's base module
# (Core, Gui, Widgets, Test and the Windows platform plugin), plus Qt's Chinese translations.
#
# The result is a prefix cached outside the clone, in a folder keyed by the source versions and by this
# script and its patches, so a second run on the same machine costs nothing and a change of version or
# recipe builds anew. Prints the prefix as the last line of standard output.
#
#   scripts/build-windows-deps.sh            # build (or reuse) the prefix
#   CORVELLE_CACHE=/some/folder scripts/...  # cache somewhere else than ~/.cache/corvelle
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# The source versions: those of the binary packages' sources that apt offers today (the native Qt the
# build takes its host tools from among them), not pinned revisions that Debian's next point release
# may drop. When the archive lists a revision it cannot serve yet (a security update whose source has
# not reached the mirror), the newest revision it does serve is taken instead. The prefix is keyed by
# the versions actually fetched and by this recipe, so a security update builds anew once and an
# unchanged archive reuses what was built; a small map from the versions apt offered to that prefix
# lets the next run reuse it without asking the archive anything.
jobs=$(nproc)
toolchain=$root/cmake/toolchain-mingw64.cmake
patches=$root/scripts/windows-deps
recipe=$(cat "$0" "$toolchain" $(find "$patches" -type f -name '*.patch' | sort) | sha256sum | cut -c1-12)
resolved=$("$root/scripts/resolve-source-versions.sh" libcurl4-openssl-dev libpng-dev qt6-base-dev \
  libcpp-httplib-dev) || exit 1
cache=${CORVELLE_CACHE:-$HOME/.cache/corvelle}

log() { echo "windows-deps: $*" >&2; }
prefix_name() {  # prefix_name CURL PNG QT HTTPLIB
  local key="curl-$1_png-$2_qt-$3_httplib-$4_$recipe"
  key=${key//+/.}
  echo "windows-deps-${key//:/.}"
}
reuse_if_built() {  # reuse_if_built: prints the prefix and exits when the offered versions were built
  local map=$cache/offered/$(sha256sum <<<"$recipe $resolved" | cut -c1-16) built
  if [[ -f $map ]] && built=$(<"$map") && [[ -f $cache/$built/.complete ]]; then
    echo "$cache/$built"
    exit 0
  fi
}

reuse_if_built
mkdir -p "$cache/offered"
# Two runs at once (a developer's and a test's) build once; the second waits and then reuses.
exec 9>"$cache/windows-deps.lock"
flock 9
reuse_if_built

work=$cache/windows-deps-work
rm -rf "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/apt/sources" "$work/src"

# Source packages come from the same Debian archive as the system's binary packages, through a private
# apt configuration with deb-src lines, so the system's own sources stay untouched.
apt_options=(
  -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/apt/sources"
  -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache::Archives=$work/apt/archives"
  -o "APT::Sandbox::User=root"
)
found_sources=0
for list in /etc/apt/sources.list.d/*.sources; do
  [[ -f $list ]] || continue
  sed 's/^Types:.*/Types: deb-src/' "$list" >"$work/apt/sources/$(basename "$list")"
  found_sources=1
done
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [[ -f $list ]] || continue
  grep -E '^deb ' "$list" | sed 's/^deb /deb-src /' >"$work/apt/sources/$(basename "$list").list" || true
  found_sources=1
done
if ((!found_sources)); then
  log "no apt sources found under /etc/apt to derive the source-package lines from"
  exit 1
fi
log "reading the source package lists"
apt-get "${apt_options[@]}" update -qq >&2

newest_first() {  # newest_first VERSION...: the versions in Debian's order, newest first
  local sorted=() v i
  for v in "$@"; do
    for ((i = ${#sorted[@]}; i > 0; i--)); do
      dpkg --compare-versions "${sorted[i - 1]}" ge "$v" && break
      sorted[i]=${sorted[i - 1]}
    done
    sorted[i]=$v
  done
  printf '%s\n' "${sorted[@]}"
}

fetched=()
fetch_source() {  # fetch_source PACKAGE VERSION FOLDER: the offered version, or the newest one served
  local package=$1 version=$2 folder=$3 tried offered
  offered=$(apt-cache "${apt_options[@]}" madison "$package" 2>/dev/null |
    awk -F'|' '$3 ~ /Sources/ { gsub(/ /, "", $2); print $2 }' | sort -u) || true
  for tried in "$version" $(newest_first $offered | grep -vxF "$version"); do
    dpkg --compare-versions "$tried" le "$version" || continue
    log "fetching $package $tried"
    if (cd "$work/src" && apt-get "${apt_options[@]}" source --download-only "$package=$tried" >"$work/fetch.log" 2>&1); then
      [[ $tried == "$version" ]] || log "$package $version is listed but not served; took $tried"
      dpkg-source --no-check -x "$(ls "$work/src/${package}_${tried#*:}.dsc")" "$work/src/$folder" >/dev/null
      fetched+=("$tried")
      return
    fi
    rm -f "$work/src/${package}_"*
  done
  cat "$work/fetch.log" >&2
  log "no source of $package up to $version could be downloaded; the archive's sources offer:"
  apt-cache "${apt_options[@]}" madison "$package" >&2 || true
  log "the system's package lists may be older than the archive: run 'apt-get update' and try again"
  exit 1
}

{ read -r curl_source curl_version; read -r png_source png_version; read -r qt_source qt_version
  read -r httplib_source httplib_version; } <<<"$resolved"
fetch_source "$curl_source" "$curl_version" curl
fetch_source "$png_source" "$png_version" libpng
fetch_source "$qt_source" "$qt_version" qtbase
fetch_source "$httplib_source" "$httplib_version" httplib
qtbase_version=${fetched[2]}

built=$(prefix_name "${fetched[@]}")
prefix=$cache/$built
remember_built() { echo "$built" >"$cache/offered/$(sha256sum <<<"$recipe $resolved" | cut -c1-16)"; }
if [[ -f $prefix/.complete ]]; then
  remember_built
  rm -rf "$work"
  echo "$prefix"
  exit 0
fi
rm -rf "$prefix"

staging=$prefix.partial
rm -rf "$staging"
mkdir -p "$staging"

# ccache (outside the clone) makes a rebuild after a changed recipe or an interrupted run cheap.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake_cross=(-G Ninja "${launcher[@]}" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$staging" -DCMAKE_PREFIX_PATH="$staging" -DCORVELLE_WINDOWS_PREFIX="$staging")

build_with_cmake() {  # build_with_cmake NAME SOURCE [cmake options...]
  local name=$1 source=$2
  shift 2
  log "building $name"
  local started=$SECONDS
  cmake -S "$source" -B "$work/build-$name" "${cmake_cross[@]}" "$@" >"$work/$name-configure.log" 2>&1 || {
    tail -40 "$work/$name-configure.log" >&2
    exit 1
  }
  cmake --build "$work/build-$name" -j "$jobs" -- -k 0 >"$work/$name-build.log" 2>&1 || {
    grep -B2 -A20 -m3 'FAILED\|error:' "$work/$name-build.log" >&2 || tail -40 "$work/$name-build.log" >&2
    exit 1
  }
  cmake --install "$work/build-$name" >"$work/$name-install.log" 2>&1
  log "$name built in $((SECONDS - started)) s"
}

# libcurl: what the program asks of it is plain GET over http and https, so everything else is off.
build_with_cmake curl "$work/src/curl" -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
  -DHTTP_ONLY=ON -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF \
  -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DENABLE_MANUAL=OFF \
  -DCURL_DISABLE_LDAP=ON -DCURL_CA_PATH=none -DCURL_CA_BUNDLE=none

# libpng over the zlib of Debian's libz-mingw-w64-dev.
build_with_cmake libpng "$work/src/libpng" -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=OFF

# Qt's base module, shared, with the host tools (moc, rcc, uic) taken from the system's native Qt of the
# same version. Only what the program uses is built; images, fonts and text shaping use Qt's bundled
# copies so that nothing else has to be cross-built.
for patch in $(find "$patches" -type f -name 'qtbase-*.patch' | sort); do
  if ! patch -d "$work/src/qtbase" -p1 --batch --forward <"$patch" >"$work/patch.log" 2>&1; then
    cat "$work/patch.log" >&2
    log "the patch $(basename "$patch") no longer applies to qt6-base $qtbase_version: update it"
    exit 1
  fi
done
build_with_cmake qtbase "$work/src/qtbase" -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DBUILD_SHARED_LIBS=ON \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF \
  -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF -DFEATURE_icu=OFF \
  -DFEATURE_vulkan=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_concurrent=OFF \
  -DFEATURE_tabletevent=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF \
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_testlib=ON

# Qt's translations are platform-neutral .qm files: the ones Debian ships natively serve Windows too.
mkdir -p "$staging/translations"
# The program loads qtbase's, simplified or traditional Chinese as the system's locale asks.
for file in /usr/share/qt6/translations/qtbase_zh_{CN,TW}.qm; do
  if [[ -f $file ]]; then
    cp "$file" "$staging/translations/"
  fi
done

# cpp-httplib, which the tests' servers and the sample site use, in its one-header form (Debian's binary
# package splits it into a header and a Linux library).
mkdir -p "$staging/include"
cp "$work/src/httplib/httplib.h" "$staging/include/"

# What the Windows package passes on to its users: the exact source versions built, Debian's copyright
# record of each source (qtbase's also covers the bundled FreeType, HarfBuzz, PCRE2, libpng and zlib the
# build uses) and the licence texts the sources carry.
mkdir -p "$staging/notices"
printf '%s %s\n' "$curl_source" "${fetched[0]}" "$png_source" "${fetched[1]}" "$qt_source" "${fetched[2]}" \
  "$httplib_source" "${fetched[3]}" >"$staging/notices/source-versions.txt"
for folder in curl libpng qtbase; do
  cp "$work/src/$folder/debian/copyright" "$staging/notices/$folder.copyright"
done
cp "$work/src/curl/COPYING" "$staging/notices/curl.COPYING"
cp "$work/src/libpng/LICENSE" "$staging/notices/libpng.LICENSE"
cp "$work/src/qtbase/LICENSES/"{LGPL-3.0-only,GPL-3.0-only,GPL-2.0-only}.txt "$staging/notices/"

mv "$staging" "$prefix"
touch "$prefix/.complete"
remember_built
rm -rf "$work"
log "ready in $prefix"
echo "$prefix"
