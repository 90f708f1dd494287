// Terminal input decoded into what a PC's keyboard BIOS and mouse would
// report: keystrokes with their US-keyboard scan codes, and SGR mouse reports;
// and the terminal's answers to the cursor position reports the terminal PC
// asks for. Pure: bytes in, events out, with an incomplete sequence kept for
// the next call.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/emulated/keystroke.h"

namespace platform::terminal {

using emulated::Keystroke;

// A mouse report in SGR terms. Terminals without SGR coordinates (X10 and
// urxvt encodings) are read too; their releases name the last button pressed.
struct MouseReport {
    uint8_t button = 0;   // SGR b & 3: 0 left, 1 middle, 2 right, 3 none (also for wheel notches)
    bool release = false; // final 'm'
    bool motion = false;  // b & 32
    int wheel = 0;        // b & 64: -1 up (64), +1 down (65), 0 none
    uint8_t shift = 0, alt = 0, ctrl = 0; // modifier bits of b (4, 8, 16)
    uint16_t column = 1, row = 1;         // 1-based terminal cell
    // A button the PC's mouse lacks (8 and up, the sideways wheel): a report,
    // never a key, and nothing for the mouse either.
    bool foreign = false;
    constexpr bool operator==(const MouseReport&) const = default;
};

// The terminal's answer to CSI 6 n: CSI row ; column R.
struct CursorReport {
    uint16_t row = 1, column = 1; // 1-based
    bool mark = false;            // the answer to a mark (see Decoder::ExpectMark)
    constexpr bool operator==(const CursorReport&) const = default;
};

struct InputEvent {
    enum class Kind { Key, Mouse, CursorReport } kind = Kind::Key;
    Keystroke key;
    MouseReport mouse;
    CursorReport report;
    constexpr bool operator==(const InputEvent&) const = default;
};

class Decoder {
public:
    // A question owed: when it was asked, and for a mark its answer.
    struct Question {
        std::chrono::steady_clock::time_point asked;
        std::optional<CursorReport> mark;
    };
    // Decodes bytes; keeps an incomplete sequence for the next call.
    void Feed(std::string_view bytes, std::vector<InputEvent>& out);
    // True while an incomplete prefix waits; the caller calls Flush once it
    // has waited 25 ms for more.
    bool HasPartial() const { return !pending_.empty() || discarding_; }
    // Delivers a waiting prefix as Esc (or Alt + key); a cut-off longer
    // character is dropped. A cut-off control sequence is kept aside: when
    // its rest comes after all with parameter bytes first (a mouse report or
    // an answer split by a slow link), the two are decoded as one, and when
    // anything else comes, the cut-off part is dropped.
    void Flush(std::vector<InputEvent>& out);

    // The incomplete prefix that waits, handed back undecoded; nothing waits
    // after it.
    std::string TakePending();

    // A cursor position report was asked for (at `asked`): the next CSI row ;
    // column R is its answer, however late, since a terminal answers in the
    // order asked. Without one owed, CSI 1 ; m R (m of 2 and up) is F3 with
    // modifiers where the terminal sends that form for it, and every other
    // reply is dropped: a reply is never taken as a key unless it is exactly
    // what the terminal sends for one.
    void ExpectReport(std::chrono::steady_clock::time_point asked = {}) {
        owed_.push_back(Question{asked, std::nullopt});
    }
    // A mark: a cursor position report asked with the cursor at `at`, so
    // that its answer is known. While it is owed, replies before its answer
    // (a terminal that answers twice, the answer to a command's own
    // question) are the terminal's, and dropped.
    void ExpectMark(CursorReport at, std::chrono::steady_clock::time_point asked = {}) {
        at.mark = true;
        owed_.push_back(Question{asked, at});
    }
    int ReportsOwed() const { return static_cast<int>(owed_.size()); }
    // When the questions still owed were asked, the oldest first.
    std::deque<std::chrono::steady_clock::time_point> Owed() const;
    // Whether the terminal sends F3 with modifiers as CSI 1 ; m R, as xterm
    // and its kin do (the default); where it does not, such bytes are a reply.
    void SetModifiedF3Form(bool csiR) { modifiedF3AsCsiR_ = csiR; }

    // Longest control sequence kept; a longer one is swallowed up to its end.
    static constexpr size_t kLongestSequence = 48;

private:
    std::string pending_;
    std::deque<Question> owed_;
    bool discarding_ = false; // inside an over-long control sequence
    std::string cutOff_;      // a control sequence that Flush cut off: its rest may follow
    bool modifiedF3AsCsiR_ = true;
    uint8_t legacyButton_ = 0; // the last press in the X10 or urxvt mouse encoding
};

} // namespace platform::terminal
