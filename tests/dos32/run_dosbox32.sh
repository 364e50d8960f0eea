#!/usr/bin/env bash
# The 32-bit DOS form (build/dos32/*.EXE) in DOSBox, checked from outside:
#  1. headless, with XMS (xms=true, ems=true: DOSBox's defaults) and without (xms=false,
#     ems=false: the extender then takes INT 15h AH=88h's memory and opens A20 itself): HELLO32
#     three times in one session, each run printing its line, and the vectors, the interrupt
#     masks, A20 and the free extended memory after the three the same as before;
# Every DOSBox run and every wait has a time limit (tests/dos/dosbox_session.sh has the DOSBox side).
#   run_dosbox32.sh DOS_BUILD_DIR DOS32_BUILD_DIR HOST_BUILD_DIR
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
dos_build=$(cd "$1" && pwd)
dos32_build=$(cd "$2" && pwd)
host_build=$(cd "$3" && pwd)
for tool in dosbox Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "run_dosbox32: $tool is missing (scripts/setup-deps.sh installs it)" >&2; exit 1; }
done
tools=$host_build/tests/dos
[ -x "$tools/frame-compare" ] || { echo "run_dosbox32: $tools/frame-compare is missing (make build makes it)" >&2; exit 1; }
[ -f "$dos32_build/HELLO32.EXE" ] || { echo "run_dosbox32: $dos32_build has no HELLO32.EXE (make build makes it)" >&2; exit 1; }
session=run_dosbox32
source "$here/../dos/dosbox_session.sh"

# ---- 1. Start and exit, three runs in one session, with XMS and without ------------------------
for memory in "true true XMS" "false false INT 15h"; do
  read -r xms ems kind <<<"$memory"
  what="HELLO32.EXE, xms=$xms ems=$ems"
  dir=$(prepare "hello-$xms" $'HELLO32.EXE > RUN1.TXT\nHELLO32.EXE > RUN2.TXT\nHELLO32.EXE' "$xms" "$ems")
  start_dosbox "$dir"
  if wait_dosbox 60; then
    for run in RUN1 RUN2 OUT; do
      out=$(tr -d '\r' < "$dir/c/$run.TXT" 2>/dev/null || true)
      if [[ $out =~ ^hello\ from\ protected\ mode:\ ([0-9]+)\ KB\ of\ extended\ memory\ \((.+)\)$ ]] &&
        [ "${BASH_REMATCH[2]}" = "$kind" ] && [ "${BASH_REMATCH[1]}" -gt 10000 ]; then
        pass "$what, run ${run/OUT/3}: \"$out\""
      else
        fail "$what, run ${run/OUT/3}: \"$out\""
      fi
    done
    check_exit_zero "$dir" "$what"
    check_vectors "$dir" "$what, after three runs"
  else
    fail "$what: DOSBox did not finish within 60 s"
  fi
done

finish_session
