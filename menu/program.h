// The menu program: the platform's main hands over to it.
#pragma once

namespace menu {

// Runs the program cycle until one of its ends; every end has exit status 0.
[[noreturn]] void RunProgram();

// Puts the program's state, its console and its string store back to
// their values at program start (between tests).
void ResetProgramState();

} // namespace menu
