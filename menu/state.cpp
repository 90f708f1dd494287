/*
 * Gives the menu's shared variables their storage and starting values; the reset assigns each of
 * those values again by hand, so a variable added or a starting value changed here needs the same
 * change there.
 */
#include "menu/state.h"

#include "menu/console/console.h"
#include "menu/console/files.h"
#include "menu/program.h"

namespace menu {

std::array<Text, kMaxEntries + 1> Descriptions;
std::array<Text, kMaxEntries + 1> Commands;
int16_t EntryCount = 0;
int16_t LineCount = 0;
int16_t DisplayCode = 0;
int16_t ListBackground = 0;
int16_t Background = 0;
int16_t TextColor = 0;
int16_t HighlightColor = 0;
int16_t MouseFound = 0;
Text HintText;
Text MenuFileName;
int16_t Choice = 0;
// Starts at 1 because entries count from 1, element 0 being unused.
int16_t WindowTop = 1;

void ResetProgramState() {
    Descriptions = {};
    Commands = {};
    EntryCount = 0;
    LineCount = 0;
    DisplayCode = 0;
    ListBackground = 0;
    Background = 0;
    TextColor = 0;
    HighlightColor = 0;
    MouseFound = 0;
    HintText = {};
    MenuFileName = {};
    Choice = 0;
    WindowTop = 1;
    ResetConsole();
    ResetInput();
    ResetStringStore();
}

} // namespace menu
