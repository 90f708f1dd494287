#include "platform/terminal/terminfo/terminfo_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace platform::terminal {

namespace {
// The directories this system's terminfo was built to look in, and the one
// an empty item of a list stands for.
constexpr std::string_view kSystemDirectories = "/etc/terminfo:/lib/terminfo:/usr/share/terminfo";
constexpr std::string_view kSystemDirectory = "/etc/terminfo";
constexpr size_t kLongestName = 512;

// The whole file when it is a regular one, up to the most an entry may be.
std::optional<std::vector<unsigned char>> ReadEntryFile(const std::string& path) {
    // Not blocking: a FIFO or a device put in a directory must not stop the
    // program's start.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::vector<unsigned char>> bytes;
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        size_t want = std::min<size_t>(static_cast<size_t>(status.st_size), kEntryBytesRead);
        bytes.emplace(want);
        size_t got = 0;
        while (got < want) {
            ssize_t n = read(fd, bytes->data() + got, want - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        bytes->resize(got);
    }
    close(fd);
    return bytes;
}
} // namespace

std::vector<std::string> TerminfoDirectories(const TerminfoVariables& variables) {
    // The variables' values are joined into one list and split again, as
    // terminfo does: a ":" in any of them separates directories.
    std::string list;
    auto add = [&list](std::string_view value) {
        if (value.empty())
            return;
        if (!list.empty())
            list += ':';
        list += value;
    };
    if (variables.terminfo != nullptr)
        add(variables.terminfo);
    if (variables.home != nullptr)
        add(std::string(variables.home) + "/.terminfo");
    if (variables.dirs != nullptr)
        add(variables.dirs);
    add(kSystemDirectories);

    std::vector<std::string> directories;
    std::string_view rest = list;
    while (true) {
        size_t colon = rest.find(':');
        std::string_view item = rest.substr(0, colon);
        if (item.empty())
            item = kSystemDirectory;
        if (std::find(directories.begin(), directories.end(), item) == directories.end())
            directories.emplace_back(item);
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return directories;
}

bool LookedUpName(std::string_view term) {
    return !term.empty() && term != "." && term != ".." &&
           term.find_first_of("/:") == std::string_view::npos && term.size() <= kLongestName;
}

std::optional<CompiledEntry> FindCompiledEntry(std::string_view term,
                                               const TerminfoVariables& variables) {
    if (!LookedUpName(term))
        return std::nullopt;
    for (const std::string& directory : TerminfoDirectories(variables)) {
        std::string path = directory + '/' + term[0] + '/';
        path += term;
        if (path.size() >= PATH_MAX)
            continue; // terminfo does not try a path longer than a path may be
        if (std::optional<std::vector<unsigned char>> bytes = ReadEntryFile(path)) {
            if (std::optional<CompiledEntry> entry = CompiledEntry::Read(std::move(*bytes)))
                return entry;
        }
    }
    return std::nullopt;
}

} // namespace platform::terminal
