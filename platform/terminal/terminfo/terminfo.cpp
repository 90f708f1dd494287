// What a terminal's terminfo entry says, read by the program itself: the
// library's setupterm would also query the terminal and the user's ids and
// allocate all the entry's capabilities, for the four the program needs.
// Apart, for terminfo's header defines macros with everyday names.
#include "platform/terminal/tty/terminal.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/terminal/terminfo/terminfo_search.h"
#include "platform/terminal/tty/escapes.h"

#include <term.h>

namespace platform::terminal {

namespace {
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
    // As terminfo does, the variables are not heeded when the program was
    // started with privileges its user does not have.
    TerminfoVariables variables{.terminfo = secure_getenv("TERMINFO"),
                                .home = secure_getenv("HOME"),
                                .dirs = secure_getenv("TERMINFO_DIRS")};
    std::optional<CompiledEntry> entry = FindCompiledEntry(term, variables);
    // A generic type ("gn", such as "network") or a hard-copy one names no
    // terminal to drive: terminfo's own set-up refuses them, and so, as for
    // a type it lacks, does the program.
    if (!entry || entry->Flag(kGenericType) || entry->Flag(kHardCopy))
        return answer;
    answer.found = true;
    const char* cup = entry->String(kCursorAddress);
    answer.addressesCursor = cup != nullptr;
    answer.nonAnsiCursor = answer.addressesCursor && !AnsiCursorAddress(cup);
    answer.colours = entry->Number(kMaxColours);
    answer.knowsMouse = entry->String(kKeyMouse) != nullptr;
    return answer;
}

} // namespace platform::terminal
