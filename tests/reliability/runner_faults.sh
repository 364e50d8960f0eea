#!/usr/bin/env bash
# The runner's faults: SIGINT, SIGTERM, SIGHUP and SIGQUIT to the headless and the windowed
# runner at random moments (start-up, frame loop, shutdown), and an output path that cannot be
# written. Every case must end on its own within a few seconds, without a crash or a sanitizer
# report, through the program's own shutdown (its report printed: the timer was given back
# before it), leaving any picture it wrote whole. The cases are independent runners, each in a
# folder of its own: they run several at a time, their moments drawn beforehand, in a fixed
# order, from the seed, so that a seed gives the same moments however the runs interleave.
#
#   runner_faults.sh PATH_TO_MXDEMO [SEED]
#
# Skipped (exit 77, which CTest shows as skipped) while the runner does not exist.
#
# The runner's options are the only thing this script assumes; set them here or in the
# environment to the runner's own spelling:
#   MXDEMO_HEADLESS  arguments for a headless run of {seconds} virtual seconds writing {gif}
#                    and {png}; default "--headless --seconds {seconds} --gif {gif} --png {png}"
#   MXDEMO_WINDOWED  arguments for a windowed run of {seconds} virtual seconds (paced to the
#                    refresh rate, on an Xvfb of the script's own); default "--seconds {seconds}"
#   RUNNER_SEED      seed of the random moments, as the second argument does (default 1); every
#                    failure names it, for a rerun with the same moments
#   RUNNER_JOBS      cases run at a time (default: the cores, 2 to 8)
set -u
# Job control: background jobs then start with SIGINT at its default instead of ignored, so a
# signal sent in the instant after the runner is started cannot be discarded before it runs.
set -m

runner=${1:-build/mxdemo}
if [ ! -x "$runner" ]; then
  echo "SKIPPED: $runner does not exist yet (the front end has not landed on this branch)."
  echo "         Not run: SIGINT and SIGTERM to the headless and windowed runner at start-up, in the"
  echo "         frame loop and at shutdown; an output path that cannot be written."
  exit 77
fi
runner_exe=$(readlink -f "$runner")

headless=${MXDEMO_HEADLESS:-"--headless --seconds {seconds} --gif {gif} --png {png}"}
windowed=${MXDEMO_WINDOWED:-"--seconds {seconds}"}
seed=${2:-${RUNNER_SEED:-1}}
case $seed in '' | *[!0-9]*) echo "runner_faults.sh: the seed must be a whole number, not \"$seed\"" >&2; exit 2 ;; esac
RANDOM=$seed
# As many cases at a time as there are cores, 2 to 8: more would starve the headless runs.
cores=$(nproc 2>/dev/null || echo 2)
jobs=${RUNNER_JOBS:-$((cores < 2 ? 2 : cores > 8 ? 8 : cores))}
work=$(mktemp -d)
xvfb=""
trap 'rm -rf "$work"; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null' EXIT

# The windowed runs need an X server: one of our own, on a display number it picks itself.
command -v Xvfb >/dev/null || { echo "FAIL (seed $seed): Xvfb is missing (scripts/setup-deps.sh installs it)"; exit 1; }
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/displayfd" >/dev/null 2>&1 &
xvfb=$!
if ! read -r -t 15 display_number <"$work/displayfd"; then
  echo "FAIL (seed $seed): Xvfb did not start"
  exit 1
fi
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
failures=0
cases=0
echo "runner: $runner, seed $seed"

fail() {
  echo "FAIL (seed $seed): $*"
  failures=$((failures + 1))
}

# A PNG ends with its IEND chunk, a GIF with its trailer byte: a file cut short is not whole.
picture_whole() {
  local f=$1
  [ -s "$f" ] || return 0  # not written at all is fine; written halfway is not
  case "$f" in
    *.png) [ "$(tail -c 8 "$f" | od -An -tx1 | tr -d ' \n')" = "49454e44ae426082" ] ;;
    *.gif) [ "$(tail -c 1 "$f" | od -An -tx1 | tr -d ' \n')" = "3b" ] ;;
  esac
}

args_for() {  # mode seconds dir
  local a
  if [ "$1" = headless ]; then a=$headless; else a=$windowed; fi
  a=${a//\{seconds\}/$2}
  a=${a//\{gif\}/$3/out.gif}
  a=${a//\{png\}/$3/out.png}
  echo "$a"
}

# Waits until process `pid` is the runner itself (`exec`), or until the runner has its own
# handlers for the signals it ends on (`handlers`); fails if it ended first or took 30 s. Before
# the exec the signal would meet the shell's forked child, which has SIGINT ignored until env
# puts it back: lost there, it would test nothing of the runner.
wait_for_runner() {  # pid what
  local pid=$1 what=$2 tries=0 mask
  while [ "$tries" -lt 3000 ]; do
    # The shell's child and env have handlers of their own: the mask counts only after the exec.
    if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$runner_exe" ]; then
      [ "$what" = exec ] && return 0
      mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null)
      # SIGHUP, SIGINT, SIGQUIT and SIGTERM caught: bits 0, 1, 2 and 14.
      [ -n "$mask" ] && [ $((0x$mask & 0x4007)) = $((0x4007)) ] && return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.01
    tries=$((tries + 1))
  done
  return 1
}

# Starts a run of `seconds` virtual seconds in the background, writing into `dir`; sets $pid.
start_runner() {  # mode seconds dir
  local mode=$1 seconds=$2 dir=$3 display=""
  mkdir -p "$dir"
  [ "$mode" = windowed ] && display=":$display_number"
  # A script's background jobs start with SIGINT ignored; the runner must get it as from a terminal.
  # Run in its folder: a windowed run that fell back to headless records there, not here.
  # shellcheck disable=SC2046
  (cd "$dir" && exec env --default-signal=INT,TERM,HUP,QUIT DISPLAY="$display" "$runner_exe" $(args_for "$mode" "$seconds" "$dir") >stdout 2>stderr) &
  pid=$!
}

# Starts the runner and waits for it to be ready (`ready`: exec or handlers, as above), sends
# `signal` `delay` seconds later (and again `second` seconds after that when it is not empty),
# waits at most `limit` seconds more for it to end; leaves its status in $status (999: had to be
# killed), in $signalled whether it was still running to receive it, and in $ready whether the
# wait for it ended as it should.
run_case() {  # mode signal delay seconds limit dir ready second
  local mode=$1 signal=$2 delay=$3 seconds=$4 limit=$5 dir=$6 wait_what=$7 second=${8:-}
  local pid
  start_runner "$mode" "$seconds" "$dir"
  ready=1
  wait_for_runner "$pid" "$wait_what" || ready=0
  sleep "$delay"
  signalled=0
  kill -s "$signal" "$pid" 2>/dev/null && signalled=1
  if [ -n "$second" ]; then
    sleep "$second"
    kill -s "$signal" "$pid" 2>/dev/null
  fi
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt $((limit * 10)) ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    # Where it was, for the failure report.
    { grep -E '^(State|SigCgt|SigBlk):' "/proc/$pid/status"; cat "/proc/$pid/wchan"; echo; } >"$dir/stuck" 2>/dev/null
    kill -s KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=999
  else
    wait "$pid"
    status=$?
  fi
}

# moment: start-up, frame-loop, shutdown (one signal about when the runner ends by itself), or
# second-signal (a second one 10 to 90 ms after the first, which may end the runner at once).
judge() {  # name dir moment
  local name=$1 dir=$2 moment=$3 failures_before=$failures
  if [ "$status" = 999 ]; then
    fail "$name: still running 5 s after the signal (killed)"
    cat "$dir/stuck" 2>/dev/null
    sed -n 1,5p "$dir/stderr"
    return
  fi
  if [ "$ready" = 0 ]; then
    fail "$name: the runner ended or stalled before it was ready for the signal (status $status)"
    sed -n 1,5p "$dir/stderr"
  fi
  if grep -q "running headless" "$dir/stderr" && [ "${name%% *}" = windowed ]; then
    fail "$name: the window did not open"
    sed -n 1,5p "$dir/stderr"
  fi
  if [ "$signalled" = 0 ] && [ "$moment" = frame-loop ] || [ "$signalled" = 0 ] && [ "$moment" = second-signal ]; then
    fail "$name: it had ended before the signal (status $status): the case tested nothing"
    sed -n 1,5p "$dir/stderr"  # what ended it
  fi
  if grep -q -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$dir/stderr"; then
    fail "$name: sanitizer report"; sed -n 1,20p "$dir/stderr"
  fi
  local report=0
  grep -q "vsyncs/s" "$dir/stdout" && grep -q "clicks/vsync" "$dir/stdout" && report=1
  local at_once=0
  case $status in 129 | 130 | 131 | 143) at_once=1 ;; esac
  if [ "$status" -ge 128 ] && [ "$at_once" = 0 ]; then
    fail "$name: ended by signal $((status - 128))"
  fi
  if [ "$moment" = second-signal ] && [ "$at_once" = 1 ]; then
    # Ending at once is what a second signal asks for: it must say so and leave no part files.
    # (The notice of the first signal only says what a second one would do.)
    grep -q "ending at once" "$dir/stderr" || fail "$name: ended at once without saying so"
  elif [ "$moment" != start-up ] && [ "$report" = 0 ]; then
    # Otherwise, once the frame loop runs, only the program's own shutdown may end it.
    fail "$name: no report, so the program's shutdown did not run (status $status)"
  fi
  for f in "$dir"/out.png "$dir"/out.gif; do
    picture_whole "$f" || fail "$name: $(basename "$f") written only in part"
  done
  if ls "$dir" | grep -v "^result\.part$" | grep -q "\.part$"; then fail "$name: a part file was left behind"; fi
  [ "$failures" = "$failures_before" ] && echo "ok   $name: status $status, report $report"
}

# How long a short run of each mode lasts on this machine from the moment its handlers are in,
# so that the shutdown signal lands near the runner's own end.
short_seconds() { if [ "$1" = headless ]; then echo 60; else echo 2; fi; }
duration_of() {  # mode
  local dir="$work/calibrate-$1" start end pid waited=0
  start_runner "$1" "$(short_seconds "$1")" "$dir"
  wait_for_runner "$pid" handlers
  start=$(date +%s.%N)
  while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 600 ]; do sleep 0.1; waited=$((waited + 1)); done
  if kill -0 "$pid" 2>/dev/null; then
    kill -s KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 1
  fi
  wait "$pid"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'
}

# A headless run of an hour of virtual time lasts longer than any moment chosen here, and the
# windowed one runs in real time. Start-up: within 90 ms of the runner's exec, where the signal
# meets either its default action (the handlers are not in yet: nothing is written then) or the
# handlers. The other moments count from the handlers being in, so that a slow start on a
# loaded machine does not turn them into start-up cases: frame loop 0.3 to 1.2 s on, well past
# the demo's set-up (a few frames of the program's time).
#
# Every case is drawn first, in this order, each a line of its parameters; then they run.
cases_file="$work/cases"
: >"$cases_file"
for mode in headless windowed; do
  if ! took=$(duration_of "$mode"); then
    echo "FAIL (seed $seed): a short $mode run ($(short_seconds "$mode") virtual s) did not end within 60 s"
    exit 1
  fi
  echo "     a short $mode run ($(short_seconds "$mode") virtual s) takes $took s here"
  for signal in INT TERM HUP QUIT; do
    # A closed terminal and Ctrl-\ take the same path as SIGTERM: one round of them is enough.
    repeats="1 2"
    case $signal in HUP | QUIT) repeats="1" ;; esac
    for moment in start-up frame-loop shutdown second-signal; do
      for repeat in $repeats; do
        seconds=3600
        second=-
        case $moment in
          start-up) delay=0.0$((RANDOM % 10)) ;;
          frame-loop) delay=$(awk -v r=$((RANDOM % 10)) 'BEGIN { printf "%.1f", 0.3 + r / 10 }') ;;
          shutdown)
            seconds=$(short_seconds "$mode")
            delay=$(awk -v t="$took" -v r=$((RANDOM % 20)) 'BEGIN { printf "%.2f", t * (0.88 + r / 100) }') ;;
          second-signal)
            delay=$(awk -v r=$((RANDOM % 10)) 'BEGIN { printf "%.1f", 0.3 + r / 10 }')
            second=0.0$((1 + RANDOM % 9)) ;;
        esac
        echo "$mode $signal $moment $repeat $delay $seconds $second" >>"$cases_file"
      done
    done
  done
done

# One case: the runner started, signalled and judged; what it says goes to its folder's result.
one_case() {  # mode signal moment repeat delay seconds second
  local mode=$1 signal=$2 moment=$3 repeat=$4 delay=$5 seconds=$6 second=$7
  [ "$second" = - ] && second=""
  local dir="$work/$mode-$signal-$moment-$repeat"
  local name="$mode SIG$signal at $moment (${delay} s${second:+, again ${second} s later})"
  local ready_sign=handlers
  [ "$moment" = start-up ] && ready_sign="exec"
  mkdir -p "$dir"
  {
    run_case "$mode" "$signal" "$delay" "$seconds" 5 "$dir" "$ready_sign" "$second"
    judge "$name" "$dir" "$moment"
  } >"$dir/result.part" 2>&1
  mv "$dir/result.part" "$dir/result"
}

# Outputs that cannot be written, even by root: a folder that does not exist, a "folder" that
# is a file, and a GIF that opens but takes no byte (the full device; the PNG beside it is still
# written, and the run fails for the GIF alone).
touch "$work/a-file"
mkdir -p "$work/full" && ln -sf /dev/full "$work/full/out.gif"
unwritable_case() {  # target
  local target=$1 dir a pid waited status name
  dir="$work/unwritable-$(basename "$target")"
  mkdir -p "$dir"
  a=$(args_for headless 2 "$target")
  # shellcheck disable=SC2086
  env --default-signal=INT,TERM DISPLAY= "$runner" $a >"$dir/stdout" 2>"$dir/stderr" &
  pid=$!
  waited=0
  while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
  if kill -0 "$pid" 2>/dev/null; then kill -s KILL "$pid"; wait "$pid" 2>/dev/null; status=999; else wait "$pid"; status=$?; fi
  name="output into $target"
  {
    if [ "$status" = 999 ]; then
      fail "$name: still running after 30 s"
    elif [ "$status" = 0 ]; then
      fail "$name: reported success"
    elif [ "$status" -ge 128 ]; then
      fail "$name: ended by signal $((status - 128))"
    elif [ ! -s "$dir/stderr" ]; then
      fail "$name: failed without saying why"
    else
      echo "ok   $name: status $status, \"$(head -n 1 "$dir/stderr")\""
    fi
  } >"$dir/result.part"
  mv "$dir/result.part" "$dir/result"
}

# At most $jobs cases at a time, each a job of its own (job control is on: see `set -m` above),
# with nothing of the list on its standard input. Only the cases are waited for: Xvfb runs on.
case_pids=()
throttle() {
  local live=() p
  while :; do
    live=()
    for p in "${case_pids[@]}"; do kill -0 "$p" 2>/dev/null && live+=("$p"); done
    [ "${#live[@]}" -lt "$jobs" ] && break
    wait -n "${live[@]}"
  done
}
while read -r c_mode c_signal c_moment c_repeat c_delay c_seconds c_second; do
  throttle
  one_case "$c_mode" "$c_signal" "$c_moment" "$c_repeat" "$c_delay" "$c_seconds" "$c_second" </dev/null &
  case_pids+=($!)
done <"$cases_file"
for target in "$work/missing/folder" "$work/a-file" "$work/full"; do
  throttle
  unwritable_case "$target" </dev/null &
  case_pids+=($!)
done
wait "${case_pids[@]}"

# The results in the order the cases were drawn.
results=()
while read -r c_mode c_signal c_moment c_repeat _; do
  results+=("$work/$c_mode-$c_signal-$c_moment-$c_repeat/result")
done <"$cases_file"
for target in "$work/missing/folder" "$work/a-file" "$work/full"; do
  results+=("$work/unwritable-$(basename "$target")/result")
done
for r in "${results[@]}"; do
  cases=$((cases + 1))
  if [ ! -f "$r" ]; then
    fail "$(basename "$(dirname "$r")"): the case left no result"
    continue
  fi
  cat "$r"
  grep -q "^FAIL" "$r" && failures=$((failures + 1))
done

echo "$cases runner cases, $failures failures (seed $seed)"
[ "$failures" = 0 ] || echo "rerun these moments with: RUNNER_SEED=$seed bash $0 $runner"
[ "$failures" = 0 ]
