// DOS file names as both emulated PCs read them: a drive, directories
// separated by "\" (or "/"), a last part that may hold wildcards, letters
// matched without regard to case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::emulated {

struct DosPath {
    bool rooted = false;                  // starts at the root directory
    std::vector<std::string> directories; // empty parts (doubled separators) dropped
    std::string last;                     // empty when the name ends with a separator
};

// Splits a DOS name; a drive letter and its colon are dropped.
DosPath SplitDosName(std::string_view name);

bool SameIgnoringCase(std::string_view a, std::string_view b);
bool HasWildcard(std::string_view part);

// DOS wildcards, case-insensitively: '*' any run, '?' any one character,
// and "*.*" every name, with or without an extension.
bool WildcardMatch(std::string_view pattern, std::string_view name);

} // namespace platform::emulated
