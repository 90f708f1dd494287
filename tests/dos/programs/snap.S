// SNAP.COM: asks the resident CAPTURE.COM for one capture now.
    .code16
    .section .startup, "ax"
    .globl _start
_start:
    mov $0xE7, %ah
    int $0x16
    mov $0x4C00, %ax
    int $0x21

    .section .note.GNU-stack, "", @progbits
