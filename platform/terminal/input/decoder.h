// Terminal input decoded into what a PC's keyboard BIOS and mouse would
// report: keystrokes with their US-keyboard scan codes, and SGR mouse reports;
// and the terminal's answers to the cursor position reports the terminal PC
// asks for. Pure: bytes in, events out, with an incomplete sequence kept for
// the next call.
#pragma once

#include <cstdint>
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
    constexpr bool operator==(const MouseReport&) const = default;
};

// The terminal's answer to CSI 6 n: CSI row ; column R.
struct CursorReport {
    uint16_t row = 1, column = 1; // 1-based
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
    // Decodes bytes; keeps an incomplete sequence for the next call. `others`,
    // when given, receives the bytes of everything but mouse reports and
    // answers to cursor position reports, as they came.
    void Feed(std::string_view bytes, std::vector<InputEvent>& out, std::string* others = nullptr);
    // True while an incomplete prefix waits; the caller calls Flush once it
    // has waited 25 ms for more.
    bool HasPartial() const { return !pending_.empty() || discarding_; }
    // Delivers a waiting prefix as Esc (or Alt + key); a cut-off longer
    // sequence or character is dropped. The rest of a cut-off control
    // sequence, when it comes after all with parameter bytes first (a mouse
    // report split by a slow link), is dropped too: its bytes are not keys.
    void Flush(std::vector<InputEvent>& out);

    // The incomplete prefix that waits, handed back undecoded; nothing waits
    // after it.
    std::string TakePending();

    // A cursor position report was asked for: the next CSI row ; column R is
    // its answer. Without one owed, CSI 1 ; m R is F3 with modifiers and any
    // other such report is dropped: a report is never taken as a key.
    void ExpectReport() { ++reportsOwed_; }
    int ReportsOwed() const { return reportsOwed_; }

    // Longest control sequence kept; a longer one is swallowed up to its end.
    static constexpr size_t kLongestSequence = 48;

private:
    std::string pending_;
    int reportsOwed_ = 0;
    bool discarding_ = false;  // inside an over-long control sequence
    bool afterCutOff_ = false; // the rest of a control sequence that Flush cut off may follow
    uint8_t legacyButton_ = 0; // the last press in the X10 or urxvt mouse encoding
};

} // namespace platform::terminal
