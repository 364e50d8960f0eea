#!/usr/bin/env bash
# The game example's pictures and their C sources are what make_art.py and mximg write now: the
# PNGs drawn again and compared byte for byte, and mximg run on them as the example's comment
# says, its output compared with the sources the example compiles.
#   check_art.sh MXIMG SOURCE_DIR
set -euo pipefail
mximg=$1
art=$2/examples/game
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$art/make_art.py" "$work"
failures=0
for png in sprites enemies tiles; do
  cmp -s "$work/$png.png" "$art/$png.png" || { echo "FAIL: $png.png is not what make_art.py draws"; failures=$((failures + 1)); }
done
"$mximg" --sheet 16x16 "$art/sprites.png" "$work/sprites.c"
"$mximg" --sheet 16x16 --compiled "$art/enemies.png" "$work/enemies.c"
"$mximg" --sheet 16x16 "$art/tiles.png" "$work/tiles.c"
for source in sprites.c sprites.h enemies.c enemies.h tiles.c tiles.h; do
  if ! diff -q "$work/$source" "$art/$source" >/dev/null; then
    echo "FAIL: examples/game/$source is not what mximg writes now:"
    diff "$work/$source" "$art/$source" | head -5
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "check_art: the game's pictures and sources are what make_art.py and mximg write"
