#!/usr/bin/env bash
# Prints, for each binary package named, the source package it is built from and that source's version,
# as apt resolves the binary's candidate: one "SOURCE VERSION" line each, in the order given. Debian's
# point releases replace revisions in the archive, so a build that fetches sources asks apt for what it
# offers today instead of pinning revisions that may be gone tomorrow.
#
#   scripts/resolve-source-versions.sh [-o APT::OPTION=VALUE ...] BINARY...
#
# Exits 1, naming the package, when one has no candidate (unknown to apt, or nothing installable).
set -euo pipefail

apt_options=()
while (($#)) && [[ $1 == -o ]]; do
  apt_options+=(-o "$2")
  shift 2
done
if (($# == 0)); then
  echo "usage: $0 [-o APT::OPTION=VALUE ...] BINARY..." >&2
  exit 2
fi

for binary in "$@"; do
  record=$(apt-cache "${apt_options[@]}" show --no-all-versions "$binary" 2>/dev/null || true)
  version=$(sed -n 's/^Version: *//p' <<<"$record" | head -1)
  if [[ -z $version ]]; then
    echo "resolve-source-versions: apt offers no version of the package $binary" >&2
    exit 1
  fi
  # "Source: name" or "Source: name (version)" when the binary was rebuilt on its own (a binNMU); no
  # Source field when the source carries the binary's own name.
  source_line=$(sed -n 's/^Source: *//p' <<<"$record" | head -1)
  source=${source_line%% *}
  source=${source:-$binary}
  if [[ $source_line =~ \((.+)\) ]]; then
    version=${BASH_REMATCH[1]}
  fi
  echo "$source $version"
done
