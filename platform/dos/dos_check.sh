#!/bin/sh
# The compiler launcher of a program's check against the DOS C library (mx_add_program, in the
# host build): runs the compile it is given and, when it fails, says in the program's terms what
# DOS lacks (a function the DOS C library does not have, a header it does not have), naming the
# program and the platform, then the compiler's own first lines for anything else.
#   dos_check.sh PROGRAM error|warning COMPILER ARGUMENT...
# With `error` a failed check fails the build; with `warning` (the DOS form is not built here)
# it is told and the build goes on. The objects are never linked.
program=$1
kind=$2
shift 2
output=$(LC_ALL=C "$@" 2>&1)  # the compiler's messages with plain quotes
status=$?
[ "$status" -eq 0 ] && exit 0

what="$program for DOS"
found=$(printf '%s\n' "$output" | sed -n \
  -e "s/^\([^:]*:[0-9]*\):[0-9]*: error: implicit declaration of function '\([^']*\)'.*/\1: $kind: $what: the DOS C library has no \2()/p" \
  -e "s/^\([^:]*:[0-9]*\):[0-9]*: error: '\([^']*\)' was not declared in this scope.*/\1: $kind: $what: the DOS C library has no \2/p" \
  -e "s/^\([^:]*:[0-9]*\):[0-9]*: error: '\([^']*\)' is not a member of 'std'.*/\1: $kind: $what: the DOS C library has no std::\2/p" \
  -e "s/^\([^:]*:[0-9]*\):[0-9]*: fatal error: \(.*\): No such file or directory/\1: $kind: $what: the DOS C library has no header <\2>/p")
if [ -n "$found" ]; then
  printf '%s\n' "$found" | sort -u >&2
  echo "$what: what the DOS C library has is the table \"The C library on DOS\" of the reference (docs/reference.md; share/doc/mx/docs/reference.md where mx is installed)" >&2
else
  echo "$kind: $what: the program does not compile against the DOS C library:" >&2
  printf '%s\n' "$output" | grep -E 'error' | head -5 >&2
fi
if [ "$kind" = warning ]; then
  # The build goes on: an empty object where the compiler would have put one.
  while [ $# -gt 0 ]; do
    if [ "$1" = -o ] && [ $# -gt 1 ]; then : > "$2"; fi
    shift
  done
  exit 0
fi
exit 1
