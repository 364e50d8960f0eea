#!/bin/sh
# NAME.EXE from the extender's 16-bit part (an MZ program of its own, whose header counts only
# itself) and the program's 32-bit image (objcopy -O binary of the linked program, its header
# first): the image follows the 16-bit part in the file, where DOS does not load it and the
# 16-bit part reads it from. Prints the sizes of the two parts.
#   exe_pack.sh STUB.BIN NAME.IMG NAME.EXE
set -eu
stub=$1 image=$2 out=$3
magic=$(od -An -c -N2 "$stub" | tr -d ' ')
[ "$magic" = MZ ] || { echo "exe_pack: $stub is not an MZ program" >&2; exit 1; }
[ "$(od -An -c -N4 "$image" | tr -d ' ')" = MX32 ] || { echo "exe_pack: $image has no 32-bit image header" >&2; exit 1; }
# The header's count of the image's file bytes, at offset 4, against the file.
declared=$(od -An -tu4 -j4 -N4 "$image" | tr -d ' ')
actual=$(wc -c < "$image" | tr -d ' ')
[ "$declared" = "$actual" ] || { echo "exe_pack: $image has $actual bytes, its header says $declared" >&2; exit 1; }
cat "$stub" "$image" > "$out.part"
mv "$out.part" "$out"
memory=$(od -An -tu4 -j8 -N4 "$image" | tr -d ' ')
echo "$(basename "$out"): extender $(wc -c < "$stub" | tr -d ' ') bytes, 32-bit image $actual bytes in the file, $memory bytes in memory with the bss and the stack"
