#!/usr/bin/env bash
# Assembles the folder a Windows user unzips and runs, zips it, and makes a setup program of it:
#   corvelle.exe, the DLLs it and its plugins import (found by reading their import tables, so exactly
#   what is loaded and nothing else), Qt's windows platform plugin and the native-look style plugin, the
#   tune module when it was built, Qt's Chinese translations, the About window's pages, the licence and
#   the notices of the libraries shipped (with the exact source versions), and a qt.conf that tells Qt
#   all of it sits beside the program.
#
#   scripts/package-windows.sh BUILD_DIR DEPS_PREFIX OUTPUT_DIR
# Writes OUTPUT_DIR/Corvelle-<version>-windows-x64/, OUTPUT_DIR/Corvelle-<version>-windows-x64.zip and
# OUTPUT_DIR/Corvelle-<version>-setup.exe (NSIS, scripts/windows/installer.nsi), and prints the zip's path
# and then the setup program's.
set -euo pipefail
if (($# != 3)); then
  echo "usage: $0 BUILD_DIR DEPS_PREFIX OUTPUT_DIR" >&2
  exit 2
fi
build=$(realpath "$1")
prefix=$(realpath "$2")
mkdir -p "$3"
output=$(realpath "$3")
source=$(realpath "$(dirname "$0")/..")

objdump=x86_64-w64-mingw32-objdump
compiler=x86_64-w64-mingw32-g++-posix
version=$("$source/scripts/project-version.sh" "$build")
name=Corvelle-${version:-unknown}-windows-x64
folder=$output/$name
setup=$output/Corvelle-${version:-unknown}-setup.exe
rm -rf "$folder" "$folder.zip" "$setup"
mkdir -p "$folder/platforms" "$folder/styles" "$folder/translations" "$folder/docs/licences"

# Where DLLs are looked for: the dependency prefix and the mingw runtime. A DLL found in none of these is
# part of Windows itself (kernel32, user32, ...) and is not shipped.
search=("$prefix/bin")
for dll in libstdc++-6.dll libwinpthread-1.dll zlib1.dll; do
  search+=("$(dirname "$(realpath "$("$compiler" -print-file-name="$dll")")")")
done

find_dll() {  # find_dll NAME: its path in the search folders, matched without case as Windows does
  local found
  for dir in "${search[@]}"; do
    found=$(find "$dir" -maxdepth 1 -iname "$1" -print -quit)
    if [[ -n $found ]]; then
      echo "$found"
      return
    fi
  done
}

declare -A shipped=()
ship_imports() {  # ship_imports FILE: copies the DLLs FILE imports, and theirs, beside the program
  local dll path
  for dll in $("$objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'); do
    [[ -n ${shipped[${dll,,}]:-} ]] && continue
    path=$(find_dll "$dll")
    [[ -z $path ]] && continue
    shipped[${dll,,}]=1
    cp "$path" "$folder/"
    ship_imports "$path"
  done
}

cp "$build/corvelle.exe" "$folder/"
ship_imports "$folder/corvelle.exe"
cp "$prefix/plugins/platforms/qwindows.dll" "$folder/platforms/"
ship_imports "$folder/platforms/qwindows.dll"
if [[ -f $prefix/plugins/styles/qwindowsvistastyle.dll ]]; then
  cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
  ship_imports "$folder/styles/qwindowsvistastyle.dll"
fi
if [[ -f $build/corvelle_tune.dll ]]; then
  cp "$build/corvelle_tune.dll" "$folder/"
  ship_imports "$folder/corvelle_tune.dll"
fi
cp "$prefix"/translations/qtbase_*.qm "$folder/translations/"
cp "$build"/docs/about-*.html "$folder/docs/"

# The licence, and what the shipped libraries ask to be passed on: Debian's copyright records and the
# licence texts of the sources they were built from, and the exact versions of those sources, which
# the About window's notices page points to.
if [[ ! -f $prefix/notices/source-versions.txt ]]; then
  echo "package-windows: $prefix holds no notices; build it anew with scripts/build-windows-deps.sh" >&2
  exit 1
fi
cp "$source/LICENSE" "$folder/LICENSE.txt"
licences=$folder/docs/licences
cp "$prefix"/notices/* "$licences/"
dpkg-query -W -f='${source:Package} ${source:Version}\n' libz-mingw-w64 gcc-mingw-w64-x86-64-posix-runtime \
  mingw-w64-x86-64-dev >>"$licences/source-versions.txt"
cp /usr/share/doc/libz-mingw-w64/copyright "$licences/zlib.copyright"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$licences/gcc-runtime.copyright"
cp /usr/share/doc/mingw-w64-common/copyright "$licences/mingw-w64.copyright"
# Windows' own editor wants CR LF.
find "$folder/LICENSE.txt" "$licences" -type f -exec sed -i 's/\r*$/\r/' {} +
# The build and the mingw runtime keep their debug information (libstdc++ alone carries 20 MB of it);
# users need none.
find "$folder" -type f \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip {} +
# Qt looks for its plugins and translations relative to this file's folder.
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' >"$folder/qt.conf"

(cd "$output" && python3 -m zipfile -c "$name.zip" "$name")
echo "$output/$name.zip"

# The setup program lays down the same folder. Its file lists are made here from the folder itself, so
# the uninstaller takes away exactly what the setup put there, deepest first.
nsis=$output/nsis
rm -rf "$nsis"
mkdir -p "$nsis"
windows_path() { local path=${1#./}; echo "${path//\//\\}"; }
(
  cd "$folder"
  echo 'SetOutPath "$INSTDIR"'
  find . -mindepth 1 -type d | sort | while read -r dir; do
    echo "CreateDirectory \"\$INSTDIR\\$(windows_path "$dir")\""
  done
  find . -type f | sort | while read -r file; do
    echo "File \"/oname=\$INSTDIR\\$(windows_path "$file")\" \"$folder/${file#./}\""
  done
) >"$nsis/files.nsh"
(
  cd "$folder"
  find . -type f | sort | while read -r file; do
    echo "Delete \"\$INSTDIR\\$(windows_path "$file")\""
  done
  find . -mindepth 1 -type d | sort -r | while read -r dir; do
    echo "RMDir \"\$INSTDIR\\$(windows_path "$dir")\""
  done
) >"$nsis/uninstall.nsh"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="${version:-unknown}" -DPAYLOAD="$folder" \
  -DFILES="$nsis/files.nsh" -DUNINSTALL_FILES="$nsis/uninstall.nsh" -DLICENSE_FILE="$folder/LICENSE.txt" \
  -DOUTFILE="$setup" "$source/scripts/windows/installer.nsi" >"$nsis/makensis.log" 2>&1 || {
  cat "$nsis/makensis.log" >&2
  echo "package-windows: makensis failed" >&2
  exit 1
}
echo "$setup"
