#!/bin/sh
# NAME.COM from the linked program (objcopy -O binary), and its sizes (com_sizes.sh); nothing
# but the removal of an old NAME.COM when link_tiny.sh found the program too large for it.
#   com_make.sh PROGRAM.elf NAME.COM
set -eu
here=$(dirname "$0")
if [ -e "$1.too-large" ]; then
  rm -f "$2"
  exit 0
fi
objcopy -O binary "$1" "$2"
sh "$here/com_sizes.sh" "$1" "$(basename "$2")"
