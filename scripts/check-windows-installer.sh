#!/usr/bin/env bash
# Checks the Windows setup program the way a user meets it, in a fresh wine prefix: a silent per-user
# install (/S) lays the program into the user's local programs folder; the Start-menu entry points at
# it and starts it in Documents\Corvelle; the system's list of installed programs names it; the
# installed program runs an analysis against the sample site end to end; a 配置.ini the user keeps in
# Documents\Corvelle survives the silent uninstall, which leaves nothing else of the program behind.
#
#   scripts/check-windows-installer.sh SETUP_EXE NATIVE_SAMPLE_SITE [ARTIFACT_DIR]
set -euo pipefail
if (($# < 2 || $# > 3)); then
  echo "usage: $0 SETUP_EXE NATIVE_SAMPLE_SITE [ARTIFACT_DIR]" >&2
  exit 2
fi
setup=$(realpath "$1")
site=$(realpath "$2")
source=$(realpath "$(dirname "$0")/..")

work=$(mktemp -d /tmp/corvelle-installer-check-XXXXXX)
trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
  echo "check-windows-installer: $*" >&2
  exit 1
}

cat >"$work/run" <<RUNNER
#!/usr/bin/env bash
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
unset WINEPATH QT_QPA_PLATFORM QT_PLUGIN_PATH
exec wine "\$@"
RUNNER
chmod +x "$work/run"
timeout 120 "$work/run" wineboot --init
WINEPREFIX="$work/prefix" timeout 120 wineserver -w

user_folder() {  # user_folder NAME: a shell folder of the prefix's user as a Linux path
  local windows
  windows=$("$work/run" cmd /c echo "%$1%" | tr -d '\r')
  WINEPREFIX="$work/prefix" winepath -u "$windows" 2>/dev/null
}
programs=$(user_folder LOCALAPPDATA)/Programs/Corvelle
documents=$(user_folder USERPROFILE)/Documents/Corvelle
menu=$(user_folder APPDATA)/Microsoft/Windows/Start\ Menu/Programs/Corvelle

echo "check-windows-installer: silent install"
timeout 300 "$work/run" "$setup" /S
WINEPREFIX="$work/prefix" timeout 120 wineserver -w
[[ -f $programs/corvelle.exe ]] || fail "no corvelle.exe in the user's programs folder ($programs)"
[[ -f $programs/uninstall.exe ]] || fail "no uninstaller beside the program"
[[ -f $programs/docs/about-licence.html && -f $programs/LICENSE.txt ]] || fail "the licence is not installed"
[[ -d $documents ]] || fail "the setup made no Documents\\Corvelle folder"
[[ -f $menu/Corvelle.lnk ]] || fail "no Start-menu entry at $menu/Corvelle.lnk"

shortcut_lines=$(python3 "$source/scripts/windows/read_shortcut.py" "$menu/Corvelle.lnk") ||
  fail "the Start-menu entry could not be read"
mapfile -t shortcut <<<"$shortcut_lines"
target=$(WINEPREFIX="$work/prefix" winepath -u "${shortcut[0]}" 2>/dev/null)
working=$(WINEPREFIX="$work/prefix" winepath -u "${shortcut[1]}" 2>/dev/null)
[[ $(realpath "$target") == $(realpath "$programs/corvelle.exe") ]] ||
  fail "the Start-menu entry points at '${shortcut[0]}', not the installed program"
[[ $(realpath "$working") == $(realpath "$documents") ]] ||
  fail "the Start-menu entry starts in '${shortcut[1]}', not Documents\\Corvelle"

key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvelle'
listed=$("$work/run" reg query "$key" /v DisplayName 2>/dev/null | tr -d '\r' || true)
grep -q 'DisplayName.*Corvelle' <<<"$listed" || fail "the installed programs list does not name Corvelle"
uninstall=$("$work/run" reg query "$key" /v UninstallString 2>/dev/null | tr -d '\r' || true)
grep -qi 'uninstall.exe' <<<"$uninstall" || fail "no UninstallString in $key"

# The queries above leave wine's own processes running, tied to no display: the program must start in a
# session of its own, on the end-to-end run's display.
WINEPREFIX="$work/prefix" timeout 120 wineserver -w
echo "check-windows-installer: the installed program, end to end"
timeout 300 python3 "$source/tests/e2e/e2e_run.py" "$programs" "$source" "${3:-$work/artifacts}" \
  --wine="$work/run" --site="$site"

echo "check-windows-installer: silent uninstall keeps the user's settings"
printf '[设置]\r\n颜色=2\r\n' | iconv -f UTF-8 -t GBK >"$documents/配置.ini"
cp "$documents/配置.ini" "$work/settings-before"
timeout 300 "$work/run" "$programs/uninstall.exe" /S
WINEPREFIX="$work/prefix" timeout 120 wineserver -w
[[ ! -e $programs ]] || fail "the uninstaller left $(find "$programs" | head -5 | tr '\n' ' ')"
[[ ! -e $menu ]] || fail "the uninstaller left the Start-menu entry"
if "$work/run" reg query "$key" >/dev/null 2>&1; then
  fail "the uninstaller left $key"
fi
cmp -s "$documents/配置.ini" "$work/settings-before" || fail "the uninstaller touched the user's 配置.ini"
echo "check-windows-installer: passed"
