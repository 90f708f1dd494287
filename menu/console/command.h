// The program's command line and the command interpreter.
#pragma once

#include <string_view>

#include "menu/console/text.h"

namespace menu {

// What the interpreter's command tail starts with, before the command line.
constexpr std::string_view kInterpreterSwitch = "/C ";
// The longest command line the interpreter's command tail has room for,
// after "/C ".
constexpr uint16_t kMaxCommandLength = 124;

// What followed the program's name on its command line, up to the carriage
// return: leading blanks (32 only) removed, a to z made capitals.
Text ArgumentText();
// Runs the interpreter named by COMSPEC (else "\COMMAND.COM") with "/C "
// and the text, and waits for it; its exit status is not looked at.
void RunCommand(const Text& text);

} // namespace menu
