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

// DOS wildcards, as DOS's directory search takes them: the part before the
// dot and the extension are matched each on its own; "*" stands for the
// rest of its part (what follows it there is not looked at), "?" for any
// one character or for none at the end of a part, and a pattern without an
// extension matches only names without one; letters in either case. A host
// name with several dots has its extension after the last.
bool WildcardMatch(std::string_view pattern, std::string_view name);

} // namespace platform::emulated
