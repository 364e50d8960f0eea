#!/usr/bin/env bash
# The DOS programs in DOSBox, checked from outside:
#  1. headless: the test card's retrace report in OUT.TXT, the interrupt vectors the same after
#     the run as before, the BIOS clock advanced at its own rate while the retrace timer ran;
#  2. under Xvfb: DOSBox screenshots (Ctrl+F5) taken while the card is held, until one matches the
#     virtual PC's frame of the same program; then a key ends the run with the report;
#  3. under Xvfb: Ctrl-C while the card is held ends the run through its own shutdown: the report,
#     the vectors given back (DOSBox 0.74 hands a Ctrl-C to the program as a waiting key, a DOS
#     raises INT 23h for it: the exit code, 0 or 3, tells which way it came);
#  4. headless: the break handlers, raised by hand (BREAKS.COM), make a key wait;
#  5. headless: a divide error with the retrace timer installed (FAULT.COM) ends the program with
#     a message and every vector given back.
# Every DOSBox run and every wait has a time limit.
#   run_dosbox.sh DOS_BUILD_DIR HOST_BUILD_DIR
set -euo pipefail

dos_build=$(cd "$1" && pwd)
host_build=$(cd "$2" && pwd)
for tool in dosbox Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "run_dosbox: $tool is missing (scripts/setup-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
dosbox_pid=""
cleanup() {
  [ -n "$dosbox_pid" ] && kill "$dosbox_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "${MX_KEEP_DOSBOX_RUNS:-}" ] && echo "run_dosbox: runs kept in $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT

failures=0
passes=0
pass() { echo "PASS: $1"; passes=$((passes + 1)); }
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }

# A run folder: the programs, a dosbox.conf whose autoexec records the vectors, runs the command
# line into OUT.TXT, records the exit code and leaves DOSBox.
prepare() {  # name command-line
  local dir=$work/$1
  mkdir -p "$dir/c" "$dir/captures"
  cp "$dos_build"/*.COM "$dir/c/"
  cat > "$dir/dosbox.conf" <<CONF
[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=16
captures=$dir/captures
[cpu]
core=normal
cycles=fixed 30000
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
[autoexec]
mount c $dir/c
c:
VECTORS > BEFORE.TXT
TICKS > TICKS0.TXT
$2 > OUT.TXT
IF ERRORLEVEL 1 ECHO 1 > EXIT1.TXT
IF ERRORLEVEL 2 ECHO 2 > EXIT2.TXT
IF ERRORLEVEL 3 ECHO 3 > EXIT3.TXT
TICKS > TICKS1.TXT
VECTORS > AFTER.TXT
exit
CONF
  echo "$dir"
}

start_dosbox() {  # dir [display]: DOSBox in the background, its home in the run folder
  local dir=$1
  if [ -n "${2:-}" ]; then
    (cd "$dir" && HOME=$dir DISPLAY=$2 SDL_AUDIODRIVER=dummy exec timeout 120 dosbox -conf dosbox.conf >dosbox.log 2>&1) &
  else
    (cd "$dir" && HOME=$dir SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec timeout 120 dosbox -conf dosbox.conf >dosbox.log 2>&1) &
  fi
  dosbox_pid=$!
}

wait_dosbox() {  # seconds: true when DOSBox left by itself in time
  local limit=$(($1 * 10))
  for ((i = 0; i < limit; i++)); do
    if ! kill -0 "$dosbox_pid" 2>/dev/null; then
      wait "$dosbox_pid" 2>/dev/null || true
      dosbox_pid=""
      return 0
    fi
    sleep 0.1
  done
  kill "$dosbox_pid" 2>/dev/null || true
  wait "$dosbox_pid" 2>/dev/null || true
  dosbox_pid=""
  return 1
}

# The program's exit code, 0 to 3 (3 meaning 3 or more), from the autoexec's ERRORLEVEL tests.
# DOSBox's shell opens a line's redirection before it evaluates the IF, so a test that failed
# leaves an empty file: only a file with the ECHO's text in it counts.
exit_code() {  # dir
  local n
  for n in 3 2 1; do
    if [ -s "$1/c/EXIT$n.TXT" ]; then
      echo "$n"
      return
    fi
  done
  echo 0
}

# The report as the program prints it: 70 retraces per second and 17,024 or 17,025 ticks per
# retrace, right-aligned in eight columns, DOS line end between them and none after.
check_report() {  # dir what
  local out=$1/c/OUT.TXT
  if [ ! -f "$out" ]; then
    fail "$2: no OUT.TXT"
    return
  fi
  local ticks
  for ticks in 17024 17025; do
    if cmp -s "$out" <(printf '      70 vsyncs/s\r\n   %d clicks/vsync' "$ticks"); then
      pass "$2: report \"      70 vsyncs/s\" / \"   $ticks clicks/vsync\""
      return
    fi
  done
  fail "$2: unexpected report: $(od -c "$out" | head -5 | tr '\n' ' ')"
}

check_vectors() {  # dir what
  if [ -f "$1/c/BEFORE.TXT" ] && [ -f "$1/c/AFTER.TXT" ] && cmp -s "$1/c/BEFORE.TXT" "$1/c/AFTER.TXT"; then
    pass "$2: vectors 00h, 08h, 1Bh, 23h, 24h as before the run ($(tr -d '\r' < "$1/c/AFTER.TXT" | tr '\n' ' '))"
  else
    fail "$2: vectors changed or not recorded"
  fi
}

# The previous timer handler gets one call per 65,536 ticks of frame time: over `retraces` frames
# of 17,024 ticks the BIOS clock must advance that many times, plus what the mode sets and the
# measurement took at the standard rate (well under half a second: 8 ticks). Without the chaining
# it would stand still; chained on every interrupt it would run four times too fast.
check_bios_clock() {  # dir retraces what
  local t0 t1
  t0=$(tr -d '\r\n' < "$1/c/TICKS0.TXT" 2>/dev/null || echo x)
  t1=$(tr -d '\r\n' < "$1/c/TICKS1.TXT" 2>/dev/null || echo x)
  if ! [[ $t0 =~ ^[0-9]+$ && $t1 =~ ^[0-9]+$ ]]; then
    fail "$3: BIOS clock not recorded"
    return
  fi
  local least=$(($2 * 17024 / 65536 - 1)) most=$(($2 * 17024 / 65536 + 8)) got=$((t1 - t0))
  if [ "$got" -ge "$least" ] && [ "$got" -le "$most" ]; then
    pass "$3: the BIOS clock advanced $got ticks over $2 retraces (from $least to $most expected)"
  else
    fail "$3: the BIOS clock advanced $got ticks over $2 retraces, not $least to $most"
  fi
}

# ---- 1. Headless: the report, the vectors, the BIOS clock --------------------------------------
dir=$(prepare report "TESTCARD 70 70")
start_dosbox "$dir"
if wait_dosbox 60; then
  check_report "$dir" "headless run"
  check_vectors "$dir" "headless run"
  check_bios_clock "$dir" 140 "headless run"
  [ "$(exit_code "$dir")" = 0 ] && pass "headless run: exit code 0" || fail "headless run: exit code $(exit_code "$dir")"
else
  fail "headless run: DOSBox did not finish within 60 s"
fi

# ---- Under Xvfb ------------------------------------------------------------------------------
"$host_build/tests/dos/test-card-sim" "$work/sim.png" 5 70 >/dev/null

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
display=":$(head -1 "$work/display")"

dosbox_window() {  # the DOSBox window, waited for at most 20 s
  local w=""
  for ((i = 0; i < 200; i++)); do
    w=$(DISPLAY=$display xdotool search --name '^DOSBox' 2>/dev/null | head -1 || true)
    [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}

send_key() {  # window key
  DISPLAY=$display xdotool key --window "$1" "$2" 2>/dev/null || true
}

# Screenshots every second until one is the virtual PC's frame, for at most `tries` seconds.
capture_card() {  # dir window tries: true when a screenshot matched
  local dir=$1 n
  for ((t = 0; t < $3; t++)); do
    sleep 1
    n=$(ls "$dir/captures" 2>/dev/null | wc -l)
    send_key "$2" ctrl+F5
    for ((i = 0; i < 30; i++)); do
      [ "$(ls "$dir/captures" 2>/dev/null | wc -l)" -gt "$n" ] && break
      sleep 0.1
    done
    local shot
    shot=$(ls -t "$dir/captures"/*.png 2>/dev/null | head -1 || true)
    [ -n "$shot" ] || continue
    sleep 0.2  # let DOSBox finish writing it
    if "$host_build/tests/dos/frame-compare" "$work/sim.png" "$shot" 3 > "$dir/compare.txt"; then
      echo "$shot"
      return 0
    fi
  done
  return 1
}

# ---- 2. The picture, then a key --------------------------------------------------------------
dir=$(prepare picture "TESTCARD 0 70")
start_dosbox "$dir" "$display"
window=$(dosbox_window)
if [ -z "$window" ]; then
  fail "picture run: no DOSBox window"
elif shot=$(capture_card "$dir" "$window" 30); then
  pass "picture run: DOSBox screenshot $(basename "$shot") matches the virtual PC's frame: $(tail -1 "$dir/compare.txt")"
else
  fail "picture run: no screenshot matched the virtual PC's frame: $(tail -1 "$dir/compare.txt" 2>/dev/null)"
fi
[ -n "$window" ] && send_key "$window" space
if wait_dosbox 30; then
  check_report "$dir" "picture run ended by a key"
  [ "$(exit_code "$dir")" = 0 ] && pass "picture run: exit code 0" || fail "picture run: exit code $(exit_code "$dir")"
else
  fail "picture run: a key did not end the program within 30 s"
fi

# ---- 3. Ctrl-C while the card is held ------------------------------------------------------
dir=$(prepare break "TESTCARD 0 20")
start_dosbox "$dir" "$display"
window=$(dosbox_window)
if [ -n "$window" ] && capture_card "$dir" "$window" 30 >/dev/null; then
  send_key "$window" ctrl+c
  if wait_dosbox 30; then
    check_report "$dir" "Ctrl-C run"
    check_vectors "$dir" "Ctrl-C run"
    case $(exit_code "$dir") in
      0) pass "Ctrl-C run: exit code 0, the Ctrl-C came as a waiting key" ;;
      3) pass "Ctrl-C run: exit code 3, the break handler saw the request" ;;
      *) fail "Ctrl-C run: exit code $(exit_code "$dir")" ;;
    esac
  else
    fail "Ctrl-C run: Ctrl-C did not end the program within 30 s"
  fi
else
  fail "Ctrl-C run: the card never showed"
fi

# ---- 4. The break handlers, raised by hand ---------------------------------------------------
kill "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
dir=$(prepare handlers "BREAKS")
start_dosbox "$dir"
if wait_dosbox 60; then
  expected=$(printf '%s\r\n' "key waiting before: no" "key waiting after INT 1Bh: yes" "key waiting after reset: no" \
    "key waiting after INT 23h: yes" "INT 24h fails the call (AL = 3): yes")
  if [ "$(cat "$dir/c/OUT.TXT" 2>/dev/null)" = "$expected" ]; then
    pass "break handlers: INT 1Bh and INT 23h make a key wait, INT 24h fails the call"
  else
    fail "break handlers: $(tr -d '\r' < "$dir/c/OUT.TXT" 2>/dev/null | tr '\n' ';')"
  fi
  check_vectors "$dir" "break handlers"
else
  fail "break handlers: DOSBox did not finish within 60 s"
fi

# ---- 5. A divide error while the retrace timer is installed --------------------------------
dir=$(prepare fault "FAULT")
start_dosbox "$dir"
if wait_dosbox 60; then
  if cmp -s "$dir/c/OUT.TXT" <(printf 'Divide overflow\r\n'); then
    pass "divide error: \"Divide overflow\" from the platform's handler"
  else
    fail "divide error: $(tr -d '\r' < "$dir/c/OUT.TXT" 2>/dev/null | tr '\n' ';')"
  fi
  [ "$(exit_code "$dir")" = 3 ] && pass "divide error: exit code 255" || fail "divide error: exit code $(exit_code "$dir")"
  check_vectors "$dir" "divide error"
else
  fail "divide error: DOSBox did not finish within 60 s"
fi

echo "run_dosbox: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
