#include "platform/terminal/screen/size_message.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace platform::terminal {

namespace {

// Within a size, the blanks that do not break: as a size is written out.
constexpr char kTie = '\x01';

std::string SizeText(int columns, int rows) {
    return std::to_string(columns) + kTie + "x" + kTie + std::to_string(rows);
}

// Appends the paragraph's lines, each at most `width` characters.
void Wrap(std::string_view paragraph, int width, std::vector<std::string>& lines) {
    std::string line;
    auto flush = [&] {
        for (char& c : line)
            if (c == kTie)
                c = ' ';
        lines.push_back(line);
        line.clear();
    };
    size_t at = 0;
    while (at < paragraph.size()) {
        size_t end = paragraph.find(' ', at);
        if (end == std::string_view::npos)
            end = paragraph.size();
        std::string_view word = paragraph.substr(at, end - at);
        at = end + 1;
        size_t room = static_cast<size_t>(width);
        if (!line.empty() && line.size() + 1 + word.size() > room)
            flush();
        if (!line.empty())
            line += ' ';
        while (word.size() > room - line.size()) {
            size_t part = room - line.size();
            line += word.substr(0, part);
            word.remove_prefix(part);
            flush();
        }
        line += word;
    }
    if (!line.empty())
        flush();
}

} // namespace

std::string SizeMessage(int rows, int columns, int neededRows) {
    const std::string paragraphs[] = {
        "Please make the terminal at least " + SizeText(80, neededRows) + " to show the menu.",
        "It is now " + SizeText(columns, rows) + ".",
    };
    int width = columns < 1 ? 1 : columns;
    std::vector<std::string> lines;
    for (const std::string& paragraph : paragraphs)
        Wrap(paragraph, width, lines);
    // How to leave is kept whole where the rows are too few for all: the
    // lines before it give way.
    std::vector<std::string> leave;
    Wrap("Ctrl-C leaves the menu.", width, leave);
    size_t room = static_cast<size_t>(rows < 0 ? 0 : rows);
    leave.resize(std::min(leave.size(), room));
    lines.resize(std::min(lines.size(), room - leave.size()));
    lines.insert(lines.end(), leave.begin(), leave.end());
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += lines[i];
    }
    return out;
}

} // namespace platform::terminal
