// The Linux terminal the terminal PC runs on: its capabilities from
// terminfo, its modes (raw while the page is shown, the user's own modes
// while a command runs and at every end), its size, and the signals that
// concern it, delivered through a self-pipe so that one poll() waits for
// input and signals alike.
#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/tty/escapes.h"

namespace platform::terminal {

struct Capabilities {
    int colours = 0;         // terminfo "colors"; 0 or less when it has none
    bool mouse = false;      // terminfo knows a mouse and it is not the Linux console
    bool trueColour = false; // COLORTERM=truecolor or 24bit
    bool monochrome = false; // fewer than 8 colours, or NO_COLOR set to a non-empty value
    TerminalFamily family = TerminalFamily::Other; // by the name in TERM
    // F3 with modifiers comes as CSI 1 ; m R (terminfo's kf15 is CSI 1 ; 2 R).
    bool modifiedF3AsCsiR = false;
};

// What the environment tells about the terminal on standard input and
// output; an error line for standard error when the program cannot run on it.
struct Probe {
    std::optional<Capabilities> capabilities;
    std::string error;
};
Probe ProbeTerminal();

// Pure part of the probe, for the tests: the terminal type, what terminfo
// answered, the two colour variables, and the screen session the program
// runs in (STY), if any.
struct TerminfoAnswer {
    bool found = false; // the type is in the terminfo database
    bool addressesCursor = false;
    int colours = -1;
    bool knowsMouse = false; // "kmous"
    // "cup" places the cursor otherwise than the ANSI "ESC [ row ; column H"
    // that the page is drawn with (a VT52, say).
    bool nonAnsiCursor = false;
    bool modifiedF3AsCsiR = false; // "kf15" is CSI 1 ; 2 R
};
// What terminfo says about a terminal type.
TerminfoAnswer AskTerminfo(const char* term);
Probe Judge(const char* term, const TerminfoAnswer& answer, const char* noColor,
            const char* colorTerm, const char* screenSession = nullptr);

// The terminal on standard output opened anew, non-blocking, for the
// program's writes: a write never waits in the kernel, and the descriptor
// the program shares with the shell and the commands keeps its flags.
// Standard output itself where it cannot be (a signal then still cuts a
// waiting write short).
int OpenOutput();

struct Size {
    int rows = 25;
    int columns = 80;
};

enum Signal : uint32_t {
    kSignalResize = 1u << 0,    // SIGWINCH
    kSignalTerminate = 1u << 1, // SIGTERM, SIGHUP, SIGQUIT
    kSignalInterrupt = 1u << 2, // SIGINT from outside (ISIG is off)
    kSignalSuspend = 1u << 3,   // SIGTSTP from outside
    kSignalContinue = 1u << 4,  // SIGCONT
};

// The one owner of the terminal. Restore() puts the terminal back as it
// was found; the destructor, an atexit() handler and the crash-signal
// handlers all run that same restore.
class Terminal {
public:
    Terminal();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int InputFd() const { return 0; }
    int SignalFd() const;

    // Raw mode: no echo, no line editing, no signals from keys (Ctrl-C and
    // Ctrl-Z arrive as bytes), no output processing.
    void EnterRaw();
    // The modes the terminal had at start, for a command or for the end.
    void LeaveRaw();
    bool Raw() const;

    // All of `bytes`, looping on partial writes and EINTR, waiting while the
    // terminal takes nothing. A write that fails otherwise, but for the
    // terminal going away (EIO after a hang-up), ends the program: the
    // terminal cannot be drawn on (a descriptor open for reading only, say),
    // which one line on standard error says, with status 1.
    void Write(std::string_view bytes);
    Size CurrentSize() const;

    // The state of the terminal that Restore() undoes, noted as the
    // matching sequences are queued; its one record, which a signal handler
    // may read at any moment, so the terminal PC reads it back from here
    // rather than keeping a copy.
    void NoteMouseReporting(bool on);
    bool MouseReporting() const;
    // Where the cursor goes at an end the program did not arrange (a signal
    // or a crash): below the page once the page is shown.
    void NotePageShown(bool shown);
    bool PageShown() const;

    // The bits of the signals that arrived since the last call; drains the
    // self-pipe when a signal has written to it since.
    uint32_t TakeSignals();
    // For the time a command owns the terminal: ignores SIGINT (as a shell
    // does while a command runs; Ctrl-C reaches the command alone) and lets
    // SIGTSTP stop the program; SIGQUIT, SIGTERM and SIGHUP stay noted for the
    // end after the command. TakeBackSignals() puts the handlers back.
    void HandOverSignals();
    void TakeBackSignals();
    // Stops the program as SIGTSTP's default does; returns once continued.
    void StopSelf();
    // The last of SIGTERM, SIGHUP and SIGQUIT that arrived.
    int TerminatingSignal() const;
    // Whether a signal that ends the program (SIGTERM, SIGHUP, SIGQUIT,
    // SIGINT) has come and is not taken yet, or the end has begun.
    bool Ending() const;
    // Whether a signal that ends the program has come and is not taken yet.
    bool EndAsked() const;
    // The end begins: from now on a write waits for the terminal a moment at
    // most, and what the terminal does not take is dropped.
    void NoteEnding();
    // The terminal is as it was found, whatever the program did to it: the
    // restore has nothing to do.
    void NoteRestored();

    // Leaves the terminal as found (mouse reporting off, colours, cursor
    // shown, the saved modes), with the scrolling region reset and the cursor
    // below the page when the page was shown. Safe in a signal handler; does nothing the second
    // time until EnterRaw() again.
    static void Restore();

private:
    struct termios saved_ {};
};

} // namespace platform::terminal
