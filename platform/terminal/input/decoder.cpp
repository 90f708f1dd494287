#include "platform/terminal/input/decoder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/emulated/cp437.h"
#include "platform/terminal/input/keys.h"

namespace platform::terminal {

namespace {

using keys::Key;

constexpr uint8_t kEscByte = 0x1B;

InputEvent KeyEvent(Keystroke code) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = {code.character, code.scanCode};
    return e;
}

constexpr bool IsParameter(uint8_t b) {
    return b >= 0x30 && b <= 0x3F;
}
constexpr bool IsIntermediate(uint8_t b) {
    return b >= 0x20 && b <= 0x2F;
}
// rxvt ends its Shift forms with '$', which the control sequence grammar
// counts as an intermediate; no reply we could receive uses it.
constexpr bool IsFinal(uint8_t b) {
    return (b >= 0x40 && b <= 0x7E) || b == '$';
}

// The result of decoding one unit of input at some position.
struct Step {
    enum class Status { Done, Incomplete, Overlong } status = Status::Done;
    size_t end = 0; // index after the bytes used
    std::optional<InputEvent> event;
};

Step Done(size_t end, std::optional<InputEvent> event = std::nullopt) {
    return {Step::Status::Done, end, event};
}
Step Incomplete() {
    return {Step::Status::Incomplete, 0, std::nullopt};
}

// What decoding a sequence reads and changes of the decoder.
struct DecoderState {
    uint8_t& legacyButton;
    std::deque<Decoder::Question>& owed;
    bool modifiedF3AsCsiR;
};

// A control sequence's parameters: an optional private marker, numbers
// (missing ones 0, large ones held at 65535) and the final byte.
struct Sequence {
    uint8_t marker = 0;
    std::array<uint32_t, 16> params{};
    size_t count = 0;
    bool intermediates = false;
    uint8_t final = 0;

    uint32_t Param(size_t i, uint32_t missing) const {
        return i < count && params[i] != 0 ? params[i] : missing;
    }
};

Sequence ParseSequence(const uint8_t* p, size_t begin, size_t finalIndex) {
    Sequence s;
    size_t i = begin;
    if (i < finalIndex && p[i] >= 0x3C && p[i] <= 0x3F)
        s.marker = p[i++];
    bool any = false;
    for (; i < finalIndex; ++i) {
        uint8_t b = p[i];
        if (b >= '0' && b <= '9') {
            if (s.count < s.params.size()) {
                uint32_t& v = s.params[s.count];
                v = std::min<uint32_t>(v * 10 + (b - '0'), 0xFFFF);
            }
            any = true;
        } else if (b == ';' || b == ':') {
            if (s.count < s.params.size())
                ++s.count;
            any = true;
        } else if (IsIntermediate(b)) {
            s.intermediates = true;
        } else {
            s.marker = 0xFF; // a second marker: not a form we know
        }
    }
    if (any && s.count < s.params.size())
        ++s.count;
    s.final = p[finalIndex];
    return s;
}

// Modifier bits of a terminal's modifier parameter m (m - 1); 0 without one.
uint8_t ModifiersOf(uint32_t m) {
    return m >= 2 ? static_cast<uint8_t>((m - 1) & 0x0F) : 0;
}

// `legacyButton`: the encodings before SGR's report a release without its
// button, so the last button pressed in them stands in for it.
std::optional<InputEvent> Mouse(uint32_t b, uint32_t column, uint32_t row, bool release,
                                uint8_t* legacyButton) {
    InputEvent e;
    e.kind = InputEvent::Kind::Mouse;
    MouseReport& m = e.mouse;
    m.motion = (b & 32) != 0;
    m.shift = (b >> 2) & 1;
    m.alt = (b >> 3) & 1;
    m.ctrl = (b >> 4) & 1;
    m.column = static_cast<uint16_t>(std::clamp<uint32_t>(column, 1, 0xFFFF));
    m.row = static_cast<uint16_t>(std::clamp<uint32_t>(row, 1, 0xFFFF));
    // Buttons 8 and beyond, the sideways wheel (66, 67) and wheel releases:
    // reports of nothing the PC's mouse has.
    if ((b & 128) || ((b & 64) && ((b & 3) > 1 || release))) {
        m.button = 3;
        m.foreign = true;
        return e;
    }
    if (b & 64) {
        // Wheel notches come as presses only.
        m.wheel = (b & 3) == 0 ? -1 : 1;
        m.button = 3;
        return e;
    }
    m.button = static_cast<uint8_t>(b & 3);
    m.release = release;
    if (legacyButton) {
        if (m.button == 3 && !m.motion) {
            m.release = true;
            m.button = *legacyButton;
        } else if (!m.motion) {
            *legacyButton = m.button;
        }
    }
    return e;
}

template <typename Table> const auto* Find(const Table& table, uint8_t final) {
    for (const auto& row : table)
        if (static_cast<uint8_t>(row.final) == final)
            return &row;
    return static_cast<const typename Table::value_type*>(nullptr);
}

// A reply CSI row ; column R while questions are owed: the answer to the
// oldest. A mark's answer is known: a reply that is not it, while the mark
// is the oldest, is the answer to a later mark when it is that one (the
// answers before were lost, cut by a key, say), and otherwise the terminal's
// reply to something else (a second answer, a command's own question);
// never a key.
std::optional<InputEvent> Answer(const Sequence& s, std::deque<Decoder::Question>& owed) {
    InputEvent e;
    e.kind = InputEvent::Kind::CursorReport;
    e.report.row = static_cast<uint16_t>(std::max<uint32_t>(s.params[0], 1));
    e.report.column = static_cast<uint16_t>(std::max<uint32_t>(s.params[1], 1));
    if (!owed.front().mark) {
        owed.pop_front();
        return e;
    }
    e.report.mark = true;
    auto answered = std::find_if(owed.begin(), owed.end(), [&](const Decoder::Question& q) {
        return q.mark && *q.mark == e.report;
    });
    if (answered == owed.end())
        return std::nullopt;
    owed.erase(owed.begin(), answered + 1);
    return e;
}

std::optional<InputEvent> CsiEvent(const Sequence& s, DecoderState& state) {
    if (s.marker == '<') {
        if ((s.final == 'M' || s.final == 'm') && s.count == 3 && !s.intermediates)
            return Mouse(s.params[0], s.params[1], s.params[2], s.final == 'm', nullptr);
        return std::nullopt;
    }
    if (s.marker != 0 || s.intermediates)
        return std::nullopt;
    switch (s.final) {
    case '~': // vt220 numbered keys, with xterm's modifier parameter
    case '$': // rxvt: Shift
    case '^': // rxvt: Ctrl
    case '@': // rxvt: Ctrl+Shift
        if (s.count == 0)
            return std::nullopt;
        for (const auto& row : keys::kTildeNumbers) {
            if (row.number != s.params[0])
                continue;
            uint8_t modifiers = row.modifiers;
            if (s.final == '~')
                modifiers |= ModifiersOf(s.Param(1, 1));
            else if (s.final == '$')
                modifiers |= keys::kShift;
            else if (s.final == '^')
                modifiers |= keys::kCtrl;
            else
                modifiers |= keys::kCtrl | keys::kShift;
            return KeyEvent(keys::Modified(row.key, modifiers));
        }
        return std::nullopt;
    case 'R': // a cursor position report, or F3 with xterm's modifier parameter
        if (s.count == 2 && !state.owed.empty())
            return Answer(s, state.owed);
        if (s.count == 2 && state.modifiedF3AsCsiR && s.params[0] == 1 && s.params[1] >= 2)
            break;
        return std::nullopt; // a reply nobody asked for (CSI 24 R is no F3 anywhere)
    case 'M':                // urxvt's decimal mouse report (mode 1015)
        if (s.count == 3 && s.params[0] >= 32)
            return Mouse(s.params[0] - 32, s.params[1], s.params[2], false, &state.legacyButton);
        return std::nullopt;
    default:
        break;
    }
    if (const auto* row = Find(keys::kCsiFinals, s.final))
        return KeyEvent(keys::Modified(row->key, row->modifiers | ModifiersOf(s.Param(1, 1))));
    return std::nullopt;
}

std::optional<InputEvent> Ss3Event(const Sequence& s) {
    if (s.marker != 0 || s.intermediates)
        return std::nullopt;
    // Old xterms put the modifier parameter alone: ESC O 5 A.
    uint8_t modifiers = s.count ? ModifiersOf(s.params[s.count - 1]) : 0;
    if (const auto* row = Find(keys::kSs3Finals, s.final))
        return KeyEvent(keys::Modified(row->key, row->modifiers | modifiers));
    if (const auto* row = Find(keys::kKeypad, s.final))
        return KeyEvent(row->code);
    return std::nullopt;
}

// A control sequence from `begin`, the byte after ESC [ or ESC O (the ESC at
// `start`): to its final byte, swallowed whole when it breaks off or grows
// too long.
Step ControlSequence(const uint8_t* p, size_t start, size_t begin, size_t n, bool ss3,
                     DecoderState& state) {
    for (size_t j = begin; j < n; ++j) {
        if (j - start >= Decoder::kLongestSequence)
            return {Step::Status::Overlong, j, std::nullopt};
        uint8_t b = p[j];
        if (IsFinal(b)) {
            Sequence s = ParseSequence(p, begin, j);
            if (ss3)
                return Done(j + 1, Ss3Event(s));
            if (s.final == 'M' && s.count == 0 && s.marker == 0 && !s.intermediates) {
                // X10 mouse report: three raw bytes follow (no SGR mode on the terminal).
                if (j + 3 >= n)
                    return Incomplete();
                return Done(j + 4, Mouse(p[j + 1] >= 32 ? p[j + 1] - 32u : 3u,
                                         p[j + 2] >= 32 ? p[j + 2] - 32u : 0u,
                                         p[j + 3] >= 32 ? p[j + 3] - 32u : 0u, false,
                                         &state.legacyButton));
            }
            return Done(j + 1, CsiEvent(s, state));
        }
        if (!IsParameter(b) && !IsIntermediate(b))
            return Done(j); // broken off: drop what came, decode this byte afresh
    }
    return Incomplete();
}

Step Escape(const uint8_t* p, size_t i, size_t n, DecoderState& state) {
    if (i + 1 >= n)
        return Incomplete();
    uint8_t c = p[i + 1];
    switch (c) {
    case '[':
        if (i + 2 < n && p[i + 2] == '[') {
            // Linux console and rxvt: ESC [ [ A ... ESC [ [ E are F1 ... F5.
            if (i + 3 >= n)
                return Incomplete();
            uint8_t f = p[i + 3];
            if (f >= 'A' && f <= 'E')
                return Done(i + 4,
                            KeyEvent(keys::Modified(
                                static_cast<Key>(static_cast<uint8_t>(Key::F1) + (f - 'A')), 0)));
            return Done(IsFinal(f) || IsParameter(f) || IsIntermediate(f) ? i + 4 : i + 3);
        }
        return ControlSequence(p, i, i + 2, n, false, state);
    case 'O':
        return ControlSequence(p, i, i + 2, n, true, state);
    case 0x7F:
    case 0x08:
        return Done(i + 2, KeyEvent(keys::kAltBackspace));
    case 0x0D:
        return Done(i + 2, KeyEvent(keys::kAltEnter));
    case 0x09:
        return Done(i + 2, KeyEvent(keys::kAltTab));
    default:
        break;
    }
    Keystroke alt = c < 0x80 ? keys::AltOf(c) : Keystroke{};
    if (alt.scanCode != 0)
        return Done(i + 2, KeyEvent(alt));
    // Esc on its own, followed by a key (or a second Esc) decoded afresh.
    return Done(i + 1, KeyEvent(keys::kEsc));
}

// Whether `held` is the start of an answer to a cursor position report:
// Esc [ and digits and semicolons.
bool AnswerShaped(std::string_view held) {
    if (held.size() < 2 || held.substr(0, 2) != "\x1b[")
        return false;
    return std::all_of(held.begin() + 2, held.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
}

// A UTF-8 character as the key of its code page 437 character, whose glyph
// the terminal shows for it.
Step Utf8Key(const uint8_t* p, size_t i, size_t n) {
    emulated::Utf8Sequence s =
        emulated::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(p + i), n - i));
    switch (s.kind) {
    case emulated::Utf8Sequence::Kind::Incomplete:
        return Incomplete();
    case emulated::Utf8Sequence::Kind::Invalid:
        // A stray continuation byte or no lead byte at all, or a sequence
        // cut by a byte that cannot continue it: that byte starts afresh.
        return Done(i + s.length);
    case emulated::Utf8Sequence::Kind::Character:
        break;
    }
    std::optional<uint8_t> code = emulated::Cp437Byte(s.character, emulated::kEveryGlyph);
    if (!code)
        return Done(i + s.length);
    return Done(i + s.length, KeyEvent({*code, 0}));
}

} // namespace

void Decoder::Feed(std::string_view bytes, std::vector<InputEvent>& out) {
    if (!cutOff_.empty() && !bytes.empty()) {
        // The rest of the cut-off sequence begins with its parameters (or,
        // for an answer owed, its final byte); a key typed after the pause
        // begins with anything else.
        auto first = static_cast<uint8_t>(bytes[0]);
        bool rest = IsParameter(first) || IsIntermediate(first) ||
                    (first == 'R' && !owed_.empty() && AnswerShaped(cutOff_));
        if (rest)
            pending_ = cutOff_;
        cutOff_.clear();
    }
    pending_.append(bytes);
    DecoderState state{legacyButton_, owed_, modifiedF3AsCsiR_};
    const auto* p = reinterpret_cast<const uint8_t*>(pending_.data());
    size_t n = pending_.size();
    size_t i = 0;
    while (i < n) {
        uint8_t b = p[i];
        if (discarding_) {
            bool inside = IsParameter(b) || IsIntermediate(b);
            discarding_ = inside;
            if (inside || IsFinal(b)) {
                ++i;
                continue;
            }
        }
        Step step = b == kEscByte ? Escape(p, i, n, state)
                    : b < 0x80    ? Done(i + 1, KeyEvent(keys::kAscii[b]))
                                  : Utf8Key(p, i, n);
        if (step.status == Step::Status::Incomplete)
            break;
        if (step.event)
            out.push_back(*step.event);
        if (step.status == Step::Status::Overlong)
            discarding_ = true;
        i = step.end;
    }
    pending_.erase(0, i);
}

std::deque<std::chrono::steady_clock::time_point> Decoder::Owed() const {
    std::deque<std::chrono::steady_clock::time_point> asked;
    for (const Question& q : owed_)
        asked.push_back(q.asked);
    return asked;
}

std::string Decoder::TakePending() {
    std::string held;
    held.swap(pending_);
    discarding_ = false;
    cutOff_.clear();
    return held;
}

void Decoder::Flush(std::vector<InputEvent>& out) {
    bool sequence =
        pending_.size() >= 2 && pending_[0] == '\x1b' && (pending_[1] == '[' || pending_[1] == 'O');
    if (pending_ == "\x1b")
        out.push_back(KeyEvent(keys::kEsc));
    else if (sequence && pending_.size() == 2)
        out.push_back(KeyEvent(keys::AltOf(static_cast<uint8_t>(pending_[1]))));
    else if (sequence)
        cutOff_ = pending_;
    pending_.clear();
    discarding_ = false;
}

} // namespace platform::terminal
