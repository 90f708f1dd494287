// What is wrong with a menu file, line by line: the rules that turn the
// menu's reading of the file into findings.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/check/file_lines.h"
#include "platform/terminal/check/menu_reading.h"

namespace platform::terminal::check {

enum class Severity : uint8_t {
    Warning, // the menu works, but not as the file may mean
    Error,   // the menu breaks, or runs the wrong command
    Unread,  // the file cannot be read
};

struct Finding {
    int line = 0; // the writer's, from 1; 0 for the file as a whole
    Severity severity = Severity::Warning;
    std::string text;
};

// The findings on a file the menu read, in the order of its lines. On a
// host whose text is UTF-8 when `hostUtf8`.
std::vector<Finding> FindingsOf(const FileLines& file, const MenuReading& reading, bool hostUtf8);

} // namespace platform::terminal::check
