// Real-mode entry and exit points of the DOS PC: software interrupts with
// a register block, the critical-error (INT 24h) entries and the break
// (INT 23h) entries. The compiled code is 16-bit code with 32-bit operands
// (-m16): calls push a 32-bit return address and return with RETL, and it
// addresses memory through 32-bit registers, so ESP's upper half must be 0.
    .code16

// void z7_interrupt(uint32_t number, RegisterBlock* block)
// RegisterBlock: ax, bx, cx, dx, si, di, ds, es, flags (16-bit words).
    .text
    .globl z7_interrupt
z7_interrupt:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    push %ds
    push %es
    movl 24(%esp), %eax
    movb %al, %cs:.Lint_op + 1
    movl 28(%esp), %esi
    pushl %esi
    movl %esp, %cs:z7_saved_esp
    mov 14(%si), %es
    mov 0(%si), %ax
    mov 2(%si), %bx
    mov 4(%si), %cx
    mov 6(%si), %dx
    mov 10(%si), %di
    push 12(%si)
    push 8(%si)
    pop %si
    pop %ds
    jmp .Lint_op            // the jump empties the prefetch queue after the patch
.Lint_op:
    int $0x21
    // EXEC on DOS 2 does not keep SS:SP; take ours back in every case.
    mov %cs, %bp
    mov %bp, %ss
    movl %cs:z7_saved_esp, %esp
    pushf
    push %ds
    push %si
    push %cs
    pop %ds
    movl 6(%esp), %esi
    popw 8(%si)
    popw 12(%si)
    popw 16(%si)
    mov %ax, 0(%si)
    mov %bx, 2(%si)
    mov %cx, 4(%si)
    mov %dx, 6(%si)
    mov %di, 10(%si)
    mov %es, 14(%si)
    popl %esi
    pop %es
    pop %ds
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl

// Critical-error entries, 8 bytes each, one per registered handler. DOS calls them on its
// own stack with its own segments; the common part saves every register,
// switches to our segment and a stack of our own, calls the handler with
// DI's low byte, and returns its result in AL with IRET.
    .globl z7_critical_entries
    .balign 8, 0x90
z7_critical_entries:
    .irp index, 0, 1, 2, 3
    push $\index
    jmp .Lcritical_common
    .balign 8, 0x90
    .endr

.Lcritical_common:
    pushal
    push %ds
    push %es
    push %fs
    push %gs
    mov %sp, %bp
    mov 40(%bp), %bx        // the entry's index
    movzwl %bx, %ebx
    mov %di, %dx
    movzbl %dl, %edx        // the critical-error code
    mov %cs, %ax
    mov %ax, %ds
    mov %ax, %es
    mov %ss, z7_dos_ss
    movl %esp, z7_dos_esp
    mov %ax, %ss
    movl $z7_handler_stack_top, %esp
    cld
    // The handler may make a DOS call of its own through z7_interrupt
    // while an outer one is still open.
    pushl z7_saved_esp
    movzbl .Lint_op + 1, %eax
    pushl %eax
    pushl %edx
    calll *z7_critical_handlers(, %ebx, 4)
    addl $4, %esp
    popl %ecx
    movb %cl, .Lint_op + 1
    popl z7_saved_esp
    mov z7_dos_ss, %ss
    movl z7_dos_esp, %esp
    mov %sp, %bp
    movb %al, 36(%bp)       // AL in the saved image of EAX
    pop %gs
    pop %fs
    pop %es
    pop %ds
    popal
    add $2, %sp
    iret

// The platform's own critical-error handler, in force for the program's
// lifetime outside FileExists: answer Fail, so the DOS call returns an
// error instead of DOS's prompt appearing over the menu.
    .globl z7_fail_entry
z7_fail_entry:
    mov $3, %al
    iret

// Break entries (INT 23h), 8 bytes each, one per registered handler, and
// the platform's own, in force until the program sets one: DOS calls them
// inside one of its calls. The program ends from here, on a fresh stack of
// ours, through z7_break with the entry's index (FFh: none).
    .globl z7_break_entries
    .balign 8, 0x90
z7_break_entries:
    .irp index, 0, 1
    mov $\index, %bl
    jmp .Lbreak_common
    .balign 8, 0x90
    .endr
    .globl z7_break_default
z7_break_default:
    mov $0xFF, %bl
.Lbreak_common:
    movzbl %bl, %ebx
    mov %cs, %ax
    mov %ax, %ds
    mov %ax, %es
    mov %ax, %ss
    movl $__stack_top, %esp
    cld
    pushl %ebx
    calll z7_break

    .data
    .balign 4
    .globl z7_saved_esp
z7_saved_esp:
    .long 0
z7_dos_esp:
    .long 0
z7_dos_ss:
    .word 0

    .bss
    .balign 16
z7_handler_stack:
    .skip 1024
    .globl z7_handler_stack_top
z7_handler_stack_top:

    .section .note.GNU-stack, "", @progbits
