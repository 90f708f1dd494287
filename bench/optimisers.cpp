// What each plan of the terminal's renderer saves on a menu: the menu
// program runs on the simulated PC through a script of keys, every page it
// waits on is rendered by a renderer that tries all plans and by one each
// that leaves one plan out, and the bytes of each key's frames are summed.
//
//   z7optimisers [--monochrome] MENUFILE...   (bench/optimisers.sh runs it)
//
// Prints a table a menu, in the colour scheme or the monochrome one: keys,
// bytes with every plan, and for each plan the bytes without it and the
// share of those it saves; then the keys' bytes of all the menus.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "menu/program.h"
#include "platform/sim/sim_pc.h"
#include "platform/terminal/render/renderer.h"
#include "toolkit/dos/dos_error.h"
#include "toolkit/screen/toolkit_state.h"

namespace {

using platform::sim::SimPc;
using platform::terminal::Cell;
using platform::terminal::kColumns;
using platform::terminal::kRows;
using platform::terminal::Look;
using platform::terminal::Page;
using platform::terminal::Plans;
using platform::terminal::Position;
using platform::terminal::Renderer;

constexpr uint8_t kUp = 0x48, kDown = 0x50, kPageUp = 0x49, kPageDown = 0x51, kHome = 0x47,
                  kEnd = 0x4F;

// One page as the terminal PC presents it when the program waits: the
// pointer over it, and the terminal's cursor left hidden on the BIOS cursor.
struct Frame {
    Page page;
    std::optional<Position> pointer;
    platform::terminal::CursorPlace cursor;
};

// The simulated PC, keeping each page the program waits on.
class RecordingPc : public SimPc {
public:
    void Idle() override {
        Frame f;
        const uint8_t* memory = machine().VideoPage(machine().ActivePage());
        std::memcpy(f.page.data(), memory, sizeof f.page);
        uint8_t page = machine().ActivePage();
        f.cursor = {Position{machine().CursorRow(page) + 1, machine().CursorColumn(page) + 1},
                    false};
        const platform::emulated::MouseState& m = machine().Mouse();
        if (machine().MouseInstalled() && m.hideCounter == 0)
            f.pointer = Position{std::min(m.y / 8 + 1, kRows), std::min(m.x / 8 + 1, kColumns)};
        frames.push_back(f);
        SimPc::Idle();
    }
    std::vector<Frame> frames;
};

// A measured move: the keys, counted, after keys that bring the list to
// where it starts, not counted.
struct Move {
    const char* name;
    std::vector<uint8_t> setup;
    uint8_t key;
    int presses;
    bool pointerOnList = false; // wheel notches: Up and Down keys under the pointer
};

std::vector<Move> MovesFor(int entries) {
    int downs = std::min(entries - 1, 40);
    int pages = std::min((entries + 13) / 14, 10);
    return {
        {"Down", {kHome}, kDown, downs},
        {"Up", {kEnd}, kUp, downs},
        {"PgDn", {kHome}, kPageDown, pages},
        {"PgDn after a Down (the benchmark's)", {kHome, kDown}, kPageDown, 1},
        {"PgUp", {kEnd}, kPageUp, pages},
        {"End", {kHome}, kEnd, 1},
        {"Home", {kEnd}, kHome, 1},
        {"wheel down", {kHome}, kDown, std::min(downs, 20), true},
        {"wheel up", {kEnd}, kUp, std::min(downs, 20), true},
    };
}

std::optional<std::string> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int EntriesOf(const std::string& bytes) {
    int lines = 0;
    for (char c : bytes)
        lines += c == '\r';
    return lines / 2;
}

struct Variant {
    const char* name;
    Plans plans;
};

const Variant kVariants[] = {
    {"all", {}},
    {"scroll", {.scroll = false}},
    {"erase", {.erase = false}},
    {"reprint", {.reprint = false}},
};
constexpr size_t kVariantCount = std::size(kVariants);

// Bytes of each variant: the first frame, then each move.
using Row = std::array<long, kVariantCount>;

bool Measure(const char* path, const Look& look, std::vector<std::pair<std::string, Row>>& table,
             int& entries) {
    std::optional<std::string> bytes = ReadFile(path);
    if (!bytes) {
        std::fprintf(stderr, "z7optimisers: cannot read %s\n", path);
        return false;
    }
    entries = EntriesOf(*bytes);
    toolkit::ToolkitState = {};
    toolkit::ResetDosErrorState();
    menu::ResetProgramState();
    RecordingPc pc;
    pc.WriteFile("Z7MENU.CFG", *bytes);
    // The frame of each script action, and the move it counts for (-1: none).
    std::vector<int> moveOf = {-1}; // the first frame
    std::vector<Move> moves = MovesFor(entries);
    constexpr uint16_t kCentreX = 320, kCentreY = 96, kListX = 30 * 8, kListY = 12 * 8;
    for (size_t m = 0; m < moves.size(); ++m) {
        const Move& move = moves[m];
        for (uint8_t key : move.setup) {
            pc.ExtendedKey(key);
            moveOf.push_back(-1);
        }
        pc.Mouse(0, move.pointerOnList ? kListX : kCentreX, move.pointerOnList ? kListY : kCentreY);
        moveOf.push_back(-1);
        for (int n = 0; n < move.presses; ++n) {
            pc.ExtendedKey(move.key);
            moveOf.push_back(static_cast<int>(m));
        }
    }
    pc.Run([] { menu::RunProgram(); });
    if (pc.frames.size() < moveOf.size()) {
        std::fprintf(stderr, "z7optimisers: %s: the menu took %zu of %zu inputs\n", path,
                     pc.frames.size(), moveOf.size());
        return false;
    }

    table.assign(1 + moves.size(), {});
    table[0].first = "first screen";
    for (size_t m = 0; m < moves.size(); ++m)
        table[1 + m].first = std::string(moves[m].name) + " x " + std::to_string(moves[m].presses);
    std::array<bool, kColumns * kRows> touched;
    touched.fill(true);
    for (size_t v = 0; v < kVariantCount; ++v) {
        Renderer renderer(look, kVariants[v].plans);
        for (size_t f = 0; f < moveOf.size(); ++f) {
            std::string out = renderer.Frame(pc.frames[f].page, touched, pc.frames[f].pointer,
                                             pc.frames[f].cursor);
            int move = moveOf[f];
            if (f == 0)
                table[0].second[v] += static_cast<long>(out.size());
            else if (move >= 0)
                table[1 + static_cast<size_t>(move)].second[v] += static_cast<long>(out.size());
        }
    }
    return true;
}

void Heading() {
    std::printf("| keys | bytes |");
    for (size_t v = 1; v < kVariantCount; ++v)
        std::printf(" without %s |", kVariants[v].name);
    std::printf("\n|---|---:|");
    for (size_t v = 1; v < kVariantCount; ++v)
        std::printf("---:|");
    std::printf("\n");
}

void Totals(const char* name, const Row& keys) {
    std::printf("| **%s** | **%ld** |", name, keys[0]);
    for (size_t v = 1; v < kVariantCount; ++v) {
        long saved = keys[v] - keys[0];
        std::printf(" %ld (saves %.1f %%) |", keys[v],
                    keys[v] > 0 ? 100.0 * static_cast<double>(saved) / static_cast<double>(keys[v])
                                : 0.0);
    }
    std::printf("\n\n");
}

// The menu's table; the keys' bytes added to `all`.
void Print(const char* path, int entries, const std::vector<std::pair<std::string, Row>>& table,
           Row& all) {
    std::printf("%s (%d entries):\n\n", path, entries);
    Heading();
    Row keys{};
    for (size_t r = 0; r < table.size(); ++r) {
        const Row& row = table[r].second;
        if (r > 0)
            for (size_t v = 0; v < kVariantCount; ++v)
                keys[v] += row[v];
        std::printf("| %s | %ld |", table[r].first.c_str(), row[0]);
        for (size_t v = 1; v < kVariantCount; ++v)
            std::printf(" %ld |", row[v]);
        std::printf("\n");
    }
    Totals("the keys", keys);
    for (size_t v = 0; v < kVariantCount; ++v)
        all[v] += keys[v];
}

} // namespace

int main(int argc, char** argv) {
    Look look;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--monochrome") == 0) {
        look.monochromeText = true;
        first = 2;
    }
    if (argc <= first) {
        std::fprintf(stderr, "usage: z7optimisers [--monochrome] MENUFILE...\n");
        return 2;
    }
    int status = 0;
    Row all{};
    for (int a = first; a < argc; ++a) {
        std::vector<std::pair<std::string, Row>> table;
        int entries = 0;
        if (!Measure(argv[a], look, table, entries)) {
            status = 1;
            continue;
        }
        Print(argv[a], entries, table, all);
    }
    std::printf("All the menus:\n\n");
    Heading();
    Totals("the keys", all);
    return status;
}
