#!/usr/bin/env bash
# scripts/resolve-source-versions.sh against a private apt configuration over a local repository that
# the test writes (no network): of two revisions the newer is taken, a rebuilt binary names its source's
# own version, a binary without a Source field is its own source (epoch kept), and a package apt does not
# know fails the run and is named.
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/repo" "$work/lists/partial" "$work/cache/archives/partial" "$work/empty"
: >"$work/status"
stanza() {  # stanza PACKAGE VERSION [SOURCE]
  printf 'Package: %s\nVersion: %s\nArchitecture: all\n' "$1" "$2"
  [[ -n ${3:-} ]] && printf 'Source: %s\n' "$3"
  printf 'Maintainer: Test <test@example.invalid>\nFilename: pool/%s_%s_all.deb\nSize: 1\n' "$1" "${2#*:}"
  printf 'Description: test package\n\n'
}
{
  stanza libfoo-dev 1.6.39-2+deb12u5 libfoo1.6
  stanza libfoo-dev 1.6.39-2+deb12u6 libfoo1.6
  stanza libfoo-dev 1.6.39-2+deb12u4 libfoo1.6
  stanza libbar-dev 2.0-3+b1 "bar (2.0-3)"
  stanza baz 1:3.1-2
} >"$work/repo/Packages"
echo "deb [trusted=yes] file:$work/repo ./" >"$work/sources.list"
options=(-o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=$work/empty"
  -o "Dir::Etc::PreferencesParts=$work/empty" -o "Dir::Etc::Preferences=$work/empty/none"
  -o "Dir::State::Lists=$work/lists" -o "Dir::State::status=$work/status" -o "Dir::Cache=$work/cache"
  -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
if ! apt-get "${options[@]}" update -qq >"$work/update.txt" 2>&1; then
  echo "FAIL: the test's own apt repository could not be read:"
  cat "$work/update.txt"
  exit 1
fi

resolver=("$source_dir/scripts/resolve-source-versions.sh")
for option in "${options[@]}"; do
  [[ $option == -o ]] || resolver+=(-o "$option")
done

failures=0
expected=$'libfoo1.6 1.6.39-2+deb12u6\nbar 2.0-3\nbaz 1:3.1-2'
if ! actual=$("${resolver[@]}" libfoo-dev libbar-dev baz 2>"$work/err.txt"); then
  echo "FAIL: the resolver failed on known packages:"
  cat "$work/err.txt"
  failures=$((failures + 1))
elif [[ $actual != "$expected" ]]; then
  printf 'FAIL: resolved\n%s\nexpected\n%s\n' "$actual" "$expected"
  failures=$((failures + 1))
fi

if "${resolver[@]}" libfoo-dev libmissing-dev >"$work/out.txt" 2>"$work/err.txt"; then
  echo "FAIL: a package apt does not know passed"
  failures=$((failures + 1))
elif ! grep -q 'libmissing-dev' "$work/err.txt"; then
  echo "FAIL: the message does not name the missing package:"
  cat "$work/err.txt"
  failures=$((failures + 1))
fi

if ((failures)); then
  exit 1
fi
echo "resolve-source-versions: newest revision, rebuilt binaries, own-named sources, missing packages: ok"
