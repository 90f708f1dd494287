// The terminal PC: an emulated PC whose screen, keyboard, mouse, clock,
// disk and programs are those of the Linux terminal it runs in.
//
// It presents a VGA with a colour monitor in 80 x 25 colour text mode, or,
// when the terminal shows no colour, a VGA with an analog monochrome monitor
// in the monochrome text mode, so that the program picks its own monochrome
// scheme; DOS 5; a mouse driver when the terminal reports the mouse.
//
// TerminalPc is the machine's host: it owns the machine and the parts (the
// screen, the input, commands, the ends, the host files) and hands each of
// the machine's calls to the part it concerns. The parts call one another
// one way only: commands use the screen, the input and the ends; the ends
// use the screen; the input asks its owner, this host, what it does not
// decide itself (InputOwner).
//
// The program is native code that calls the BIOS and DOS as functions, so
// a wait for input can only happen inside the machine's call that finds no
// key (Idle()): there the host waits for the terminal, and returns as soon
// as the program has something new to look at.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/emulated/machine.h"
#include "platform/terminal/command/command.h"
#include "platform/terminal/ends/ends.h"
#include "platform/terminal/host/files.h"
#include "platform/terminal/input/input.h"
#include "platform/terminal/pc/clock.h"
#include "platform/terminal/screen/screen.h"
#include "platform/terminal/tty/outgoing.h"
#include "platform/terminal/tty/terminal.h"

namespace platform::terminal {

// The machine the terminal PC presents for a terminal's capabilities, with
// the program's command tail and environment from `base`.
emulated::MachineConfig MachineFor(const Capabilities& capabilities, emulated::MachineConfig base);

class TerminalPc final : public emulated::Host, private InputOwner {
public:
    // The BIOS clock reads `ticks`.
    TerminalPc(Terminal& terminal, const Capabilities& capabilities, emulated::MachineConfig base,
               HostNaming naming = {}, TickSource ticks = TicksNow);
    ~TerminalPc() override;

    emulated::Machine& Emulated() { return machine_; }

    uint8_t ReadPort(uint16_t port) override;
    void Idle() override;
    void MouseStatusAsked() override { input_.MouseStatusAsked(); }
    bool HoldsMouseInput() override { return input_.HoldsNotches(); }
    void UpdateClock() override;
    void VideoServiceDone(const Registers& in) override;
    void Bell() override { screen_.Bell(); }
    void DiscardTypedAhead() override { input_.DiscardTypedAhead(); }
    bool IsCharacterDevice(uint16_t handle) override;
    DosResult FindFirst(const char* name, uint16_t attributes) override;
    DosResult Open(const char* name, uint8_t mode) override;
    DosResult Read(uint16_t handle, uint8_t* buffer, uint16_t count) override;
    DosResult Close(uint16_t handle) override;
    DosResult Exec(const char* program, const uint8_t* tail) override;
    emulated::CriticalAction DefaultCriticalHandler(uint8_t code) override;
    [[noreturn]] void Terminate(uint8_t status) override { ends_.Terminate(status); }

private:
    // What the input asks of its owner.
    [[noreturn]] void Break() override { ends_.EndByBreak(); }
    void Suspend() override { ends_.Suspend(); }
    [[noreturn]] void TerminalGone() override { ends_.EndTerminalGone(); }
    void EndAsked() override { ends_.HandleSignals(); }
    bool TakesKeys() override { return !screen_.TooSmall(); }
    bool TakesMouse() override;

    // One wait for the terminal; whether the program has something new.
    bool WaitOnce();

    Terminal& terminal_;
    emulated::Machine machine_;
    HostFiles files_;
    Outgoing outgoing_;
    Screen screen_;
    Input input_;
    Ends ends_;
    Commands commands_;
    TickSource ticks_;
    int statusReads_ = 0;
};

} // namespace platform::terminal
