// Raises INT 24h as DOS does: inside a "DOS" state of the caller's making
// (other segments, another stack, ESP's upper half not 0), with every
// register loaded from a block, and stores every register that comes back.
//   void z7test_raise_critical(const RaiseBlock* in, RaiseBlock* out)
// RaiseBlock: ax, bx, cx, dx, si, di, bp, ds, es, ss, sp, flags.
    .code16
    .text
    .globl z7test_raise_critical
z7test_raise_critical:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    push %ds
    push %es
    movl 28(%esp), %eax
    movl %eax, %cs:out_block
    movl 24(%esp), %esi
    movl %esp, %cs:saved_esp
    mov 16(%si), %es
    mov 0(%si), %ax
    mov 2(%si), %bx
    mov 4(%si), %cx
    mov 6(%si), %dx
    mov 10(%si), %di
    mov 12(%si), %bp
    cli
    movl $0x5A5A0000, %esp
    mov 18(%si), %ss
    mov 20(%si), %sp
    sti
    push 14(%si)
    push 8(%si)
    pop %si
    pop %ds
    int $0x24
    pushf
    pop %cs:r_flags
    mov %ax, %cs:r_ax
    mov %bx, %cs:r_bx
    mov %cx, %cs:r_cx
    mov %dx, %cs:r_dx
    mov %si, %cs:r_si
    mov %di, %cs:r_di
    mov %bp, %cs:r_bp
    mov %ds, %cs:r_ds
    mov %es, %cs:r_es
    mov %ss, %cs:r_ss
    mov %sp, %cs:r_sp
    mov %cs, %ax
    mov %ax, %ss
    movl %cs:saved_esp, %esp
    mov %ax, %ds
    mov %ax, %es
    movl out_block, %edi
    mov $r_ax, %si
    mov $12, %cx
    cld
    rep movsw
    pop %es
    pop %ds
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl

    .data
    .balign 4
saved_esp:  .long 0
out_block:  .long 0
r_ax:       .word 0
r_bx:       .word 0
r_cx:       .word 0
r_dx:       .word 0
r_si:       .word 0
r_di:       .word 0
r_bp:       .word 0
r_ds:       .word 0
r_es:       .word 0
r_ss:       .word 0
r_sp:       .word 0
r_flags:    .word 0

    .section .note.GNU-stack, "", @progbits
