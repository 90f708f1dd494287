// The host file a DOS name stands for, as both emulated PCs find it in a
// host directory tree. Each part of the name is found case-insensitively: an
// entry of exactly that name wins, otherwise the first entry in byte order
// whose name matches when both are upper-cased.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::emulated {

// `directory` and `name` joined by one "/"; `name` alone when `directory`
// is "" (the current directory).
std::string JoinPath(const std::string& directory, const std::string& name);

// "." for "" (the current directory), otherwise `directory`.
std::string DirectoryOrCurrent(const std::string& directory);

// The entry of `directory` that a DOS name part names; "." and ".." name
// themselves.
std::optional<std::string> FindEntry(const std::string& directory, const std::string& part);

struct ResolvedName {
    std::string directory; // "" for the current directory
    std::string last;      // empty when the name ends with a separator
};

// The host directory of a DOS name's directories, each found as above
// from `relativeStart` (a relative name) or `rootedStart` (a name starting
// with a separator), and its last part, found too unless `keepLast` (a
// find-first pattern) or it holds a wildcard; kept as it stands when no
// entry matches. A last part that ends in its only dot names the entry
// without an extension, as on DOS. Empty when a directory cannot be found (DOS error 3).
std::optional<ResolvedName> ResolveDosName(std::string_view dosName,
                                           const std::string& relativeStart,
                                           const std::string& rootedStart, bool keepLast);

} // namespace platform::emulated
