// terminfo, apart: its header defines macros with everyday names.
#include "platform/terminal/terminal.h"

#include <cstring>
#include <string>

#include "platform/terminal/escapes.h"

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
    int status = 0;
    if (setupterm(term, 1, &status) != 0)
        return answer;
    answer.found = true;
    const char* cup = tigetstr(const_cast<char*>("cup"));
    answer.addressesCursor = Present(cup);
    answer.nonAnsiCursor = answer.addressesCursor && !AnsiCursorAddress(cup);
    answer.colours = tigetnum(const_cast<char*>("colors"));
    answer.knowsMouse = Present(tigetstr(const_cast<char*>("kmous")));
    del_curterm(cur_term);
    return answer;
}

} // namespace platform::terminal
