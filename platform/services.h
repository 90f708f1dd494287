// Where things are in a PC's memory, and the interrupt services the program
// uses with their registers. Rows and columns in BIOS calls count from 0.
#pragma once

#include <cstdint>

namespace platform {

// Interrupt vector table, segment 0: four bytes (offset, segment) per vector.
constexpr uint16_t kVectorSegment = 0x0000;
constexpr uint16_t VectorOffset(uint8_t number) {
    return static_cast<uint16_t>(number * 4);
}
constexpr uint16_t kMouseVectorSegmentWord = 0x00CE; // segment word of INT 33h

// BIOS data area.
constexpr uint16_t kBiosDataSegment = 0x0040;
constexpr uint16_t kVideoMode = 0x0049;       // byte: the current video mode
constexpr uint16_t kScreenColumns = 0x004A;   // word: columns on the screen
constexpr uint16_t kRegenLength = 0x004C;     // word: bytes per display page
constexpr uint16_t kCursorPositions = 0x0050; // eight words, one per page: column, then row
constexpr uint16_t kActivePage = 0x0062;      // byte: the page shown
constexpr uint16_t kCrtController = 0x0063;   // word: CRT controller base port
constexpr uint16_t kTickCount = 0x006C;       // double word: timer ticks since midnight
constexpr uint16_t kRowsMinusOne = 0x0084;    // byte: screen rows minus one

// The cursor word of a display page.
constexpr uint16_t CursorOffset(uint8_t page) {
    return static_cast<uint16_t>(kCursorPositions + 2 * (page & 7));
}

constexpr uint8_t kMonochromeController = 0xB4; // low byte of port 3B4h

// Text video memory.
constexpr uint16_t kMonochromeSegment = 0xB000;
constexpr uint16_t kColourSegment = 0xB800;

// Status ports.
constexpr uint16_t kMonochromeStatusPort = 0x3BA; // bit 7 toggles on a Hercules card
constexpr uint16_t kColourStatusPort = 0x3DA;     // bit 0 set while in retrace

constexpr uint8_t kVideoBios = 0x10;
constexpr uint8_t kKeyboardBios = 0x16;
constexpr uint8_t kDos = 0x21;
constexpr uint8_t kBreakVector = 0x23;
constexpr uint8_t kCriticalErrorVector = 0x24;
constexpr uint8_t kMouseDriver = 0x33;

// INT 10h, function in AH.
namespace video {
constexpr uint8_t kSetCursor = 0x02;          // BH page, DH row, DL column
constexpr uint8_t kGetCursor = 0x03;          // BH page -> DH row, DL column
constexpr uint8_t kScrollUp = 0x06;           // AL rows (0 clears), BH blank attribute,
                                              // CH,CL top-left, DH,DL bottom-right
constexpr uint8_t kWriteCharAttr = 0x09;      // AL char, BL attribute, BH page, CX count;
                                              // the cursor does not move
constexpr uint8_t kGetMode = 0x0F;            // -> AL mode, AH columns, BH active page
constexpr uint8_t kEgaInfo = 0x12;            // BL=10h -> BH 0 colour/1 mono, CL switches;
                                              // BL still 10h without an EGA-class BIOS
constexpr uint8_t kDisplayCombination = 0x1A; // AL=00h -> AL 1Ah when supported,
                                              // BL active display code
} // namespace video

// INT 16h, function in AH.
namespace keyboard {
constexpr uint8_t kReadKey = 0x00;   // -> AL character, AH scan code; waits
constexpr uint8_t kKeyStatus = 0x01; // -> ZF set when none waits, else AX as for 00h
} // namespace keyboard

// INT 21h, function in AH. Buffers go in Registers::buffer (DS:DX) and
// Registers::extra (ES:BX). A failed call sets the carry with the DOS error
// code in AX.
namespace dos {
constexpr uint8_t kWriteChar = 0x02;       // DL character to standard output
constexpr uint8_t kFlushKeyboard = 0x0C;   // AL=00h: discard typed-ahead keys
constexpr uint8_t kSetTransferArea = 0x1A; // buffer: the disk transfer area
constexpr uint8_t kSetVector = 0x25;       // AL vector, DS:DX the handler
constexpr uint8_t kGetVersion = 0x30;      // -> AL major, AH minor
constexpr uint8_t kGetVector = 0x35;       // AL vector -> ES:BX the handler
constexpr uint8_t kOpen = 0x3D;            // AL mode, buffer the ASCIIZ name -> AX handle
constexpr uint8_t kClose = 0x3E;           // BX handle
constexpr uint8_t kRead = 0x3F;            // BX handle, CX count, buffer -> AX bytes read
constexpr uint8_t kIoctl = 0x44;           // AL=00h, BX handle -> DX device information
                                           // (bit 7: a character device)
constexpr uint8_t kExec = 0x4B;            // AL=00h, buffer the ASCIIZ program,
                                           // extra the command tail (count, text, CR)
constexpr uint8_t kTerminate = 0x4C;       // AL exit status
constexpr uint8_t kFindFirst = 0x4E;       // CX attributes, buffer the ASCIIZ name
constexpr uint8_t kExtendedError = 0x59;   // BX=0 -> AX code, BH class, BL action, CH locus
constexpr uint8_t kGetPsp = 0x62;          // -> BX program segment prefix

// Program segment prefix.
constexpr uint16_t kPspEnvironment = 0x2C; // word: segment of the environment block
constexpr uint16_t kPspTail = 0x80;        // count byte, then the text, then CR
constexpr uint16_t kPspTailLength = 126;   // the most text the command tail holds

// DOS error codes the system meets.
constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kPathNotFound = 3;
constexpr uint16_t kTooManyOpenFiles = 4;
constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kInvalidHandle = 6;
constexpr uint16_t kOutOfMemory = 8;
constexpr uint16_t kInvalidDrive = 15;
constexpr uint16_t kNoMoreFiles = 18;
constexpr uint16_t kSharingViolation = 0x20;
constexpr uint16_t kLockViolation = 0x21;
constexpr uint16_t kFailOnCritical = 0x53;
// A critical error with code n shows in the extended error as 13h + n.
constexpr uint16_t kFirstCriticalExtended = 0x13;
} // namespace dos

// INT 33h, function in AX.
namespace mouse {
constexpr uint16_t kReset = 0x00; // -> AX FFFFh with a mouse, 0 without
constexpr uint16_t kShow = 0x01;
constexpr uint16_t kHide = 0x02;
constexpr uint16_t kStatus = 0x03;  // -> BX buttons (1 left, 2 right, 4 middle), CX x, DX y
constexpr uint16_t kXLimits = 0x07; // CX smallest, DX largest
constexpr uint16_t kYLimits = 0x08; // CX smallest, DX largest
constexpr uint16_t kSpeed = 0x0F;   // CX, DX mickeys per 8 pixels
} // namespace mouse

} // namespace platform
