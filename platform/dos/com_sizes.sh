#!/bin/sh
# Prints the sizes of a .COM's parts from the symbols of its linker script.
# usage: com_sizes.sh PROGRAM.elf NAME
set -eu
sym() { nm "$1" | awk -v s="$2" '$3 == s { print $1 }'; }
hex() { printf '%d' "0x$1"; }
text_end=$(hex "$(sym "$1" __text_end)")
image_end=$(hex "$(sym "$1" __image_end)")
bss_start=$(hex "$(sym "$1" __bss_start)")
bss_end=$(hex "$(sym "$1" __bss_end)")
code=$((text_end - 0x100))
data=$((image_end - text_end))
bss=$((bss_end - bss_start))
stack=$((0xFFFE - bss_end))
echo "$2: $((image_end - 0x100)) bytes on disk; code $code, data $data, bss $bss, stack room $stack bytes (with a full 64 KB segment)"
