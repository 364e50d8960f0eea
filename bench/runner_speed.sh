#!/usr/bin/env bash
# The runner's speed, each figure the median of REPEAT runs (with their range) on one CPU:
#  1. headless without recording: virtual seconds per wall second, against real time;
#  2. headless recording a GIF, in mode 0 (the demo) and mode 11 (the test card, 376 x 564);
#  3. headless writing every frame to a folder (--frames-dir), in mode 0 and mode 11;
#  4. headless keeping the last frame as a PNG (--png), in mode 0;
#  5. the windowed runner under an Xvfb of its own: CPU used over ten virtual (= wall) seconds,
#     as a share of one core, for the runner and for the X server.
# Usage: bench/runner_speed.sh [BUILD_DIR]   (default: build)
# Environment: REPEAT (default 5), BENCH_CPU (the CPU the runs are pinned to, default 0),
#   MXDEMO and TEST_CARD_RUNNER (the two programs; default from BUILD_DIR).
# The machine may be busy with other work: the medians of repeated runs and their range say how
# much that moved the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mxdemo=${MXDEMO:-$build/mxdemo}
card=${TEST_CARD_RUNNER:-$build/tests/dos/test-card-runner}
repeat=${REPEAT:-5}
for p in "$mxdemo" "$card"; do
  [ -x "$p" ] || { echo "no program at $p: build first (make build)" >&2; exit 1; }
done
command -v taskset >/dev/null || { echo "taskset missing (util-linux)" >&2; exit 1; }
pin=(taskset -c "${BENCH_CPU:-0}")
work=$(mktemp -d)
xvfb=""
fifo=""
trap 'rm -rf "$work"; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; [ -n "$fifo" ] && rm -f "$fifo"' EXIT
echo "mxdemo: $mxdemo; test card: $card; $repeat runs each on CPU ${BENCH_CPU:-0}"

# Median, least and most of the numbers on standard input.
summary() {
  sort -g | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.1f (%.1f to %.1f)", m, v[1], v[NR] }'
}

TIMEFORMAT='%R %U %S'
# REPEAT headless runs of VIRTUAL seconds: virtual seconds per wall second, and per second of
# CPU time (which other work on the machine moves less).
speed() {  # name virtual-seconds program [arguments...]
  local name=$1 virtual=$2
  shift 2
  local i real user sys
  for ((i = 0; i < repeat; i++)); do
    rm -rf "$work/out"
    mkdir -p "$work/out"
    read -r real user sys < <({ time (cd "$work/out" && "${pin[@]}" "$@" --headless --seconds "$virtual" >/dev/null 2>&1); } 2>&1)
    awk -v v="$virtual" -v r="$real" -v c="$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')" \
      'BEGIN { printf "%.3f %.3f\n", v / r, v / c }'
  done >"$work/speed"
  printf "%-38s %s x real time; per CPU second %s\n" "$name" "$(cut -d' ' -f1 "$work/speed" | summary)" \
    "$(cut -d' ' -f2 "$work/speed" | summary)"
}

demo=$(realpath "$mxdemo")
card=$(realpath "$card")
speed "headless, nothing recorded" 60 "$demo"
speed "GIF, mode 0 (the demo)" 20 "$demo" --gif run.gif
speed "GIF, mode 11 (the test card)" 10 "$card" 11 1 60000 --gif run.gif
speed "--frames-dir, mode 0 (the demo)" 10 "$demo" --frames-dir frames
speed "--frames-dir, mode 11 (the test card)" 5 "$card" 11 1 60000 --frames-dir frames
speed "--png, mode 0 (the demo)" 60 "$demo" --png last.png

# The window under Xvfb.
command -v Xvfb >/dev/null || { echo "Xvfb missing: scripts/setup-deps.sh installs it" >&2; exit 1; }
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r -t 15 display <"$fifo" || { echo "Xvfb did not start" >&2; exit 1; }
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
TIMEFORMAT='%R %U %S'
for ((i = 0; i < repeat; i++)); do
  x0=$(ticks "$xvfb")
  read -r real user sys < <({ time DISPLAY=":$display" "${pin[@]}" "$demo" --seconds 10 >/dev/null 2>/dev/null; } 2>&1)
  x1=$(ticks "$xvfb")
  awk -v r="$real" -v u="$user" -v s="$sys" -v x="$((x1 - x0))" -v hz="$hz" 'BEGIN {
    printf "%.2f %.2f\n", 100 * (u + s) / r, 100 * x / hz / r }'
done >"$work/window"
printf "%-38s runner %s%% of one core; X server %s%%\n" "window under Xvfb, 10 virtual s" \
  "$(cut -d' ' -f1 "$work/window" | summary)" "$(cut -d' ' -f2 "$work/window" | summary)"
