/* The 32-bit image of NAME.EXE, linked at its linear address: the header the 16-bit part reads,
   code, read-only data, constructors and data (the bytes in the file), then the bss, 64 KB left
   unmapped and the stack above them (an overflow faults there), then the heap, which runs
   to the end of the extended memory the program was given. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(dos32_entry)

IMAGE_BASE = 0x00400000;
STACK_BYTES = 256K;

SECTIONS
{
  . = IMAGE_BASE;
  .image_header : { KEEP(*(.image_header)) }
  .text : { *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) SORT_BY_INIT_PRIORITY(.ctors.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
  }
  .data : { *(.data .data.*) . = ALIGN(4); }
  __image_end = .;
  .bss (NOLOAD) : {
    . = ALIGN(4);
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
    __bss_end = .;
  }
  . = ALIGN(4096);
  __stack_guard = .;
  . += 16 * 4096;    /* GUARD_PAGES */
  __stack_bottom = .;
  . += STACK_BYTES;
  __stack_top = .;
  __heap_start = .;
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.fini_array .fini_array.* .dtors .dtors.*) }
}

__image_file_bytes = __image_end - IMAGE_BASE;
