// A menu file read by the menu program's own load, on a PC with no
// terminal: the lines as the menu has them (code page 437, after the host
// files' presentation and the line rules), the string store they took, and
// how the load ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/host/host_codeset.h"
#include "platform/terminal/host/presentation.h"

namespace platform::terminal::check {

enum class LoadEnd : uint8_t {
    Loads,            // the menu shows
    MissingFile,      // the missing-file message
    OddLines,         // the odd-line block
    OutOfStringSpace, // fatal error 14
    ReadFailure,      // a host file service failed: a fatal error
    HelpPages,        // the argument asks for the help pages
};

struct MenuReading {
    LoadEnd end = LoadEnd::Loads;
    std::string menuName;               // the name the menu looked for, in the host's text
    std::string hostPath;               // of the file it opened
    std::vector<std::string> lines;     // as the menu read them, in code page 437
    std::vector<uint32_t> chargedAfter; // the string store charged after each line
    // What each line would hand the interpreter as a command.
    std::vector<std::string> asCommands;
    uint32_t charged = 0; // after the whole load, the padding included
    // Out of string space after the file was read whole: in the padding.
    bool inPadding = false;
    int16_t fatalError = 0; // the run-time error of a ReadFailure
    Presentation presentation;
    TextEncoding encoding = TextEncoding::Ascii;
};

// Reads the menu file that `z7menu ARGUMENT` would read (the default one
// without an argument), exactly as that run would, running nothing.
MenuReading ReadAsMenu(const std::vector<std::string>& argument, const HostCodeset& codeset);

} // namespace platform::terminal::check
