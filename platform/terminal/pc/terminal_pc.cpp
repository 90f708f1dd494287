// The terminal PC's make-up: the machine it presents for the terminal, its
// ports and clock, the parts wired, and the machine's calls handed to them.
#include "platform/terminal/pc/terminal_pc.h"

#include <poll.h>

#include <utility>

#include "platform/emulated/adapter_profiles.h"
#include "platform/services.h"

namespace platform::terminal {

namespace {

Look LookFor(const Capabilities& c) {
    Look look;
    look.monochromeText = c.monochrome;
    if (c.trueColour)
        look.depth = ColourDepth::TrueColour;
    else if (c.colours < 16)
        look.depth = ColourDepth::Colours8;
    else
        look.depth = ColourDepth::Colours16;
    return look;
}

} // namespace

emulated::MachineConfig MachineFor(const Capabilities& capabilities, emulated::MachineConfig base) {
    emulated::AdapterProfile& a = base.adapter;
    // A terminal without colour is an analog monochrome monitor on a VGA, in
    // the monochrome text mode.
    a = capabilities.monochrome
            ? emulated::Vga(emulated::VgaMonitor::Monochrome, emulated::TextMode::Monochrome)
            : emulated::Vga(emulated::VgaMonitor::Colour, emulated::TextMode::Colour);
    a.columns = kColumns;
    a.rows = kRows;
    a.regenLength = 4096;
    base.dosMajorVersion = 5;
    base.mouse =
        capabilities.mouse ? emulated::MouseDriver::Present : emulated::MouseDriver::Absent;
    return base;
}

TerminalPc::TerminalPc(Terminal& terminal, const Capabilities& capabilities,
                       emulated::MachineConfig base, HostNaming naming, TickSource ticks)
    : terminal_(terminal), machine_(*this, MachineFor(capabilities, std::move(base))),
      files_(std::move(naming)), outgoing_(terminal),
      screen_(terminal, outgoing_, machine_, LookFor(capabilities), capabilities.mouse,
              [this] { input_.MouseReportsEnded(); }),
      input_(terminal, outgoing_, machine_, *this, capabilities.modifiedF3AsCsiR),
      ends_(terminal, outgoing_, screen_, input_, machine_),
      commands_(terminal, outgoing_, screen_, input_, ends_, files_, machine_, capabilities.family),
      ticks_(std::move(ticks)) {
    // The pages hold blanks, as after the BIOS has set the mode; the
    // console's cursor stands on the last row of its text area, as after a
    // shell prompt.
    machine_.BlankVideoPages(Screen::kBlankAttribute);
    machine_.SetCursor(0, StreamOutput::kStartRow, StreamOutput::kStartColumn);
    machine_.ClearVideoTouched();
    terminal_.EnterRaw();
    UpdateClock();
}

TerminalPc::~TerminalPc() = default;

uint8_t TerminalPc::ReadPort(uint16_t port) {
    // A VGA: the colour status port shows retrace and display enable
    // alternating; the monochrome status port never toggles bit 7.
    if (port == kColourStatusPort)
        return (statusReads_++ & 1) ? 0x09 : 0x00;
    if (port == kMonochromeStatusPort)
        return 0x00;
    return 0xFF;
}

void TerminalPc::UpdateClock() {
    // A program that reads the clock again and again, calling nothing in
    // between, waits for it to tick (the fatal error's pause): it sleeps
    // until the tick, as a PC's processor would halt until the timer's
    // interrupt, but wakes for a signal.
    if (machine_.ClockReadsSinceCall() > 1) {
        struct pollfd signals = {terminal_.SignalFd(), POLLIN, 0};
        int ms = static_cast<int>((MicrosecondsToNextTick() + 999) / 1000);
        if (poll(&signals, 1, ms) > 0)
            ends_.HandleSignals();
    }
    machine_.SetTicks(ticks_());
}

void TerminalPc::VideoServiceDone(const Registers& in) {
    bool shown = screen_.PageShown();
    screen_.VideoServiceDone(in);
    // Whether the terminal answers is known by the first command: the
    // answer comes while the menu shows.
    if (!shown && screen_.PageShown())
        input_.AskMark();
}

bool TerminalPc::IsCharacterDevice(uint16_t handle) {
    // Standard input and output are the terminal: the program would not run
    // otherwise.
    return handle <= 2;
}

DosResult TerminalPc::FindFirst(const char* name, uint16_t /*attributes*/) {
    return files_.FindFirst(name);
}

DosResult TerminalPc::Open(const char* name, uint8_t /*mode*/) {
    return files_.Open(name);
}

DosResult TerminalPc::Read(uint16_t handle, uint8_t* buffer, uint16_t count) {
    // A file on a slow disk may take long: an end asked for meanwhile, by a
    // signal or by Ctrl-C among the keys typed, is not held up until its
    // last read. The other keys go to the machine as typed ahead.
    if (terminal_.Ending())
        ends_.HandleSignals();
    input_.LookAtKeys();
    return files_.Read(handle, buffer, count);
}

DosResult TerminalPc::Close(uint16_t handle) {
    return files_.Close(handle);
}

DosResult TerminalPc::Exec(const char* /*program*/, const uint8_t* tail) {
    return commands_.Run(tail);
}

emulated::CriticalAction TerminalPc::DefaultCriticalHandler(uint8_t /*code*/) {
    // DOS would ask "Abort, Retry, Fail?"; failing the call lets the program
    // report the error itself.
    return emulated::CriticalAction::Fail;
}

bool TerminalPc::TakesMouse() {
    return screen_.MouseReporting() && !screen_.TooSmall() && screen_.PointerShown();
}

void TerminalPc::Idle() {
    ends_.HandleSignals();
    // While notches are held, a program that polls the mouse takes them
    // without waiting; one that waits does not poll the mouse (the key
    // prompt, the help pages), and the notches are not for it.
    input_.DropNotches();
    if (input_.DeliverReadAhead())
        return;
    screen_.Present(std::nullopt);
    while (!WaitOnce()) {
    }
}

bool TerminalPc::WaitOnce() {
    Input::Woken woken = input_.Wait();
    if (woken == Input::Woken::Signal || woken == Input::Woken::Pause) {
        ends_.HandleSignals();
        bool delivered = woken == Input::Woken::Pause && input_.DeliverPaused();
        screen_.Present(std::nullopt);
        return delivered;
    }
    if (woken == Input::Woken::Readable) {
        std::optional<bool> delivered = input_.ReadAndDeliver();
        if (delivered == false)
            screen_.Present(std::nullopt);
        return delivered.value_or(false);
    }
    return false;
}

} // namespace platform::terminal
