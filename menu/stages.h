// The stages of the program cycle, each in its own file.
#pragma once

#include "menu/console/text.h"

namespace menu {

// cycle.cpp: the cycle start, with its colours, mouse and argument handling.
void StartCycle();
// Quit: the pointer hidden, the screen cleared light grey on black, the end.
[[noreturn]] void Quit();

// menu_file.cpp: reads MenuFileName into Descriptions and Commands, or ends
// the program with the missing-file message or the odd-line block.
void LoadMenuFile();
// Told of each line the load reads, in the order of the file, those of
// entries past the 500th included, once the line has taken its room in the
// string store: for a caller that reports on the file rather than showing
// it. None is set at start.
using LineReadHook = void (*)(const Text& line, void* context);
void SetLineReadHook(LineReadHook hook, void* context);

// menu_screen.cpp: the menu screen, until an entry is picked into Choice
// (or Esc quits); then the picked entry's command.
void ShowMenu();
void LaunchCommand();

// help_pages.cpp: three pages, then Quit.
[[noreturn]] void ShowHelpPages();

} // namespace menu
