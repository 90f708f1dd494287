// A menu file as its writer sees it in an editor: its bytes, and its lines,
// each ended by an LF, a CR LF or a CR alone. The menu's lines are laid
// over them, so that a finding names the line the writer sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::terminal::check {

enum class LineEnd : uint8_t { None, Lf, CrLf, Cr };

struct FileLine {
    size_t start = 0;  // of its bytes in the file
    size_t length = 0; // without the line end
    LineEnd end = LineEnd::None;
};

class FileLines {
public:
    explicit FileLines(std::string bytes);

    const std::string& bytes() const { return bytes_; }
    const std::vector<FileLine>& lines() const { return lines_; }
    // The line (from 1) that holds the byte at `offset`.
    int LineAt(size_t offset) const;
    // The bytes before the first Ctrl-Z: what the menu reads of the file.
    size_t DataEnd() const { return dataEnd_; }

private:
    std::string bytes_;
    std::vector<FileLine> lines_;
    size_t dataEnd_ = 0;
};

// Where each of the menu's lines starts in the file, and the bytes it was
// read from: the menu's lines are the writer's, except where an LF alone
// or a CR after one ends no line for the menu, so that its line runs on
// over several of the writer's. A byte 0 is no character for either, and a
// CR, bytes 0, LF is one line end.
struct MenuLineSpan {
    int firstLine = 0; // the writer's, from 1
    int lastLine = 0;
    std::string_view bytes; // from the file, the line end left out
};
std::vector<MenuLineSpan> SpansOf(const FileLines& file, const std::vector<std::string>& menuLines);

} // namespace platform::terminal::check
