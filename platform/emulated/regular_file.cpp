/*
 * Reads the type of a path or descriptor from the host with stat or fstat, and treats a failed
 * look as not regular.
 */
#include "platform/emulated/regular_file.h"

#include <sys/stat.h>

#include <cerrno>

namespace platform::emulated {

PathKind KindOf(const std::string& path) {
    struct stat st {};
    // stat follows links, where lstat would not.
    if (stat(path.c_str(), &st) != 0)
        return PathKind{errno, false};
    return PathKind{0, S_ISREG(st.st_mode)};
}

bool IsRegularFile(const std::string& path) {
    PathKind kind = KindOf(path);
    return kind.error == 0 && kind.regular;
}

bool IsRegularFile(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace platform::emulated
