#include "platform/emulated/dos_names.h"

#include <utility>

namespace platform::emulated {

namespace {
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
} // namespace

DosPath SplitDosName(std::string_view name) {
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        name.remove_prefix(2);
    DosPath path;
    path.rooted = !name.empty() && (name[0] == '\\' || name[0] == '/');
    std::string part;
    for (char c : name) {
        if (c == '\\' || c == '/') {
            if (!part.empty())
                path.directories.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    path.last = part;
    return path;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

bool HasWildcard(std::string_view part) {
    return part.find_first_of("*?") != std::string_view::npos;
}

namespace {
// One part of a name, the part before the dot or the extension.
bool PartMatches(std::string_view pattern, std::string_view part) {
    for (size_t i = 0;; ++i) {
        if (i == pattern.size())
            return i >= part.size();
        if (pattern[i] == '*')
            return true;
        if (pattern[i] == '?')
            continue; // any one character, or none after the end of the part
        if (i >= part.size() || Upper(pattern[i]) != Upper(part[i]))
            return false;
    }
}

// The part before the last dot and the part after it (empty without a dot).
std::pair<std::string_view, std::string_view> NameAndExtension(std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {name, {}};
    return {name.substr(0, dot), name.substr(dot + 1)};
}
} // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    auto [patternName, patternExtension] = NameAndExtension(pattern);
    auto [fileName, fileExtension] = NameAndExtension(name);
    return PartMatches(patternName, fileName) && PartMatches(patternExtension, fileExtension);
}

} // namespace platform::emulated
