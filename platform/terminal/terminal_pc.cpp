#include "platform/terminal/terminal_pc.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/services.h"
#include "platform/terminal/clock.h"
#include "platform/terminal/exec.h"

namespace platform::terminal {

namespace {

constexpr int kEscapeWaitMs = 25; // an incomplete sequence is complete or an Esc after this
constexpr uint8_t kTextRows = 24; // the console's text area, rows 1 to 24
constexpr uint8_t kBlankAttribute = 0x07;
constexpr Keystroke kCtrlC{0x03, 0x2E};
constexpr Keystroke kCtrlZ{0x1A, 0x2C};

std::string Csi(int a, int b, char final) {
    return "\x1b[" + std::to_string(a) + ";" + std::to_string(b) + final;
}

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

bool ClearsTextArea(const Registers& in) {
    return in.ah() == video::kScrollUp && in.al() == 0 && in.ch() == 0 && in.cl() == 0 &&
           in.dh() >= kTextRows - 1 && in.dl() >= kColumns - 1;
}

} // namespace

emulated::MachineConfig MachineFor(const Capabilities& capabilities, emulated::MachineConfig base) {
    emulated::AdapterProfile& a = base.adapter;
    a = emulated::AdapterProfile{};
    if (capabilities.monochrome) {
        // An analog monochrome monitor on a VGA, in the monochrome text mode.
        a.controllerByte = kMonochromeController;
        a.videoMode = 7;
        a.combinationCode = 7;
        a.ega = emulated::EgaInformation{1, 0x0B};
    } else {
        a.combinationCode = 8;
        a.ega = emulated::EgaInformation{0, 0x09};
    }
    a.columns = kColumns;
    a.rows = kRows;
    a.regenLength = 4096;
    base.dosMajorVersion = 5;
    base.mouse =
        capabilities.mouse ? emulated::MouseDriver::Present : emulated::MouseDriver::Absent;
    return base;
}

TerminalPc::TerminalPc(Terminal& terminal, const Capabilities& capabilities,
                       const emulated::MachineConfig& base)
    : terminal_(terminal), capabilities_(capabilities),
      machine_(*this, MachineFor(capabilities, base)), renderer_(LookFor(capabilities)) {
    // The pages hold blanks, as after the BIOS has set the mode; the
    // console's cursor stands on the last row of its text area, as after a
    // shell prompt.
    for (uint8_t page = 0; page < 8; ++page) {
        uint8_t* cells = machine_.VideoPage(page);
        for (int i = 0; i < kCells; ++i) {
            cells[2 * i] = ' ';
            cells[2 * i + 1] = kBlankAttribute;
        }
    }
    uint8_t* cursor = machine_.Memory() + (kBiosDataSegment << 4) + 0x50;
    cursor[0] = StreamOutput::kStartColumn;
    cursor[1] = StreamOutput::kStartRow;
    machine_.ClearVideoTouched();
    size_ = terminal_.CurrentSize();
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
    machine_.SetTicks(TicksNow());
}

std::optional<Position> TerminalPc::ConsoleCursor() {
    uint8_t page = machine_.ActivePage();
    return Position{machine_.CursorRow(page) + 1, machine_.CursorColumn(page) + 1};
}

bool TerminalPc::PointerShown() {
    return machine_.MouseInstalled() && machine_.Mouse().hideCounter == 0;
}

void TerminalPc::VideoServiceDone(const Registers& in) {
    if (!pageMode_) {
        if (ClearsTextArea(in)) {
            EnterPageMode();
            return;
        }
        uint8_t page = in.ah() == video::kWriteCharAttr ? in.bh() : machine_.ActivePage();
        stream_.VideoCall(in, machine_.CursorRow(page), machine_.CursorColumn(page));
        return;
    }
    if (ClearsTextArea(in) && outsideUnknown_) {
        eraseOutside_ = true;
        outsideUnknown_ = false;
    }
}

void TerminalPc::EnterPageMode() {
    pageMode_ = true;
    out_ += stream_.Take();
    // What the terminal shows up to its cursor's row moves into the
    // scrollback; that row becomes the page's first.
    out_ += "\x1b[0m\r";
    out_.append(static_cast<size_t>(size_.rows > 1 ? size_.rows - 1 : 0), '\n');
    out_ += "\x1b[H";
    eraseOutside_ = true;
    renderer_.Forget();
    terminal_.NotePageShown(true);
    CheckSize(false);
}

void TerminalPc::Bell() {
    if (pageMode_) {
        out_ += '\a';
        return;
    }
    uint8_t page = machine_.ActivePage();
    stream_.Bell(machine_.CursorRow(page), machine_.CursorColumn(page));
}

// DOS's standard output is the screen: the character at the cursor, as the
// BIOS teletype output writes it.
void TerminalPc::WriteStandardOutput(uint8_t character) {
    uint8_t page = machine_.ActivePage();
    uint8_t row = machine_.CursorRow(page), column = machine_.CursorColumn(page);
    auto place = [&](uint8_t r, uint8_t c) {
        Registers set;
        set.ax = Word(video::kSetCursor, 0);
        set.bx = Word(page, 0);
        set.dx = Word(r, c);
        machine_.Interrupt(kVideoBios, set);
    };
    auto lineFeed = [&] {
        if (row + 1 < kRows) {
            ++row;
            return;
        }
        Registers scroll;
        scroll.ax = Word(video::kScrollUp, 1);
        scroll.bx = Word(kBlankAttribute, 0);
        scroll.dx = Word(kRows - 1, kColumns - 1);
        machine_.Interrupt(kVideoBios, scroll);
    };
    switch (character) {
    case 7:
        Bell();
        return;
    case 8:
        if (column > 0)
            --column;
        break;
    case 10:
        lineFeed();
        break;
    case 13:
        column = 0;
        break;
    default: {
        place(row, column);
        Registers write;
        write.ax = Word(video::kWriteCharAttr, character);
        write.bx = Word(page, machine_.VideoPage(page)[2 * (row * kColumns + column) + 1]);
        write.cx = 1;
        machine_.Interrupt(kVideoBios, write);
        if (++column == kColumns) {
            column = 0;
            lineFeed();
        }
        break;
    }
    }
    place(row, column);
}

void TerminalPc::Send() {
    if (!out_.empty())
        terminal_.Write(out_);
    out_.clear();
}

std::string TerminalPc::EraseOutsidePage() const {
    std::string out = "\x1b[0m";
    if (size_.columns > kColumns)
        for (int row = 1; row <= kRows && row <= size_.rows; ++row)
            out += Csi(row, kColumns + 1, 'H') + "\x1b[K";
    if (size_.rows > kRows)
        out += Csi(kRows + 1, 1, 'H') + "\x1b[J";
    return out;
}

void TerminalPc::SetMouseReporting(bool on) {
    if (on == mouseReporting_)
        return;
    mouseReporting_ = on;
    out_ += on ? kMouseOn : kMouseOff;
    terminal_.NoteMouseReporting(on);
    if (!on) {
        mouseInput_.Reset();
        machine_.Mouse().pending.clear();
        heldWheel_.reset();
    }
}

void TerminalPc::RepaintWhole() {
    out_ += "\x1b[0m\x1b[H\x1b[2J";
    renderer_.Forget();
    forced_ = stored_;
    eraseOutside_ = false;
}

void TerminalPc::CheckSize(bool repaintOnChange) {
    Size now = terminal_.CurrentSize();
    bool changed = now.rows != size_.rows || now.columns != size_.columns;
    size_ = now;
    if (!pageMode_)
        return;
    bool small = size_.rows < kRows || size_.columns < kColumns;
    if (small) {
        if (tooSmall_ && !changed)
            return;
        tooSmall_ = true;
        SetMouseReporting(false);
        out_ += "\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
        out_ += "Please make the terminal at least 80 x 25 to show the menu.\r\n";
        out_ +=
            "It is now " + std::to_string(size_.columns) + " x " + std::to_string(size_.rows) + ".";
        renderer_.Forget();
        return;
    }
    if (tooSmall_ || (changed && repaintOnChange)) {
        tooSmall_ = false;
        RepaintWhole();
    }
}

void TerminalPc::Present(std::optional<Position> cursor) {
    if (!pageMode_) {
        if (cursor)
            stream_.MoveTo(static_cast<uint8_t>(cursor->row - 1),
                           static_cast<uint8_t>(cursor->column - 1));
        out_ += stream_.Take();
        Send();
        return;
    }
    if (tooSmall_) {
        Send();
        return;
    }
    const uint8_t* memory = machine_.VideoPage(machine_.ActivePage());
    uint32_t base = static_cast<uint32_t>(memory - machine_.Memory());
    Page page;
    std::array<bool, kCells> touched{};
    for (int i = 0; i < kCells; ++i) {
        page[i] = Cell{memory[2 * i], memory[2 * i + 1]};
        touched[i] = forced_[i] || machine_.VideoTouched(base + 2 * i) ||
                     machine_.VideoTouched(base + 2 * i + 1);
        stored_[i] = stored_[i] || touched[i];
    }
    std::optional<Position> pointer;
    if (PointerShown()) {
        const emulated::MouseState& m = machine_.Mouse();
        pointer = Position{std::min(m.y / 8 + 1, kRows), std::min(m.x / 8 + 1, kColumns)};
    }
    if (eraseOutside_) {
        out_ += EraseOutsidePage();
        renderer_.Forget();
        eraseOutside_ = false;
    }
    out_ += renderer_.Frame(page, touched, pointer, cursor);
    forced_.fill(false);
    SetMouseReporting(capabilities_.mouse && PointerShown());
    Send();
}

// The terminal's restore resets the colours and shows the cursor.
void TerminalPc::LeaveTerminal() {
    SetMouseReporting(false);
    Send();
    terminal_.NotePageShown(false);
    Terminal::Restore();
}

void TerminalPc::Terminate(uint8_t status) {
    std::optional<Position> cursor = ConsoleCursor();
    Present(cursor);
    if (pageMode_ && (tooSmall_ || cursor->column != 1))
        out_ += "\x1b[0m\r\n";
    LeaveTerminal();
    std::exit(status);
}

// Ctrl-C: a break ends the program wherever it is, leaving as Esc does.
void TerminalPc::EndByBreak() {
    if (pageMode_) {
        uint8_t page = machine_.ActivePage();
        Registers clear;
        clear.ax = Word(video::kScrollUp, 0);
        clear.bx = Word(kBlankAttribute, 0);
        clear.dx = Word(kTextRows - 1, kColumns - 1);
        machine_.Interrupt(kVideoBios, clear);
        Registers home;
        home.ax = Word(video::kSetCursor, 0);
        home.bx = Word(page, 0);
        machine_.Interrupt(kVideoBios, home);
        machine_.Mouse().hideCounter = -1;
    }
    Terminate(0);
}

void TerminalPc::EndBySignal(int signal) {
    if (pageMode_)
        Present(std::nullopt);
    else
        Present(ConsoleCursor());
    SetMouseReporting(false);
    Send();
    // The terminal's restore puts the cursor below the page.
    Terminal::Restore();
    std::signal(signal, SIG_DFL);
    raise(signal);
    std::exit(0);
}

void TerminalPc::EndTerminalGone() {
    terminal_.NotePageShown(false);
    Terminal::Restore();
    std::exit(0);
}

void TerminalPc::Suspend() {
    if (pageMode_ && !tooSmall_)
        Present(std::nullopt);
    SetMouseReporting(false);
    out_ += "\x1b[0m";
    if (pageMode_)
        out_ += "\x1b[25;1H\r\n";
    out_ += "\x1b[?25h";
    Send();
    terminal_.LeaveRaw();
    terminal_.StopSelf();
    // Continued: the shell may have changed the modes and the screen.
    terminal_.EnterRaw();
    terminal_.TakeSignals();
    CheckSize(false);
    if (pageMode_ && !tooSmall_)
        RepaintWhole();
}

void TerminalPc::HandleSignals() {
    uint32_t signals = terminal_.TakeSignals();
    if (signals & kSignalTerminate)
        EndBySignal(terminal_.TerminatingSignal());
    if (signals & kSignalInterrupt)
        EndByBreak();
    if (signals & kSignalSuspend)
        Suspend();
    if (signals & kSignalContinue) {
        terminal_.EnterRaw();
        CheckSize(false);
        if (pageMode_ && !tooSmall_)
            RepaintWhole();
    }
    if (signals & kSignalResize)
        CheckSize(true);
}

bool TerminalPc::Deliver(const std::vector<InputEvent>& events, bool pollingMouse) {
    bool delivered = false;
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::Key) {
            if (e.key == kCtrlC)
                EndByBreak();
            if (e.key == kCtrlZ) {
                Suspend();
                delivered = true;
                continue;
            }
            // While the terminal is too small for the page the user cannot
            // see what a key would do, so it does nothing.
            if (tooSmall_)
                continue;
            machine_.PushKey(e.key.character, e.key.scanCode);
            delivered = true;
            continue;
        }
        if (!mouseReporting_ || tooSmall_ || !PointerShown())
            continue;
        if (e.mouse.wheel != 0 && !pollingMouse) {
            // Whether the program polls the mouse shows at its next wait.
            heldWheel_ = e.mouse;
            delivered = true;
            continue;
        }
        if (std::optional<Keystroke> key = mouseInput_.Apply(e.mouse, machine_.Mouse(), true))
            machine_.PushKey(key->character, key->scanCode);
        delivered = true;
    }
    return delivered;
}

void TerminalPc::Idle() {
    HandleSignals();
    uint32_t calls = machine_.MouseStatusCallCount();
    bool pollingMouse = calls != mouseCallsAtIdle_;
    mouseCallsAtIdle_ = calls;
    if (heldWheel_) {
        MouseReport wheel = *heldWheel_;
        heldWheel_.reset();
        if (pollingMouse && PointerShown()) {
            if (std::optional<Keystroke> key = mouseInput_.Apply(wheel, machine_.Mouse(), true)) {
                machine_.PushKey(key->character, key->scanCode);
                return;
            }
        }
    }
    Present(std::nullopt);
    for (;;) {
        bool delivered = false;
        ReadInput(pollingMouse, delivered);
        if (delivered)
            return;
    }
}

void TerminalPc::ReadInput(bool pollingMouse, bool& delivered) {
    std::vector<InputEvent> events;
    struct pollfd fds[2] = {{terminal_.InputFd(), POLLIN, 0}, {terminal_.SignalFd(), POLLIN, 0}};
    int ready = poll(fds, 2, decoder_.HasPartial() ? kEscapeWaitMs : -1);
    if (ready < 0 && errno != EINTR)
        EndTerminalGone();
    if (ready <= 0 || (fds[1].revents & POLLIN)) {
        HandleSignals();
        if (ready == 0 && decoder_.HasPartial()) {
            decoder_.Flush(events);
            delivered = Deliver(events, pollingMouse);
        }
        Present(std::nullopt);
        return;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char bytes[4096];
        ssize_t n = read(terminal_.InputFd(), bytes, sizeof bytes);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        if (n <= 0)
            EndTerminalGone();
        decoder_.Feed(std::string_view(bytes, static_cast<size_t>(n)), events);
        delivered = Deliver(events, pollingMouse);
        if (!delivered)
            Present(std::nullopt);
    }
}

void TerminalPc::DiscardTypedAhead() {
    char bytes[4096];
    for (;;) {
        struct pollfd fd = {terminal_.InputFd(), POLLIN, 0};
        if (poll(&fd, 1, 0) <= 0 || !(fd.revents & POLLIN))
            break;
        ssize_t n = read(terminal_.InputFd(), bytes, sizeof bytes);
        if (n <= 0)
            break;
    }
    decoder_ = Decoder{};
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
    return files_.Read(handle, buffer, count);
}

DosResult TerminalPc::Close(uint16_t handle) {
    return files_.Close(handle);
}

namespace {
constexpr std::string_view kAfterCommandReset =
    "\x1b[?1049l\x1b[r\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1005l\x1b[?1006l\x1b[?1015l"
    "\x1b[?1l\x1b>\x1b[?2004l\x1b[?1004l\x1b[?7h\x1b[0m";
} // namespace

DosResult TerminalPc::Exec(const char* /*program*/, const uint8_t* tail) {
    std::string text(reinterpret_cast<const char*>(tail + 1), tail[0]);
    std::vector<std::string> arguments = InterpreterArguments(std::getenv("COMSPEC"), text);

    // The command gets the terminal as a program expects it: the page as
    // the program left it, the cursor shown where the console's cursor is,
    // default colours, no mouse reporting, the user's own modes. On a taller
    // terminal its output scrolls within the page's rows, as on a PC.
    std::optional<Position> cursor = ConsoleCursor();
    Present(cursor);
    SetMouseReporting(false);
    out_ += "\x1b[0m";
    bool region = pageMode_ && !tooSmall_ && size_.rows > kRows;
    if (region) {
        out_ += Csi(1, kRows, 'r') + Csi(cursor->row, cursor->column, 'H');
        terminal_.NoteScrollRegion(true);
    }
    out_ += "\x1b[?25h";
    Send();
    terminal_.LeaveRaw();
    terminal_.HandOverSignals();

    ChildOutcome outcome = RunChild(arguments);

    terminal_.TakeBackSignals();
    terminal_.EnterRaw();
    if (region)
        terminal_.NoteScrollRegion(false);
    // A command may end (or be killed) with modes of its own still set: the
    // alternate screen, a scrolling region, mouse reporting in any of its
    // encodings, application keypad and cursor keys, bracketed paste, focus
    // reports, no autowrap. Put the terminal back as the page and the key
    // prompt expect it, and as the shell should find it at the end.
    out_ += kAfterCommandReset;
    Send();
    // What the terminal shows is the command's now: every cell the program
    // stores from here on is sent, the others keep the command's output.
    renderer_.Forget();
    machine_.ClearVideoTouched();
    forced_.fill(false);
    outsideUnknown_ = true;
    decoder_ = Decoder{};
    uint32_t signals = terminal_.TakeSignals();
    if (signals & kSignalTerminate)
        EndBySignal(terminal_.TerminatingSignal());
    CheckSize(false);

    if (!outcome.started)
        return DosResult::Failed(outcome.error == ENOMEM || outcome.error == EAGAIN
                                     ? dos::kOutOfMemory
                                     : dos::kFileNotFound);
    return DosResult::Ok();
}

emulated::CriticalAction TerminalPc::DefaultCriticalHandler(uint8_t /*code*/) {
    // DOS would ask "Abort, Retry, Fail?"; failing the call lets the program
    // report the error itself.
    return emulated::CriticalAction::Fail;
}

} // namespace platform::terminal
