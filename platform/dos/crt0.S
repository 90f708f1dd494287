// Start-up of a DOS .COM program. DOS enters at offset 100h with CS, DS,
// ES and SS all at the program segment prefix. The command tail (PSP:80h)
// and the environment (segment at PSP:2Ch) stay where DOS put them.
    .code16
    .section .startup, "ax"
    .globl _start
_start:
    // Only 8086 instructions until the processor is known to be a 386:
    // flags bits 12-15 are always set on an 8086 and always clear on a
    // 286 in real mode.
    pushf
    pop %ax
    mov %ax, %cx
    and $0x0FFF, %ax
    push %ax
    popf
    pushf
    pop %ax
    and $0xF000, %ax
    cmp $0xF000, %ax
    je .Lno386
    or $0xF000, %cx
    push %cx
    popf
    pushf
    pop %ax
    test $0xF000, %ax
    jz .Lno386

    // DOS gives a .COM the largest free block; PSP:2 is the segment just
    // past it.
    mov 0x0002, %ax
    mov %cs, %bx
    sub %bx, %ax
    cmp $__paragraphs, %ax
    jb .Lno_memory

    cli
    movl $__stack_top, %esp
    sti
    cld

    mov $__bss_start, %di
    mov $__bss_end, %cx
    sub %di, %cx
    xor %al, %al
    rep stosb

    // Keep only what the program needs, so that EXEC has memory to give.
    mov $__paragraphs, %bx
    mov $0x4A, %ah
    int $0x21

    mov $__init_array_start, %si
1:  cmp $__init_array_end, %si
    jae 2f
    calll *(%si)
    add $4, %si
    jmp 1b
2:  xorl %ebp, %ebp
    calll z7_dos_start
    // z7_dos_start does not return.

.Lno386:
    mov $.Lneeds386, %dx
    jmp .Lfail
.Lno_memory:
    mov $.Lneeds_memory, %dx
.Lfail:
    mov $0x09, %ah
    int $0x21
    mov $0x4C00, %ax
    int $0x21

.Lneeds386:
    .ascii "This program needs a 386 or later.\r\n$"
.Lneeds_memory:
    .ascii "Not enough memory.\r\n$"

    .section .note.GNU-stack, "", @progbits
