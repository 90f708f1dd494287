// Program start, the cycle, the cycle start and the quit.
#include <string_view>

#include "menu/console/command.h"
#include "menu/console/console.h"
#include "menu/program.h"
#include "menu/stages.h"
#include "menu/state.h"
#include "platform/pc.h"
#include "platform/services.h"
#include "toolkit/mouse/mouse.h"
#include "toolkit/screen/display.h"

namespace menu {

namespace {

constexpr std::string_view kDefaultMenuFile = "Z7MENU.CFG";
// Both hints are 39 characters, so the prompt line has one length.
constexpr std::string_view kMouseHint = "                          Mouse enabled";
constexpr std::string_view kKeyboardHint = "Use the arrow keys and ENTER to select.";

bool IsColourDisplay(int16_t code) {
    return code == 3 || code == 5 || code == 7 || code > 9;
}

void SetUpMouse() {
    toolkit::MouseReset(MouseFound);
    if (MouseFound == 0) {
        HintText = TextOf(kKeyboardHint);
        return;
    }
    int16_t mickeysPer8Pixels = 20;
    toolkit::MouseSetSpeed(mickeysPer8Pixels);
    int16_t top = 6;
    int16_t left = 8;
    int16_t bottom = 21;
    int16_t right = 75;
    toolkit::MouseSetWindow(top, left, bottom, right);
    toolkit::MouseShow();
    HintText = TextOf(kMouseHint);
}

// "?" anywhere asks for help; "/" anywhere, or nothing, means the default
// file. A text with a blank but no "/" (a name followed by a blank or by a
// further word) means the name before the first blank.
void HandleArguments() {
    Text argument = ArgumentText();
    if (Position(argument, "?") > 0)
        ShowHelpPages();
    if (argument.length == 0 || Position(argument, "/") > 0) {
        MenuFileName = TextOf(kDefaultMenuFile);
        return;
    }
    int16_t blank = Position(argument, " ");
    MenuFileName = blank == 0 ? argument : Left(argument, static_cast<uint16_t>(blank - 1));
}

// A break (Ctrl-Break, the terminal's Ctrl-C) ends the program wherever it
// is as Esc on the menu does; the PC calls the handler in the INT 23h vector.
void SetBreakHandler() {
    platform::FarAddress ours = platform::BreakHandlerAddress(&Quit);
    platform::Registers r;
    r.ax = platform::Word(platform::dos::kSetVector, platform::kBreakVector);
    r.ds = ours.segment;
    r.dx = ours.offset;
    platform::Interrupt(platform::kDos, r);
}

} // namespace

void StartCycle() {
    DisplayCode = toolkit::DetectDisplay();
    bool colour = IsColourDisplay(DisplayCode);
    ListBackground = 0;
    Background = colour ? 9 : 0;
    TextColor = 7;
    HighlightColor = colour ? 12 : 15;
    SetColors(TextColor, Background);
    SetUpMouse();
    HandleArguments();
    EntryCount = 0;
    LineCount = 0;
}

void Quit() {
    toolkit::MouseHide();
    SetColors(7, 0);
    ClearScreen();
    platform::Terminate(kExitNormal);
}

void RunProgram() {
    // The screen is not cleared: until the menu is drawn, output goes below
    // whatever the screen held.
    StartConsole();
    SetBreakHandler();
    Descriptions = {};
    Commands = {};
    Choice = 0;
    WindowTop = 1;
    for (;;) {
        StartCycle();
        LoadMenuFile();
        ShowMenu();
        LaunchCommand();
    }
}

} // namespace menu
