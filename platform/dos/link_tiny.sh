#!/bin/sh
# The link of a tiny-model program (mx_add_program's RULE_LAUNCH_LINK): the link command as
# given; when the program does not fit in the one 64 KB segment (the linker script's checks),
# one line that says so and where its 32-bit form is, an empty output with a NAME.too-large
# note beside it, and success, so that the rest of the build (the .EXE among it) goes on;
# com_make.sh then makes no .COM. Any other failure fails.
#   link_tiny.sh NAME LINK-COMMAND...
set -u
name=$1
shift
out=""
prev=""
for a in "$@"; do
  [ "$prev" = "-o" ] && out=$a
  prev=$a
done
log=$("$@" 2>&1)
status=$?
if [ "$status" -eq 0 ]; then
  [ -n "$out" ] && rm -f "$out.too-large"
  [ -n "$log" ] && printf '%s\n' "$log" >&2
  exit 0
fi
if [ -n "$out" ] && printf '%s\n' "$log" | grep -q -e 'does not fit in one segment' -e 'less than STACK_ROOM'; then
  upper=$(echo "$name" | tr a-z A-Z)
  echo "mx_add_program($name): too large for a tiny-model $upper.COM (code, data, bss and stack in one 64 KB segment): no .COM is made; $upper.EXE, the 32-bit form, holds it" >&2
  : > "$out"
  : > "$out.too-large"
  exit 0
fi
printf '%s\n' "$log" >&2
exit "$status"
