#!/usr/bin/env bash
# A reach-around fails to build: each case writes one source into a layer (or the virtual PC),
# as one of its own or as one more object of its link check, builds it, and holds the build to
# the outcome the case names. The controls, which reach only below, must build: a probe that
# fails for some other reason fails the test.
#   reach_around.sh BUILD_DIR PROBE_DIR
set -uo pipefail
build=$1
probes=$2
# This script's own build, not the jobs of a make that may have started the tests.
unset MAKEFLAGS MFLAGS MAKELEVEL

# layer | kind (include: a source of the layer; call: an object of its link check) | source |
# outcome: "builds", "missing HEADER" (the compiler finds no such header) or "undefined SYMBOL"
# (the link finds no such symbol), in the words of GCC or clang and of ld or lld.
fill='extern "C" void mx_fill_rect(short, short, short, short, unsigned short, unsigned short);
void reach() { mx_fill_rect(0, 0, 1, 1, 0, 0); }'
cases=(
  "vsync|include|#include \"vsync/vsync.h\"
#include \"platform/hw.h\"|builds"
  "vsync|include|#include \"display/display.h\"|missing display/display.h"
  "keyboard|include|#include \"vsync/vsync.h\"|missing vsync/vsync.h"
  "draw|include|#include \"display/display_state.h\"|builds"
  "draw|include|#include \"palette/palette.h\"|missing palette/palette.h"
  "draw|include|#include \"platform/sim/machine.h\"|missing platform/sim/machine.h"
  "image|include|#include \"draw/linear_rows.h\"
#include \"display/page_offset.h\"
#include \"vsync/vsync.h\"|builds"
  "text|include|#include \"image/image.h\"|missing image/image.h"
  "sim|include|#include \"display/display_state.h\"|missing display/display_state.h"
  "text|call|$fill|builds"
  "display|call|$fill|undefined mx_fill_rect"
  "palette|call|$fill|undefined mx_fill_rect"
  "sim|call|extern int display_state;
int reach() { return display_state; }|undefined display_state"
)

# Whether the build's output (standard input) gives the failure an outcome names.
refused_as() {
  local what=${1#* } output
  output=$(cat)
  case $1 in
    missing\ *) grep -qF -e "$what: No such file" -e "'$what' file not found" <<<"$output" ;;
    undefined\ *) grep -qF -e "undefined reference to \`$what'" -e "undefined symbol: $what" <<<"$output" ;;
    *) return 1 ;;
  esac
}

failures=0
for c in "${cases[@]}"; do
  IFS='|' read -r layer kind source outcome <<<"${c//$'\n'/$'\x01'}"
  source=${source//$'\x01'/$'\n'}
  printf '%s\n' "$source" >"$probes/${layer}_${kind}.cpp"
  output=$(cmake --build "$build" --target "probe_${layer}_${kind}" 2>&1)
  status=$?
  what="$layer, $kind: $(head -1 <<<"$source")"
  if [ "$outcome" = builds ]; then
    if [ $status -ne 0 ]; then
      echo "FAIL $what: should build, but:"
      grep -E 'error|undefined' <<<"$output" | head -5
      failures=$((failures + 1))
    else
      echo "ok   $what: builds"
    fi
  elif [ $status -eq 0 ]; then
    echo "FAIL $what: built, though it reaches outside what $layer may use"
    failures=$((failures + 1))
  elif ! refused_as "$outcome" <<<"$output"; then
    echo "FAIL $what: failed, but not with \"$outcome\":"
    grep -E 'error|undefined' <<<"$output" | head -5
    failures=$((failures + 1))
  else
    echo "ok   $what: refused ($outcome)"
  fi
done
[ $failures -eq 0 ] || { echo "reach_around: $failures case(s) wrong"; exit 1; }
echo "reach_around: every reach-around refused by the build, every reach below built"
