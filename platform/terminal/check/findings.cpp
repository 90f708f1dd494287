/*
 * Turns a menu file and the menu's reading of it into warnings and errors on the writer's own
 * lines. FindingsOf runs a Rules object once: it looks at how the load ended, and may stop there,
 * then decides how far the lines pair up as description and command, and only then applies the
 * other rules. Each rule adds to one shared list, sorted by line at the end. The menu's lines
 * count from 0, with descriptions at even indexes; spans translate them to the writer's lines,
 * which count from 1.
 */
#include "platform/terminal/check/findings.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "menu/console/command.h"
#include "menu/console/console.h"
#include "menu/console/fatal_error.h"
#include "menu/state.h"
#include "platform/dos/string_space.h"
#include "platform/emulated/cp437.h"
#include "platform/limits.h"
#include "platform/services.h"
#include "platform/terminal/check/shown_text.h"
#include "platform/terminal/host/presentation.h"

namespace platform::terminal::check {

namespace {

// The menu screen: where the list starts, where the panel's frame has its
// right side.
constexpr size_t kListColumn = menu::kListColumn;
constexpr size_t kFrameRight = menu::kPanelRight;
constexpr size_t kScreenColumns = menu::kConsoleColumns;
// The most a row of the list shows of a description: to the screen's edge.
constexpr size_t kShownWidth = kScreenColumns - kListColumn + 1;
// The DOS program's interpreter tail holds the switch and the command in a
// program segment prefix's 126 characters.
constexpr size_t kDosLongestCommand = dos::kPspTailLength - menu::kInterpreterSwitch.size();
constexpr size_t kQuoted = 40;    // characters of a line quoted in a finding
constexpr size_t kCutQuoted = 10; // the last characters shown of a line cut

// Commas go in from the right, so the places still to come do not move: "1234567" becomes
// "1234,567" at 4, then "1,234,567" at 1, and the loop ends with one digit left.
std::string Number(uint64_t n) {
    std::string digits = std::to_string(n);
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

bool IsBlank(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
}

// Cuts by character, not by byte, and before the glyphs become UTF-8, so no sequence is split. A
// line of 40 characters is quoted whole; a 41st turns into "...".
std::string Quote(std::string_view pcLine) {
    std::string text;
    size_t n = 0;
    for (const Unit& u : GlyphsOf(pcLine)) {
        if (n++ == kQuoted) {
            text += "...";
            break;
        }
        text += emulated::Utf8(u.code);
    }
    return '"' + text + '"';
}

// A line end of the writer's that the menu's line holds: what the finding
// on the lines it runs together says.
bool IsLineEndStretch(const Difference& d) {
    // all_of holds for an empty range, so a stretch with nothing written has to be ruled out
    // first.
    return !d.written.empty() && std::all_of(d.written.begin(), d.written.end(), [](const Unit& u) {
        return !u.byte && (u.code == '\r' || u.code == '\n');
    });
}

// CR and LF pass this test as well, so a caller that treats line ends apart has to ask
// IsLineEndStretch first.
bool IsControlStretch(const Difference& d) {
    return !d.written.empty() && std::all_of(d.written.begin(), d.written.end(), [](const Unit& u) {
        return !u.byte && (u.code < 0x20 || u.code == 0x7F);
    });
}

std::string ShowsAs(const Difference& d) {
    std::string text = Describe(d.written) + " at column " + std::to_string(d.column);
    return text + (d.shown.empty() ? " is dropped" : " shows as " + Describe(d.shown));
}

// "1 line", "2 lines".
std::string Count(size_t n, std::string_view what) {
    return Number(n) + " " + std::string(what) + (n == 1 ? "" : "s");
}

// The written units of the stretches after the first.
size_t UnitsAfterFirst(const std::vector<Difference>& stretches) {
    // The first stretch is spelt out by ShowsAs, so only later ones are counted: stretches of 3, 2
    // and 1 units give 3.
    size_t units = 0;
    for (size_t i = 1; i < stretches.size(); ++i)
        units += stretches[i].written.size();
    return units;
}

std::string AndMore(size_t more, std::string_view what) {
    if (more == 0)
        return "";
    return " (and " + Count(more, std::string("more ") + std::string(what)) + ")";
}

// Good for one Run, which moves the findings out. It keeps references to the file and the reading,
// and its spans view the file's bytes, so both must outlive it.
class Rules {
public:
    Rules(const FileLines& file, const MenuReading& reading, bool hostUtf8)
        : file_(file), reading_(reading), lines_(reading.lines), hostUtf8_(hostUtf8),
          spans_(SpansOf(file, reading.lines)) {}

    std::vector<Finding> Run() {
        if (!Ends())
            return std::move(found_);
        // Pairs goes before Entries because it sets pairedUpTo_, which is 0 until then and would
        // silence the findings on single descriptions and commands.
        Pairs();
        Entries();
        StringStore();
        LineEnds();
        DataEnd();
        Characters();
        Comments();
        // The stable sort keeps findings on the same line in the order in which the rules above
        // added them.
        std::stable_sort(found_.begin(), found_.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        return std::move(found_);
    }

private:
    void Add(int line, Severity severity, std::string text) {
        found_.push_back({line, severity, std::move(text)});
    }
    void AddAt(size_t index, Severity severity, std::string text) {
        Add(LineOf(index), severity, std::move(text));
    }
    // The writer's line on which the menu's line `index` starts; past the
    // last line read, the one after it.
    int LineOf(size_t index) const {
        if (index < spans_.size())
            return spans_[index].firstLine;
        int next = spans_.empty() ? 1 : spans_.back().lastLine + 1;
        return std::min(next, static_cast<int>(file_.lines().size()));
    }
    std::vector<Unit> Written(size_t index) const {
        std::vector<Unit> units = UnitsOf(spans_[index].bytes);
        // When the menu's text came without the byte order mark, the mark is taken off here too;
        // left in, it would be compared with text that lacks it.
        if (index == 0 && reading_.presentation.withoutMark && !units.empty() &&
            units.front() == Unit{0xFEFF, false})
            units.erase(units.begin());
        return units;
    }
    // Rounded up, so a last description without a command counts as an entry: 5 lines make 3.
    size_t Entries(size_t lines) const { return (lines + 1) / 2; }
    // Whether the menu's line `index` is one the entry findings speak of.
    bool Paired(size_t index) const { return index < pairedUpTo_ && index < 2 * kShown; }

    // How the load ended, when not with the lines read; false when nothing
    // more can be said.
    bool Ends() {
        // The three ends handled here stop the checks. The string store running out is not among
        // them, because the lines read before it can still be judged.
        switch (reading_.end) {
        case LoadEnd::MissingFile:
            Add(0, Severity::Error,
                "the menu does not find it: it says \"" + reading_.menuName +
                    " could not be located for use as a configuration file.\"");
            return false;
        case LoadEnd::HelpPages:
            Add(0, Severity::Error,
                "its name holds a \"?\", so the menu shows its help pages rather than this file");
            return false;
        case LoadEnd::ReadFailure:
            Add(0, Severity::Unread,
                "cannot be read: the menu ends with \"" +
                    std::string(menu::ErrorMessage(reading_.fatalError)) + "\"");
            return false;
        default:
            return true;
        }
    }

    // Lines that do not pair up: an odd count, or an entry that shows as
    // an empty row but runs a command (the pairs after an empty line out of
    // step).
    void Pairs() {
        // When the load stopped part way, the count of lines read says nothing about the file's,
        // so neither parity nor order is judged and the lines read are all taken as paired.
        bool whole = reading_.end == LoadEnd::Loads || reading_.end == LoadEnd::OddLines ||
                     reading_.inPadding;
        if (!whole) {
            pairedUpTo_ = lines_.size();
            return;
        }
        bool odd = lines_.size() % 2 != 0;
        for (size_t d = 0; d + 1 < lines_.size(); d += 2) {
            if (!IsBlank(lines_[d]) || IsBlank(lines_[d + 1]))
                continue;
            // Goes back over the run of blank lines that ends at d, since the slip began there
            // rather than at the entry where it shows.
            size_t start = d;
            while (start > 0 && IsBlank(lines_[start - 1]))
                --start;
            // Within the run the first wholly empty line is preferred to one of spaces. With
            // spaces at index 2, empty lines at 3 and 4 and a command at 5, d is 4, start 2 and at
            // 3, so the finding goes to index 3.
            size_t at = start;
            while (at < d && !lines_[at].empty())
                ++at;
            std::string entry =
                "entry " + std::to_string(d / 2 + 1) + " shows as an empty row and runs line " +
                std::to_string(LineOf(d + 1)) + ", " + Quote(lines_[d + 1]) + ", as its command";
            std::string cause =
                at < d                  ? "empty line puts the pairs out of step: " + entry
                : lines_[d].empty()     ? "empty line where a description should be: " + entry
                : at == d && start == d ? "blank description with a command: " + entry
                                        : "blank lines put the pairs out of step: " + entry;
            size_t where = at < d || lines_[d].empty() ? at : start;
            // In an odd file the first such entry serves to explain the odd count, so one finding
            // covers both and the search ends; in an even file each such entry gets its own.
            if (odd) {
                OddCount(where, cause);
                return;
            }
            AddAt(where, Severity::Error, cause);
        }
        if (!odd) {
            pairedUpTo_ = lines_.size();
            return;
        }
        // No entry was out of step, so the surplus line is taken to be the last one; its index is
        // even, which makes it a description.
        size_t last = lines_.size() - 1;
        if (lines_[last].empty())
            OddCount(last, "empty line at the end");
        else if (file_.DataEnd() < file_.bytes().size())
            OddCount(last, "description with no command: the data ends at the Ctrl-Z after it");
        else
            OddCount(last, "description with no command after it");
    }
    void OddCount(size_t where, const std::string& cause) {
        AddAt(where, Severity::Error,
              cause + "; the file has " + Number(lines_.size()) +
                  " lines, an odd number, so the menu shows the odd-line block instead");
        // The findings on single entries stop short of this line, since from here on descriptions
        // and commands can no longer be told apart.
        pairedUpTo_ = where;
    }

    // The entries the menu shows: their descriptions' width, their commands'
    // length; and the entries it does not show.
    void Entries() {
        if (reading_.end == LoadEnd::Loads && lines_.empty())
            Add(1, Severity::Warning, "no entries: the menu shows an empty list");
        // With more than 2 * kShown paired lines, index 2 * kShown is the first description not
        // shown. For kShown + 3 entries the text names this one and the 2 after it.
        if (pairedUpTo_ > 2 * kShown && reading_.end != LoadEnd::OutOfStringSpace) {
            size_t entries = Entries(lines_.size());
            AddAt(2 * kShown, Severity::Error,
                  "entry " + Number(kShown + 1) + " of " + Number(entries) +
                      ": the menu shows only its first " + Number(kShown) +
                      " entries; this one and the " + Number(entries - kShown - 1) +
                      " after it are not shown");
        }
        for (size_t d = 0; d < lines_.size(); d += 2) {
            if (Paired(d))
                Description(d);
            if (d + 1 < lines_.size() && Paired(d + 1))
                Command(d + 1);
        }
    }
    // Gives at most one finding, the widest case first. reach is the column of the last character:
    // a list starting at column 5 would put the end of 30 characters at 5 + 30 - 1 = 34.
    void Description(size_t d) {
        size_t width = lines_[d].size();
        size_t reach = kListColumn + width - 1;
        std::string what = "description of " + Number(width) + " characters";
        if (width > kShownWidth)
            AddAt(d, Severity::Warning,
                  what + ", over " + std::to_string(kShownWidth) +
                      ": it is cut at the screen's edge, which shows its first " +
                      std::to_string(kShownWidth) + ", to " +
                      Quote(lines_[d].substr(kShownWidth - kCutQuoted, kCutQuoted)));
        else if (reach >= kFrameRight)
            AddAt(d, Severity::Warning,
                  what + ", over " + std::to_string(menu::kDescriptionWidth) +
                      ": it reaches column " + std::to_string(reach) +
                      " and covers the frame's right side");
        else if (width > static_cast<size_t>(menu::kDescriptionWidth))
            AddAt(d, Severity::Warning,
                  what + ", over " + std::to_string(menu::kDescriptionWidth) +
                      ": every row of the list and the highlight bar widen to " +
                      std::to_string(width) + " columns, past the list's right edge (column " +
                      std::to_string(kListColumn + menu::kDescriptionWidth - 1) + ")");
    }
    void Command(size_t c) {
        const std::string& command = lines_[c];
        if (IsBlank(command))
            return; // runs nothing, whatever its length
        std::string entry = "entry " + std::to_string(c / 2 + 1);
        // This PC's limit is tested first, so a command over both limits gets the error and not
        // the DOS warning as well.
        if (command.size() > menu::kMaxCommandLength)
            AddAt(c, Severity::Error,
                  "command of " + Number(command.size()) + " characters, over " +
                      std::to_string(menu::kMaxCommandLength) + ": picking " + entry +
                      " ends the program with \"" +
                      std::string(menu::ErrorMessage(menu::error::kIllegalFunctionCall)) + "\"");
        else if (command.size() > kDosLongestCommand)
            AddAt(c, Severity::Warning,
                  "command of " + std::to_string(command.size()) +
                      " characters: the DOS program takes at most " +
                      std::to_string(kDosLongestCommand) + " and ends with \"" +
                      std::string(menu::ErrorMessage(menu::error::kIllegalFunctionCall)) +
                      "\" when " + entry + " is picked there");
    }

    // The string store, this PC's and the DOS program's.
    void StringStore() {
        std::string outOfSpace = "the menu ends with \"" +
                                 std::string(menu::ErrorMessage(menu::error::kOutOfStringSpace)) +
                                 "\"";
        // The line that ran out of space is not in lines_, so its index is lines_.size(), and
        // LineOf gives the writer's line after the last one read.
        if (reading_.end == LoadEnd::OutOfStringSpace && !reading_.inPadding) {
            size_t index = lines_.size();
            int line = LineOf(index);
            const FileLine& at = file_.lines()[static_cast<size_t>(line - 1)];
            std::string_view bytes = std::string_view(file_.bytes()).substr(at.start, at.length);
            // Bytes 0 are dropped, and charged.
            size_t length =
                at.length - static_cast<size_t>(std::count(bytes.begin(), bytes.end(), 0));
            Add(line, Severity::Error,
                outOfSpace + " while reading this line: " +
                    (length > menu::kMaxTextLength
                         ? "a line holds at most " + Number(menu::kMaxTextLength) +
                               " characters, and this one has " + Number(length)
                         : "the file is too large for the string store (" +
                               Number(platform::kStringSpace) +
                               " bytes, every byte read counted)"));
            return;
        }
        // Here the lines were read and the padding of the descriptions failed, so the finding goes
        // to the description that sets the width.
        if (reading_.end == LoadEnd::OutOfStringSpace) {
            AddAt(Longest(), Severity::Error,
                  outOfSpace + ": every description is padded to this one's " +
                      Number(lines_[Longest()].size()) +
                      " characters, which the string store has no room for");
            return;
        }
        if (reading_.end != LoadEnd::Loads || reading_.charged <= dospc::kStringSpace)
            return;
        size_t index = Longest();
        // Finds the first line after which the running total passes the DOS limit. If none does,
        // though the final total is over it, the longest description chosen above stands, as its
        // width sets the padding.
        for (size_t i = 0; i < reading_.chargedAfter.size(); ++i) {
            if (reading_.chargedAfter[i] > dospc::kStringSpace) {
                index = i;
                break;
            }
        }
        AddAt(index, Severity::Warning,
              "the DOS program's string store (" + Number(dospc::kStringSpace) +
                  " bytes) runs out here, and Z7MENU.COM ends with \"" +
                  std::string(menu::ErrorMessage(menu::error::kOutOfStringSpace)) +
                  "\"; this menu takes " + Number(reading_.charged) + " of this PC's " +
                  Number(platform::kStringSpace));
    }
    // The longest description the menu keeps, which sets the padding.
    size_t Longest() const {
        size_t longest = 0;
        // Only even indexes within the first kShown entries count; of equal lengths the first is
        // kept.
        for (size_t d = 0; d < lines_.size() && d < 2 * kShown; d += 2)
            if (lines_[d].size() > lines_[longest].size())
                longest = d;
        return longest;
    }

    // Line ends the menu reads otherwise than the writer sees them.
    void LineEnds() {
        std::optional<int> loneCr;
        std::optional<int> firstLf;
        size_t lfEnds = 0;
        for (size_t i = 0; i < file_.lines().size(); ++i) {
            const FileLine& line = file_.lines()[i];
            // A line that reaches the end of the data has its line end beyond what the menu reads,
            // so neither it nor a later line is counted.
            if (line.start + line.length >= file_.DataEnd())
                break;
            if (line.end == LineEnd::Cr && !loneCr)
                loneCr = static_cast<int>(i + 1);
            if (line.end == LineEnd::Lf) {
                ++lfEnds;
                if (!firstLf)
                    firstLf = static_cast<int>(i + 1);
            }
        }
        for (const MenuLineSpan& span : spans_) {
            if (span.lastLine == span.firstLine)
                continue;
            Add(span.firstLine, Severity::Error,
                "lines " + std::to_string(span.firstLine) + " to " + std::to_string(span.lastLine) +
                    " are one line to the menu: an LF alone ends no line in this file, which "
                    "has a CR alone (line " +
                    std::to_string(loneCr.value_or(span.firstLine)) +
                    "), so only CR and CR LF end its lines");
        }
        // firstLf is set only when lfEnds is at least 1, so taking 1 off for the line named here
        // cannot wrap below zero.
        if (reading_.presentation.lineFeedsAsCrLf && firstLf)
            Add(*firstLf, Severity::Warning,
                "line ends with an LF alone" + AndMore(lfEnds - 1, "line") +
                    ": this PC reads it as a line end, the DOS program does not (it reads "
                    "such lines as one); a file for DOS too needs CR LF ends (unix2dos)");
    }

    // Text after a Ctrl-Z, which the menu never reads.
    void DataEnd() {
        const std::string& bytes = file_.bytes();
        size_t end = file_.DataEnd();
        if (end == bytes.size())
            return;
        std::string_view rest = std::string_view(bytes).substr(end);
        // A remainder of nothing but Ctrl-Z, line ends, blanks and bytes 0 gives no finding. The
        // length 5 is given because the set ends in a byte 0, where a plain literal would stop.
        if (rest.find_first_not_of(std::string_view("\x1a\r\n \0", 5)) == std::string_view::npos)
            return;
        int line = file_.LineAt(end);
        const FileLine& at = file_.lines()[static_cast<size_t>(line - 1)];
        size_t after = file_.lines().size() - static_cast<size_t>(line);
        std::string unread =
            bytes.size() > kSurveyLimit ? "the rest of the file is"
            : after > 0 ? "the rest of this line and the " + Count(after, "line") + " after it are"
                        : "the rest of this line is";
        Add(line, Severity::Warning,
            "the Ctrl-Z (column " + std::to_string(end - at.start + 1) +
                ") ends the menu's data: " + unread + " not read");
    }

    // Characters that do not show, or reach a command, as written.
    void Characters() {
        std::optional<size_t> firstUnlike;
        std::string firstShows;
        size_t unlikeLines = 0;
        for (size_t i = 0; i < spans_.size(); ++i) {
            std::vector<Unit> written = Written(i);
            if (i % 2 != 0) {
                CommandCharacters(i, written);
                continue;
            }
            std::vector<Difference> controls;
            std::vector<Difference> characters;
            for (Difference& d : Differences(written, GlyphsOf(lines_[i]))) {
                // Line ends inside a menu line are left out because LineEnds reports them; the
                // test comes before the control test, which they would pass.
                if (!IsLineEndStretch(d))
                    (IsControlStretch(d) ? controls : characters).push_back(std::move(d));
            }
            if (!controls.empty())
                AddAt(i, Severity::Warning,
                      ShowsAs(controls.front()) +
                          AndMore(UnitsAfterFirst(controls), "control byte") +
                          ": the menu shows control bytes as glyphs and drops bytes 0");
            if (characters.empty())
                continue;
            // Here the cause lies with single characters, so each line gets its own finding.
            // Otherwise one cause covers the whole file, and only the first line is reported, with
            // a count of the others.
            if (reading_.presentation.utf8AsCp437) {
                AddAt(i, Severity::Warning,
                      ShowsAs(characters.front()) +
                          AndMore(UnitsAfterFirst(characters), "character") +
                          ": code page 437 has no such character, and a stand-in shows for it");
                continue;
            }
            if (!firstUnlike) {
                firstUnlike = i;
                firstShows = ShowsAs(characters.front());
            }
            ++unlikeLines;
        }
        if (firstUnlike)
            AddAt(*firstUnlike, Severity::Warning,
                  firstShows +
                      (unlikeLines > 1 ? ", and characters show otherwise on " +
                                             Count(unlikeLines - 1, "more line")
                                       : "") +
                      ": " + ByteForByte());
    }
    // Reports the first difference that is not made up of control characters and stops, so a
    // command gets at most one finding here.
    void CommandCharacters(size_t c, const std::vector<Unit>& written) {
        for (const Difference& d : Differences(written, UnitsOf(reading_.asCommands[c]))) {
            if (IsControlStretch(d))
                continue;
            AddAt(c, Severity::Warning,
                  "the command gets " + Describe(d.shown) + " where the file has " +
                      Describe(d.written) + " at column " + std::to_string(d.column) +
                      (reading_.encoding == TextEncoding::NotUtf8
                           ? ": a command leaves in UTF-8, and this file is not UTF-8"
                           : ""));
            return;
        }
    }
    // Why a file's characters show as their bytes' glyphs.
    std::string ByteForByte() const {
        // The locale is asked about first, as it accounts for the whole file whatever its bytes;
        // after that the first line with a raw byte is named, and the last text serves when
        // neither applies.
        if (!hostUtf8_)
            return "the locale is not UTF-8, so nothing is translated and each byte from 80h "
                   "shows as its code page 437 glyph (a UTF-8 locale, such as LANG=C.UTF-8, "
                   "reads a UTF-8 file in code page 437)";
        for (size_t i = 0; i < spans_.size(); ++i) {
            for (const Unit& u : Written(i)) {
                if (reading_.encoding == TextEncoding::NotUtf8 && u.byte)
                    return "the file is not valid UTF-8 (line " + std::to_string(LineOf(i)) +
                           "), so it is read byte for byte, each byte from 80h as its code "
                           "page 437 glyph";
            }
        }
        return "the file is read byte for byte, each byte from 80h as its code page 437 glyph";
    }

    // "# ..." lines, which are entries like any other.
    void Comments() {
        for (size_t i = 0; i < lines_.size(); ++i) {
            std::string_view line = lines_[i];
            // Blanks before the "#" are allowed. Index 4 gives the description of entry 4 / 2 + 1
            // = 3, and index 5 its command.
            size_t first = line.find_first_not_of(' ');
            if (first == std::string_view::npos || line[first] != '#')
                continue;
            std::string role = i % 2 == 0 ? "the description of entry " : "the command of entry ";
            AddAt(i, Severity::Warning,
                  Quote(line) + " looks like a comment, but a menu file has none: it is " + role +
                      std::to_string(i / 2 + 1));
        }
    }

    static constexpr size_t kShown = menu::kMaxEntries;

    const FileLines& file_;
    const MenuReading& reading_;
    const std::vector<std::string>& lines_;
    bool hostUtf8_;
    std::vector<MenuLineSpan> spans_;
    size_t pairedUpTo_ = 0; // the entry findings speak of the lines before this one
    std::vector<Finding> found_;
};

} // namespace

std::vector<Finding> FindingsOf(const FileLines& file, const MenuReading& reading, bool hostUtf8) {
    return Rules(file, reading, hostUtf8).Run();
}

} // namespace platform::terminal::check
