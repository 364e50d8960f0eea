#!/usr/bin/env bash
# The runner's faults: SIGINT and SIGTERM to the headless and the windowed runner at random
# moments (start-up, frame loop, shutdown), and an output path that cannot be written. Every case
# must end on its own within a few seconds, without a crash or a sanitizer report, through the
# program's own shutdown (its report printed: the timer was given back before it), leaving any
# picture it wrote whole.
#
#   runner_faults.sh PATH_TO_MXDEMO
#
# Skipped (exit 77, which CTest shows as skipped) while the runner does not exist.
#
# The runner's options are the only thing this script assumes; set them here or in the
# environment to the runner's own spelling:
#   MXDEMO_HEADLESS  arguments for a headless run of {seconds} virtual seconds writing {gif}
#                    and {png}; default "--headless --seconds {seconds} --gif {gif} --png {png}"
#   MXDEMO_WINDOWED  arguments for a windowed run (shown with SDL_VIDEODRIVER=dummy unless set);
#                    default ""
#   RUNNER_SEED      seed of the random moments (default: the time); printed, for a rerun
set -u

runner=${1:-build/mxdemo}
if [ ! -x "$runner" ]; then
  echo "SKIPPED: $runner does not exist yet (the front end has not landed on this branch)."
  echo "         Not run: SIGINT and SIGTERM to the headless and windowed runner at start-up, in the"
  echo "         frame loop and at shutdown; an output path that cannot be written."
  exit 77
fi

headless=${MXDEMO_HEADLESS:-"--headless --seconds {seconds} --gif {gif} --png {png}"}
windowed=${MXDEMO_WINDOWED:-""}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}
seed=${RUNNER_SEED:-$(date +%s)}
RANDOM=$seed
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
cases=0
echo "runner: $runner, seed $seed"

fail() {
  echo "FAIL: $*"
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

# Starts the runner, sends `signal` after `delay` seconds (twice at shutdown), waits at most
# `limit` seconds more for it to end; leaves its status in $status (999: had to be killed) and in
# $signalled whether it was still running to receive the signal.
run_case() {  # mode signal delay seconds limit dir moment
  local mode=$1 signal=$2 delay=$3 seconds=$4 limit=$5 dir=$6 moment=$7
  mkdir -p "$dir"
  # A script's background jobs start with SIGINT ignored; the runner must get it as from a terminal.
  # shellcheck disable=SC2046
  env --default-signal=INT,TERM "$runner" $(args_for "$mode" "$seconds" "$dir") >"$dir/stdout" 2>"$dir/stderr" &
  local pid=$!
  sleep "$delay"
  signalled=0
  kill -s "$signal" "$pid" 2>/dev/null && signalled=1
  if [ "$moment" = shutdown ]; then
    sleep 0.0$((1 + RANDOM % 9))
    kill -s "$signal" "$pid" 2>/dev/null
  fi
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt $((limit * 10)) ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -s KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=999
  else
    wait "$pid"
    status=$?
  fi
}

judge() {  # name dir moment
  local name=$1 dir=$2 moment=$3
  cases=$((cases + 1))
  if [ "$status" = 999 ]; then
    fail "$name: still running 5 s after the signal (killed)"
    return
  fi
  if [ "$signalled" = 0 ] && [ "$moment" != start-up ]; then
    fail "$name: it had ended before the signal (status $status): the case tested nothing"
  fi
  if grep -q -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$dir/stderr"; then
    fail "$name: sanitizer report"; sed -n 1,20p "$dir/stderr"
  fi
  if [ "$status" -ge 128 ] && [ "$status" != 130 ] && [ "$status" != 143 ]; then
    fail "$name: ended by signal $((status - 128))"
  fi
  local report=0
  grep -q "vsyncs/s" "$dir/stdout" && grep -q "clicks/vsync" "$dir/stdout" && report=1
  # Once the frame loop runs, only the program's own shutdown may end it: its report follows.
  # A signal during the runner's own start-up may end it before the program began.
  if [ "$moment" != start-up ] && [ "$report" = 0 ]; then
    fail "$name: no report, so the program's shutdown did not run (status $status)"
  fi
  for f in "$dir"/out.png "$dir"/out.gif; do
    picture_whole "$f" || fail "$name: $(basename "$f") written only in part"
  done
  echo "ok   $name: status $status, report $report"
}

# A headless run of an hour of virtual time lasts longer than any moment chosen here, and the
# windowed one runs until it is told to stop. Start-up: within 90 ms of starting. Frame loop: 1
# to 3 s on. Shutdown: a second signal 10 to 90 ms after a first, while the first one's shutdown
# runs.
for mode in headless windowed; do
  for signal in INT TERM; do
    for moment in start-up frame-loop shutdown; do
      for repeat in 1 2; do
        case $moment in
          start-up) delay=0.0$((RANDOM % 10)) ;;
          *) delay=$((1 + RANDOM % 2)).$((RANDOM % 10)) ;;
        esac
        dir="$work/$mode-$signal-$moment-$repeat"
        name="$mode SIG$signal at $moment (${delay} s)"
        run_case "$mode" "$signal" "$delay" 3600 5 "$dir" "$moment"
        judge "$name" "$dir" "$moment"
      done
    done
  done
done

# Outputs that cannot be written, even by root: a folder that does not exist, a "folder" that
# is a file, and files that open but take no byte (the full device).
touch "$work/a-file"
mkdir -p "$work/full" && ln -sf /dev/full "$work/full/out.gif" && ln -sf /dev/full "$work/full/out.png"
for target in "$work/missing/folder" "$work/a-file" "$work/full"; do
  dir="$work/unwritable-$(basename "$target")"
  mkdir -p "$dir"
  a=$(args_for headless 2 "$target")
  # shellcheck disable=SC2086
  env --default-signal=INT,TERM "$runner" $a >"$dir/stdout" 2>"$dir/stderr" &
  pid=$!
  waited=0
  while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
  if kill -0 "$pid" 2>/dev/null; then kill -s KILL "$pid"; wait "$pid" 2>/dev/null; status=999; else wait "$pid"; status=$?; fi
  cases=$((cases + 1))
  name="output into $target"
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
done

echo "$cases runner cases, $failures failures (seed $seed)"
[ "$failures" = 0 ]
