#!/usr/bin/env bash
# One program through each header of the DOS C library (tests/libc/tour/tour.c) on all three
# targets, their outputs held to each other line for line:
#  1. on the virtual PC: build/tests/libc/tour/libctour, headless, from its build folder (its
#     drive C:, where its DATA file TOUR.TXT was copied), standard input empty;
#  2. in DOSBox, headless: LIBCTOUR.COM with TOUR.TXT beside it, "LIBCTOUR < EMPTY.TXT > OUT.TXT"
#     (an empty file: DOSBox's NUL device reads as zeros), the CR LF of its text lines taken as
#     the line ends they are; exit code 0, the drive left as it was;
#  2b. the same in DOSBox for LIBCTOUR.EXE, the 32-bit form (build/dos32), with TOUR.TXT beside it;
#  3. in headless Chromium: the page web/test-pages/libctour.html (TOUR.TXT embedded in it as
#     its drive C:), the text area once the program has ended, exit status 0 (skipped, saying
#     so, where Chromium cannot start, as the other page checks are).
# The three texts must be the same, and the virtual PC's must be the one the program means to
# print: its last line the atexit routine's, after main's. Then
#  4. in DOSBox under Xvfb: LINES.COM reading the console a line at a time while xdotool types:
#     a Backspace taking back a character, Enter ending lines, Ctrl-Z at the start of a line
#     ending the input; and again with Ctrl-C in the middle of a line, which ends it as well.
#   run_everywhere.sh HOST_BUILD_DIR
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
host_build=$(cd "$1" && pwd)
dos_build=$host_build/dos
dos32_build=$host_build/dos32
program=$host_build/tests/libc/tour/libctour
page=$host_build/web/test-pages/libctour.html
for need in "$program" "$host_build/tests/libc/tour/TOUR.TXT" "$dos_build/LIBCTOUR.COM" "$dos_build/TOUR.TXT" \
  "$dos32_build/LIBCTOUR.EXE" "$dos_build/LINES.COM"; do
  [ -f "$need" ] || { echo "run_everywhere: $need is missing (make build makes it)" >&2; exit 1; }
done
for tool in dosbox Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "run_everywhere: $tool is missing (scripts/setup-deps.sh installs it)" >&2; exit 1; }
done
session=run_everywhere
tools=$host_build/tests/dos
run_files=("$dos_build/TOUR.TXT")
source "$root/tests/dos/dosbox_session.sh"

# ---- 1. The virtual PC ---------------------------------------------------------------------------
status=0
(cd "$(dirname "$program")" && ./libctour --headless --png "$work/tour.png" </dev/null >"$work/host.txt" 2>"$work/host.err") || status=$?
if [ "$status" = 0 ] && [ "$(tail -2 "$work/host.txt" | tr '\n' '|')" = "main: returns 0|exit: the atexit routine ran, after main|" ]; then
  pass "the virtual PC: exit status 0, $(wc -l <"$work/host.txt") lines, the atexit routine's last"
else
  fail "the virtual PC: exit status $status, $(tail -1 "$work/host.err"), the last lines: $(tail -2 "$work/host.txt" | tr '\n' '|')"
fi
if grep -q "cannot be\|failed\|found\|no error" "$work/host.txt"; then
  fail "the virtual PC: the program says something went wrong: $(grep "cannot be\|failed\|found\|no error" "$work/host.txt" | head -3 | tr '\n' '|')"
fi

# Holds a text to the virtual PC's, line for line; the first lines that differ when not.
same_as_host() {  # file what
  if cmp -s "$work/host.txt" "$1"; then
    pass "$2: the same $(wc -l <"$1") lines as the virtual PC's"
  else
    fail "$2: not the virtual PC's text:"
    { diff "$work/host.txt" "$1" || true; } | head -12 | sed 's/^/      /'
  fi
}

# ---- 2. DOSBox: the .COM, then the 32-bit .EXE -------------------------------------------------
for program_file in LIBCTOUR.COM LIBCTOUR.EXE; do
  dir=$(prepare "tour-${program_file#*.}" "$program_file < EMPTY.TXT")
  : >"$dir/c/EMPTY.TXT"
  start_dosbox "$dir"
  if wait_dosbox 60; then
    tr -d '\r' <"$dir/c/OUT.TXT" >"$work/dos.txt"
    same_as_host "$work/dos.txt" "$program_file in DOSBox"
    check_exit_zero "$dir" "$program_file"
    [ ! -e "$dir/c/TOURTMP.TXT" ] && pass "$program_file: the file it made and removed is gone" ||
      fail "$program_file: TOURTMP.TXT is left on the drive"
  else
    fail "$program_file: DOSBox did not end within 60 s"
  fi
done

# ---- 3. The page --------------------------------------------------------------------------------
if [ ! -f "$page" ]; then
  echo "SKIPPED: the page: $page was not built (no emscripten here)"
else
  status=0
  node "$root/tests/libc/page_output.js" "$page" 60 >"$work/page-all.txt" 2>"$work/page.err" || status=$?
  if [ "$status" = 3 ]; then
    echo "SKIPPED: the page: Chromium cannot start here ($(tail -1 "$work/page.err"))"
  elif [ "$status" != 0 ]; then
    fail "the page: $(tail -1 "$work/page.err")"
  else
    head -n -1 "$work/page-all.txt" >"$work/page.txt"
    [ "$(tail -1 "$work/page-all.txt")" = "exit status 0" ] && pass "the page: exit status 0" ||
      fail "the page: $(tail -1 "$work/page-all.txt")"
    same_as_host "$work/page.txt" "the page"
  fi
fi

# ---- 4. The console's lines, typed in DOSBox ----------------------------------------------------
start_xvfb
typed() {  # name expected-output key...: LINES.COM in a window, the keys typed once it waits
  local name=$1 expected=$2 window
  shift 2
  dir=$(prepare "$name" LINES)
  start_dosbox "$dir" "$display"
  window=$(dosbox_window)
  if [ -z "$window" ]; then
    fail "LINES.COM ($name): no DOSBox window"
    return
  fi
  sleep 2  # the program started and waits for its first key
  local key
  for key in "$@"; do
    send_key "$window" "$key"
    sleep 0.15
  done
  if wait_dosbox 20; then
    local out
    out=$(tr -d '\r' <"$dir/c/OUT.TXT" 2>/dev/null | tr '\n' '|')
    [ "$out" = "$expected" ] && pass "LINES.COM ($name): \"$out\"" || fail "LINES.COM ($name): printed \"$out\", not \"$expected\""
  else
    fail "LINES.COM ($name): the input did not end within 20 s of the keys"
  fi
}
typed backspace "type lines, Ctrl-Z to end: line 1: [abd]|line 2: []|line 3: [x y]|end: 3 lines, end of input 1, error 0|" \
  a b c BackSpace d Return Return x space y Return ctrl+z
typed ctrl-c "type lines, Ctrl-Z to end: line 1: [one]|end: 1 lines, end of input 1, error 0|" \
  o n e Return t w ctrl+c

finish_session
