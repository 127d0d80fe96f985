#!/usr/bin/env bash
# Checks the zipped Windows folder the way a user meets it: unzipped into an empty folder and started in
# a fresh wine prefix with no other DLL on its path, the window appears and a run against the sample site
# fills the list (the end-to-end driver types codes, exports, sorts, double-clicks and closes).
#
#   scripts/check-windows-package.sh ZIP NATIVE_SAMPLE_SITE [ARTIFACT_DIR]
# ARTIFACT_DIR keeps the driver's screenshots and exports (by default they go with the temporary folder).
set -euo pipefail
if (($# < 2 || $# > 3)); then
  echo "usage: $0 ZIP NATIVE_SAMPLE_SITE [ARTIFACT_DIR]" >&2
  exit 2
fi
zip=$(realpath "$1")
site=$(realpath "$2")
source=$(realpath "$(dirname "$0")/..")

work=$(mktemp -d /tmp/corvelle-package-check-XXXXXX)
trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

python3 -m zipfile -e "$zip" "$work/unzipped"
folder=$(find "$work/unzipped" -mindepth 1 -maxdepth 1 -type d)
if [[ ! -f $folder/corvelle.exe ]]; then
  echo "check-windows-package: no corvelle.exe at the top of the zipped folder" >&2
  exit 1
fi

# A runner with a prefix of its own and nothing on wine's DLL path: what the program needs must be in
# its folder.
cat >"$work/run" <<EOF
#!/usr/bin/env bash
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH QT_QPA_PLATFORM QT_PLUGIN_PATH
exec wine "\$@"
EOF
chmod +x "$work/run"
timeout 120 "$work/run" wineboot --init
# wineboot returns while the new prefix is still being set up in the background; the program's first
# start must not race that.
WINEPREFIX="$work/prefix" timeout 120 wineserver -w

timeout 300 python3 "$source/tests/e2e/e2e_run.py" "$folder" "$source" "${3:-$work/artifacts}" \
  --wine="$work/run" --site="$site"
echo "check-windows-package: the unzipped folder runs in a fresh prefix"
