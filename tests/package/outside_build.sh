#!/usr/bin/env bash
# A program of one's own, built the way a user builds it, from outside the tree:
#  1. the package installed into a temporary prefix (cmake --install), with its documents in
#     share/doc/mx (where mx.h says the reference is) and the examples in share/mx/examples;
#  2. examples/hello copied from the prefix to a folder outside the tree and built there against
#     that prefix alone: find_package(mx) and mx_add_program give the host program, HELLO.COM and
#     HELLO.EXE (the 32-bit form); and a program too large for the tiny model: its build says so
#     and gives it no .COM, but its .EXE;
#  3. the same source built with pkg-config's mx, for the virtual PC;
#  4. both host programs run headless: the line they print, the same PNG of what they drew;
#  5. HELLO.COM and HELLO.EXE in DOSBox (under Xvfb): each one's screenshot the virtual PC's PNG
#     pixel for pixel (the virtual PC given DOSBox's glyphs), then a key: the same line, exit
#     code 0, the vectors back;
#  6. examples/picture the same way, showing a picture mximg made from a PNG (PICTURE.PLI, its
#     DATA, copied beside the programs), on the virtual PC from its build folder and as
#     PICTURE.COM in DOSBox; and its refusal of a file that is not there;
#  7. where the package has the web build, the pages of hello and of the picture (with its
#     picture: its DATA in the page) in headless Chromium, checked as the tree's own pages are
#     (tests/web/check_pages.js);
#  8. examples/game, its sprite sheets made by the installed mximg from its PNGs (the same C as
#     the tree keeps), built for the virtual PC and DOS, run headless: its report line;
#  9. what DOS cannot take refused where the user sees it: a program's name or a DATA file's
#     name when configuring (with the rule), a function the DOS C library lacks when building
#     (named with the program), and a long name left alone when the program is not for DOS.
# The pictures stay in KEEP_DIR (default HOST_BUILD_DIR/hello-check): hello.png and picture.png,
# the virtual PC's, and dosbox.png and picture-dosbox.png, DOSBox's screenshots.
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
rm -f "$keep/hello.png" "$keep/dosbox.png" "$keep/picture.png" "$keep/picture-dosbox.png"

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
# The documents the headers point to, and the programs of one's own, in the share folders.
for doc in share/doc/mx/README.md share/doc/mx/docs/reference.md share/doc/mx/docs/hello.png \
    share/mx/examples/hello/hello.c share/mx/examples/picture/PICTURE.PLI; do
  [ -s "$prefix/$doc" ] && pass "installed: $doc" || fail "not installed: $doc"
done
grep -q "share/doc/mx/docs/reference.md" "$prefix/include/mx/mx.h" && pass "mx.h names where the reference is installed" ||
  fail "mx.h does not name share/doc/mx/docs/reference.md"

# ---- 2. The example, built outside the tree with CMake ---------------------------------------
project=$work/hello
cp -r "$prefix/share/mx/examples/hello" "$project"
rm -rf "$project/build"
if step "configuring the example against the package" "$work/configure.log" \
    cmake -S "$project" -B "$project/build" -DCMAKE_PREFIX_PATH="$prefix" &&
  step "building the example" "$work/build.log" cmake --build "$project/build"; then
  made_list=("$project/build/hello" "$project/build/dos/HELLO.COM" "$project/build/dos32/HELLO.EXE")
  [ -f "$prefix/lib/cmake/mx/mx-web-targets.cmake" ] && made_list+=("$project/build/web/pages/hello.html")
  for made in "${made_list[@]}"; do
    [ -f "$made" ] && pass "built outside the tree: ${made#$project/}" || fail "not built: ${made#$project/}"
  done
fi

# A program of one's own that the tiny model cannot hold (100,000 bytes of bss): the build says
# so, makes no .COM and still makes the .EXE and the host program.
large=$work/large
mkdir -p "$large"
cat > "$large/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(large C)
find_package(mx REQUIRED)
mx_add_program(large SOURCES large.c PLATFORMS host dos dos32)
CMAKE
cat > "$large/large.c" <<'C'
#include <stdio.h>
static unsigned char table[100000];
int main(int argc, char** argv) {
  unsigned sum = 0, i;
  for (i = 0; i < sizeof table; ++i) table[i] = (unsigned char)(i + argc);
  for (i = 0; i < sizeof table; ++i) sum += table[i];
  printf("large: %u\n", sum);
  return argv[0] == 0;
}
C
if step "configuring a program too large for the tiny model" "$work/large-configure.log" \
    cmake -S "$large" -B "$large/build" -DCMAKE_PREFIX_PATH="$prefix" &&
  step "building it" "$work/large-build.log" cmake --build "$large/build"; then
  if grep -q "too large for a tiny-model LARGE.COM" "$work/large-build.log" && [ ! -e "$large/build/dos/LARGE.COM" ] &&
    [ -f "$large/build/dos32/LARGE.EXE" ] && [ -x "$large/build/large" ]; then
    pass "a program too large for the tiny model: its build says so, no LARGE.COM, LARGE.EXE and the host program made"
  else
    fail "a program too large for the tiny model: $(grep -c 'too large' "$work/large-build.log") messages, $(cd "$large/build" && ls dos/LARGE.COM dos32/LARGE.EXE large 2>&1 | tr '\n' ' ')"
  fi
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

# A program built outside the tree, in DOSBox, held against the virtual PC's picture: a screenshot
# among the frames, then a key, the line it prints, its exit code and the vectors given back.
dosbox_against_frames() {  # name com-file frames-dir kept-screenshot expected-line [file for drive C:...]
  local name=$1 com=$2 frames=$3 kept=$4 line=$5 what
  what=$(basename "$com")
  shift 5
  [ -n "${xvfb_pid:-}" ] || start_xvfb  # one X server for every session
  dir=$(prepare "$name" "${what%.COM}")
  cp "$com" "$@" "$dir/c/"
  start_dosbox "$dir" "$display"
  window=$(dosbox_window)
  if [ -z "$window" ]; then
    fail "$what: no DOSBox window"
  elif wait_for_frame "$dir" "$window" "$frames" 15; then
    pass "$what: DOSBox's screenshot is the virtual PC's picture: $(compared "$dir")"
    cp "$shot" "$kept"
  else
    fail "$what: no screenshot matched the virtual PC's picture: $(compared "$dir")"
  fi
  [ -n "$window" ] && send_key "$window" space
  if wait_dosbox 30; then
    if [ "$(tr -d '\r' < "$dir/c/OUT.TXT" 2>/dev/null)" = "$line" ]; then
      pass "$what: a key ended it with \"$line\""
    else
      fail "$what: printed $(od -c "$dir/c/OUT.TXT" 2>/dev/null | head -3 | tr '\n' ' ')"
    fi
    check_exit_zero "$dir" "$what"
    check_vectors "$dir" "$what"
  else
    fail "$what: a key did not end it within 30 s"
  fi
}

# ---- 5. HELLO.COM in DOSBox, held against the virtual PC's picture -----------------------------
if [ -f "$project/build/dos/HELLO.COM" ] && [ -f "$work/frames/hello.png" ]; then
  dosbox_against_frames hello "$project/build/dos/HELLO.COM" "$work/frames" "$keep/dosbox.png" "$expected_line"
fi
if [ -f "$project/build/dos32/HELLO.EXE" ] && [ -f "$work/frames/hello.png" ]; then
  dosbox_against_frames hello32 "$project/build/dos32/HELLO.EXE" "$work/frames" "$keep/dosbox32.png" "$expected_line"
fi

# ---- 6. The picture example: built outside the tree, its picture from mximg ---------------------
# PICTURE.PLI is the example's DATA: made again here by the installed mximg, it must reach the
# host program's build folder, beside PICTURE.COM and into the page, and the program finds it
# there on its drive C:.
picture=$work/picture
cp -r "$prefix/share/mx/examples/picture" "$picture"
rm -rf "$picture/build"
picture_line="picture: 48 x 32 pixels from PICTURE.PLI"
if step "the installed mximg: sunset.png to PICTURE.PLI" "$work/picture-mximg.log" "$prefix/bin/mximg" "$root/tests/image/data/sunset.png" "$picture/PICTURE.PLI" &&
  step "configuring the picture example against the package" "$work/picture-configure.log" \
    cmake -S "$picture" -B "$picture/build" -DCMAKE_PREFIX_PATH="$prefix" &&
  step "building the picture example" "$work/picture-build.log" cmake --build "$picture/build"; then
  cmp -s "$picture/PICTURE.PLI" "$root/examples/picture/PICTURE.PLI" &&
    pass "the installed mximg wrote PICTURE.PLI as the example keeps it" || fail "the installed mximg's PICTURE.PLI differs from the example's"
  for copy in build/PICTURE.PLI build/dos/PICTURE.PLI; do
    cmp -s "$picture/$copy" "$picture/PICTURE.PLI" && pass "DATA: $copy beside the program" || fail "DATA: no $copy"
  done
  mkdir -p "$work/picture-frames"
  out=$(cd "$picture/build" && ./picture --headless --frames 60 --png "$work/picture-frames/picture.png" "${font_option[@]}" 2>"$work/run.err") &&
    [ "$out" = "$picture_line" ] && [ -s "$work/picture-frames/picture.png" ] &&
    pass "picture headless from its build folder: exit status 0, \"$out\", $(png_size "$work/picture-frames/picture.png") picture" ||
    fail "picture headless: output \"$out\", $(tail -1 "$work/run.err")"
  [ -f "$work/picture-frames/picture.png" ] && cp "$work/picture-frames/picture.png" "$keep/picture.png"
  status=0
  out=$(cd "$picture/build" && ./picture --headless --frames 5 --png "$work/none.png" -- NO-SUCH.PLI 2>/dev/null) || status=$?
  [ "$status" = 1 ] && [ "$out" = "picture: NO-SUCH.PLI cannot be shown: the file does not exist or cannot be read" ] &&
    pass "picture refuses a file that is not there: exit status 1, \"$out\"" ||
    fail "picture with no file: exit status $status, output \"$out\""
fi
if [ -f "$picture/build/dos/PICTURE.COM" ] && [ -f "$work/picture-frames/picture.png" ]; then
  dosbox_against_frames picture "$picture/build/dos/PICTURE.COM" "$work/picture-frames" "$keep/picture-dosbox.png" \
    "$picture_line" "$picture/build/dos/PICTURE.PLI"
fi

# ---- 7. The pages, in headless Chromium ----------------------------------------------------------
# The picture's page has its picture: its DATA embedded in the page, the page's drive C:.
for page in "$project/build/web:hello" "$picture/build/web:picture"; do
  dir=${page%:*} name=${page##*:}
  [ -f "$dir/pages/$name.html" ] || continue
  if node "$root/tests/web/check_pages.js" "$dir" "$name" >"$work/page.log" 2>&1; then
    pass "the page: $(head -1 "$work/page.log")"
  else
    fail "the page $name (the last lines of $work/page.log:)"
    tail -5 "$work/page.log" | sed 's/^/      /'
  fi
done

# ---- 8. The game: its sprite sheets made by the installed mximg, built outside the tree ---------
# (for the virtual PC and DOS; its page and its DOSBox run are checked in the tree)
game=$work/game
mkdir -p "$game"
cp "$root"/examples/game/game.c "$root"/examples/game/CMakeLists.txt "$root"/examples/game/*.png "$game/"
if step "the installed mximg: the game's sprite sheets" "$work/game-mximg.log" sh -c '
      "$1/bin/mximg" --sheet 16x16 "$2/sprites.png" "$2/sprites.c" &&
      "$1/bin/mximg" --sheet 16x16 --compiled "$2/enemies.png" "$2/enemies.c" &&
      "$1/bin/mximg" --sheet 16x16 "$2/tiles.png" "$2/tiles.c"' sh "$prefix" "$game" &&
  step "configuring the game against the package" "$work/game-configure.log" \
    cmake -S "$game" -B "$game/build" -DCMAKE_PREFIX_PATH="$prefix" -DMX_WEB=OFF &&
  step "building the game" "$work/game-build.log" cmake --build "$game/build"; then
  for source in sprites.c enemies.c tiles.c; do
    cmp -s "$game/$source" "$root/examples/game/$source" && pass "the installed mximg wrote the game's $source as the tree keeps it" ||
      fail "the installed mximg's $source differs from examples/game/$source"
  done
  [ -f "$game/build/dos/GAME.COM" ] && pass "built outside the tree: build/dos/GAME.COM" || fail "not built: build/dos/GAME.COM"
  status=0
  out=$(cd "$game" && build/game --headless --seconds 2 2>"$work/run.err") || status=$?
  [ "$status" = 0 ] && [[ $out =~ ^[0-9]+\ frames\ in\ [0-9]+\ retraces,\ 70\ retraces\ a\ second$ ]] &&
    pass "game headless: exit status 0, \"$out\"" || fail "game headless: exit status $status, output \"$out\", $(tail -1 "$work/run.err")"
fi

# ---- 9. What DOS cannot take, refused where the user sees it ------------------------------------
# A program's name and its DATA files' names, when configuring, with the rule; a function the
# DOS C library lacks, when building, named with the program, before the DOS build would fail
# to link it.
refusal() {  # what log pattern... -- command...: the command fails and its output says each pattern
  local what=$1 log=$2 patterns=()
  shift 2
  while [ "$1" != -- ]; do patterns+=("$1"); shift; done
  shift
  if "$@" >"$log" 2>&1; then
    fail "$what: not refused"
    return
  fi
  local p
  for p in "${patterns[@]}"; do
    if ! grep -qF -- "$p" "$log"; then
      fail "$what: refused, but without \"$p\" (the last lines of $log:)"
      tail -5 "$log" | sed 's/^/      /'
      return
    fi
  done
  pass "$what: refused, \"$(grep -F -- "${patterns[0]}" "$log" | head -1 | sed 's/^CMake Error[^:]*: *//; s/^ *//')\""
}
refused=$work/refused
mkdir -p "$refused"
printf '#include <stdio.h>\nint main(void) { int n = 0; scanf("%%d", &n); return n; }\n' > "$refused/scanner.c"
printf 'int main(void) { return 0; }\n' > "$refused/plain.c"
printf 'level\n' > "$refused/LEVEL1.TXT"
printf 'level\n' > "$refused/levels-long.txt"
configure_project() {  # folder call...: a project of one program, configured against the package
  local dir=$1
  shift
  mkdir -p "$dir"
  printf 'cmake_minimum_required(VERSION 3.20)\nproject(refused C)\nfind_package(mx REQUIRED)\n%s\n' "$*" > "$dir/CMakeLists.txt"
  cp "$refused"/*.c "$refused"/*.txt "$refused"/*.TXT "$dir/"
  cmake -S "$dir" -B "$dir/build" -DCMAKE_PREFIX_PATH="$prefix" -DMX_WEB=OFF
}
refusal "a program name of 9 characters" "$work/refused-name.log" "mx_add_program(longname1)" "1 to 8" "PLATFORMS host web" -- \
  configure_project "$refused/name" "mx_add_program(longname1 SOURCES plain.c)"
refusal "a program name DOS cannot take" "$work/refused-dot.log" "mx_add_program(a.b)" "1 to 8" -- \
  configure_project "$refused/dot" "mx_add_program(a.b SOURCES plain.c)"
refusal "a DATA file of a long name" "$work/refused-data.log" "levels-long.txt" "1 to 8 characters" -- \
  configure_project "$refused/data" "mx_add_program(levels SOURCES plain.c DATA LEVEL1.TXT levels-long.txt)"
if step "configuring a program that calls scanf" "$work/scanner-configure.log" \
    configure_project "$refused/scanner" "mx_add_program(scanner SOURCES scanner.c)"; then
  refusal "a function the DOS C library lacks" "$work/refused-scanf.log" "scanner for DOS: the DOS C library has no scanf()" \
    "scanner.c:2" -- cmake --build "$refused/scanner/build"
fi
if step "the same name for the virtual PC alone" "$work/refused-host.log" \
    configure_project "$refused/host-only" "mx_add_program(longname1 SOURCES plain.c PLATFORMS host)"; then
  pass "a name of 9 characters for a program not built for DOS: configured"
fi

echo "outside_build: the pictures are in $keep"
finish_session
