#!/usr/bin/env bash
# Fails when a POSIX-only or Linux-only header or call appears outside the platform layer in the program's
# sources, its tests and its tools: everything else must build for Windows too. The platform layers are
# platform/ for the program and tests/support/platform/ for the tests; tests of what only POSIX has sit in
# a posix/ folder, built on POSIX only. Fast: one grep over the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/program-folders.sh
# Every folder above the platform layer.
portable=("${program_folders[@]:1}" tests tools)

# Headers and calls that exist only on POSIX systems (or only on Linux), and their usual spellings.
pattern='#[[:space:]]*include[[:space:]]*<(unistd\.h|fcntl\.h|sys/[a-z_/]+\.h|dlfcn\.h|iconv\.h|netdb\.h|arpa/[a-z_]+\.h|netinet/[a-z_]+\.h|poll\.h|pthread\.h|pwd\.h|langinfo\.h|termios\.h|syslog\.h|spawn\.h)>'
pattern+='|\b(locale_t|newlocale|uselocale|freelocale|strtod_l|mkstemp|mkdtemp|fsync|fdatasync|sigaction|dlopen|dlsym|iconv_open|localtime_r|gmtime_r|readlink|getpid|fchmod|lstat)\b'
pattern+='|/proc/self'

if matches=$(grep -rnE "$pattern" "${portable[@]}" --include='*.cpp' --include='*.h' |
  grep -vE '^tests/support/platform/|^tests/[a-z]+/posix/'); then
  echo "check-portability: platform-specific code outside platform/ (move it behind the platform layer):" >&2
  echo "$matches" >&2
  exit 1
fi
echo "check-portability: ${portable[*]/%//} use no POSIX-only header or call"
