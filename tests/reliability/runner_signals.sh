#!/usr/bin/env bash
# Signals that arrive together count as one: a headless recording bounded by GNU timeout (which
# sends its SIGTERM to the runner and then to the runner's process group), or signalled by a
# script to the process and its group at once, or twice within the runner's interval, keeps its
# recording, at every moment of a run from the start of the process to the program's shutdown.
# A second signal half a second or more after the first one's notice still ends the run at once.
#
#   runner_signals.sh PATH_TO_MXDEMO PATH_TO_IGNORES_KEYS_RUNNER
#
# Each run must end through the program's own shutdown: one notice, its report, the GIF and the
# PNG whole, no part file; or, when the signal came before the runner had started (the system
# still loading it), end by the signal with nothing written at all. Skipped (77) without the
# runner or GNU timeout.
set -u
set -m  # each background job in a process group of its own, and SIGINT not ignored in it

runner=${1:-build/mxdemo}
ignores_keys=${2:-build/tests/host/ignores-keys-runner}
if [ ! -x "$runner" ] || [ ! -x "$ignores_keys" ]; then
  echo "SKIPPED: $runner or $ignores_keys does not exist"
  exit 77
fi
runner=$(readlink -f "$runner")
ignores_keys=$(readlink -f "$ignores_keys")
if ! timeout --version 2>/dev/null | grep -q 'GNU coreutils'; then
  echo "SKIPPED: no GNU timeout here"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
cases=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A PNG ends with its IEND chunk, a GIF with its trailer byte.
whole() {
  case "$1" in
    *.png) [ "$(tail -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = "49454e44ae426082" ] ;;
    *.gif) [ "$(tail -c 1 "$1" | od -An -tx1 | tr -d ' \n')" = "3b" ] ;;
  esac
}

# One run's outcome in $dir (stdout, stderr, its files), `status` its exit status as the shell
# saw it and `by_signal` the status that means "ended by the signal" there.
judge() {  # name dir status by_signal [started]
  local name=$1 dir=$2 status=$3 by_signal=$4 started=${5:-0}
  cases=$((cases + 1))
  local notices
  notices=$(grep -c "interrupted" "$dir/stderr")
  if grep -q "ending at once" "$dir/stderr"; then
    fail "$name: ended at once (status $status): $(tr '\n' '|' < "$dir/stderr")"
  elif [ ! -s "$dir/stderr" ] && [ "$status" = "$by_signal" ] && [ "$started" = 0 ]; then
    # Before the runner's handlers were in: nothing may have been made yet.
    if [ -n "$(ls "$dir" | grep -v -x -e stdout -e stderr)" ]; then
      fail "$name: ended by the signal before the run, yet left $(ls "$dir" | tr '\n' ' ')"
    else
      echo "ok   $name: ended by the signal before the runner had started"
    fi
    return
  elif [ "$notices" != 1 ]; then
    fail "$name: $notices notices of the signal (status $status): $(tr '\n' '|' < "$dir/stderr")"
  elif ! grep -q "clicks/vsync" "$dir/stdout"; then
    fail "$name: no report: the program's shutdown did not run (status $status)"
  elif ! whole "$dir/run.gif" || ! whole "$dir/last.png"; then
    fail "$name: the recording was not kept: $(ls "$dir" | tr '\n' ' ')| $(tr '\n' '|' < "$dir/stderr")"
  elif ls "$dir" | grep -q "\.part$"; then
    fail "$name: a part file was left behind"
  else
    echo "ok   $name: status $status, $(grep -o 'wrote run.gif: [0-9]* pictures\?' "$dir/stderr")"
  fi
}

# Waits up to `limit` seconds for process `pid` to end; kills it and fails if it does not.
wait_end() {  # pid limit
  local i
  for ((i = 0; i < $2 * 20; i++)); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.05
  done
  kill -KILL "$1" 2>/dev/null
  return 1
}

record=(--headless --seconds 600 --gif run.gif --png last.png)

# ---- GNU timeout around a recording, from the process's first milliseconds on -----------------
# The run lasts seconds on its own; timeout ends it at each moment. Without --preserve-status
# timeout exits 124 whenever its time ran out; with it, the runner's own status (3: its shutdown,
# the run cut short).
for moment in 0.001 0.003 0.006 0.01 0.015 0.02 0.03 0.05 0.1 0.2 0.4 0.8; do
  for preserve in "" --preserve-status; do
    dir=$work/timeout-$moment$preserve
    mkdir -p "$dir"
    (cd "$dir" && timeout $preserve "$moment" "$runner" "${record[@]}" >stdout 2>stderr)
    status=$?
    expected=124 by_signal=124
    [ -n "$preserve" ] && expected=3 by_signal=143
    judge "timeout $preserve $moment" "$dir" "$status" "$by_signal"
    [ "$status" = "$expected" ] || [ "$status" = "$by_signal" ] || fail "timeout $preserve $moment: status $status"
  done
done

# ---- A signal to the process and to its group at once -----------------------------------------
# `kill -TERM PID -PGID` is two kill() calls, microseconds apart, as GNU timeout makes them.
for moment in 0 0.005 0.01 0.02 0.05 0.2 0.5; do
  dir=$work/group-$moment
  mkdir -p "$dir"
  (cd "$dir" && exec "$runner" "${record[@]}" >stdout 2>stderr) &
  pid=$!
  sleep "$moment"
  kill -TERM "$pid" "-$pid" 2>/dev/null
  wait_end "$pid" 15 || fail "group $moment: still running 15 s after the signal"
  wait "$pid" 2>/dev/null
  judge "group $moment" "$dir" $? 143
done

# ---- At the program's shutdown: a run that ends by itself, the signal near its end -------------
short=(--headless --seconds 8 --gif run.gif --png last.png)
start=$(date +%s%N)
(cd "$work" && "$runner" "${short[@]}" >/dev/null 2>&1)
took=$((($(date +%s%N) - start) / 1000))  # microseconds
for percent in 70 85 95 100 105; do
  moment=$(awk -v t="$took" -v p="$percent" 'BEGIN { printf "%.4f", t * p / 100 / 1e6 }')
  dir=$work/shutdown-$percent
  mkdir -p "$dir"
  (cd "$dir" && timeout --preserve-status "$moment" "$runner" "${short[@]}" >stdout 2>stderr)
  status=$?
  if [ "$status" = 0 ] && ! grep -q interrupted "$dir/stderr"; then
    cases=$((cases + 1))
    whole "$dir/run.gif" && whole "$dir/last.png" && echo "ok   shutdown $percent%: ended by itself first" ||
      fail "shutdown $percent%: ended by itself without its recording"
  else
    judge "shutdown $percent% ($moment s)" "$dir" "$status" 143
  fi
done

# ---- Twice within the interval is once; a second signal after it ends at once -----------------
# A program that ignores keys, so that the first signal cannot end it: a second one within the
# interval (as a script sends when the first did not seem to land) must not end it either; one
# 0.6 s after the notice ends it at once, its half-written GIF removed.
# The interval runs on the runner's clock from its handler for the first signal, and a loaded
# host may hold either signal back: a run that ended at once is a fault only when it ended less
# than the interval after the first signal was sent (so certainly less after its notice);
# otherwise the host made the two signals two requests, and the round is run again.

# The wall clock in microseconds, in $REPLY, without starting a process.
now_us() {
  local t=${EPOCHREALTIME/[.,]/}
  REPLY=$((10#$t))
}

# The fields of /proc/PID/status in the array `proc` (empty once the process is gone).
declare -A proc
read_status() {  # pid
  local key value
  proc=()
  while read -r key value; do proc[${key%:}]=$value; done 2>/dev/null <"/proc/$1/status"
}

# Whether `pid` is still running (a zombie has ended: it only waits to be reaped).
running() {  # pid
  read_status "$1"
  [ -n "${proc[State]:-}" ] && [ "${proc[State]:0:1}" != Z ]
}

# Waits until `pid` is the runner (its exec done) with its own handler for SIGTERM in (bit 14
# of SigCgt). The program file first: until the exec the mask is the shell's, and the shell's
# forked child starts with this script's handlers, SIGTERM's among them.
wait_handlers() {  # pid program
  local i
  for ((i = 0; i < 1500; i++)); do
    if [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$2" ]; then
      read_status "$1"
      [ -n "${proc[SigCgt]:-}" ] && (((0x${proc[SigCgt]} & 0x4000) != 0)) && return 0
    fi
    running "$1" || return 1
    sleep 0.01
  done
  return 1
}

# Waits until no SIGTERM is pending for `pid` any more: a handler has taken it, or the process
# has ended.
wait_taken() {  # pid
  local i
  for ((i = 0; i < 1000; i++)); do
    running "$1" || return 0
    ((((0x${proc[ShdPnd]:-0} | 0x${proc[SigPnd]:-0}) & 0x4000) == 0)) && return 0
    sleep 0.01
  done
  return 1
}

if [ -z "${EPOCHREALTIME:-}" ]; then
  echo "SKIPPED: twice within the interval: this shell has no EPOCHREALTIME (bash 5)"
  twice_gaps=()
else
  twice_gaps=(0 0.05 0.3)
fi

# One round of two signals `gap` seconds apart, then a third; 0 when judged, 2 when the host
# held the signals back too long to judge.
twice_round() {  # gap attempt
  local gap=$1 dir=$work/twice-$1-$2 pid first taken ended="" status i
  mkdir -p "$dir"
  (cd "$dir" && exec "$ignores_keys" --headless --gif run.gif >stdout 2>stderr) &
  pid=$!
  if ! wait_handlers "$pid" "$ignores_keys"; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    fail "twice $gap s apart: the runner never had its handler for SIGTERM in: $(tr '\n' '|' < "$dir/stderr")"
    return 0
  fi
  now_us; first=$REPLY
  kill -TERM "$pid"
  sleep "$gap"
  kill -TERM "$pid" 2>/dev/null
  if ! wait_taken "$pid"; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    fail "twice $gap s apart: a SIGTERM still pending 10 s after it was sent"
    return 0
  fi
  now_us; taken=$REPLY
  # An end at once follows the handler within moments.
  for ((i = 0; i < 10; i++)); do
    if grep -q "ending at once" "$dir/stderr" || ! running "$pid"; then
      now_us; ended=$REPLY
      break
    fi
    sleep 0.01
  done
  if [ -n "$ended" ]; then
    wait "$pid"
    status=$?
    if ((ended - first >= 500000)); then
      echo "note twice $gap s apart: the host held the signals back (ended $(((ended - first) / 1000)) ms after the first): again"
      return 2
    fi
    cases=$((cases + 1))
    fail "twice $gap s apart: ended (status $status) $(((ended - first) / 1000)) ms after the first signal: $(tr '\n' '|' < "$dir/stderr")"
    return 0
  fi
  for ((i = 0; i < 1000; i++)); do
    grep -q interrupted "$dir/stderr" && break
    sleep 0.01
  done
  cases=$((cases + 1))
  if [ "$(grep -c interrupted "$dir/stderr")" = 1 ]; then
    echo "ok   twice $gap s apart: one notice, still running"
  else
    fail "twice $gap s apart: not one notice: $(tr '\n' '|' < "$dir/stderr")"
  fi
  # The third 0.6 s after the first, and 0.55 s at least after the second was taken (by then
  # the handler for the first had returned, the time of its notice set).
  local at=$((first + 600000))
  ((taken + 550000 > at)) && at=$((taken + 550000))
  now_us
  ((at > REPLY)) && sleep "$(((at - REPLY) / 1000000)).$(printf '%06d' $(((at - REPLY) % 1000000)))"
  if grep -q "ending at once" "$dir/stderr"; then
    wait "$pid"
    echo "note twice $gap s apart: the second signal ended the run once the host let it through: again"
    return 2
  fi
  kill -TERM "$pid"
  wait_end "$pid" 10 || fail "twice $gap s apart: still running 10 s after a signal 0.6 s after the first"
  wait "$pid"
  status=$?
  cases=$((cases + 1))
  if [ "$status" = 143 ] && grep -q "ending at once" "$dir/stderr" && [ -z "$(ls "$dir" | grep -v -x -e stdout -e stderr)" ]; then
    echo "ok   twice $gap s apart, then 0.6 s after the first: ended at once, leaving nothing"
  else
    fail "a signal 0.6 s after the first: status $status, $(ls "$dir" | tr '\n' ' ')| $(tr '\n' '|' < "$dir/stderr")"
  fi
  return 0
}

for gap in "${twice_gaps[@]}"; do
  judged=0
  for attempt in 1 2 3 4 5; do
    twice_round "$gap" "$attempt" && { judged=1; break; }
  done
  [ "$judged" = 1 ] || fail "twice $gap s apart: the host held the signals back in each of five rounds"
done

echo "runner_signals: $cases cases, $failures failed"
[ "$failures" = 0 ]
