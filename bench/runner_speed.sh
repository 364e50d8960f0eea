#!/usr/bin/env bash
# The runner's two figures:
#  1. headless without recording: virtual seconds per wall second over 60 virtual seconds, on
#     one core (taskset), against real time as the baseline;
#  2. the windowed runner under an Xvfb of its own: CPU used over ten virtual (= wall) seconds,
#     as a share of one core, for the runner and for the X server.
# Usage: bench/runner_speed.sh [RUNNER]   (default: build/mxdemo, else the tests' square-runner)
set -euo pipefail
cd "$(dirname "$0")/.."
runner=${1:-}
if [ -z "$runner" ]; then
  if [ -x build/mxdemo ]; then runner=build/mxdemo; else runner=build/tests/host/square-runner; fi
fi
[ -x "$runner" ] || { echo "no runner at $runner: build first (make build)" >&2; exit 1; }
echo "runner: $runner"

pin=()
command -v taskset >/dev/null && pin=(taskset -c 0)
TIMEFORMAT='%R %U %S'

# 1. Headless, nothing recorded.
virtual=60
read -r real user sys < <({ time "${pin[@]}" "$runner" --headless --seconds "$virtual" >/dev/null 2>/dev/null; } 2>&1)
awk -v v="$virtual" -v r="$real" -v u="$user" -v s="$sys" 'BEGIN {
  printf "headless, %d virtual s: %.3f s wall (%.3f s CPU): %.1f x real time\n", v, r, u + s, v / r }'

# 2. The window under Xvfb.
command -v Xvfb >/dev/null || { echo "Xvfb missing: scripts/setup-deps.sh installs it" >&2; exit 1; }
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 15 display <"$fifo" || { echo "Xvfb did not start" >&2; exit 1; }
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
x0=$(ticks $xvfb)
read -r real user sys < <({ time DISPLAY=":$display" "$runner" --seconds 10 >/dev/null 2>/dev/null; } 2>&1)
x1=$(ticks $xvfb)
awk -v r="$real" -v u="$user" -v s="$sys" -v x="$((x1 - x0))" -v hz="$hz" 'BEGIN {
  printf "window under Xvfb, 10 virtual s: %.2f s wall, runner %.2f s CPU = %.1f%% of one core; X server %.1f%%\n",
         r, u + s, 100 * (u + s) / r, 100 * x / hz / r }'
