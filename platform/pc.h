// The PC as the toolkit and the menu program see it: memory by segment and
// offset, software interrupts, status ports and the interrupt flag.
//
// Each binary links exactly one implementation: the simulated PC in the test
// binaries, the terminal PC in the Linux program, the real-mode layer in the
// DOS program. Nothing here asks which one it is.
#pragma once

#include <cstdint>

#include "platform/registers.h"

namespace platform {

uint8_t PeekByte(uint16_t segment, uint16_t offset);
uint16_t PeekWord(uint16_t segment, uint16_t offset);
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);

uint8_t ReadPort(uint16_t port);

// CLI and STI.
void DisableInterrupts();
void EnableInterrupts();

// INT n with the registers in and out. The services used are INT 10h (video
// BIOS), INT 16h (keyboard BIOS), INT 21h (DOS) and INT 33h (mouse driver);
// platform/services.h lists the functions.
void Interrupt(uint8_t number, Registers& registers);

// A critical-error handler of ours: DOS calls it inside a failing device
// operation with the critical-error code (the low byte of DI) and acts on
// the action code it returns (AL: 0 ignore, 1 retry, 2 abort, 3 fail).
using CriticalHandler = uint8_t (*)(uint8_t code);

// The far address that, stored in the INT 24h vector (INT 21h AH=25h),
// makes DOS call `handler` on a critical error.
FarAddress CriticalHandlerAddress(CriticalHandler handler);

// A break handler of ours: the PC calls it when the user breaks in
// (Ctrl-Break on DOS, which DOS reports inside one of its calls; the
// terminal's Ctrl-C), as DOS calls the handler in the INT 23h vector. It is
// meant to end the program; should it return, the program ends with exit
// status 0, as under DOS's own handler, which is in the vector at start.
using BreakHandler = void (*)();

// The far address that, stored in the INT 23h vector (INT 21h AH=25h),
// makes the PC call `handler` on a break.
FarAddress BreakHandlerAddress(BreakHandler handler);

// INT 21h AH=4Ch: end the program with an exit status, the mouse driver left
// as the program found it (the pointer as it was, hidden at a DOS prompt).
// Never returns.
[[noreturn]] void Terminate(uint8_t status);

} // namespace platform
