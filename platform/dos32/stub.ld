/* The 16-bit part of NAME.EXE: a 32-byte MZ header, then the code and data DOS loads at the
   start of the program's segment (offset 0), then the bss and the stack, which DOS gives it as
   the header's extra paragraphs. The 32-bit image is appended after the last byte of this. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(start)

SECTIONS
{
  .mz_header 0 : AT(0) { KEEP(*(.mz_header)) }
  .text 0 : AT(32) { *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  __stub_image_end = .;
  .bss (NOLOAD) : { . = ALIGN(16); *(.bss .bss.* COMMON) . = ALIGN(16); }
  __stub_memory_end = .;
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame) }
}

__stub_file_bytes = 32 + __stub_image_end;
__stub_pages = (__stub_file_bytes + 511) / 512;
__stub_last_page_bytes = __stub_file_bytes % 512;
__stub_extra_paras = (__stub_memory_end - __stub_image_end + 15) / 16;
ASSERT(__stub_memory_end <= 0xFFF0, "the 16-bit part does not fit in one segment")
