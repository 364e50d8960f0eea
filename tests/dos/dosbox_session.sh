# The DOSBox side of the checks that hold DOS programs against the virtual PC, sourced by
# run_dosbox.sh and by tests/package/outside_build.sh: run folders with an autoexec that records
# the vectors, the BIOS clock and the exit code around one command line, DOSBox headless or in
# Xvfb, keys typed with xdotool, screenshots (Ctrl+F5) compared with the virtual PC's frames.
# Every DOSBox run and every wait has a time limit.
# The sourcing script sets, before it sources this:
#   session    its name, for messages
#   dos_build  the folder of the .COM files (VECTORS.COM, TICKS.COM and FONTS.COM among them)
#   dos32_build  (if it is set) the folder of the 32-bit .EXE files, copied beside them
#   tools      the folder of frame-compare
#   run_files  (an array, if it is set) further files copied beside the programs
# and ends with finish_session.

work=$(mktemp -d)
xvfb_pid=""
dosbox_pid=""
cleanup() {
  [ -n "$dosbox_pid" ] && kill "$dosbox_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "${MX_KEEP_DOSBOX_RUNS:-}" ] && echo "$session: runs kept in $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT

failures=0
passes=0
pass() { echo "PASS: $1"; passes=$((passes + 1)); }
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }
info() { echo "      $1"; }

# A run folder: the programs, a dosbox.conf whose autoexec records the vectors, runs the command
# line into OUT.TXT, records the exit code and leaves DOSBox. DOSBox's XMS and EMS (its [dos]
# section) as given, else as MX_DOSBOX_XMS and MX_DOSBOX_EMS say, each true by default; the
# speaker on (DOSBox's mixer at 44,100 Hz) when MX_DOSBOX_SOUND is 1; cycles_per_ms (if it is
# set) the fixed cycles a millisecond, else 30,000.
prepare() {  # name command-line [xms [ems]]
  local dir=$work/$1 nosound=true pcspeaker=false
  [ "${MX_DOSBOX_SOUND:-}" = 1 ] && nosound=false && pcspeaker=true
  mkdir -p "$dir/c" "$dir/captures"
  cp "$dos_build"/*.COM "$dir/c/"
  if [ -n "${dos32_build:-}" ]; then cp "$dos32_build"/*.EXE "$dir/c/"; fi
  if [ -n "${run_files+set}" ]; then cp "${run_files[@]}" "$dir/c/"; fi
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
cycles=fixed ${cycles_per_ms:-30000}
[dos]
xms=${3:-${MX_DOSBOX_XMS:-true}}
ems=${4:-${MX_DOSBOX_EMS:-true}}
[mixer]
nosound=$nosound
rate=44100
[speaker]
pcspeaker=$pcspeaker
pcrate=44100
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

check_vectors() {  # dir what
  if [ -f "$1/c/BEFORE.TXT" ] && [ -f "$1/c/AFTER.TXT" ] && cmp -s "$1/c/BEFORE.TXT" "$1/c/AFTER.TXT"; then
    pass "$2: vectors, interrupt masks, A20 and free extended memory as before the run ($(tr -d '\r' < "$1/c/AFTER.TXT" | tr '\n' ' '))"
  else
    fail "$2: vectors changed or not recorded"
  fi
}

check_exit_zero() {  # dir what
  local code
  code=$(exit_code "$1")
  [ "$code" = 0 ] && pass "$2: exit code 0" || fail "$2: exit code $code"
}

# DOSBox's video BIOS glyphs (FONTS.COM, headless) in $work/fonts.txt, so that the virtual PC
# draws text with the same glyphs (the glyph shapes belong to the machine, not to the program):
# font_option is then the runner's and the tools' --rom-fonts option for them, else empty.
read_dosbox_fonts() {
  fonts=$work/fonts.txt
  local dir
  dir=$(prepare fonts FONTS)
  start_dosbox "$dir"
  font_option=()
  if wait_dosbox 60 && [ "$(grep -c '^8x8 \|^8x14 ' "$dir/c/OUT.TXT" 2>/dev/null)" = 512 ]; then
    cp "$dir/c/OUT.TXT" "$fonts"
    font_option=(--rom-fonts "$fonts")
    pass "DOSBox's video BIOS fonts read: 256 glyphs of 8 x 8 and 256 of 8 x 14, for the virtual PC's pictures"
  else
    fail "DOSBox's video BIOS fonts not read: the virtual PC's text will be drawn with its own glyphs"
  fi
}

# Xvfb in the background for the runs that need a window; its display in $display.
start_xvfb() {
  # -noreset: Xvfb would otherwise reset when its last client leaves, and the next DOSBox could
  # not open the display while it does.
  rm -f "$work/display"  # a server started before has left its number there
  Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for ((i = 0; i < 100; i++)); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  display=":$(head -1 "$work/display")"
}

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

# A DOSBox screenshot (Ctrl+F5): prints the new PNG's path once DOSBox has written it.
screenshot() {  # dir window
  local dir=$1 n shot
  n=$(ls "$dir/captures" 2>/dev/null | wc -l)
  send_key "$2" ctrl+F5
  for ((i = 0; i < 50; i++)); do
    if [ "$(ls "$dir/captures" 2>/dev/null | wc -l)" -gt "$n" ]; then
      shot=$(ls -t "$dir/captures"/*.png | head -1)
      for ((j = 0; j < 20; j++)); do  # until the PNG is complete
        "$tools/frame-compare" "$shot" "$shot" 0 >/dev/null 2>&1 && { echo "$shot"; return 0; }
        sleep 0.1
      done
      return 1
    fi
    sleep 0.1
  done
  return 1
}

# Screenshots every second, for at most `tries` seconds, until one is a picture of the virtual
# PC's run, one of the PNG frames in FRAMES_DIR; its comparison goes to DIR/compare.txt.
wait_for_frame() {  # dir window frames-dir tries: true when one was
  for ((t = 0; t < $4; t++)); do
    sleep 1
    shot=$(screenshot "$1" "$2") || continue
    "$tools/frame-compare" --closest "$3" "$shot" 3 > "$1/compare.txt" && return 0
  done
  return 1
}

# One more screenshot, which must be a picture of the run too; its comparison to DIR/compare.txt.
frame_again() {  # dir window frames-dir
  shot=$(screenshot "$1" "$2") && "$tools/frame-compare" --closest "$3" "$shot" 3 > "$1/compare.txt"
}

compared() { tr '\n' ';' < "$1/compare.txt" 2>/dev/null | sed 's/;$//; s/;/; /g'; }

# Width and height of a PNG, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }

# The counts, and the script's exit status: 0 when nothing failed.
finish_session() {
  echo "$session: $passes passed, $failures failed"
  [ "$failures" -eq 0 ]
}
