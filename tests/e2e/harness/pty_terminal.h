// A terminal for end-to-end tests: starts a program in a new pseudo-terminal
// and feeds its output to libvterm, which plays the terminal. Tests type
// keys, send SGR mouse reports, resize, and read the emulated screen's cells.
// The terminal answers the program's queries (a cursor position report) as
// it reads the program's output, unless told to stay silent; it may also be
// told to answer late, more than once, or garbled, as slow links and odd
// terminals do. A late answer goes out while the test reads the output (in
// Settle, WaitFor and the other waits), not while the test sleeps.
//
// Screen dumps (Dump, DumpText) are plain UTF-8 text of 3 x N lines for a
// terminal of N rows and M columns:
//   - N lines of M glyphs each, a blank for an empty cell;
//   - N lines of M blank-separated "fg,bg" pairs, each colour a palette
//     index (0-255), "#rrggbb" for a direct colour, or "-" for the
//     terminal's default colour;
//   - N lines of M attribute letters: b bold, u underline, k blink,
//     r reverse, "." none (the first that applies, in that order of
//     precedence: r, b, u, k).
#pragma once

#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace z7e2e {

struct Colour {
    enum class Kind { Default, Indexed, Rgb } kind = Kind::Default;
    int index = 0;
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Colour&) const = default;
    std::string Text() const;
};

struct ScreenCell {
    std::string glyph = " "; // UTF-8
    Colour foreground, background;
    bool bold = false, underline = false, blink = false, reverse = false;
};

struct LaunchOptions {
    std::vector<std::string> arguments;                           // after the program's name
    std::vector<std::pair<std::string, std::string>> environment; // added or replaced
    std::vector<std::string> unset;                               // removed from the environment
    std::string directory;                                        // working directory
    int rows = 25;
    int columns = 80;
    std::string term = "xterm-256color";
    // Run through /bin/sh -c with this text instead of the program itself
    // ("$Z7MENU" names the program).
    std::string shellCommand;
    // false: a terminal that never answers a query.
    bool answersQueries = true;
    // How the terminal answers, when it does: each answer this late, sent
    // this many times in a row, and, with a pause, cut in two (the first
    // half, then the rest after the pause). `garble` changes the bytes of
    // each answer first.
    std::chrono::milliseconds answerDelay{0};
    int answerCopies = 1;
    std::chrono::milliseconds answerCutPause{0};
    std::function<std::string(const std::string&)> garble;
};

class PtyTerminal {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kQuiet{100};
    // How long a wait for a condition may last: a bound for a machine that
    // is slow or busy (a sanitizer build among other builds), never a time
    // the test takes when the condition comes.
    static constexpr std::chrono::milliseconds kLimit{20000};
    // How long Settle reads output that keeps coming.
    static constexpr std::chrono::milliseconds kSettleLimit{4000};

    PtyTerminal(const std::string& program, const LaunchOptions& options);
    ~PtyTerminal();
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    // Input as a terminal sends it.
    void Type(std::string_view bytes);
    // An SGR mouse report: button 0 left, 1 middle, 2 right, 64/65 wheel;
    // 1-based cell.
    void Mouse(int button, int column, int row, bool release, bool motion = false);
    void Click(int column, int row, int button = 0);
    void Resize(int rows, int columns);
    // Bytes shown by the terminal as if someone else wrote them (a shell
    // while the program was stopped).
    void Scribble(std::string_view bytes);
    void Signal(int signal);

    // Reads output until none has come for `quiet`, or `limit` has passed.
    void Settle(std::chrono::milliseconds quiet = kQuiet,
                std::chrono::milliseconds limit = kSettleLimit);
    // Reads output until `done` holds for the screen (then settles), or the
    // limit has passed; false then.
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = kLimit);
    bool WaitForText(std::string_view text, std::chrono::milliseconds limit = kLimit);
    // Waits until the program has read all that was typed (nothing is left
    // in its terminal's input), then settles: input that shows nothing has
    // been taken before the test looks. False when the limit has passed.
    bool WaitInputRead(std::chrono::milliseconds limit = kLimit);
    // Waits for the program to end; its exit status, or 128 + the signal.
    std::optional<int> WaitExit(std::chrono::milliseconds limit = kLimit);
    bool Running();

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    ScreenCell Cell(int row, int column) const; // 1-based
    std::string Row(int row) const;             // the row's glyphs, trailing blanks kept
    bool Contains(std::string_view text) const;
    std::optional<std::pair<int, int>> Find(std::string_view text) const; // (row, column)
    // Numbered rows for failure messages.
    std::string Picture() const;
    std::string DumpText() const;
    void Dump(const std::string& path) const;
    // Also writes the dump to $Z7_E2E_DUMP_DIR/<name>.screen when that is set.
    void DumpIfAsked(const std::string& name) const;

    std::pair<int, int> CursorPosition() const; // (row, column), 1-based
    bool CursorVisible() const { return cursorVisible_; }
    int MouseMode() const { return mouseMode_; } // VTERM_PROP_MOUSE_*
    bool AltScreen() const { return altScreen_; }
    bool ReverseVideo() const { return reverseVideo_; } // the whole screen inverted
    // Every byte the program has written, and the part since the last MarkOutput().
    const std::string& Output() const { return output_; }
    void MarkOutput() { mark_ = output_.size(); }
    std::string_view OutputSinceMark() const { return std::string_view(output_).substr(mark_); }
    // Lines that scrolled off the top of the screen.
    const std::vector<std::string>& Scrollback() const { return scrollback_; }
    // The bells the terminal has rung.
    int Bells() const { return bells_; }
    // The terminal's answers queued to go out later.
    bool AnswersOwed() const { return !answers_.empty(); }

    // The modes of the terminal before the program started and now.
    const struct termios& InitialModes() const { return initial_; }
    struct termios CurrentModes() const;

private:
    // Bytes of an answer and when they go out.
    struct Answer {
        Clock::time_point due;
        std::string bytes;
    };

    bool ReadSome(std::chrono::milliseconds wait);
    void SendDueAnswers();
    static int OnProperty(VTermProp prop, VTermValue* value, void* self);
    static int OnPushLine(int columns, const VTermScreenCell* cells, void* self);
    static int OnBell(void* self);
    static void OnAnswer(const char* bytes, size_t length, void* self);

    int master_ = -1;
    int slave_ = -1;
    int pid_ = -1;
    std::optional<int> status_;
    int rows_, columns_;
    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
    bool cursorVisible_ = true;
    int mouseMode_ = 0;
    bool altScreen_ = false;
    bool reverseVideo_ = false;
    std::string output_;
    size_t mark_ = 0;
    std::vector<std::string> scrollback_;
    int bells_ = 0;
    std::chrono::milliseconds answerDelay_;
    int answerCopies_;
    std::chrono::milliseconds answerCutPause_;
    std::function<std::string(const std::string&)> garble_;
    std::vector<Answer> answers_; // in the order they go out
    struct termios initial_ {};
};

// Termios fields that matter to a shell, equal.
bool SameModes(const struct termios& a, const struct termios& b);
std::string DescribeModes(const struct termios& t);

} // namespace z7e2e
