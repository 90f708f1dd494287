// CAPTURE.COM: a resident screen capture for the DOSBox tests. It hooks
// INT 16h; each time the current program's own code finds the keyboard
// buffer empty (AH=00h/10h about to wait, AH=01h/11h about to answer ZF=1),
// it saves the video page and the cursor to CAP000.BIN, CAP001.BIN, ...
// and stuffs the next key of KEYS.BIN (little-endian words: character,
// then scan code) so the program goes on; the word FFFFh is no key but a
// break, raised (INT 23h) inside the program's keyboard call as DOS raises
// one inside a call of its own. With the keys used up it ends the program
// with exit status EEh. INT 16h AH=E7h captures at once (SNAP.COM).
//
// A capture file: 4000 bytes of the page (character, attribute), then the
// cursor column, row, the active page and the video mode.
    .code16
    .section .startup, "ax"
    .globl _start
_start:
    jmp install

old16:          .word 0, 0
busy:           .byte 0
count:          .word 0
next_key:       .word 0
key_count:      .word 0
file_name:      .ascii "CAP000.BIN\0"
cursor:         .byte 0, 0, 0, 0

new16:
    cmp $0xE7, %ah
    je .Lsnap
    cmp $0x00, %ah
    je .Lidle
    cmp $0x10, %ah
    je .Lidle
    cmp $0x01, %ah
    je .Lidle
    cmp $0x11, %ah
    je .Lidle
.Lchain:
    ljmp *%cs:old16

.Lsnap:
    call capture
    iret

.Lidle:
    cmpb $0, %cs:busy
    jne .Lchain
    push %bp
    mov %sp, %bp
    push %ax
    push %bx
    push %es
    // Only calls from a program's own code count, not DOS's console reads
    // (DOSBox makes those from its BIOS segment) and not a child's.
    mov 4(%bp), %bx         // the caller's CS
    cmp $0xF000, %bx
    jae .Lnot_ours
    mov $0x62, %ah
    int $0x21
    cmp 4(%bp), %bx
    jne .Lnot_ours
    mov $0x40, %ax
    mov %ax, %es
    mov %es:0x1A, %ax
    cmp %es:0x1C, %ax
    jne .Lnot_ours          // a key waits
    pop %es
    pop %bx
    pop %ax
    pop %bp
    movb $1, %cs:busy
    call capture
    call stuff_next
    movb $0, %cs:busy
    jmp .Lchain
.Lnot_ours:
    pop %es
    pop %bx
    pop %ax
    pop %bp
    jmp .Lchain

// Puts the next scripted key into the BIOS buffer, or ends the program.
stuff_next:
    push %ax
    push %cx
    push %si
    mov %cs:next_key, %si
    cmp %cs:key_count, %si
    jae .Lexhausted
    add %si, %si
    mov %cs:keys(%si), %cx
    incw %cs:next_key
    cmp $0xFFFF, %cx
    je .Lbreak
    mov $0x05, %ah
    pushf
    lcall *%cs:old16
    pop %si
    pop %cx
    pop %ax
    ret
.Lexhausted:
    movb $0, %cs:busy
    mov $0x4CEE, %ax
    int $0x21
.Lbreak:
    movb $0, %cs:busy
    int $0x23
    mov $0x4CEF, %ax        // the break handler came back
    int $0x21

// Writes the next capture file.
capture:
    pusha
    push %ds
    push %es
    push %cs
    pop %ds
    mov count, %ax
    mov $10, %bl
    div %bl                 // AL tens and hundreds, AH units
    add $'0', %ah
    mov %ah, file_name + 5
    xor %ah, %ah
    div %bl
    add $'0', %ah
    mov %ah, file_name + 4
    add $'0', %al
    mov %al, file_name + 3
    mov $0x3C, %ah
    xor %cx, %cx
    mov $file_name, %dx
    int $0x21
    jc .Ldone
    mov %ax, %bx
    mov $0x40, %ax
    mov %ax, %es
    mov %es:0x62, %al       // active page
    mov %al, cursor + 2
    mov %es:0x49, %al       // video mode
    mov %al, cursor + 3
    movzbw cursor + 2, %si
    add %si, %si
    mov %es:0x50(%si), %ax  // column, row
    mov %ax, cursor
    mov $0xB800, %ax
    cmpw $0x3B4, %es:0x63
    jne 1f
    mov $0xB000, %ax
1:  mov %es:0x4E, %dx       // the page's offset in video memory
    mov $4000, %cx
    push %ds
    mov %ax, %ds
    mov $0x40, %ah
    int $0x21
    pop %ds
    mov $0x40, %ah
    mov $4, %cx
    mov $cursor, %dx
    int $0x21
    mov $0x3E, %ah
    int $0x21
    incw count
.Ldone:
    pop %es
    pop %ds
    popa
    ret

    .balign 2
keys:
    .skip 1024
resident_end:

install:
    mov $0x3D00, %ax
    mov $keys_name, %dx
    int $0x21
    jc 1f
    mov %ax, %bx
    mov $0x3F, %ah
    mov $1024, %cx
    mov $keys, %dx
    int $0x21
    jc 2f
    shr %ax
    mov %ax, key_count
2:  mov $0x3E, %ah
    int $0x21
1:  mov $0x3516, %ax
    int $0x21
    mov %bx, old16
    mov %es, old16 + 2
    mov $0x2516, %ax
    mov $new16, %dx
    int $0x21
    mov $(resident_end - _start + 0x100 + 15) >> 4, %dx
    mov $0x3100, %ax
    int $0x21

keys_name:
    .ascii "KEYS.BIN\0"

    .section .note.GNU-stack, "", @progbits
