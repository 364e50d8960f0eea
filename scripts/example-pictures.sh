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
# Mountains, a sun, clouds and a line drawn with the mouse, each in a colour chosen on the bar.
run paint paint.png --seconds 3 --mouse "0.2:to 30 192,0.25:Left,0.3:to 30 150,0.35:Left+,0.4:to 70 110,0.45:to 110 150,\
0.5:to 150 100,0.55:to 190 150,0.6:to 230 90,0.65:to 290 150,0.7:Left-,0.8:to 290 192,0.85:Left,1.0:to 250 40,1.05:Left+,\
1.1:to 270 30,1.15:to 290 40,1.2:to 300 60,1.25:to 290 80,1.3:to 270 90,1.35:to 250 80,1.4:to 240 60,1.45:to 250 40,\
1.5:Left-,1.6:to 230 192,1.65:Left,1.8:to 20 30,1.85:Left+,1.9:to 60 60,1.95:to 100 25,2.0:to 140 60,2.05:to 180 30,\
2.1:Left-,2.2:to 70 192,2.25:Left,2.4:to 20 170,2.45:Left+,2.5:to 300 170,2.55:Left-,2.7:to 200 120"
# The ball on its way, steered by a joystick pushed right and down.
run steer steer.png --seconds 0.55 --joystick "0:plug 1,0.3:1 1 0.6"
