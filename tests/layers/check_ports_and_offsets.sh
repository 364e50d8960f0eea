#!/usr/bin/env bash
# Two protocols the library spells in one place each: the PC's ports and register indices are
# named in platform/ports.h, and a page column's address in display memory is reckoned by
# page_offset (display/page_offset.h). This finds code in the library, the demo or the examples
# that spells either again, and ports spelled again in the virtual PC's decode (platform/sim):
#   - a port given to a platform operation as a number, or a VGA port (3B0h-3DFh) written as one;
#   - a line sum of the form page + y * bytes_per_line + column outside page_offset. A sum in
#     32 bits is a range test, not an address (addresses wrap at 16 bits), and is let through.
#   check_ports_and_offsets.sh SOURCE_DIR FOLDER...   (the library's folders, the demo, the examples)
set -euo pipefail
cd "$1"
shift

folders=()
for f in "$@"; do [ -d "$f" ] && folders+=("$f"); done

# FILE:LINE:TEXT of the matches in the folders after the pattern, comment lines left out.
code_matching() {
  local pattern=$1
  shift
  grep -rnE "$pattern" "$@" --include='*.h' --include='*.c' --include='*.cpp' | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' || true
}

literal_port='hw_(in|out)[0-9a-z_]*\([[:space:]]*(0x[0-9a-fA-F]+|[0-9]+)[[:space:]]*[,)]'
vga_port_number='\b0x3[bcdBCD][0-9a-fA-F]\b'
line_sum='\*[[:space:]]*[A-Za-z_.>-]*\b(bytes_per_line|bpl)\b[[:space:]]*\+|\b(bytes_per_line|bpl)\b[[:space:]]*\*[^;]*\+'

# The virtual PC decodes the ports (and the PIC's, the timer's, the keyboard controller's) by the
# same names; its page_pixel is its own inspection, apart from the library's addresses.
sim_port='\bport[[:space:]]*(==|!=|<=|>=|<|>)[[:space:]]*(0x[0-9a-fA-F]+|[0-9]+)\b|\.write\([[:space:]]*0x[0-9a-fA-F]+[[:space:]]*,'

ports=$(code_matching "$literal_port|$vga_port_number" "${folders[@]}" platform/sim)
ports+=$(code_matching "$sim_port" platform/sim | grep -v '^platform/sim/tools/' || true)
offsets=$(code_matching "$line_sum" "${folders[@]}" | grep -v '^display/page_offset\.h:' | grep -vE 'uint32_t[[:space:]]+[A-Za-z_]+[[:space:]]*=' || true)

failures=0
if [ -n "$ports" ]; then
  echo "$ports"
  echo "check_ports_and_offsets: the ports above are spelled as numbers; name them in platform/ports.h"
  failures=1
fi
if [ -n "$offsets" ]; then
  echo "$offsets"
  echo "check_ports_and_offsets: the addresses above are reckoned by hand; page_offset (display/page_offset.h) reckons them"
  failures=1
fi
[ "$failures" -eq 0 ] || exit 1
echo "check_ports_and_offsets: every port by name, every page address through page_offset"
