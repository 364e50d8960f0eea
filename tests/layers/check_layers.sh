#!/usr/bin/env bash
# What the build's layers cannot see. The build holds the library's layers and the virtual PC to
# what each may include and call (cmake/mx_layers.cmake, MX_LIBRARY_LEVELS in CMakeLists.txt),
# but only for includes it resolves through its include folders: a relative include
# ("../draw/draw.h") is found beside the file whatever the layer. And every other folder
# includes from the tree's root, so the build refuses it nothing. This script checks, in every
# folder of the tree:
#   - in a library layer and the virtual PC, that no relative include leaves the folder (but
#     for the platform contract, the headers directly in platform/, which every layer sees);
#   - in the others, that every include (relative or not) names a folder of its row below;
#   - that no folder with sources is left without a rule.
#   check_layers.sh SOURCE_DIR LIBRARY_FOLDER...
set -euo pipefail
cd "$1"
shift
library=("$@")

# Which folders each of the others may include: "mx.h" the public header, "contract" the
# headers directly in platform/, "library" every library layer, else a folder of the tree.
# tests/ may include anything.
declare -A may_include=(
  [mx.h]="contract library"
  [platform]="contract"
  [platform/dos]="contract platform/libc platform/dos"
  [platform/dos32]="contract platform/libc platform/dos32"
  [platform/libc]="contract platform/libc"
  [platform/host]="contract platform/sim platform/host"
  [platform/web]="contract platform/sim platform/web"
  [demo]="mx.h contract library demo"
  [examples]="mx.h contract library examples"
  [tools]="mx.h contract library platform/host tools"
  [bench]="mx.h contract library platform/sim platform/dos32 tests/support examples bench"
  [fuzz]="mx.h contract library platform/sim tests/support fuzz"
)
build_checked=("${library[@]}" platform/sim)

failures=0
report() {
  echo "$1"
  failures=$((failures + 1))
}

# A path with its "." and ".." steps taken; "" when it climbs out of the tree.
normalize() {
  local -a parts out=()
  IFS=/ read -r -a parts <<<"$1"
  local p
  for p in "${parts[@]}"; do
    case $p in
      "" | .) ;;
      ..) [ ${#out[@]} -gt 0 ] || { echo ""; return; }; unset 'out[${#out[@]}-1]' ;;
      *) out+=("$p") ;;
    esac
  done
  (IFS=/; echo "${out[*]}")
}

# The unit a path belongs to: platform/NAME for the folders of platform/, "platform" for the
# contract, else the path's first folder (or the file itself at the root).
unit_of() {
  case $1 in
    platform/*/*) local rest=${1#platform/}; echo "platform/${rest%%/*}" ;;
    platform/*) echo platform ;;
    */*) echo "${1%%/*}" ;;
    *) echo "$1" ;;
  esac
}

in_list() {
  local x=$1
  shift
  local y
  for y in "$@"; do [ "$x" = "$y" ] && return 0; done
  return 1
}

# Whether a unit is one that a row of may_include names (expanding contract and library).
allowed() {
  local target=$1 word
  for word in ${may_include[$2]}; do
    case $word in
      contract) [ "$target" = platform ] && return 0 ;;
      library) in_list "$target" "${library[@]}" && return 0 ;;
      tests/support) [ "$3" != "${3#tests/support/}" ] && return 0 ;;
      *) [ "$target" = "$word" ] && return 0 ;;
    esac
  done
  return 1
}

# The sources of the tree, without build folders (a CMakeCache.txt in them, or build-* at the top,
# where make mutate keeps a copy of the tree), hidden folders and node_modules.
sources() {
  find . \( -type d \( -name '.?*' -o -name node_modules -o -path './build-*' -o -exec test -e '{}/CMakeCache.txt' \; \) -prune \) -o \
    -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.S' \) -print |
    sed 's|^\./||' | sort
}

declare -A unruled=()
while read -r file; do
  unit=$(unit_of "$file")
  [ "$unit" = tests ] && continue
  checked_by_build=0
  if in_list "$unit" "${build_checked[@]}"; then
    checked_by_build=1
  elif [ -z "${may_include[$unit]+set}" ]; then
    unruled[$unit]=1
    continue
  fi
  dir=$(dirname "$file")
  # Each include: its quote and the path it names.
  while IFS=$'\t' read -r quote path; do
    [ -n "$path" ] || continue
    relative=0
    if [ "$quote" = '"' ] && [ -e "$dir/$path" ]; then
      resolved=$(normalize "$dir/$path")
      [ "$resolved" != "$path" ] && relative=1
    elif [ -e "$path" ]; then
      resolved=$(normalize "$path")
    else
      continue  # not a file of the tree: a system or generated header
    fi
    target=$(unit_of "$resolved")
    if [ $checked_by_build -eq 1 ]; then
      if [ $relative -eq 1 ] && [ "$target" != "$unit" ] && [ "$target" != platform ]; then
        report "$file includes \"$path\" ($resolved): a relative include that leaves $unit; write it as folder/file, which the build's layers check"
      fi
    elif ! allowed "$target" "$unit" "$resolved"; then
      report "$file includes \"$path\" ($resolved): $unit may include only ${may_include[$unit]} (tests/layers/check_layers.sh)"
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">].*/\1\t\2/p' "$file")
done < <(sources)

for unit in "${!unruled[@]}"; do
  report "$unit has sources but no place among the layers: a library folder gets a level in MX_LIBRARY_LEVELS (CMakeLists.txt), any other folder a row in tests/layers/check_layers.sh"
done

if [ "$failures" -ne 0 ]; then
  echo "check_layers: $failures include(s) or folder(s) against the layers"
  exit 1
fi
echo "check_layers: no relative include leaves a layer (${library[*]}, platform/sim), and every other folder includes only what its row allows"
