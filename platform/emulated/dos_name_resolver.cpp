#include "platform/emulated/dos_name_resolver.h"

#include <dirent.h>
#include <sys/stat.h>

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

std::optional<std::string> FindEntry(const std::string& directory, const std::string& part) {
    if (part == "." || part == "..")
        return part;
    struct stat st {};
    if (lstat(JoinPath(directory, part).c_str(), &st) == 0)
        return part;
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
