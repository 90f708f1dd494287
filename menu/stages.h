// The stages of the program cycle, each in its own file.
#pragma once

namespace menu {

// cycle.cpp: the cycle start, with its colours, mouse and argument handling.
void StartCycle();
// Quit: the pointer hidden, the screen cleared light grey on black, the end.
[[noreturn]] void Quit();

// menu_file.cpp: reads MenuFileName into Descriptions and Commands, or ends
// the program with the missing-file message or the odd-line block.
void LoadMenuFile();

// menu_screen.cpp: the menu screen, until an entry is picked into Choice
// (or Esc quits); then the picked entry's command.
void ShowMenu();
void LaunchCommand();

// help_pages.cpp: three pages, then Quit.
[[noreturn]] void ShowHelpPages();

} // namespace menu
