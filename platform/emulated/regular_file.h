// Whether a host file is a regular file, the only kind a PC reads: a
// symbolic link counts as what it points at; directories, FIFOs, sockets
// and devices never count. The one check of the simulated and the terminal
// PC, by path and by open descriptor.
#pragma once

#include <string>

namespace platform::emulated {

// What a path names: `error`, the errno of a path that cannot be looked at
// (0 when it can), or whether it is a regular file.
struct PathKind {
    int error = 0;
    bool regular = false;
};
PathKind KindOf(const std::string& path);

bool IsRegularFile(const std::string& path);
bool IsRegularFile(int fd);

} // namespace platform::emulated
