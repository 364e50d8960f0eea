#!/usr/bin/env bash
# check_layers.sh on a small tree of its own: the tree passes as it is, and each case adds one
# include to it that the script must refuse (with its reason) or let through.
#   check_layers_test.sh CHECK_LAYERS_SH
set -euo pipefail
check=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/check_layers_test.XXXXXX")
trap 'rm -rf "$work"' EXIT

# FILE|LINES: the tree every case starts from, every include in it allowed.
base=(
  'mx.h|#include "platform/hw.h"\n#include "draw/draw.h"'
  'platform/hw.h|#include <stdint.h>'
  'platform/ports.h|#include "platform/hw.h"'
  'platform/sim/machine.h|#include "platform/hw.h"'
  'platform/sim/vga.cpp|#include "platform/sim/machine.h"\n#include "../ports.h"'
  'platform/dos/hw_inline.h|#include "../hw.h"'
  'platform/host/runner.cpp|#include "platform/sim/machine.h"'
  'platform/web/page.cpp|#include "platform/sim/machine.h"'
  'vsync/retrace_wait.h|#include "platform/hw.h"'
  'draw/draw.h|#include <stdint.h>'
  'draw/clip.cpp|#include "clip.h"\n#include "vsync/retrace_wait.h"'
  'draw/clip.h|'
  'examples/end_keys.h|#include "mx.h"'
  'examples/a/a.cpp|#include "../end_keys.h"\n#include <mx.h>'
  'demo/demo.cpp|#include "draw/draw.h"'
  'tools/t.cpp|#include "platform/host/png.h"\n#include "draw/draw.h"'
  'platform/host/png.h|'
  'bench/b.cpp|#include "tests/support/reset.h"\n#include "platform/sim/machine.h"'
  'fuzz/f.cpp|#include "../platform/sim/machine.h"'
  'tests/support/reset.h|#include "platform/sim/machine.h"\n#include "../../draw/clip.h"'
  'build/CMakeCache.txt|'
  'build/gen/gen.cpp|#include "../../tests/support/reset.h"'
)

# FILE|LINE ADDED|"ok" or the text of the refusal.
cases=(
  'vsync/retrace_wait.h|#include "../draw/draw.h"|a relative include that leaves vsync'
  'platform/sim/vga.cpp|#include "../../draw/draw.h"|a relative include that leaves platform/sim'
  'draw/clip.cpp|#include "./../vsync/retrace_wait.h"|a relative include that leaves draw'
  'examples/a/a.cpp|#include "platform/sim/machine.h"|examples may include only'
  'platform/host/runner.cpp|#include "draw/draw.h"|platform/host may include only'
  'platform/web/page.cpp|#include "../host/png.h"|platform/web may include only'
  'platform/dos/hw_inline.h|#include <platform/sim/machine.h>|platform/dos may include only'
  'platform/ports.h|#include "sim/machine.h"|platform may include only'
  'mx.h|#include "tests/support/reset.h"|mx.h may include only'
  'tools/t.cpp|#include "tests/support/reset.h"|tools may include only'
  'demo/demo.cpp|#include "../platform/host/png.h"|demo may include only'
  'game/sprite.cpp|#include "draw/draw.h"|game has sources but no place among the layers'
  'fuzz/f.cpp|#include "tests/support/reset.h"|ok'
  'examples/a/a.cpp|#include "../../draw/draw.h"|ok'
  'draw/clip.cpp|#include "../platform/hw.h"|ok'
)

make_tree() {
  rm -rf "$work/tree"
  local entry
  for entry in "${base[@]}"; do
    mkdir -p "$work/tree/$(dirname "${entry%%|*}")"
    printf '%b\n' "${entry#*|}" >"$work/tree/${entry%%|*}"
  done
}

failures=0
make_tree
if ! out=$(bash "$check" "$work/tree" vsync draw 2>&1); then
  echo "FAIL the base tree is refused:"
  echo "$out"
  failures=1
fi
for c in "${cases[@]}"; do
  IFS='|' read -r file line want <<<"$c"
  make_tree
  mkdir -p "$work/tree/$(dirname "$file")"
  printf '%s\n' "$line" >>"$work/tree/$file"
  status=0
  out=$(bash "$check" "$work/tree" vsync draw 2>&1) || status=$?
  if [ "$want" = ok ]; then
    if [ $status -ne 0 ]; then
      echo "FAIL $file + $line: refused, though allowed:"
      echo "$out"
      failures=$((failures + 1))
    fi
  elif [ $status -eq 0 ] || ! grep -qF -- "$want" <<<"$out"; then
    echo "FAIL $file + $line: want \"$want\", got (status $status):"
    echo "$out"
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ] || exit 1
echo "check_layers_test: ${#cases[@]} cases, each refused or let through as it should be"
