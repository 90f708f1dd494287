// What a terminal's terminfo entry says, read with terminfo's own set-up.
// Apart, for terminfo's header defines macros with everyday names.
#include "platform/terminal/tty/terminal.h"

#include <cstring>
#include <string>

#include "platform/terminal/tty/escapes.h"

#include <curses.h>
#include <term.h>

namespace platform::terminal {

namespace {
bool Present(const char* capability) {
    return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

// Whether the cursor address sequence, worked out for one cell, is the one
// the page is drawn with; padding ("$<5>") is for the terminal's timing only.
bool AnsiCursorAddress(const char* cup) {
    const char* filled = tiparm(cup, 11, 33);
    if (filled == nullptr)
        return false;
    std::string bytes;
    for (const char* c = filled; *c != 0; ++c) {
        if (c[0] == '$' && c[1] == '<') {
            const char* close = std::strchr(c, '>');
            if (close != nullptr) {
                c = close;
                continue;
            }
        }
        bytes += *c;
    }
    return bytes == Csi(12, 34, kCursorPosition);
}
} // namespace

TerminfoAnswer AskTerminfo(const char* term) {
    TerminfoAnswer answer;
    // Only the entry's standard capabilities are asked for: its extended
    // ones (xterm-256color has some seventy) are then not built.
    use_extended_names(FALSE);
    // The status argument makes an unknown type, a hard-copy or generic one
    // (such as "network") and a missing database a return, not a message
    // and an exit. The descriptor is not standard output's, whose modes
    // and size would be read for nothing.
    int status = 0;
    if (setupterm(term, -1, &status) != OK) {
        // A hard-copy type is refused with its entry left set up.
        if (cur_term != nullptr)
            del_curterm(cur_term);
        return answer;
    }
    answer.found = true;
    const char* cup = tigetstr(const_cast<char*>("cup"));
    answer.addressesCursor = Present(cup);
    answer.nonAnsiCursor = answer.addressesCursor && !AnsiCursorAddress(cup);
    answer.colours = tigetnum(const_cast<char*>("colors"));
    answer.knowsMouse = Present(tigetstr(const_cast<char*>("kmous")));
    const char* shiftF3 = tigetstr(const_cast<char*>("kf15"));
    answer.modifiedF3AsCsiR = Present(shiftF3) && std::strcmp(shiftF3, "\x1b[1;2R") == 0;
    del_curterm(cur_term);
    return answer;
}

} // namespace platform::terminal
