#include "platform/emulated/dos_name_resolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>

#include "platform/emulated/dos_names.h"

namespace platform::emulated {

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory.empty())
        return name;
    if (directory.back() == '/')
        return directory + name;
    return directory + "/" + name;
}

std::string DirectoryOrCurrent(const std::string& directory) {
    return directory.empty() ? "." : directory;
}

namespace {
// Parts with few letters are found by asking for each spelling in byte order
// (capitals sort first) rather than reading the whole directory, which costs
// far more in a large one. Only a clear "no such entry" passes a spelling by;
// when none is there, or an answer is unclear, the directory is read.
constexpr int kMaxProbedLetters = 4;

std::optional<std::string> ProbeSpellings(const std::string& directory, const std::string& part) {
    std::array<size_t, kMaxProbedLetters> letters{};
    int count = 0;
    for (size_t i = 0; i < part.size(); ++i) {
        char c = part[i];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            if (count == kMaxProbedLetters)
                return std::nullopt;
            letters[static_cast<size_t>(count++)] = i;
        }
    }
    std::string spelling = part;
    for (unsigned lower = 0; lower < (1u << count); ++lower) {
        for (int j = 0; j < count; ++j) {
            char c = spelling[letters[static_cast<size_t>(j)]];
            bool small = (lower >> (count - 1 - j)) & 1u;
            char base = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
            spelling[letters[static_cast<size_t>(j)]] =
                small ? static_cast<char>(base - 'A' + 'a') : base;
        }
        if (spelling == part)
            continue; // asked for already
        struct stat st {};
        if (lstat(JoinPath(directory, spelling).c_str(), &st) == 0)
            return spelling;
        if (errno != ENOENT)
            return std::nullopt;
    }
    return std::nullopt;
}
} // namespace

std::optional<std::string> FindEntry(const std::string& directory, const std::string& part) {
    if (part == "." || part == "..")
        return part;
    struct stat st {};
    if (lstat(JoinPath(directory, part).c_str(), &st) == 0)
        return part;
    if (std::optional<std::string> spelling = ProbeSpellings(directory, part))
        return spelling;
    DIR* dir = opendir(DirectoryOrCurrent(directory).c_str());
    if (dir == nullptr)
        return std::nullopt;
    std::optional<std::string> best;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (SameIgnoringCase(name, part) && (!best || name < *best))
            best = name;
    }
    closedir(dir);
    return best;
}

std::optional<ResolvedName> ResolveDosName(std::string_view dosName,
                                           const std::string& relativeStart,
                                           const std::string& rootedStart, bool keepLast) {
    DosPath path = SplitDosName(dosName);
    ResolvedName r;
    r.directory = path.rooted ? rootedStart : relativeStart;
    for (const std::string& directory : path.directories) {
        std::optional<std::string> entry = FindEntry(r.directory, directory);
        struct stat st {};
        if (!entry || stat(JoinPath(r.directory, *entry).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return std::nullopt;
        r.directory = JoinPath(r.directory, *entry);
    }
    r.last = path.last;
    if (keepLast || r.last.empty() || HasWildcard(r.last))
        return r;
    // DOS reads "NAME." as NAME without an extension, as the wildcard match
    // of the existence test does; a host name that ends in the dot itself
    // is found too.
    std::optional<std::string> entry;
    if (r.last.size() > 1 && r.last.find('.') == r.last.size() - 1)
        entry = FindEntry(r.directory, r.last.substr(0, r.last.size() - 1));
    if (!entry)
        entry = FindEntry(r.directory, r.last);
    if (entry)
        r.last = *entry;
    return r;
}

} // namespace platform::emulated
