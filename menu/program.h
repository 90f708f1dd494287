// The menu program: the platform's main hands over to it.
#pragma once

#include <cstdint>

namespace menu {

// The program's exit statuses, its return code on DOS (for IF ERRORLEVEL).
// A normal end: Esc, Ctrl-C, the last help page.
constexpr uint8_t kExitNormal = 0;
// The menu file cannot be used: the missing-file message, the odd-line block.
constexpr uint8_t kExitMenuFileUnusable = 1;
// A fatal run-time error.
constexpr uint8_t kExitFatalError = 2;

// Runs the program cycle until one of its ends.
[[noreturn]] void RunProgram();

// Puts the program's state, its console and its string store back to
// their values at program start (between tests).
void ResetProgramState();

} // namespace menu
