// The load of the menu file: line pairs, a description then a command.
//
// At most 500 entries are kept. A file with more is still read to its end
// so that its lines are counted for the pairing check, and the menu screen
// says that only the first 500 entries are shown.
#include <algorithm>
#include <array>
#include <string_view>

#include "menu/console/console.h"
#include "menu/console/files.h"
#include "menu/example_entries.h"
#include "menu/program.h"
#include "menu/stages.h"
#include "menu/state.h"
#include "platform/pc.h"
#include "toolkit/dos/file_exists.h"
#include "toolkit/mouse/mouse.h"

namespace menu {

namespace {

constexpr auto kOddLineBlock = JoinLines(
    Lines("The Z7Menu config file requires that each menu entry needs two",
          "Lines of data.  The first line is the description and the second",
          "line is either the command or batch file that needs to be executed.", "",
          "The default .cfg file is Z7MENU.CFG.  An example set of entries would", "be:", ""),
    kExampleEntries, Lines("I hope this helps."));

// At the cursor, wherever the screen left it; the screen, the colours and
// the pointer stay as they are so that the message stays visible.
[[noreturn]] void ReportMissingFile() {
    WriteLine("");
    SoundBell();
    WriteText(MenuFileName);
    WriteLine(" could not be located for use as a configuration file.");
    WriteLine("");
    platform::Terminate(kExitMenuFileUnusable);
}

// The quit without its ClearScreen: the block stays on the screen.
[[noreturn]] void ReportOddLineCount() {
    ClearScreen();
    for (std::string_view line : kOddLineBlock)
        WriteLine(line);
    toolkit::MouseHide();
    SetColors(7, 0);
    platform::Terminate(kExitMenuFileUnusable);
}

// Every description as long as the longest one, and at least 65
// characters, so that each list row and the highlight bar have one width and
// a redraw rewrites whole rows: a shorter entry drawn where a longer one
// stood leaves none of it behind. Up to 65 the room kept after each
// description takes the blanks; beyond that the texts after it move up, the
// newest first, so the store holds only the blanks that are added.
void PadDescriptions() {
    uint16_t width = kDescriptionWidth;
    for (int16_t k = 1; k <= EntryCount; ++k)
        width = std::max(width, Descriptions[k].length);
    auto extraFor = [&](int16_t k) {
        return static_cast<uint32_t>(width -
                                     std::max<uint16_t>(Descriptions[k].length, kDescriptionWidth));
    };
    uint32_t shift = 0;
    for (int16_t k = 1; k <= EntryCount; ++k)
        shift += extraFor(k);
    ChargeStringSpace(shift);
    for (int16_t k = EntryCount; k >= 1; --k) {
        MoveUp(Commands[k], shift);
        shift -= extraFor(k);
        MoveUp(Descriptions[k], shift);
        PadWithBlanks(Descriptions[k], width);
    }
}

LineReadHook LineHook = nullptr;
void* LineHookContext = nullptr;

void TellLineRead(const Text& line) {
    if (LineHook != nullptr)
        LineHook(line, LineHookContext);
}

// LineCount is 16 bits; a file of more lines than it holds keeps counting
// in its top range so that the parity, all the check needs, stays right.
void CountLine() {
    if (LineCount >= 32766)
        LineCount = static_cast<int16_t>(LineCount - 2);
    ++LineCount;
}

} // namespace

void SetLineReadHook(LineReadHook hook, void* context) {
    LineHook = hook;
    LineHookContext = context;
}

void LoadMenuFile() {
    ResetStringStore();
    if (toolkit::FileExists(MenuFileName) == 0)
        ReportMissingFile();
    OpenInput(MenuFileName);
    while (!AtEnd()) {
        bool kept = EntryCount < kMaxEntries;
        Text description = ReadLine();
        CountLine();
        if (kept) {
            ++EntryCount;
            Descriptions[EntryCount] = description;
            // Room to pad it in place below, before the command follows it.
            KeepRoomAfter(description, kDescriptionWidth);
        }
        TellLineRead(description);
        if (AtEnd())
            break; // this entry has no command line
        Text command = ReadLine();
        CountLine();
        if (kept)
            Commands[EntryCount] = command;
        TellLineRead(command);
    }
    CloseInput();
    if (LineCount % 2 != 0)
        ReportOddLineCount();
    PadDescriptions();
}

} // namespace menu
