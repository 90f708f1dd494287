// The screen: what the terminal shows of the PC. Until the program first
// clears its text area, console output is plain text at the terminal's
// cursor. From then on the terminal shows the text page at its top left,
// brought up to date by Present() (when the program waits for input and
// before a command runs) with only what changed; or, on a terminal too small
// for the page, a message that says so, and then no key or mouse input goes
// to the program. The screen also turns the terminal's mouse reporting on
// while the program shows the pointer, and off otherwise.
//
// It reads the machine's video pages, cursor and mouse pointer, and clears
// the machine's record of the cells stored once it has taken them; it
// writes nothing else of the machine's. Its bytes go out through
// `outgoing`, and the terminal keeps the record of whether the page and
// mouse reporting are on (what its restore undoes).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/emulated/machine.h"
#include "platform/emulated/page_geometry.h"
#include "platform/registers.h"
#include "platform/terminal/render/renderer.h"
#include "platform/terminal/screen/stream.h"
#include "platform/terminal/tty/outgoing.h"
#include "platform/terminal/tty/terminal.h"

namespace platform::terminal {

using emulated::kCells;
using emulated::kTextRows;

class Screen {
public:
    static constexpr uint8_t kBlankAttribute = 0x07;

    // `mouseReportsEnded` is called each time mouse reporting goes off: what
    // the terminal reported of the mouse until then is void.
    Screen(Terminal& terminal, Outgoing& outgoing, emulated::Machine& machine, Look look,
           bool terminalMouse, std::function<void()> mouseReportsEnded);

    // An INT 10h call has been carried out.
    void VideoServiceDone(const Registers& in);
    void Bell();
    // Shows what the program has drawn: the page (or the message that the
    // terminal is too small) or the console's plain text, with the cursor
    // shown at `cursor`, or else (on the page) hidden at the console's
    // cursor; and sends it.
    void Present(std::optional<Position> cursor);
    // The terminal's size looked at again: the page or the message shown
    // anew as it now needs, the page repainted on a change when
    // `repaintOnChange`.
    void CheckSize(bool repaintOnChange);
    // The terminal cleared and the page sent whole at the next Present().
    void RepaintWhole();
    void SetMouseReporting(bool on);
    // A command has had the terminal: what it shows is the command's now.
    // Every cell the program stores from here on is sent, the others keep
    // the command's output.
    void CommandShowed();

    bool PageShown() const { return terminal_.PageShown(); }
    bool TooSmall() const { return tooSmall_; }
    bool MouseReporting() const { return terminal_.MouseReporting(); }
    bool PointerShown() const;
    Size TerminalSize() const { return size_; }
    // The console's cursor, 1-based.
    Position ConsoleCursor() const;

private:
    void EnterPageMode();
    // The rows of the page the terminal must show: 24, or 25 when row 25
    // holds anything.
    int RowsNeeded() const;
    std::string EraseOutsidePage() const;

    Terminal& terminal_;
    Outgoing& out_;
    emulated::Machine& machine_;
    bool terminalMouse_;
    std::function<void()> mouseReportsEnded_;
    Renderer renderer_;
    StreamOutput stream_;

    Size size_;
    bool tooSmall_ = false;
    int rowsNeeded_ = kTextRows;        // as the message that the terminal is too small says
    bool eraseOutside_ = false;         // before the next frame
    bool outsideUnknown_ = false;       // a command may have written outside the page
    std::array<bool, kCells> stored_{}; // cells the program has stored since the page showed
    std::array<bool, kCells> forced_{}; // cells to send at the next frame whatever is known
};

} // namespace platform::terminal
