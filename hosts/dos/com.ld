/* A flat .COM image: DOS loads it at offset 100h of one segment, behind the PSP. */
OUTPUT_FORMAT(binary)
ENTRY(com_entry)

com_size_limit = 16384;
stack_size = 4096;

/* Fields of the PSP that the runtime reads. */
psp_environment_segment = 0x2C;
psp_command_tail = 0x80;

SECTIONS
{
  . = 0x0100;
  .text : {
    KEEP(*(.com_entry))
    *(.text.startup .text.startup.*)
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  .init_array : { *(.init_array*) *(.ctors*) }
  image_end = .;

  .bss (NOLOAD) : {
    bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    bss_end = .;
  }
  . = ALIGN(16);
  . += stack_size;
  stack_top = .;
  /* Everything we keep, the PSP included, in paragraphs; DOS gets back the rest. */
  memory_paragraphs = (stack_top + 15) / 16;

  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.fini_array*) *(.dtors*) }
}

ASSERT(image_end - 0x100 < com_size_limit, "the .COM image has outgrown its 16 KiB")
ASSERT(SIZEOF(.init_array) == 0, "the start-up runs no static constructors")
ASSERT(stack_top <= 0xFFF0, "code, data and stack must fit in one segment")
