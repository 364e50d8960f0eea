#!/usr/bin/env bash
# The library's folders stack with no arrow back up: each may include its own headers, those of
# the folders below it, and the platform contract (the headers directly in platform/). Nothing
# in it includes the virtual PC, a front end, the DOS platform or the tests, and the virtual PC
# includes no library folder.
#   check_layers.sh SOURCE_DIR
set -euo pipefail
cd "$1"

# Folder and level; a folder may include only folders of a lower level. draw and palette share
# a level and so may not include each other; text draws its backgrounds with the fills, and the
# image loaders write their lines through the drawing's plane-by-plane rows, the game layer draws
# with the drawing and flips with the display; the keyboard needs
# nothing but the platform; the demo and the examples are programs on top of it all.
declare -A level=([vsync]=1 [keyboard]=1 [display]=2 [draw]=3 [palette]=3 [text]=4 [image]=4 [game]=4 [demo]=5 [examples]=5)

failures=0
report() {
  echo "$1"
  failures=$((failures + 1))
}

# Every quoted include with a folder: FILE INCLUDED-PATH.
includes() {
  grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+/[^"]+"' "$@" --include='*.h' --include='*.cpp' |
    sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]+"/ /; s/"$//'
}

for folder in "${!level[@]}"; do
  [ -d "$folder" ] || continue
  while read -r file path; do
    target=${path%%/*}
    if [ "$target" = "$folder" ]; then continue; fi
    if [ "$target" = platform ]; then
      [[ $path == platform/*/* ]] && report "$file includes $path: library code reaches the PC only through the headers in platform/"
      continue
    fi
    if [ "$target" = tests ]; then
      report "$file includes $path: library code does not include the tests"
      continue
    fi
    if [ -n "${level[$target]:-}" ] && [ "${level[$target]}" -ge "${level[$folder]}" ]; then
      report "$file includes $path: $folder may include only folders below it (tests/layers/check_layers.sh lists them)"
    fi
  done < <(includes "$folder")
done

# The contract itself and the virtual PC under it know nothing of the library.
while read -r file path; do
  target=${path%%/*}
  if [ -n "${level[$target]:-}" ]; then report "$file includes $path: the platform includes no library folder"; fi
  if [[ $file == platform/*.h && $file != platform/*/* && $path == platform/*/* ]]; then
    report "$file includes $path: the platform contract includes none of its implementations"
  fi
done < <(includes $(compgen -G "platform/*.h") platform/sim)

if [ "$failures" -ne 0 ]; then
  echo "check_layers: $failures include(s) against the layers hw <- vsync / keyboard <- display <- draw / palette / text <- demo"
  exit 1
fi
echo "check_layers: every include follows hw <- vsync / keyboard <- display <- draw / palette / text <- demo"
