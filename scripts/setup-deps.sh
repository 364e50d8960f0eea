#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
#   setup-deps.sh        everything: the build, the tests, the DOS and web forms and their checks
#   setup-deps.sh run    only what building and running the demo on the virtual PC needs
set -euo pipefail

# Building the library, the virtual PC and the runner, and running a program in a window.
run_packages=(
  cmake make g++
  libsdl2-dev libpng-dev libgif-dev zlib1g-dev libx11-dev
  console-setup-linux
)
# The rest of `make build` and `make test`: test and benchmark libraries, the fuzzer's clang,
# the DOS toolchain and DOSBox, emscripten and Chromium for the pages, the X server and the key
# typing of the window tests, pkg-config for the outside build.
test_packages=(
  pkg-config python3
  clang libclang-rt-14-dev
  libgtest-dev libbenchmark-dev
  xvfb xdotool
  g++-multilib dosbox
  emscripten nodejs chromium
)

case "${1:-all}" in
  run) packages=("${run_packages[@]}") ;;
  all) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: setup-deps.sh [run]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# npm for the page checks' puppeteer-core: Debian's package, unless Node.js came with one of its own.
if [ "${1:-all}" = all ]; then command -v npm >/dev/null || missing+=(npm); fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get install -y --no-install-recommends "${missing[@]}"; then
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
