/* A DOS .COM program: one 64 KiB segment that starts with the program
   segment prefix, the image loaded at offset 100h, then the uninitialised
   data and the stack. The link fails when they do not fit. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

/* Bytes of stack for the program; the critical-error entry has its own. */
STACK_SIZE = DEFINED(STACK_SIZE) ? STACK_SIZE : 0x1000;

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.startup))
        *(.text .text.*)
    }
    .rodata : {
        *(.rodata .rodata.*)
    }
    .init_array : {
        __init_array_start = .;
        KEEP(*(SORT(.init_array.*)))
        KEEP(*(.init_array .ctors))
        __init_array_end = .;
    }
    .data : {
        *(.data .data.*)
    }
    __image_end = .;
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        __bss_end = .;
    }
    . = ALIGN(16);
    __stack_bottom = .;
    . += STACK_SIZE;
    __stack_top = .;
    /* Paragraphs the program keeps when it shrinks its memory block. */
    __paragraphs = (__stack_top + 15) / 16;

    /* Real-mode pushes move SP only: the stack must end below 64 KiB so
       that ESP never carries into its upper half. */
    ASSERT(__stack_top <= 0xFFF0, "code, data and stack do not fit in one 64 KiB segment")

    /DISCARD/ : {
        *(.comment) *(.note*) *(.eh_frame*) *(.gnu.hash) *(.dynsym) *(.dynstr)
        *(.interp) *(.dynamic) *(.fini_array*) *(.dtors)
    }
}
