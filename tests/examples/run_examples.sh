#!/usr/bin/env bash
# The examples as a user runs them: each built program headless under the runner, keys typed by
# its --keys script, ended by the runner's Escape; its exit status, what it printed and the
# picture it left.
#   run_examples.sh EXAMPLES_BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }

run() {  # name expected-report-pattern expected-png-size runner-options...
  local name=$1 pattern=$2 size=$3 status=0
  shift 3
  "$build/$name" --headless --png "$work/$name.png" "$@" > "$work/$name.out" 2> "$work/$name.err" || status=$?
  [ "$status" = 0 ] || fail "$name: exit status $status: $(tr '\n' ';' < "$work/$name.err")"
  if [ -z "$pattern" ]; then
    [ ! -s "$work/$name.out" ] || fail "$name printed \"$(tr '\n' ';' < "$work/$name.out")\", not nothing"
  else
    grep -Eqx "$pattern" "$work/$name.out" || fail "$name printed \"$(tr '\n' ';' < "$work/$name.out")\", not /$pattern/"
  fi
  [ -f "$work/$name.png" ] && [ "$(png_size "$work/$name.png")" = "$size" ] || fail "$name: no $size picture"
  if [ "$failures" = 0 ] && declare -F "check_$name" > /dev/null; then "check_$name"; fi
  [ "$failures" = 0 ] && echo "PASS: $name $* : $(cat "$work/$name.out")"
}

# One frame a retrace, each counted once it is shown: the counts are equal.
run scroller '([0-9]+) frames in \1 retraces, 70 retraces a second' 320x200 --keys "0.5:Left+,0.8:Left-" --seconds 1.5
run sprites '([0-9]+) frames in \1 retraces, 70 retraces a second' 320x200 --keys "0.5:Up+,0.8:Up-" --seconds 1.5
run palette '([0-9]+) steps in \1 retraces, 70 retraces a second' 320x200 --seconds 1.5
# Two taps of the space bar: mode 2.
run modes "" 360x200 --keys "0.5:Space,1.0:Space" --seconds 1.5
# Steered by a joystick into the bottom right corner (one thud), button A (one chime).
run steer '([0-9]+) frames in \1 retraces, steered by the joystick, 1 chimes, 1 thuds' 320x200 --joystick "0:plug 1,0.3:1 1 1,1.0:1A" --seconds 1.5
# A colour chosen, a stroke drawn: one frame a retrace under the mouse's cursor.
run paint 'strokes drawn: 1, ([0-9]+) frames in \1 retraces' 320x200 --mouse "0.3:to 30 192,0.35:Left,0.5:to 40 50,0.6:Left+,0.7:to 200 150,0.8:Left-" --seconds 1.5
[ "$failures" = 0 ]
