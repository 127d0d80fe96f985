#!/usr/bin/env bash
# Assembles the folder a Windows user unzips and runs, and zips it:
#   corvelle.exe, the DLLs it and its plugins import (found by reading their import tables, so exactly
#   what is loaded and nothing else), Qt's windows platform plugin and the native-look style plugin, the
#   tune module when it was built, Qt's Chinese translations, the About window's pages, and a qt.conf
#   that tells Qt all of it sits beside the program.
#
#   scripts/package-windows.sh BUILD_DIR DEPS_PREFIX OUTPUT_DIR
# Writes OUTPUT_DIR/Corvelle-<version>-windows-x64/ and OUTPUT_DIR/Corvelle-<version>-windows-x64.zip, and
# prints the zip's path.
set -euo pipefail
if (($# != 3)); then
  echo "usage: $0 BUILD_DIR DEPS_PREFIX OUTPUT_DIR" >&2
  exit 2
fi
build=$(realpath "$1")
prefix=$(realpath "$2")
mkdir -p "$3"
output=$(realpath "$3")

objdump=x86_64-w64-mingw32-objdump
compiler=x86_64-w64-mingw32-g++-posix
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=Corvelle-${version:-unknown}-windows-x64
folder=$output/$name
rm -rf "$folder" "$folder.zip"
mkdir -p "$folder/platforms" "$folder/styles" "$folder/translations" "$folder/docs"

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
# The build and the mingw runtime keep their debug information (libstdc++ alone carries 20 MB of it);
# users need none.
find "$folder" -type f \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip {} +
# Qt looks for its plugins and translations relative to this file's folder.
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' >"$folder/qt.conf"

(cd "$output" && python3 -m zipfile -c "$name.zip" "$name")
echo "$output/$name.zip"
