/* Layout of a tiny-model .COM: DOS loads the file at offset 100h of one segment that holds code,
   data, bss and the stack; the stack grows down from the top of the segment. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

STACK_ROOM = 4096;   /* least room left between the end of the bss and the top of the segment */

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.text.start))
    *(.text .text.*)
  }
  __text_end = .;
  .rodata : { *(.rodata .rodata.*) }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) SORT_BY_INIT_PRIORITY(.ctors.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
  }
  .data : { *(.data .data.*) }
  __image_end = .;
  .bss (NOLOAD) : {
    . = ALIGN(4);
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
    __bss_end = .;
  }
  __stack_floor = __bss_end + STACK_ROOM;
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.fini_array .fini_array.* .dtors .dtors.*) }
}

ASSERT(__image_end <= 0xFF00, "the .COM image does not fit in one segment")
ASSERT(__stack_floor <= 0xFFFE, "code, data and bss leave less than STACK_ROOM bytes for the stack")
