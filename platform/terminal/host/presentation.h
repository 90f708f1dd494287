// How the terminal PC presents a host text file to the PC, decided from the
// file's data: the bytes before its first Ctrl-Z, as far as the survey
// limit (no presentation of more than that fits the string store).
//
// Line ends: when every CR of the data is followed by an LF, each LF that
// does not follow a CR is presented as CR LF, so that files written on Linux,
// or appended to there, read as CR LF files. Data with a CR alone or an LF CR
// line end is presented as it stands.
//
// Characters, on a host whose text is UTF-8: data that is valid UTF-8 and
// holds a character outside ASCII is presented in code page 437, one byte a
// character (each Unicode character, wide or combining ones too), so that
// the columns of the screen hold: a character code page 437 lacks as the
// stand-in host_text.h gives it. Any other data byte for byte. A byte-order
// mark (U+FEFF) that starts the data, as editors elsewhere write it, is no
// character of the text: the data after it decides, and it is left out when
// that data is presented in code page 437 or is ASCII.
//
// The lines of data with stand-ins are kept as the PC reads them, each with
// its bytes in the file, so that a command leaves as it was written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/emulated/string_space.h"

namespace platform::terminal {

// A character of code page 437 takes at most three bytes in UTF-8.
inline constexpr size_t kSurveyLimit = 3 * emulated::kStringSpace + 3;

// The byte-order mark U+FEFF in UTF-8: EF BB BF.
inline constexpr char32_t kByteOrderMark = 0xFEFF;
inline constexpr size_t kMarkSize = 3;

// What the characters of the data are.
enum class TextEncoding : uint8_t {
    Ascii,
    Cp437Utf8, // UTF-8, every character with a code page 437 byte
    OtherUtf8, // UTF-8 with a character code page 437 lacks: a stand-in
    NotUtf8,
};

struct Presentation {
    bool lineFeedsAsCrLf = false;
    bool utf8AsCp437 = false;
    bool withoutMark = false; // the byte-order mark that starts the file left out
    bool keepsLines = false;  // some character shows as a stand-in: see HostLines
    bool operator==(const Presentation&) const = default;
};

// The lines of a presented text as the PC reads them (a CR ends one, an LF
// right after it goes with it, bytes 0 are dropped, a Ctrl-Z ends the text),
// each with the bytes of the file it was presented from. Only lines a
// command tail can hold are kept, and no more of them than the PC's string
// space holds, so a huge file costs no more.
class HostLines {
public:
    // A byte presented as it stands in the file, or a CR put before an LF.
    void Byte(uint8_t byte);
    // A character of the file's, presented as one byte.
    void Character(uint8_t pc, std::string_view file);
    void Finish();
    // The file's bytes of the first line presented as `pcLine`; none when no
    // line is.
    const std::string* Find(std::string_view pcLine) const;

private:
    void Add(char pc, std::string_view file);
    void EndLine();

    std::unordered_map<std::string, std::string> lines_; // presented: the file's
    std::string pc_, file_;                              // the line so far
    size_t kept_ = 0;                                    // presented bytes kept
    bool afterCr_ = false;
    bool ended_ = false;
};

// Reads the data in pieces, from the start of the file.
class TextSurvey {
public:
    // Takes the next bytes; false once what follows cannot count.
    bool Take(std::string_view bytes);
    bool EveryCrBeforeLf() const { return !loneCr_ && !afterCr_; }
    // Of the data after a byte-order mark that starts it.
    TextEncoding Encoding() const;
    Presentation For(bool hostUtf8) const;
    // ASCII data without a byte-order mark is presented alike on every host.
    bool DependsOnHostCodeset() const { return mark_ || Encoding() != TextEncoding::Ascii; }

private:
    size_t seen_ = 0;
    bool ended_ = false; // short of the file's end: at a Ctrl-Z or the limit
    bool afterCr_ = false;
    bool loneCr_ = false;
    // An LF that does not follow a CR: a data without one reads the same
    // whether or not its LFs are presented as CR LF.
    bool loneLf_ = false;
    std::string partial_; // the start of a character cut by a piece's end
    bool invalid_ = false;
    bool beyondAscii_ = false;
    bool beyondCp437_ = false;
    bool mark_ = false; // the data starts with a byte-order mark
};

// Turns the file's bytes, in pieces, into what the PC reads.
class Presenter {
public:
    explicit Presenter(Presentation presentation) : presentation_(presentation) {}
    bool AsItStands() const { return presentation_ == Presentation{}; }
    // Appends what `raw` presents to `out`.
    void Take(std::string_view raw, std::string& out);
    // The end of the file: a character left unfinished, as it stands.
    void Finish(std::string& out);
    // The lines presented, when the presentation keeps them.
    HostLines TakeLines() { return std::move(lines_); }

private:
    bool StandsForItself(uint8_t byte) const;
    void Put(uint8_t byte, std::string& out);
    void Release(std::string& out);
    void PutAsItStands(uint8_t byte, std::string& out);

    Presentation presentation_;
    size_t markLeft_ = presentation_.withoutMark ? kMarkSize : 0; // bytes still to leave out
    bool afterCr_ = false;
    std::string partial_;
    HostLines lines_;
};

} // namespace platform::terminal
