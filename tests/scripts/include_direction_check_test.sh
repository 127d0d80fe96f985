#!/usr/bin/env bash
# scripts/check-include-direction.sh on a small tree of its own: includes of the own folder and of lower
# floors pass; an include one floor up, or between two folders on one floor, fails and names the line;
# a namespace naming another folder of its floor or above, or no folder, fails, while declaring a lower
# floor's names ahead passes; a page without the floor table fails rather than passing everything.
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
make_tree() {  # make_tree: a three-floor house whose every include points down
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts" "$work/tree/docs" "$work/tree/ground" "$work/tree/middle/widgets" \
    "$work/tree/side" "$work/tree/roof"
  cp "$source_dir/scripts/check-include-direction.sh" "$source_dir/scripts/program-folders.sh" "$work/tree/scripts/"
  cat >"$work/tree/docs/ARCHITECTURE.md" <<'TABLE'
# A house
<!-- floors -->
| floor | folder | holds |
|---|---|---|
| 3 | `roof/` | the top |
| 2 | `middle/` | the middle |
| 2 | `side/` | beside the middle |
| 1 | `ground/` | the ground |
<!-- /floors -->
TABLE
  printf '#pragma once\nnamespace corvelle::ground {\nstruct Base;\n}\n' >"$work/tree/ground/base.h"
  printf '#include "ground/base.h"\n#include <string>\nnamespace corvelle::ground {\nstruct Ahead;\n}\nnamespace corvelle::middle {\n}\n' \
    >"$work/tree/middle/part.h"
  printf '#include "middle/part.h"\n#include "middle/widgets/view.h"\n' >"$work/tree/middle/widgets/view.h"
  printf '#include "ground/base.h"\n' >"$work/tree/side/other.h"
  printf '#include "middle/widgets/view.h"\n#include "side/other.h"\n#include "tests/helper.h"\n' \
    >"$work/tree/roof/main.cpp"
}
run_check() {  # run_check NAME EXPECTED(pass|fail) [TEXT the output must hold]
  if bash "$work/tree/scripts/check-include-direction.sh" >"$work/out.txt" 2>&1; then
    result=pass
  else
    result=fail
  fi
  if [[ $result != "$2" ]] || { [[ -n ${3:-} ]] && ! grep -qF "$3" "$work/out.txt"; }; then
    echo "FAILED: $1: expected $2${3:+ naming '$3'}, got $result:"
    cat "$work/out.txt"
    failures=$((failures + 1))
  else
    echo "ok: $1: $(tail -1 "$work/out.txt")"
  fi
}

make_tree
run_check "every include points down" pass "4 folders on 3 floors"

names=(
  "a namespace of the floor above|middle/part.h|namespace corvelle::roof {|middle/part.h:8: middle/ speaks corvelle::roof, the namespace of roof/ (floor 3)"
  "a namespace of another folder on the floor|side/other.h|namespace corvelle::middle {|side/other.h:2: side/ speaks corvelle::middle"
  "a namespace naming no folder|roof/main.cpp|namespace corvelle::view {|roof/main.cpp:4: corvelle::view names no folder"
  "a lower floor's namespace alone|side/other.h|namespace corvelle::ground {|side/other.h: declares into another folder's namespace but never its own"
)
for entry in "${names[@]}"; do
  IFS='|' read -r name file opening expected <<<"$entry"
  make_tree
  printf '%s\n}\n' "$opening" >>"$work/tree/$file"
  run_check "$name" fail "$expected"
done

make_tree
printf '#pragma once\n#include "roof/main.h"\n' >"$work/tree/ground/base.h"
run_check "the ground includes the roof" fail "ground/base.h:2: ground/ (floor 1) includes roof/ (floor 3)"

make_tree
printf '#include "middle/part.h"\n' >>"$work/tree/side/other.h"
run_check "two folders of one floor" fail "side/other.h:2: side/ (floor 2) includes middle/ (floor 2)"

make_tree
printf '  #  include "roof/main.h"  // spaced\n' >>"$work/tree/middle/widgets/view.h"
run_check "a spaced include up a floor" fail "middle/widgets/view.h:3"

make_tree
sed -i '/floors -->/d' "$work/tree/docs/ARCHITECTURE.md"
run_check "no floor table" fail "no floor table"

exit $((failures > 0))
