// terminfo, apart: its header defines macros with everyday names.
#include "platform/terminal/terminal.h"

#include <term.h>

namespace platform::terminal {

namespace {
bool Present(const char* capability) {
    return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}
} // namespace

TerminfoAnswer AskTerminfo(const char* term) {
    TerminfoAnswer answer;
    int status = 0;
    if (setupterm(term, 1, &status) != 0)
        return answer;
    answer.found = true;
    answer.addressesCursor = Present(tigetstr(const_cast<char*>("cup")));
    answer.colours = tigetnum(const_cast<char*>("colors"));
    answer.knowsMouse = Present(tigetstr(const_cast<char*>("kmous")));
    del_curterm(cur_term);
    return answer;
}

} // namespace platform::terminal
