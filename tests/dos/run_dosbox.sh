#!/usr/bin/env bash
# The DOS programs in DOSBox, checked from outside and held against the virtual PC:
#  1. headless: DOSBox's video BIOS fonts (FONTS.COM), so that the virtual PC draws text with
#     the same glyphs (the glyph shapes belong to the machine, not to the program);
#  2. headless: the test card's retrace report in OUT.TXT, the interrupt vectors the same after
#     the run as before, the BIOS clock advanced at its own rate while the retrace timer ran;
#  3. under Xvfb: MXDEMO, three screenshots (Ctrl+F5) a second apart, each the same picture as
#     one of the virtual PC's frames of the demo's first seconds; then a key ends it with its report;
#  4. under Xvfb: Ctrl-C during MXDEMO ends it through its own shutdown: the report, the vectors
#     given back;
#  5. under Xvfb: the demo with its stacks measured (STACKUSE.COM), against the 256 bytes the user
#     routine has, a key ending it once it shows;
#  6. headless: the timing of mode 1 (527 lines) frame by frame right after the mode set
#     (PROBE.COM), against the virtual PC's;
#  7. under Xvfb: the test card in modes 0 to 13, one DOSBox run each: its screenshot the virtual
#     PC's displayed frame pixel for pixel, its report, its ticks per retrace against the virtual
#     PC's;
#  8. under Xvfb: Ctrl-C while the card is held (DOSBox 0.74 hands a Ctrl-C to the program as a
#     waiting key, a DOS raises INT 23h for it: the exit code, 0 or 3, tells which way it came);
#  9. under Xvfb: keys held down and let go with xdotool while KEYS.COM runs the key table and
#     the retrace timer: the table sees every make and break, the BIOS still buffers the
#     keystrokes (Ctrl-C among them) and repeats the held key, the vectors are given back;
# 10. under Xvfb: the examples (SCROLLER, SPRITES, PALETTE, GAME, MODES), each screenshot one of
#     the virtual PC's frames of the same example pixel for pixel (MODES stepped through its
#     fourteen modes with the space bar), Escape ending each with its report: one frame a retrace;
#     Ctrl-C ending GAME, which reads keys in the key mode for games, through its shutdown;
# 11. headless: the break handlers, raised by hand (BREAKS.COM), make a key wait, which a peek
#     sees and a read or a flush takes;
# 12. headless: a divide error with the retrace timer and the key table installed (FAULT.COM)
#     ends the program with a message and every vector given back;
# 13. headless: the C library's files (FILES.COM) on a drive with a file and a subfolder: its
#     report the virtual PC's of the same program (files) line for line, the drive left
#     as it was;
# 14. headless: the benchmark (BENCH.COM), each drawing routine, text and the palette load beside
#     a hand-written loop doing the same bus work, the ratios held to what the build reaches (and
#     a compiled sprite beside its masked put);
# 15. headless: a frame of the game layer (GAMECOST.COM) within a retrace period;
# 16. headless: the fine clock (CLOCK.COM) against the BIOS's ticks and the retraces, never going
#     back, as the same program on the virtual PC;
# 17. under Xvfb: the speaker: DOSBox's wave capture (Ctrl+F6) of TUNE, its tones by FFT and
#     their spacing the virtual PC's --wav of the same program;
# 18. under Xvfb: the mouse (MOUSE.COM, tiny model only) through DOSBox's mouse driver, moved and
#     clicked with xdotool: the presses and releases where the motion took the mouse, inside the
#     screen, the vectors as before;
# 19. headless: the game port (JOY.COM, both forms): with DOSBox's joystick off, "no joystick";
#     with its two-axis stick (no host stick moves it), a stick found at rest, each axis at the
#     centre of its calibration.
# Every DOSBox run and every wait has a time limit (dosbox_session.sh has the DOSBox side).
# FORM EXE runs the same checks on the 32-bit form's programs (HOST_BUILD_DIR/dos32/*.EXE)
# where they apply: all but the tiny model's stacks (5), the frame-by-frame timing probe (6),
# and the break handlers raised by hand (11; tests/dos32 has the 32-bit form's); the divide error
# (12) gives the 32-bit form's own message, the benchmark (14) holds BENCH.EXE, 32-bit code
# beside 32-bit references, to limits of its own.
# MX_DOSBOX_XMS and MX_DOSBOX_EMS (true or false, each true by default) set DOSBox's XMS and EMS
# for every run: the 32-bit form takes its memory through XMS or, without it, INT 15h.
#   run_dosbox.sh DOS_BUILD_DIR HOST_BUILD_DIR [COM|EXE]
set -euo pipefail

dos_build=$(cd "$1" && pwd)
host_build=$(cd "$2" && pwd)
form=${3:-COM}
case $form in
  COM) x="" ;;
  EXE)
    x=.EXE
    dos32_build=$(cd "$host_build/dos32" && pwd) || { echo "run_dosbox: $host_build/dos32 is missing (make build makes it)" >&2; exit 1; }
    ;;
  *) echo "usage: run_dosbox.sh DOS_BUILD_DIR HOST_BUILD_DIR [COM|EXE]" >&2; exit 2 ;;
esac
for tool in dosbox Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "run_dosbox: $tool is missing (scripts/setup-deps.sh installs it)" >&2; exit 1; }
done
tools=$host_build/tests/dos
for tool in test-card-sim demo-frames-sim frame-compare files clock tune wav-tones; do
  [ -x "$tools/$tool" ] || { echo "run_dosbox: $tools/$tool is missing (make build makes it)" >&2; exit 1; }
done
for program in scroller sprites palette modes game; do
  [ -x "$host_build/examples/$program" ] || { echo "run_dosbox: $host_build/examples/$program is missing (make build makes it)" >&2; exit 1; }
done
# The test card's picture, as its two files, goes beside the programs in every run folder.
run_files=("$host_build"/tests/dos/card/CARD.PLI "$host_build"/tests/dos/card/CARD.PCX)
session="run_dosbox ($form, xms=${MX_DOSBOX_XMS:-true} ems=${MX_DOSBOX_EMS:-true})"
source "$(dirname "$0")/dosbox_session.sh"

# The report as the program prints it: the two figures right-aligned in eight columns, a DOS
# line end between them and none after; `ticks` lists the tick counts that are right (the
# retraces per second follow from them, 1193000 / ticks). Prints the ticks found.
report_ticks() {  # file: the ticks per retrace when the report is well formed, else nothing
  local text
  text=$(tr -d '\r' < "$1" 2>/dev/null | tr '\n' '|') || return 0
  if [[ $text =~ ^\ *([0-9]+)\ vsyncs/s\|\ *([0-9]+)\ clicks/vsync$ ]]; then
    local rate=${BASH_REMATCH[1]} ticks=${BASH_REMATCH[2]}
    if cmp -s "$1" <(printf '%8d vsyncs/s\r\n%8d clicks/vsync' "$rate" "$ticks") && [ "$ticks" -gt 0 ] &&
      [ "$rate" -eq $((1193000 / ticks)) ]; then
      echo "$ticks"
    fi
  fi
}

check_report() {  # dir what [least most]: ticks per retrace between least and most (default 17,024 to 17,025)
  local out=$1/c/OUT.TXT least=${3:-17024} most=${4:-17025}
  if [ ! -f "$out" ]; then
    fail "$2: no OUT.TXT"
    return 1
  fi
  local ticks
  ticks=$(report_ticks "$out")
  if [ -n "$ticks" ] && [ "$ticks" -ge "$least" ] && [ "$ticks" -le "$most" ]; then
    pass "$2: report \"$(head -1 "$out" | tr -d '\r')\" / \"$(tail -1 "$out")\" (ticks from $least to $most expected)"
    return 0
  fi
  fail "$2: unexpected report (ticks from $least to $most expected): $(od -c "$out" | head -5 | tr '\n' ' ')"
  return 1
}

# The previous timer handler gets one call per 65,536 ticks of frame time: over `retraces` frames
# of 17,024 ticks the BIOS clock must advance that many times, plus what the mode sets, the waits
# before the measurement and the measurement took at the standard rate (well under half a second:
# 8 ticks). Without the chaining it would stand still; chained on every interrupt it would run
# four times too fast.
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

# ---- 1. DOSBox's ROM fonts ---------------------------------------------------------------------
read_dosbox_fonts

# ---- 2. Headless: the report, the vectors, the BIOS clock ------------------------------------
# 70 frames animated, 70 held, and the 29 retraces of the card's fades between them (6 + 4 + 5 + 3
# + 8 steps, and a retrace for each of the three colour-table reads).
dir=$(prepare report "TESTCARD$x 0 70 70")
start_dosbox "$dir"
if wait_dosbox 60; then
  check_report "$dir" "headless run" || true
  check_vectors "$dir" "headless run"
  check_bios_clock "$dir" 169 "headless run"
  check_exit_zero "$dir" "headless run"
else
  fail "headless run: DOSBox did not finish within 60 s"
fi

# ---- Under Xvfb ------------------------------------------------------------------------------
start_xvfb

# Screenshots a second apart until one is among the virtual PC's frames in FRAMES_DIR (at most
# `tries`), then two more, each of which must be too; a line for each.
three_screenshots() {  # dir window frames-dir tries what
  if wait_for_frame "$1" "$2" "$3" "$4"; then
    pass "$5: screenshot 1 is the virtual PC's $(compared "$1")"
    for k in 2 3; do
      sleep 1
      if frame_again "$1" "$2" "$3"; then
        pass "$5: screenshot $k is the virtual PC's $(compared "$1")"
      else
        fail "$5: screenshot $k is none of the virtual PC's frames: $(compared "$1")"
      fi
    done
  else
    fail "$5: no screenshot was one of the virtual PC's frames: $(compared "$1")"
  fi
}

# ---- 3. The demo: its picture, then a key --------------------------------------------------------
# The virtual PC's frames of the demo's first 20 seconds, with DOSBox's glyphs for its captions.
# A screenshot of the demo must be one of them, pixel for pixel: the ball where it is in that
# frame, the captions, the colours the retrace routine has cycled to by then.
"$tools/demo-frames-sim" "${font_option[@]}" 1400 "$work/demo-frames" > "$work/demo-sim.txt"
dir=$(prepare demo "MXDEMO$x")
start_dosbox "$dir" "$display"
window=$(dosbox_window)
if [ -z "$window" ]; then
  fail "demo run: no DOSBox window"
else
  three_screenshots "$dir" "$window" "$work/demo-frames" 20 "demo run"
fi
[ -n "$window" ] && send_key "$window" space
if wait_dosbox 30; then
  check_report "$dir" "demo run ended by a key" || true
  check_exit_zero "$dir" "demo run"
  check_vectors "$dir" "demo run"
else
  fail "demo run: a key did not end the program within 30 s"
fi

# ---- 4. Ctrl-C during the demo -----------------------------------------------------------------
dir=$(prepare demo-break "MXDEMO$x")
start_dosbox "$dir" "$display"
window=$(dosbox_window)
if [ -n "$window" ] && wait_for_frame "$dir" "$window" "$work/demo-frames" 20; then
  send_key "$window" ctrl+c
  if wait_dosbox 30; then
    check_report "$dir" "demo run ended by Ctrl-C" || true
    check_vectors "$dir" "demo run ended by Ctrl-C"
    check_exit_zero "$dir" "demo run ended by Ctrl-C"
  else
    fail "demo run: Ctrl-C did not end the program within 30 s"
  fi
else
  fail "demo Ctrl-C run: the demo never showed"
fi

# ---- 5. The demo's stacks ----------------------------------------------------------------------
if [ "$form" = COM ]; then
# A key once the demo has run for a while (a key typed before it starts would end it at once).
dir=$(prepare stack STACKUSE)
start_dosbox "$dir" "$display"
window=$(dosbox_window)
if [ -n "$window" ] && wait_for_frame "$dir" "$window" "$work/demo-frames" 20 && sleep 1 && send_key "$window" space &&
  wait_dosbox 30; then
  out=$(tr -d '\r' < "$dir/c/OUT.TXT" 2>/dev/null || true)
  if [[ $out =~ user\ routine\ stack:\ ([0-9]+)\ of\ 256\ bytes.*interrupt\ stack:\ ([0-9]+)\ of\ ([0-9]+)\ bytes ]]; then
    user=${BASH_REMATCH[1]} entry=${BASH_REMATCH[2]} entry_size=${BASH_REMATCH[3]}
    # The last bytes of each stack must be untouched: a routine that reached them may have gone past.
    if [ "$user" -gt 0 ] && [ "$user" -lt 256 ] && [ "$entry" -gt 0 ] && [ "$entry" -lt "$entry_size" ]; then
      pass "demo stacks: the user routine used $user of its 256 bytes, the interrupt entry $entry of its $entry_size"
    else
      fail "demo stacks: the user routine used $user of its 256 bytes, the interrupt entry $entry of its $entry_size"
    fi
  else
    fail "demo stacks: no figures in OUT.TXT: $(echo "$out" | tr '\n' ';')"
  fi
else
  fail "demo stacks: the demo never showed, or a key did not end it within 30 s"
fi

fi

# ---- 6. The timing of a 527-line mode, frame by frame ------------------------------------------
if [ "$form" = COM ]; then
"$tools/test-card-sim" "${font_option[@]}" "$work/probe-sim.png" 1 3 1 > "$work/probe-sim.txt"
sim_ticks=$(head -2 "$work/probe-sim.txt" | tail -1 | tr -dc '0-9')
dir=$(prepare probe "PROBE 1")
start_dosbox "$dir"
if wait_dosbox 60 && [ "$(grep -c '^frame ' "$dir/c/OUT.TXT" 2>/dev/null)" = 8 ]; then
  periods=$(sed -n 's/^frame [0-9]: \([0-9]*\) ticks.*/\1/p' "$dir/c/OUT.TXT" | tr '\n' ' ')
  last=$(echo "$periods" | awk '{ print $NF }')
  info "DOSBox, mode 1, the frames after the mode set: $periods ticks (a new vertical timing takes effect there a frame or two late)"
  if [ $((last - sim_ticks)) -ge -3 ] && [ $((last - sim_ticks)) -le 3 ]; then
    pass "mode 1 timing: DOSBox's frames settle at $last ticks, the virtual PC measures $sim_ticks"
  else
    fail "mode 1 timing: DOSBox's frames settle at $last ticks, the virtual PC measures $sim_ticks"
  fi
else
  fail "mode 1 timing: PROBE gave no figures"
fi

fi

# ---- 7. The test card, mode by mode --------------------------------------------------------------
# Each mode's picture from the virtual PC, with DOSBox's glyphs; DOSBox's screenshots of the held
# card must be that picture pixel for pixel, row for row (DOSBox draws the lines of the modes
# that do not repeat them 640 to 752 pixels wide: each pixel twice across); its report the
# virtual PC's ticks per retrace within 3.
for mode in 0 1 2 3 4 5 6 7 8 9 10 11 12 13; do
  what="test card, mode $mode"
  mkdir -p "$work/card-sim$mode"
  if ! "$tools/test-card-sim" "${font_option[@]}" "$work/card-sim$mode/card.png" "$mode" 3 12 > "$work/card-sim$mode.txt"; then
    fail "$what: the virtual PC made no picture"
    continue
  fi
  sim_ticks=$(head -2 "$work/card-sim$mode.txt" | tail -1 | tr -dc '0-9')
  dir=$(prepare "card$mode" "TESTCARD$x $mode 0 12")
  start_dosbox "$dir" "$display"
  window=$(dosbox_window)
  if [ -z "$window" ]; then
    fail "$what: no DOSBox window"
    continue
  fi
  # Screenshots until one is the card (the first may come before it is drawn), then one more.
  if ! wait_for_frame "$dir" "$window" "$work/card-sim$mode" 15; then
    fail "$what: no screenshot matched the virtual PC's frame: $(compared "$dir")"
  else
    sizes="the virtual PC's frame $(png_size "$work/card-sim$mode/card.png"), DOSBox's screenshot $(png_size "$shot")"
    if frame_again "$dir" "$window" "$work/card-sim$mode"; then
      pass "$what: two DOSBox screenshots match the virtual PC's frame ($sizes): $(compared "$dir")"
    else
      fail "$what: a later screenshot differs from the virtual PC's frame: $(compared "$dir")"
    fi
    sim_h=$(png_size "$work/card-sim$mode/card.png" | cut -dx -f2)
    shot_h=$(png_size "$shot" | cut -dx -f2)
    [ "$sim_h" = "$shot_h" ] || fail "$what: $sizes: not the same number of rows"
  fi
  send_key "$window" space
  if wait_dosbox 30; then
    if check_report "$dir" "$what" $((sim_ticks - 3)) $((sim_ticks + 3)); then
      info "ticks per retrace in mode $mode: DOSBox $(report_ticks "$dir/c/OUT.TXT"), the virtual PC $sim_ticks"
    fi
  else
    fail "$what: a key did not end the program within 30 s"
  fi
done

# ---- 8. Ctrl-C while the card is held ------------------------------------------------------
dir=$(prepare break "TESTCARD$x 0 0 12")
start_dosbox "$dir" "$display"
window=$(dosbox_window)
if [ -n "$window" ] && wait_for_frame "$dir" "$window" "$work/card-sim0" 15; then
  send_key "$window" ctrl+c
  if wait_dosbox 30; then
    check_report "$dir" "Ctrl-C run" || true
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

# ---- 9. The key table, keys held down and let go -----------------------------------------------
# Shift held while A goes down and up, Ctrl-C, the grey Right held for over a second (the
# keyboard repeats it), Escape; each key held a while, so that the program, which looks at the
# table once a retrace, sees every change. Each change of the table is a line, each keystroke the
# BIOS buffered another (the two streams are compared each in its order: a keystroke and the
# change of the table it came with may be seen in either order); the held key's repeats are
# keystrokes, not presses.
dir=$(prepare keys "KEYS$x")
start_dosbox "$dir" "$display"
window=$(dosbox_window)
if [ -n "$window" ]; then
  sleep 2  # the program running, its handlers hooked
  x() { DISPLAY=$display xdotool "$1" --window "$window" "$2" 2>/dev/null || true; }
  hold() { x keydown "$1"; sleep "$2"; }
  let_go() { x keyup "$1"; sleep 0.3; }
  hold shift 0.3; hold a 0.3; let_go a; let_go shift
  hold ctrl 0.3; hold c 0.3; let_go c; let_go ctrl
  hold Right 1.2; let_go Right
  hold Escape 0.3; let_go Escape
  if wait_dosbox 30; then
    out=$(tr -d '\r' < "$dir/c/OUT.TXT" 2>/dev/null || true)
    table=$(grep -E '^(down|up) ' <<<"$out" | tr '\n' ' ' || true)
    keys=$(grep '^key ' <<<"$out" | uniq | tr '\n' ' ' || true)
    presses=$(grep '^presses ' <<<"$out" | tr '\n' ' ' || true)
    repeats=$(grep -c '^key 4D00$' <<<"$out" || true)
    if [ "$table" = "down 2A down 1E up 1E up 2A down 1D down 2E up 2E up 1D down CD up CD down 01 up 01 " ] &&
      [ "$keys" = "key 1E41 key 2E03 key 4D00 key 011B " ] &&
      [ "$presses" = "presses 01 1 presses 1D 1 presses 1E 1 presses 2A 1 presses 2E 1 presses CD 1 " ] &&
      [ "$repeats" -ge 2 ]; then
      pass "key table: every make and break of Shift, A, Ctrl, C, the grey Right and Escape, one press each; the BIOS buffered their keystrokes, the held Right $repeats times"
    else
      fail "key table: $(tr '\n' ';' <<<"$out")"
    fi
    check_vectors "$dir" "key table"
    check_exit_zero "$dir" "key table"
  else
    fail "key table: Escape did not end the program within 30 s"
  fi
else
  fail "key table: no DOSBox window"
fi

# ---- 10. The examples -----------------------------------------------------------------------------
# The virtual PC's frames of each example's first seconds, as the runner records them of the built
# program (--frames-dir), with DOSBox's glyphs (--rom-fonts); a screenshot a second until one is
# among them, then more, each of which must be too. The examples count their frames by the frame,
# not by the clock, so a picture taken at any moment is one of them. Then Escape, and the
# example's report: every frame it counted was shown, one a retrace (the count of retraces at
# most two ahead, the one before the first frame and the last frame's own, never behind), at 70
# a second; the palette's colours stepped in every
# retrace of the plasma's flow. (The key table and the steering keys are the KEYS.COM run's and
# the examples' tests'.)
check_frames_report() {  # dir what
  local out
  out=$(tr -d '\r' < "$1/c/OUT.TXT" 2>/dev/null || true)
  if [[ $out =~ ^([0-9]+)\ (frames|steps)\ in\ ([0-9]+)\ retraces,\ ([0-9]+)\ retraces\ a\ second$ ]]; then
    local n=${BASH_REMATCH[1]} retraces=${BASH_REMATCH[3]} rate=${BASH_REMATCH[4]} least=0 most=2
    [ "${BASH_REMATCH[2]}" = steps ] && least=0 most=0  # the palette's: a step in each retrace of flow
    if [ "$n" -gt 0 ] && [ $((retraces - n)) -ge $least ] && [ $((retraces - n)) -le $most ] && [ "$rate" = 70 ]; then
      pass "$2: \"$out\": none dropped"
    else
      fail "$2: \"$out\""
    fi
  else
    fail "$2: no report: $(tr '\n' ';' <<<"$out")"
  fi
}

for example in scroller sprites palette game; do
  name=$(tr a-z A-Z <<<"$example")
  "$host_build/examples/$example" --headless "${font_option[@]}" --seconds 8 --frames-dir "$work/$example-frames" \
    > /dev/null 2>&1
  dir=$(prepare "$example" "$name$x")
  start_dosbox "$dir" "$display"
  window=$(dosbox_window)
  if [ -z "$window" ]; then
    fail "$example: no DOSBox window"
    continue
  fi
  three_screenshots "$dir" "$window" "$work/$example-frames" 8 "$example"
  send_key "$window" Escape
  if wait_dosbox 30; then
    check_frames_report "$dir" "$example"
    check_exit_zero "$dir" "$example"
    check_vectors "$dir" "$example"
  else
    fail "$example: Escape did not end the program within 30 s"
  fi
done

# The game reads the key table in the key mode for games, where the library takes the BIOS's
# keystrokes: a Ctrl-C typed into it still ends it through its own shutdown.
dir=$(prepare game-break "GAME$x")
start_dosbox "$dir" "$display"
window=$(dosbox_window)
if [ -n "$window" ] && wait_for_frame "$dir" "$window" "$work/game-frames" 20; then
  send_key "$window" ctrl+c
  if wait_dosbox 30; then
    check_frames_report "$dir" "game ended by Ctrl-C"
    check_exit_zero "$dir" "game ended by Ctrl-C"
    check_vectors "$dir" "game ended by Ctrl-C"
  else
    fail "game: Ctrl-C did not end it within 30 s"
  fi
else
  fail "game Ctrl-C run: the game never showed"
fi

# The modes, a space bar each: the virtual PC's frames with the bar tapped every half second.
taps=$(for ((k = 1; k <= 14; k++)); do printf '%d.%d:Space,' $((k / 2)) $((k % 2 * 5)); done)
"$host_build/examples/modes" --headless "${font_option[@]}" --keys "${taps%,}" --seconds 7.5 \
  --frames-dir "$work/modes-frames" > /dev/null 2>&1
dir=$(prepare modes "MODES$x")
start_dosbox "$dir" "$display"
window=$(dosbox_window)
if [ -z "$window" ]; then
  fail "modes: no DOSBox window"
elif wait_for_frame "$dir" "$window" "$work/modes-frames" 8; then
  # The frame each mode's screenshot is, so that the log shows which of the run's it was.
  matched=1 frames="0: $(grep -o -m1 'frame_[0-9]*\.png' "$dir/compare.txt" || true)"
  for mode in 1 2 3 4 5 6 7 8 9 10 11 12 13; do
    send_key "$window" space
    if wait_for_frame "$dir" "$window" "$work/modes-frames" 5; then
      matched=$((matched + 1)) frames="$frames, $mode: $(grep -o -m1 'frame_[0-9]*\.png' "$dir/compare.txt" || true)"
    else
      fail "modes: no screenshot of mode $mode was one of the virtual PC's frames: $(compared "$dir")"
    fi
  done
  [ "$matched" = 14 ] && pass "modes: a screenshot of each of the 14 modes is the virtual PC's frame of it ($frames), the last $(compared "$dir")"
  send_key "$window" Escape
  if wait_dosbox 30; then
    check_exit_zero "$dir" "modes"
    check_vectors "$dir" "modes"
  else
    fail "modes: Escape did not end the program within 30 s"
  fi
else
  fail "modes: no screenshot of mode 0 was one of the virtual PC's frames: $(compared "$dir")"
fi

# ---- 11. The break handlers, raised by hand ---------------------------------------------------
kill "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
if [ "$form" = COM ]; then
dir=$(prepare handlers "BREAKS")
start_dosbox "$dir"
if wait_dosbox 60; then
  expected=$(printf '%s\r\n' "key waiting before: no" "key waiting after INT 1Bh: yes" \
    "a peek sees it as Ctrl-C (2E03h), twice: yes" "a flush takes it: yes" \
    "the key mode's break sees it: yes" "key waiting after reset: no" \
    "key waiting after INT 23h: yes" "reading it gives Ctrl-C (2E03h): yes" "key waiting after reading it: no" \
    "INT 24h fails the call (AL = 3): yes")
  if [ "$(cat "$dir/c/OUT.TXT" 2>/dev/null)" = "$expected" ]; then
    pass "break handlers: INT 1Bh and INT 23h make a key wait, peeked and read as Ctrl-C; INT 24h fails the call"
  else
    fail "break handlers: $(tr -d '\r' < "$dir/c/OUT.TXT" 2>/dev/null | tr '\n' ';')"
  fi
  check_vectors "$dir" "break handlers"
else
  fail "break handlers: DOSBox did not finish within 60 s"
fi

fi

# ---- 12. A divide error while the retrace timer and the key table are installed -----------
# The tiny-model form prints DOS's own words for it, the 32-bit form names the exception and
# where it happened (in the image, from 400000h).
dir=$(prepare fault "FAULT$x")
start_dosbox "$dir"
if wait_dosbox 60; then
  out=$(tr -d '\r' < "$dir/c/OUT.TXT" 2>/dev/null || true)
  if [ "$form" = COM ] && cmp -s "$dir/c/OUT.TXT" <(printf 'Divide overflow\r\n'); then
    pass "divide error: \"Divide overflow\" from the platform's handler"
  elif [ "$form" = EXE ] && [[ $out =~ ^Division\ by\ zero\ at\ EIP\ 004[0-9A-F]{5}\.$ ]]; then
    pass "divide error: \"$out\" from the extender's fault handler"
  else
    fail "divide error: $(tr -d '\r' < "$dir/c/OUT.TXT" 2>/dev/null | tr '\n' ';')"
  fi
  [ "$(exit_code "$dir")" = 3 ] && pass "divide error: exit code 255" || fail "divide error: exit code $(exit_code "$dir")"
  check_vectors "$dir" "divide error"
else
  fail "divide error: DOSBox did not finish within 60 s"
fi

# ---- 13. Files --------------------------------------------------------------------------------
# The same program on both PCs, on the same drive: DATA.BIN (300 bytes, byte i = (7 i + 3) mod
# 256), SUB\INNER.TXT and LONGFOLD\DEEP.TXT. The report says what each call gave (names cut as
# DOS cuts them, names DOS refuses, the files open at once among them); the two must be the same
# text.
files_drive() {  # folder
  mkdir -p "$1/SUB" "$1/LONGFOLD"
  LC_ALL=C awk 'BEGIN { for (i = 0; i < 300; i++) printf "%c", (7 * i + 3) % 256 }' > "$1/DATA.BIN"
  printf 'inner' > "$1/SUB/INNER.TXT"
  printf 'deep' > "$1/LONGFOLD/DEEP.TXT"
}
mkdir -p "$work/files-sim"
files_drive "$work/files-sim"
"$tools/files" --headless --drive-c "$work/files-sim" > "$work/files-sim.txt" 2>"$work/files-sim.err" || true
dir=$(prepare files "FILES$x")
files_drive "$dir/c"
start_dosbox "$dir"
if wait_dosbox 60; then
  if [ "$(wc -c < "$dir/c/DATA.BIN")" != 300 ]; then
    fail "files: the drive's DATA.BIN is not the 300 bytes it should be"
  elif cmp -s <(tr -d '\r' < "$dir/c/OUT.TXT") "$work/files-sim.txt"; then
    pass "files: FILES$x's report is the virtual PC's, $(wc -l < "$work/files-sim.txt") lines"
  else
    fail "files: FILES$x's report differs from the virtual PC's: $(diff <(tr -d '\r' < "$dir/c/OUT.TXT") "$work/files-sim.txt" | head -6 | tr '\n' ';')"
  fi
  if [ -e "$dir/c/NEW.TXT" ] || [ -e "$dir/c/LONGNAME.TXT" ] || [ "$(cat "$dir/c/SUB/INNER.TXT")" != inner ]; then
    fail "files: the drive was not left as it was"
  else
    pass "files: the drive left as it was (the file the program made and removed is gone)"
  fi
  check_exit_zero "$dir" "files"
else
  fail "files: DOSBox did not finish within 60 s"
fi

# ---- 14. The benchmark ------------------------------------------------------------------------
# With a fixed number of cycles per millisecond DOSBox's interval timer counts instructions (and
# the cycles it charges a port access), so each ratio is one of instruction counts. Each limit is
# the larger of what this build reaches at the two rates below with a margin of about 3% for the
# emulator's retrace timing, which the palette load waits on: a routine that has slowed down
# shows. In thousandths. The compiled sprite is held beside the masked put of the same sprite
# instead: it must stay well below it.
declare -A ratio_limit=(
  ["fill 320 x 200"]=1100
  ["fill 32 x 32"]=1195
  ["pattern 320 x 200"]=1140
  ["copy 318 x 200"]=1180
  ["shift 304 x 100"]=1190
  ["get bitmap 32 x 32"]=1040
  ["get bitmap 256 x 32"]=1040
  ["put bitmap 256 x 32"]=1045
  ["put bitmap 32 x 32"]=1070
  ["masked put 32 x 32"]=1050
  ["masked put, clipped"]=1095
  ["masked put, mirrored"]=1040
  ["circle d = 120"]=1120
  ["filled circle d = 120"]=1275
  ["horizontal line 291"]=2430
  ["vertical line 181"]=1270
  ["diagonal line 181"]=7050
  ["put_pixel, 64 pixels"]=1490
  ["printf, 38 characters"]=1090
  ["put_char, 38 characters"]=1190
  ["palette, 60 colours"]=1125
  ["compiled sprite 16 x 16, beside its masked put"]=510
)
# The 32-bit form, its routines beside 32-bit references (bench/dos/reference_loops32.S), with
# the same margin.
if [ "$form" = EXE ]; then
  ratio_limit=(
    ["fill 320 x 200"]=1085
    ["fill 32 x 32"]=1165
    ["pattern 320 x 200"]=1110
    ["copy 318 x 200"]=1135
    ["shift 304 x 100"]=1175
    ["get bitmap 32 x 32"]=1070
    ["get bitmap 256 x 32"]=1045
    ["put bitmap 256 x 32"]=1045
    ["put bitmap 32 x 32"]=1075
    ["masked put 32 x 32"]=1065
    ["masked put, clipped"]=1110
    ["masked put, mirrored"]=1055
    ["circle d = 120"]=1080
    ["filled circle d = 120"]=1120
    ["horizontal line 291"]=2500
    ["vertical line 181"]=1515
    ["diagonal line 181"]=7660
    ["put_pixel, 64 pixels"]=1455
    ["printf, 38 characters"]=1120
    ["put_char, 38 characters"]=1225
    ["palette, 60 colours"]=1100
    ["compiled sprite 16 x 16, beside its masked put"]=440
  )
fi
# Twice, at 20,000 and at 30,000 cycles a millisecond: a port access costs DOSBox a time, not
# a number of instructions, so the share of the instructions around the bus work, and with it a
# ratio, grows as the rate falls. One limit holds at both rates.
for cycles_per_ms in 20000 30000; do
  rate="at $cycles_per_ms cycles"
  dir=$(prepare "bench$cycles_per_ms" "BENCH$x")
  start_dosbox "$dir"
  if wait_dosbox 120; then
    reported=0
    while IFS= read -r line; do
      if [[ $line =~ ^(.+):\ [0-9]+\ ticks,\ reference\ [0-9]+\ ticks,\ ratio\ ([0-9]+)\.([0-9]{3})$ ]]; then
        name=${BASH_REMATCH[1]}
        got=$((10#${BASH_REMATCH[2]}${BASH_REMATCH[3]}))
        limit=${ratio_limit[$name]:-}
        if [ -z "$limit" ]; then
          fail "benchmark $rate: $line: no limit for \"$name\" here"
          continue
        fi
        reported=$((reported + 1))
        if [ "$got" -le "$limit" ]; then
          pass "benchmark $rate: $line (at most $((limit / 1000)).$(printf '%03d' $((limit % 1000))))"
        else
          fail "benchmark $rate: $line, above $((limit / 1000)).$(printf '%03d' $((limit % 1000)))"
        fi
      else
        fail "benchmark $rate: $line"
      fi
    done < <(tr -d '\r' < "$dir/c/OUT.TXT" 2>/dev/null)
    [ "$reported" -eq "${#ratio_limit[@]}" ] || fail "benchmark $rate: $reported of the ${#ratio_limit[@]} routines reported"
    check_exit_zero "$dir" "benchmark $rate"
  else
    fail "benchmark $rate: DOSBox did not finish within 120 s"
  fi
done
unset cycles_per_ms

# ---- 15. A frame of the game layer --------------------------------------------------------------
# GAMECOST.COM times what the game example draws each frame (twelve sprites erased, saved and
# drawn, a step of its tile map) with the same fixed cycles: it must take less than a retrace
# period, or the game would drop frames on a PC of that speed.
dir=$(prepare gamecost "GAMECOST$x")
start_dosbox "$dir"
if wait_dosbox 60; then
  lines=0
  while IFS= read -r line; do
    if [[ $line =~ ^(.+):\ [0-9]+\ ticks,\ ([0-9]+)\.([0-9])%\ of\ a\ retrace\ period\ of\ [0-9]+\ ticks$ ]]; then
      lines=$((lines + 1))
      if [ "${BASH_REMATCH[2]}" -lt 100 ]; then pass "game frame: $line"; else fail "game frame: $line: not within a frame"; fi
    else
      fail "game frame: $line"
    fi
  done < <(tr -d '\r' < "$dir/c/OUT.TXT" 2>/dev/null)
  [ "$lines" -eq 3 ] || fail "game frame: $lines of the 3 figures reported"
  check_exit_zero "$dir" "game frame"
else
  fail "game frame: DOSBox did not finish within 60 s"
fi

# ---- 16. The fine clock ---------------------------------------------------------------------------
# CLOCK.COM reads the clock all the while: over 36 of the BIOS's ticks (54,925.4 us each), over 140
# retraces of BIOS mode 13h with the retrace timer (14,268.2 us each), over 18 ticks after its
# removal. A step is timed from the reading before each change was seen, so it may be off by an
# interrupt's length; the totals are held closer. No reading may be below the one before.
check_clock_report() {  # file what [step-slack]: each step within step-slack us (default 200)
  local file=$1 what=$2 step_slack=${3:-200} line ok=1
  local -A seen=()
  while IFS= read -r line; do
    if [[ $line =~ ^(bios\ ticks|retraces|bios\ ticks\ after):\ ([0-9]+)\ in\ ([0-9]+)\ us,\ from\ ([0-9]+)\ to\ ([0-9]+)\ us\ each$ ]]; then
      local name=${BASH_REMATCH[1]} n=${BASH_REMATCH[2]} total=${BASH_REMATCH[3]} lo=${BASH_REMATCH[4]} hi=${BASH_REMATCH[5]}
      local each=54925 slack=300
      [ "$name" = retraces ] && each=14268 && slack=400
      local expect=$((n * each))
      seen[$name]=1
      if [ $((total - expect)) -le "$slack" ] && [ $((expect - total)) -le "$slack" ] && [ $((each - lo)) -le "$step_slack" ] &&
        [ $((hi - each)) -le "$step_slack" ]; then
        pass "$what: $line ($expect us expected)"
      else
        fail "$what: $line, not $expect us give or take $slack, each $each give or take $step_slack"
        ok=0
      fi
    elif [[ $line =~ ^readings:\ ([0-9]+),\ backwards:\ ([0-9]+)$ ]]; then
      seen[readings]=1
      if [ "${BASH_REMATCH[2]}" = 0 ] && [ "${BASH_REMATCH[1]}" -gt 1000 ]; then pass "$what: $line"; else fail "$what: $line"; fi
    elif [[ $line =~ ^a\ reading:\ [0-9]+\ ns$ ]]; then
      info "$what: $line"
    else
      fail "$what: unexpected line: $line"
    fi
  done < <(tr -d '\r' < "$file" 2>/dev/null)
  [ "${#seen[@]}" -eq 4 ] || fail "$what: ${#seen[@]} of the 4 figures reported"
}
"$tools/clock" --headless --timeout 60 > "$work/clock-sim.txt" 2>/dev/null || true
check_clock_report "$work/clock-sim.txt" "fine clock on the virtual PC"
dir=$(prepare clock "CLOCK$x")
start_dosbox "$dir"
if wait_dosbox 60; then
  # DOSBox behind a busy host makes up for it with ticks close together: each step loosely there.
  check_clock_report "$dir/c/OUT.TXT" "fine clock in DOSBox" 3000
  check_exit_zero "$dir" "fine clock"
else
  fail "fine clock: DOSBox did not finish within 60 s"
fi

# ---- 17. The speaker ---------------------------------------------------------------------------
# TUNE waits 2.5 s, then plays C, E, G (150, 150, 300 ms with rests of 100) from the
# retrace timer, a C above for 200 ms of its own and, with the timer removed, an A of 200 ms.
# DOSBox records what its mixer plays once Ctrl+F6 is typed; the virtual PC's runner writes the
# same program's --wav. The tones of both (tests/dos/wav-tones): the same five, each frequency
# within 1 %, each length within 30 ms and each start, from the first tone's, within 40 ms
# (DOSBox's speaker comes in a little late on its first tone).
tune_hz=(523 659 784 1047 440)
"$tools/tune" --headless --keys "0.5:Space" --wav "$work/tune-sim.wav" --timeout 20 > /dev/null 2>&1 || true
"$tools/wav-tones" "$work/tune-sim.wav" "${tune_hz[@]}" > "$work/tune-sim.txt" 2>&1 || true
start_xvfb
dir=$(MX_DOSBOX_SOUND=1 prepare tune "TUNE$x 2500")
start_dosbox "$dir" "$display"
window=$(dosbox_window)
if [ -z "$window" ]; then
  fail "speaker: no DOSBox window"
else
  sleep 1
  send_key "$window" ctrl+F6  # the capture begins before the tune does
fi
if [ -n "$window" ] && wait_dosbox 30; then
  capture=$(ls "$dir"/captures/*.wav 2>/dev/null | head -1)
  if [ -z "$capture" ]; then
    fail "speaker: DOSBox wrote no wave capture"
  else
    "$tools/wav-tones" "$capture" "${tune_hz[@]}" > "$work/tune-dosbox.txt" 2>&1 || true
    mapfile -t sim_tones < "$work/tune-sim.txt"
    mapfile -t box_tones < "$work/tune-dosbox.txt"
    if [ "${#sim_tones[@]}" -ne 5 ] || [ "${#box_tones[@]}" -ne 5 ]; then
      fail "speaker: ${#box_tones[@]} tones in DOSBox's capture, ${#sim_tones[@]} in the virtual PC's WAV, not 5 each: $(tr '\n' ';' < "$work/tune-dosbox.txt") / $(tr '\n' ';' < "$work/tune-sim.txt")"
    else
      for i in 0 1 2 3 4; do
        read -r _ sim_hz sim_start sim_length <<< "${sim_tones[$i]}"
        read -r _ box_hz box_start box_length <<< "${box_tones[$i]}"
        want=${tune_hz[$i]}
        verdict=$(awk -v a="$box_hz" -v b="$sim_hz" -v w="$want" -v s1="$box_start" -v s2="$sim_start" -v l1="$box_length" -v l2="$sim_length" \
          'BEGIN { d = a - w; e = b - w; ok = (d < 0 ? -d : d) <= w / 100 && (e < 0 ? -e : e) <= w / 100 &&
                   (s1 - s2 <= 40 && s2 - s1 <= 40) && (l1 - l2 <= 30 && l2 - l1 <= 30); print ok ? "ok" : "no" }')
        what="tone $((i + 1)), $want Hz: DOSBox $box_hz Hz from $box_start ms for $box_length ms, the virtual PC $sim_hz Hz from $sim_start ms for $sim_length ms"
        [ "$verdict" = ok ] && pass "speaker: $what" || fail "speaker: $what"
      done
    fi
  fi
  [ "$(tr -d '\r' < "$dir/c/OUT.TXT" 2>/dev/null)" = "tune played" ] && pass "speaker: TUNE$x reported" || fail "speaker: TUNE$x's output: $(cat "$dir/c/OUT.TXT" 2>/dev/null)"
  check_vectors "$dir" "speaker"
elif [ -n "$window" ]; then
  fail "speaker: DOSBox did not finish within 30 s"
fi
kill "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""

# ---- 18. The mouse ------------------------------------------------------------------------------
# DOSBox takes the host's mouse at a click in its window (its release reaches the program, the
# press does not); then right and down, the left button, left, the right button, Escape. DOSBox's
# driver counts the motion with its own sensitivity, so the report is held to the directions the
# mouse went, not to the pixel: the left press right of and below the middle (160,100) where the
# mouse starts, its release where it was pressed, the right press left of it on the same row.
if [ "$form" = COM ]; then
  start_xvfb
  dir=$(prepare mouse MOUSE)
  start_dosbox "$dir" "$display"
  window=$(dosbox_window)
  if [ -z "$window" ]; then
    fail "mouse: no DOSBox window"
  else
    sleep 2  # the program running, its routine given to the driver
    m() { DISPLAY=$display xdotool "$@" 2>/dev/null || true; sleep 0.5; }
    m mousemove --window "$window" 320 200 click 1
    m mousemove_relative -- 40 20
    m click 1
    m mousemove_relative -- -80 0
    m click 3
    send_key "$window" Escape
    if wait_dosbox 30; then
      out=$(tr -d '\r' < "$dir/c/OUT.TXT" 2>/dev/null || true)
      presses=$(grep -E '^(pressed|released) ' <<<"$out" | sed '1{/^released left at 160,100$/d}' | tr '\n' ';' || true)
      if [[ $out =~ ^mouse:\ [23]\ buttons,\ at\ 160,100 ]] &&
        [[ $presses =~ ^pressed\ left\ at\ ([0-9]+),([0-9]+)\;released\ left\ at\ ([0-9]+),([0-9]+)\;pressed\ right\ at\ ([0-9]+),([0-9]+)\;released\ right\ at\ [0-9]+,[0-9]+\;$ ]] &&
        [ "${BASH_REMATCH[1]}" -gt 160 ] && [ "${BASH_REMATCH[1]}" -lt 320 ] && [ "${BASH_REMATCH[2]}" -gt 100 ] && [ "${BASH_REMATCH[2]}" -lt 200 ] &&
        [ "${BASH_REMATCH[3]},${BASH_REMATCH[4]}" = "${BASH_REMATCH[1]},${BASH_REMATCH[2]}" ] &&
        [ "${BASH_REMATCH[5]}" -lt "${BASH_REMATCH[1]}" ] && [ "${BASH_REMATCH[6]}" = "${BASH_REMATCH[2]}" ] &&
        [[ $out =~ after\ ([0-9]+)\ motions ]] && [ "${BASH_REMATCH[1]}" -ge 2 ]; then
        pass "mouse: DOSBox's driver reached the library: $(tr '\n' ';' <<<"$out")"
      else
        fail "mouse: $(tr '\n' ';' <<<"$out")"
      fi
      check_vectors "$dir" "mouse"
      check_exit_zero "$dir" "mouse"
    else
      fail "mouse: Escape did not end the program within 30 s"
    fi
  fi
  kill "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
fi

# ---- 19. The game port ---------------------------------------------------------------------------
# JOY reads the port each retrace for 35 retraces and reports where the first stick's axes were
# against the centre it took from its first reading: within a quarter of the way to an edge (a
# reading counts the interrupts taken during it too).
dir=$(prepare joystick-none "JOY$x 35")
start_dosbox "$dir"
if wait_dosbox 30; then
  out=$(tr -d '\r' < "$dir/c/OUT.TXT" 2>/dev/null || true)
  [ "$out" = "no joystick" ] && pass "game port: DOSBox's joystick off: \"$out\"" || fail "game port, joystick off: \"$out\""
else
  fail "game port, joystick off: DOSBox did not finish within 30 s"
fi
dir=$(prepare joystick "JOY$x 35")
sed -i 's/^\[autoexec\]$/[joystick]\njoysticktype=2axis\n[autoexec]/' "$dir/dosbox.conf"
start_dosbox "$dir"
if wait_dosbox 30; then
  out=$(tr -d '\r' < "$dir/c/OUT.TXT" 2>/dev/null || true)
  if [[ $out =~ ^joystick:\ axes\ 3$'\n'ended\ at\ (-?[0-9]+),(-?[0-9]+),\ axes\ 3,\ counts\ ([0-9]+)\ ([0-9]+), ]] &&
    [ "${BASH_REMATCH[1]#-}" -le 25 ] && [ "${BASH_REMATCH[2]#-}" -le 25 ] && [ "${BASH_REMATCH[3]}" -gt 0 ] && [ "${BASH_REMATCH[4]}" -gt 0 ]; then
    pass "game port: DOSBox's stick found, at rest: $(tr '\n' ';' <<<"$out")"
  else
    fail "game port, DOSBox's stick: \"$(tr '\n' ';' <<<"$out")\""
  fi
  check_vectors "$dir" "game port"
else
  fail "game port: DOSBox did not finish within 30 s"
fi

finish_session
