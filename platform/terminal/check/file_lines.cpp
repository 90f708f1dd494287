#include "platform/terminal/check/file_lines.h"

#include <algorithm>
#include <utility>

namespace platform::terminal::check {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1a';

// The offset of the LF that a CR at `at` pairs with, bytes 0 between them
// passed over; npos when it ends a line alone.
size_t PairedLf(std::string_view bytes, size_t at) {
    size_t next = at + 1;
    while (next < bytes.size() && bytes[next] == 0)
        ++next;
    return next < bytes.size() && bytes[next] == kLf ? next : std::string_view::npos;
}

// The writer's line ends in a menu line's own bytes (which hold no line end
// of the menu's).
int LineEndsIn(std::string_view text) {
    int ends = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kLf) {
            ++ends;
        } else if (text[i] == kCr) {
            ++ends;
            size_t lf = PairedLf(text, i);
            if (lf != std::string_view::npos)
                i = lf;
        }
    }
    return ends;
}

} // namespace

FileLines::FileLines(std::string bytes) : bytes_(std::move(bytes)) {
    dataEnd_ = std::min(bytes_.find(kCtrlZ), bytes_.size());
    size_t start = 0;
    for (size_t i = 0; i < bytes_.size(); ++i) {
        if (bytes_[i] != kCr && bytes_[i] != kLf)
            continue;
        FileLine line{start, i - start, LineEnd::Lf};
        if (bytes_[i] == kCr) {
            size_t lf = PairedLf(bytes_, i);
            line.end = lf == std::string::npos ? LineEnd::Cr : LineEnd::CrLf;
            if (lf != std::string::npos)
                i = lf;
        }
        lines_.push_back(line);
        start = i + 1;
    }
    if (start < bytes_.size() || lines_.empty())
        lines_.push_back({start, bytes_.size() - start, LineEnd::None});
}

int FileLines::LineAt(size_t offset) const {
    auto after = std::upper_bound(lines_.begin(), lines_.end(), offset,
                                  [](size_t o, const FileLine& line) { return o < line.start; });
    return static_cast<int>(after - lines_.begin());
}

std::vector<MenuLineSpan> SpansOf(const FileLines& file,
                                  const std::vector<std::string>& menuLines) {
    std::vector<MenuLineSpan> spans;
    const std::vector<FileLine>& lines = file.lines();
    size_t next = 0; // the writer's line the next menu line starts on, from 0
    for (const std::string& menuLine : menuLines) {
        size_t first = std::min(next, lines.size() - 1);
        size_t last = first + static_cast<size_t>(LineEndsIn(menuLine));
        size_t start = lines[first].start;
        size_t end = file.DataEnd();
        // A line that ends where the data does holds its last line end.
        if (last < lines.size())
            end = std::min(lines[last].start + lines[last].length, end);
        last = std::min(last, lines.size() - 1);
        spans.push_back(
            {static_cast<int>(first + 1), static_cast<int>(last + 1),
             std::string_view(file.bytes()).substr(start, std::max(end, start) - start)});
        next = last + 1;
    }
    return spans;
}

} // namespace platform::terminal::check
