#!/usr/bin/env bash
# The examples' pictures in docs/, each a frame the example displayed, written by the runner:
#   scripts/example-pictures.sh [BUILD_DIR]     (default build; the examples built there)
set -euo pipefail
build=${1:-build}
docs=$(cd "$(dirname "$0")/../docs" && pwd)
run() {  # program picture runner-options...
  local program=$build/examples/$1 picture=$2
  shift 2
  [ -x "$program" ] || { echo "example-pictures: $program is missing (make build makes it)" >&2; exit 1; }
  "$program" --headless --png "$docs/$picture" "$@" > /dev/null
}
run scroller scroller.png --seconds 2.6
run sprites sprites.png --seconds 2.2
run palette palette-plasma.png --seconds 2.5
run palette palette-dissolve.png --seconds 6.2
run modes modes.png --keys 0.5:Space --seconds 1.2
run game game.png --keys "0.2:Space+,0.5:Up+,0.9:Up-,1.6:Down+,2.1:Down-,2.6:Up+,2.8:Up-" --seconds 3.3
