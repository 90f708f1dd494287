// What the program finds in its PSP on the terminal PC: the command tail made
// of the command-line arguments, and the environment block.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/host/files.h"

namespace platform::terminal {

struct PcCommandLine {
    std::string tail;
    std::vector<ShortName> shortNames; // for the host files named in it
    std::vector<ShortName> hostPaths;  // the host paths in it, as the PC was given them
};

// The host file (its path) that a host path names, when it is a regular file.
using RegularFileCheck = std::function<std::optional<std::string>(const std::string&)>;

// The arguments joined by single blanks, after a blank as DOS puts one; only
// the arguments that start within the tail's 126 characters are looked at.
//
// Host paths: an argument with a "/" anywhere but first is a host path, and
// one that starts with "/" is when it holds a second "/" or names a regular
// file; a host path has its "/" given as "\", so the program takes it for a
// name. Any other "/" stays a switch (/x).
//
// On a UTF-8 host an argument whose characters all have a code page 437
// byte reaches the PC in code page 437.
//
// Short names: an argument that names a regular file the PC cannot name
// (more than 64 characters, a blank, or characters the PC lacks) is given
// as a short name of the terminal PC's own: a drive letter of its own (Z:,
// then Y: ...) and the file's name, or an 8.3 form of it (MYMENU~1.CFG)
// when the PC cannot take the name itself either.
PcCommandLine CommandLineForPc(const std::vector<std::string>& arguments,
                               const HostCodeset& codeset, const RegularFileCheck& regularFile);

// The host path of the regular file (following symbolic links) that a host
// path names, found as the program finds names: each part case-insensitively.
std::optional<std::string> RegularFileAt(const std::string& path);

// NAME=value strings for the environment block: COMSPEC first, then the
// others while they fit in `budget` bytes.
std::vector<std::string> DosEnvironment(char** environment, size_t budget = 4096);

} // namespace platform::terminal
