#!/usr/bin/env bash
# A program of one's own, built the way a user builds it, from outside the tree:
#  1. the package installed into a temporary prefix (cmake --install);
#  2. examples/hello copied to a folder outside the tree and built there against that prefix
#     alone: find_package(mx) and mx_add_program give the host program and HELLO.COM;
#  3. the same source built with pkg-config's mx, for the virtual PC;
#  4. both host programs run headless: the line they print, the same PNG of what they drew;
#  5. HELLO.COM in DOSBox (under Xvfb): its screenshot the virtual PC's PNG pixel for pixel (the
#     virtual PC given DOSBox's glyphs), then a key: the same line, exit code 0, the vectors back.
# The two pictures stay in KEEP_DIR (default HOST_BUILD_DIR/hello-check): hello.png, the virtual
# PC's, and dosbox.png, DOSBox's screenshot.
#   outside_build.sh HOST_BUILD_DIR [KEEP_DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
keep=${2:-$build/hello-check}
for tool in cmake pkg-config cc dosbox Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "outside_build: $tool is missing (scripts/setup-deps.sh installs it)" >&2; exit 1; }
done
dos_build=$build/dos
tools=$build/tests/dos
[ -x "$tools/frame-compare" ] && [ -f "$dos_build/FONTS.COM" ] ||
  { echo "outside_build: $build has no frame-compare or no DOS programs (make build makes them)" >&2; exit 1; }
session=outside_build
source "$root/tests/dos/dosbox_session.sh"
mkdir -p "$keep"
rm -f "$keep/hello.png" "$keep/dosbox.png"

expected_line="hello: 320 x 200 pixels"
step() {  # what log command...: runs the command with its output in the log, true when it succeeded
  local what=$1 log=$2
  shift 2
  if "$@" >"$log" 2>&1; then
    return 0
  fi
  fail "$what failed (the last lines of $log:)"
  tail -5 "$log" | sed 's/^/      /'
  return 1
}

# ---- 1. The package --------------------------------------------------------------------------
prefix=$work/prefix
if ! step "cmake --install $build --prefix $prefix" "$work/install.log" cmake --install "$build" --prefix "$prefix"; then
  finish_session
  exit 1
fi
pass "installed into $prefix: $(cd "$prefix" && find . -type f | wc -l) files"

# ---- 2. The example, built outside the tree with CMake ---------------------------------------
project=$work/hello
cp -r "$root/examples/hello" "$project"
rm -rf "$project/build"
if step "configuring the example against the package" "$work/configure.log" \
    cmake -S "$project" -B "$project/build" -DCMAKE_PREFIX_PATH="$prefix" &&
  step "building the example" "$work/build.log" cmake --build "$project/build"; then
  for made in "$project/build/hello" "$project/build/dos/HELLO.COM"; do
    [ -f "$made" ] && pass "built outside the tree: ${made#$project/}" || fail "not built: ${made#$project/}"
  done
fi

# ---- 3. The same source with pkg-config ----------------------------------------------------------
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
if step "building hello.c with pkg-config" "$work/pkg-config.log" \
    sh -c 'cc "$1" $(pkg-config --cflags --libs mx) -o "$2"' sh "$project/hello.c" "$work/hello-pc"; then
  pass "built with cc and pkg-config --cflags --libs mx"
fi

# ---- 4. Headless on the virtual PC, with DOSBox's glyphs --------------------------------------
read_dosbox_fonts
mkdir -p "$work/frames"
run_headless() {  # program png what
  local out status=0
  out=$(cd "$work" && "$1" --headless --frames 30 --png "$2" "${font_option[@]}" 2>"$work/run.err") || status=$?
  if [ "$status" = 0 ] && [ "$out" = "$expected_line" ] && [ -s "$2" ]; then
    pass "$3 headless: exit status 0, \"$out\", $(png_size "$2") picture"
  else
    fail "$3 headless: exit status $status, output \"$out\", $(tail -1 "$work/run.err")"
  fi
}
[ -x "$project/build/hello" ] && run_headless "$project/build/hello" "$work/frames/hello.png" "hello (CMake)"
if [ -x "$work/hello-pc" ]; then
  run_headless "$work/hello-pc" "$work/hello-pc.png" "hello (pkg-config)"
  cmp -s "$work/frames/hello.png" "$work/hello-pc.png" && pass "both builds drew the same picture" ||
    fail "the pkg-config build's picture differs from the CMake build's"
fi
[ -f "$work/frames/hello.png" ] && cp "$work/frames/hello.png" "$keep/hello.png"

# ---- 5. HELLO.COM in DOSBox, held against the virtual PC's picture -----------------------------
if [ -f "$project/build/dos/HELLO.COM" ] && [ -f "$work/frames/hello.png" ]; then
  start_xvfb
  dir=$(prepare hello HELLO)
  cp "$project/build/dos/HELLO.COM" "$dir/c/"
  start_dosbox "$dir" "$display"
  window=$(dosbox_window)
  if [ -z "$window" ]; then
    fail "HELLO.COM: no DOSBox window"
  elif wait_for_frame "$dir" "$window" "$work/frames" 15; then
    pass "HELLO.COM: DOSBox's screenshot is the virtual PC's picture: $(compared "$dir")"
    cp "$shot" "$keep/dosbox.png"
  else
    fail "HELLO.COM: no screenshot matched the virtual PC's picture: $(compared "$dir")"
  fi
  [ -n "$window" ] && send_key "$window" space
  if wait_dosbox 30; then
    if [ "$(tr -d '\r' < "$dir/c/OUT.TXT" 2>/dev/null)" = "$expected_line" ]; then
      pass "HELLO.COM: a key ended it with \"$expected_line\""
    else
      fail "HELLO.COM: printed $(od -c "$dir/c/OUT.TXT" 2>/dev/null | head -3 | tr '\n' ' ')"
    fi
    check_exit_zero "$dir" "HELLO.COM"
    check_vectors "$dir" "HELLO.COM"
  else
    fail "HELLO.COM: a key did not end it within 30 s"
  fi
fi

echo "outside_build: the pictures are in $keep"
finish_session
