// Where a terminal type's compiled terminfo entry is looked up, in the order
// terminfo itself looks: $TERMINFO, $HOME/.terminfo, $TERMINFO_DIRS, then
// the system's directories; in each, the file named for the type in the
// subdirectory named for its first character. The first whole entry found
// is the type's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/terminfo/compiled_entry.h"

namespace platform::terminal {

// The variables that name the directories; null when unset (or when the
// program runs with privileges its user lacks, when they are not heeded).
struct TerminfoVariables {
    const char* terminfo = nullptr;
    const char* home = nullptr;
    const char* dirs = nullptr;
};

// The directories to look in, first first, each once.
std::vector<std::string> TerminfoDirectories(const TerminfoVariables& variables);

// Whether terminfo looks a type of that name up at all: a name that is not
// a file's name (empty, ".", "..", holding "/") or that holds the lists'
// separator ":", or longer than terminfo takes, names no entry.
bool LookedUpName(std::string_view term);

std::optional<CompiledEntry> FindCompiledEntry(std::string_view term,
                                               const TerminfoVariables& variables);

} // namespace platform::terminal
