// Arbitrary bytes as a menu file on the simulated PC, read with OpenInput,
// AtEnd, ReadLine and CloseInput as the load reads it. The lines must be those
// of a model of the line rules applied to the whole file at once (Ctrl-Z ends
// the data, bytes 0 are dropped, CR or CR LF ends a line, a LF alone belongs to
// the line and so does a CR right after it), whatever the 512-byte reads cut;
// and the only fatal error is 14 "Out of string space", when the file really is
// larger than the string store or a line longer than a text can be.
//
// Input: one flag byte, then the file. Flag 1: the file is the rest of the
// input repeated to more than the longest text (huge lines). Flag 2: two
// bytes (low first) give the room left in the string store, below 4 KiB, the
// rest charged before the read as if earlier texts held it, and the file
// is the rest of the input repeated to more than that room (files larger
// than the store, with its end anywhere across the 512-byte reads, at the
// cost of a few kilobytes rather than the whole store).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "menu/console/files.h"
#include "menu/console/text.h"
#include "menu/program.h"
#include "platform/emulated/page_geometry.h"
#include "platform/limits.h"
#include "platform/sim/sim_pc.h"
#include "toolkit/dos/dos_error.h"
#include "toolkit/screen/toolkit_state.h"

namespace {

constexpr uint32_t kRoomLimit = 4096;
// How far a repeated file goes past the limit it is to break: one read more.
constexpr size_t kPastLimit = 512;

struct ModelResult {
    std::string data;                    // the file up to a Ctrl-Z, bytes 0 dropped
    std::vector<std::string_view> lines; // into data
    uint64_t charged = 0; // bytes taken from the file, the line ends and bytes 0 included
};

// Not instrumented for coverage: the model's branches are not the system's.
__attribute__((no_sanitize("coverage"))) void ModelLines(const std::string& file,
                                                         ModelResult& result) {
    size_t end = file.find('\x1a');
    if (end == std::string::npos)
        end = file.size();
    result.lines.clear();
    result.charged = end;
    result.data.resize(end);
    char* kept = result.data.data();
    for (size_t i = 0; i < end; ++i) {
        if (file[i] != 0)
            *kept++ = file[i];
    }
    result.data.resize(static_cast<size_t>(kept - result.data.data()));
    const std::string& data = result.data;
    size_t i = 0;
    while (i < data.size()) {
        size_t start = i;
        size_t length = 0;
        bool afterLineFeed = false;
        while (i < data.size()) {
            char c = data[i++];
            if (c == '\r' && !afterLineFeed) {
                if (i < data.size() && data[i] == '\n')
                    ++i;
                break;
            }
            ++length;
            afterLineFeed = c == '\n';
        }
        result.lines.emplace_back(data.data() + start, length);
    }
}

// Whether a row of the text page shows `text`, which is ASCII: its glyphs
// are the character bytes themselves.
__attribute__((no_sanitize("coverage"))) bool PageShows(platform::sim::SimPc& pc,
                                                        std::string_view text) {
    using platform::emulated::kColumns;
    using platform::emulated::kRows;
    const uint8_t* page = pc.machine().VideoPage(0);
    for (int row = 0; row < kRows; ++row) {
        char cells[kColumns];
        for (int column = 0; column < kColumns; ++column)
            cells[column] = static_cast<char>(page[2 * (row * kColumns + column)]);
        if (std::string_view(cells, kColumns).find(text) != std::string_view::npos)
            return true;
    }
    return false;
}

[[noreturn]] void Fail(const char* what, size_t line) {
    std::fprintf(stderr, "menu file: %s (line %zu)\n", what, line + 1);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t flag = data[0];
    size_t skip = 1;
    uint32_t room = platform::kStringSpace;
    if (flag == 2) {
        if (size < 3)
            return 0;
        room = static_cast<uint32_t>(data[1] | data[2] << 8) % kRoomLimit;
        skip = 3;
    }
    // The file, the lines and the model live on from input to input, so
    // that their storage is reused.
    static std::string file;
    file.assign(reinterpret_cast<const char*>(data) + skip, size - skip);
    size_t repeatTo = flag == 1   ? menu::kMaxTextLength + kPastLimit
                      : flag == 2 ? room + kPastLimit
                                  : 0;
    if (!file.empty() && file.size() < repeatTo) {
        // Whole copies of the input to at least repeatTo bytes, doubled
        // rather than appended a copy at a time.
        size_t whole = (repeatTo + file.size() - 1) / file.size() * file.size();
        file.reserve(whole);
        while (file.size() < whole)
            file.append(file, 0, std::min(file.size(), whole - file.size()));
    }

    toolkit::ToolkitState = {};
    toolkit::ResetDosErrorState();
    menu::ResetProgramState();
    // One PC for every input: making one costs more than most inputs.
    static platform::sim::SimPc& pc = *new platform::sim::SimPc([] {
        platform::sim::SimConfig config;
        // The fatal error report then ends without waiting for a key.
        config.inputIsDevice = false;
        config.outputIsDevice = false;
        return config;
    }());
    pc.standardOutput.clear();
    std::memset(pc.machine().Memory() + 0xB8000, 0, 0x8000); // no report of an earlier input
    // A new file rather than the last one cut short: a file system may
    // write a file out when it is closed after being cut to nothing.
    std::filesystem::remove(pc.disk() / "MENU.CFG");
    pc.WriteFile("MENU.CFG", file);

    static std::vector<std::string_view> lines; // into the string store
    lines.clear();
    bool closed = false;
    platform::sim::RunResult run = pc.Run([&] {
        menu::ChargeStringSpace(platform::kStringSpace - room);
        menu::OpenInput(menu::TextOf("MENU.CFG"));
        while (!menu::AtEnd()) {
            menu::Text line = menu::ReadLine();
            lines.emplace_back(reinterpret_cast<const char*>(line.chars), line.length);
        }
        menu::CloseInput();
        closed = true;
    });

    if (!closed) // a fatal error left the file open
        pc.Run([] { menu::CloseInput(); });

    static ModelResult model;
    ModelLines(file, model);
    size_t longest = 0;
    for (std::string_view line : model.lines)
        longest = std::max(longest, line.size());
    bool tooLarge = model.charged > room || longest > menu::kMaxTextLength;

    if (lines.size() > model.lines.size())
        Fail("more lines than the file has", model.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != model.lines[i])
            Fail("a line differs from the line rules", i);
    }
    if (closed) {
        if (run.ended)
            Fail("the program ended after the file was closed", lines.size());
        if (lines.size() != model.lines.size())
            Fail("fewer lines than the file has", lines.size());
        if (model.charged > room)
            Fail("a file larger than the room in the string store was read whole", lines.size());
        return 0;
    }
    if (!run.ended)
        Fail("reading stopped without an end of the program", lines.size());
    if (!tooLarge)
        Fail("a fatal error for a file that fits the string store", lines.size());
    constexpr std::string_view kMessage = "Out of string space";
    if (pc.standardOutput.find(kMessage) == std::string::npos && !PageShows(pc, kMessage))
        Fail("the fatal error is not 14 \"Out of string space\"", lines.size());
    return 0;
}
