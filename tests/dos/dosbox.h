// Runs DOS programs in DOSBox, headless, and brings back what they left:
// the screens that the resident CAPTURE.COM saved each time the program
// waited for a key (and once more after it ended), its exit status and the
// files of its folder. DOSBox itself always exits 0, so every result comes
// back as a file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace z7dos {

// A key as INT 16h gives it: character, scan code.
struct Key {
    uint8_t character = 0;
    uint8_t scan = 0;
};

namespace keys {
constexpr Key kEsc{0x1B, 0x01};
constexpr Key kEnter{0x0D, 0x1C};
constexpr Key kSpace{' ', 0x39};
constexpr Key kDown{0x00, 0x50};
constexpr Key kUp{0x00, 0x48};
constexpr Key kEnd{0x00, 0x4F};
// No key: a break (INT 23h) at that wait.
constexpr Key kBreak{0xFF, 0xFF};
} // namespace keys

// One captured text page with the cursor.
struct Screen {
    std::array<uint8_t, 4000> cells{};       // character, attribute per cell
    uint8_t cursorColumn = 0, cursorRow = 0; // 0-based, as the BIOS keeps them
    uint8_t page = 0, mode = 0;

    // Pictures as the simulated PC draws them: 25 numbered rows of 80
    // glyphs, and the attributes as two hex digits per cell.
    std::string Text() const;
    std::string Attributes() const;
    std::string Cursor() const; // "cursor row R column C", counting from 1
    uint8_t CharAt(int row, int column) const { return cells[2 * ((row - 1) * 80 + column - 1)]; }
    uint8_t AttrAt(int row, int column) const {
        return cells[2 * ((row - 1) * 80 + column - 1) + 1];
    }
};

struct DosRun {
    std::string machine = "vgaonly"; // DOSBox's machine= setting
    std::string program = "Z7MENU.COM";
    std::string arguments;
    std::map<std::string, std::string> files; // placed in the program's folder
    std::vector<Key> keys;                    // stuffed one per wait
    std::vector<std::string> before;          // DOS commands before the program
    std::vector<std::string> after;           // DOS commands after it and its status
    bool clearFirst = true;                   // CLS after them, before the program
    bool capture = true;                      // CAPTURE.COM resident while the program runs
};

struct Outcome {
    bool finished = false; // DOSBox ended within the time limit
    // The program's exit status as the batch file saw it: "0", "1", "2",
    // "exhausted" (the keys ran out while it still waited) or "other".
    std::string status;
    std::vector<Screen> screens;
    std::map<std::string, std::string> files; // the folder's files after the run, but
                                              // programs and captures
    std::string log;                          // DOSBox's own output
};

// Runs in a fresh folder under the system's temporary directory; the
// folder is removed afterwards unless Z7_KEEP_DOS_RUNS is set.
Outcome RunInDosBox(const DosRun& run, int timeLimitSeconds = 60);

// Where the DOS programs were built: in the build tree, unless the
// environment's Z7_DOS_BUILD names another folder.
std::filesystem::path DosBuildFolder();

// Compares the screen with the expected picture `name` in tests/dos/expected/:
// name.txt holds the text and the cursor, name.attr (when colours matter)
// the attributes. With Z7_UPDATE_DOS_PICTURES set the screen is written
// there instead (name.attr only when `attributes`).
void ExpectScreen(const Screen& screen, const std::string& name, bool attributes);

} // namespace z7dos
