#!/usr/bin/env bash
# The 32-bit DOS form's own checks (build/dos32/*.EXE) in DOSBox, headless, one DOSBox session
# for each way the extender finds its memory: with XMS (xms=true, ems=true: DOSBox's defaults)
# and without (xms=false, ems=false: INT 15h AH=88h's memory, A20 opened by the extender). In
# each session, one program after another:
#  1. HELLO32 three times, each printing its line;
#  2. BREAKS: the break interrupts raised by hand in real mode make a key wait, read as Ctrl-C,
#     and INT 24h fails the call (the same text as the tiny-model BREAKS.COM);
#  3. FAULTS32, once for each kind of fault, with the retrace timer and the key table installed:
#     a null read and a null write, a general protection fault, a stack overflow, an invalid
#     opcode, a software interrupt nobody serves; each ends with its one line and exit code 255;
#  4. BIG32: more than 1 MB of code and data (a 2 MB table filled and read back, twelve full-screen
#     pictures in the image, each shown and read back from display memory);
#  5. HEAP32: the heap at its limit (malloc of more than there is gives null, all of it again
#     after freeing);
#  6. FILES32: 300,000 bytes through fwrite and fread, whole and in pieces;
# and after them all the vectors, the interrupt masks, A20 and the free extended memory as
# before the first (VECTORS.COM), and the session going on to its end.
# Every DOSBox run and every wait has a time limit (tests/dos/dosbox_session.sh has the DOSBox side).
#   run_dosbox32.sh DOS_BUILD_DIR DOS32_BUILD_DIR HOST_BUILD_DIR
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
dos_build=$(cd "$1" && pwd)
dos32_build=$(cd "$2" && pwd)
host_build=$(cd "$3" && pwd)
command -v dosbox >/dev/null || { echo "run_dosbox32: dosbox is missing (scripts/setup-deps.sh installs it)" >&2; exit 1; }
tools=$host_build/tests/dos
for program in HELLO32 BREAKS FAULTS32 BIG32 HEAP32 FILES32; do
  [ -f "$dos32_build/$program.EXE" ] || { echo "run_dosbox32: $dos32_build has no $program.EXE (make build makes it)" >&2; exit 1; }
done
session=run_dosbox32
source "$here/../dos/dosbox_session.sh"

faults=(null-read null-write protection stack opcode interrupt)
declare -A fault_line=(
  [null-read]='^Page fault: a read of address 00000000 \(a null pointer\) at EIP 004[0-9A-F]{5}\.$'
  [null-write]='^Page fault: a write to address 00000000 \(a null pointer\) at EIP 004[0-9A-F]{5}\.$'
  [protection]='^General protection fault at EIP 004[0-9A-F]{5} \(error code 1230\)\.$'
  [stack]='^Stack fault: the stack overflowed at EIP 004[0-9A-F]{5} \(ESP 004[0-9A-F]{5}\)\.$'
  [opcode]='^Invalid opcode at EIP 004[0-9A-F]{5}\.$'
  [interrupt]='^Unexpected software interrupt 21h in protected mode at EIP 004[0-9A-F]{5}\.$'
)

# A command line with its output in FILE.TXT and a note FILE.255 when it ended with exit code 255.
run_line() {  # file command...
  local file=$1
  shift
  printf '%s > %s.TXT\nIF ERRORLEVEL 255 ECHO 255 > %s.255\n' "$*" "$file" "$file"
}

text() { tr -d '\r' < "$1" 2>/dev/null || true; }

for memory in "true true XMS" "false false INT 15h"; do
  read -r xms ems kind <<<"$memory"
  where="xms=$xms ems=$ems"
  lines=""
  for k in 1 2 3; do lines+=$(run_line "HELLO$k" HELLO32.EXE)$'\n'; done
  lines+=$(run_line BREAKS BREAKS.EXE)$'\n'
  for i in "${!faults[@]}"; do lines+=$(run_line "FAULT$i" FAULTS32.EXE "${faults[$i]}")$'\n'; done
  lines+=$(run_line BIG BIG32.EXE)$'\n'
  lines+=$(run_line HEAP HEAP32.EXE)$'\n'
  dir=$(prepare "session-$xms" "${lines}FILES32.EXE" "$xms" "$ems")
  start_dosbox "$dir"
  if ! wait_dosbox 90; then
    fail "$where: DOSBox did not finish within 90 s"
    continue
  fi
  c=$dir/c

  for k in 1 2 3; do
    out=$(text "$c/HELLO$k.TXT")
    if [[ $out =~ ^hello\ from\ protected\ mode:\ ([0-9]+)\ KB\ of\ extended\ memory\ \((.+)\)$ ]] &&
      [ "${BASH_REMATCH[2]}" = "$kind" ] && [ "${BASH_REMATCH[1]}" -gt 10000 ]; then
      pass "$where: HELLO32 run $k: \"$out\""
    else
      fail "$where: HELLO32 run $k: \"$out\""
    fi
  done

  expected=$(printf '%s\n' "key waiting before: no" "key waiting after INT 1Bh: yes" \
    "a peek sees it as Ctrl-C (2E03h), twice: yes" "a flush takes it: yes" \
    "the key mode's break sees it: yes" "key waiting after reset: no" \
    "key waiting after INT 23h: yes" "reading it gives Ctrl-C (2E03h): yes" "key waiting after reading it: no" \
    "INT 24h fails the call (AL = 3): yes")
  [ "$(text "$c/BREAKS.TXT")" = "$expected" ] &&
    pass "$where: break handlers: INT 1Bh and INT 23h make a key wait, peeked and read as Ctrl-C; INT 24h fails the call" ||
    fail "$where: break handlers: $(text "$c/BREAKS.TXT" | tr '\n' ';')"

  for i in "${!faults[@]}"; do
    f=${faults[$i]} file=FAULT$i
    out=$(text "$c/$file.TXT")
    if [[ $out =~ ${fault_line[$f]} ]] && [ -s "$c/$file.255" ]; then
      pass "$where: fault $f: \"$out\", exit code 255"
    else
      fail "$where: fault $f: \"$out\"$([ -s "$c/$file.255" ] || echo ", exit code not 255")"
    fi
  done

  out=$(text "$c/BIG.TXT")
  size=$(sed -n 's/^code and data: \([0-9]*\) bytes from 400000h$/\1/p' <<<"$out")
  if [ "$(head -2 <<<"$out")" = $'table: 524288 entries, 0 wrong, sum 193C0000\npictures: 768000 bytes, 0 not as built, 12 of 12 shown as they are' ] &&
    [ -n "$size" ] && [ "$size" -gt 1048576 ] && [ ! -s "$c/BIG.255" ]; then
    pass "$where: large program: $(tr '\n' ';' <<<"$out")"
  else
    fail "$where: large program: $(tr '\n' ';' <<<"$out")"
  fi

  out=$(text "$c/HEAP.TXT")
  if [[ $out =~ heap:\ ([0-9]+)\ blocks\ of\ 1\ MB$ ]] && [ "${BASH_REMATCH[1]}" -ge 10 ] && ! grep -q ': no$' <<<"$out"; then
    pass "$where: heap at its limit: ${BASH_REMATCH[1]} blocks of 1 MB, null beyond, all of it again after freeing"
  else
    fail "$where: heap: $(tr '\n' ';' <<<"$out")"
  fi

  out=$(text "$c/OUT.TXT")
  if [ "$(grep -c ': yes$' <<<"$out")" = 8 ] && [ ! -e "$c/LARGE.BIN" ]; then
    pass "$where: files larger than 64 KB: $(tr '\n' ';' <<<"$out")"
  else
    fail "$where: files: $(tr '\n' ';' <<<"$out")"
  fi
  check_exit_zero "$dir" "$where: FILES32"
  check_vectors "$dir" "$where, after $((3 + 1 + ${#faults[@]} + 3)) programs"
done

finish_session
