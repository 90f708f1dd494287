// What the program finds in its PSP on the terminal PC: the command tail made
// of the command-line arguments, and the environment block.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::terminal {

// The arguments joined by single blanks, after a blank as DOS puts one. An
// argument that names an existing regular file by a host path has its "/"
// separators given as "\", so the program takes it for a name; any other
// text with a "/" stays a switch.
std::string CommandTail(const std::vector<std::string>& arguments,
                        const std::function<bool(const std::string&)>& namesFile);

// True for an existing regular file (following symbolic links).
bool NamesRegularFile(const std::string& path);

// NAME=value strings for the environment block: COMSPEC first, then the
// others while they fit in `budget` bytes.
std::vector<std::string> DosEnvironment(char** environment, size_t budget = 4096);

} // namespace platform::terminal
