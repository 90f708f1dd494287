// Arbitrary bytes as terminal input for the key and mouse decoder, cut-off and
// over-long escape sequences included. Checks:
// - how the bytes are split into reads does not change the events (one read,
//   reads of one byte, and reads of sizes drawn from the input's first byte);
// - no more events than bytes; every keystroke is one a PC keyboard can give;
//   every mouse report is well formed; no more cursor position reports than
//   were asked for (the input's first byte says how many);
// - after Flush nothing waits, and the decoder reads a plain key and a cursor
//   key correctly again; without Flush, when nothing waits, so it does at once;
// - answers and mouse reports put in at random points where nothing waits
//   (the terminal answering, the mouse moving, amid the keys): a mouse report
//   is a mouse report and changes no key; an answer owed is taken as one,
//   also when a pause cuts it in two (a Flush inside it), and changes no key
//   but an F3 of the same form as an answer; answers to marks, each sent
//   twice, answer every mark and change no key either.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/terminal/input/decoder.h"
#include "platform/terminal/input/keys.h"

namespace {

using platform::emulated::Keystroke;
using platform::terminal::Decoder;
using platform::terminal::InputEvent;
namespace keys = platform::terminal::keys;

std::set<std::pair<uint8_t, uint8_t>> KeyboardKeys() {
    std::set<std::pair<uint8_t, uint8_t>> all;
    auto add = [&](Keystroke code) { all.insert({code.character, code.scanCode}); };
    for (Keystroke code : keys::kAscii)
        add(code);
    for (int c = 0; c < 128; ++c) {
        if (keys::AltOf(static_cast<uint8_t>(c)).scanCode != 0)
            add(keys::AltOf(static_cast<uint8_t>(c)));
    }
    for (const keys::ExtendedKey& key : keys::kExtended) {
        add(key.plain);
        add(key.shift);
        add(key.ctrl);
        add(key.alt);
    }
    for (const keys::KeypadKey& key : keys::kKeypad)
        add(key.code);
    add(keys::kAltBackspace);
    add(keys::kAltEnter);
    add(keys::kAltTab);
    add(keys::kEsc);
    // Characters typed as Unicode arrive as their code page 437 code, with no
    // scan code (as the BIOS gives an Alt+keypad character).
    for (int c = 1; c < 256; ++c)
        all.insert({static_cast<uint8_t>(c), 0});
    return all;
}

const std::set<std::pair<uint8_t, uint8_t>>& Keys() {
    static const std::set<std::pair<uint8_t, uint8_t>> all = KeyboardKeys();
    return all;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "decoder: %s\n", what);
    std::abort();
}

void CheckEvents(const std::vector<InputEvent>& events, size_t bytes) {
    if (events.size() > bytes)
        Fail("more events than bytes");
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::CursorReport) {
            if (e.report.row < 1 || e.report.column < 1)
                Fail("a malformed cursor position report");
            continue;
        }
        if (e.kind == InputEvent::Kind::Key) {
            if (!Keys().count({e.key.character, e.key.scanCode}))
                Fail("a keystroke no PC keyboard gives");
            continue;
        }
        const auto& m = e.mouse;
        if (m.button > 3 || m.column < 1 || m.row < 1 || m.shift > 1 || m.alt > 1 || m.ctrl > 1)
            Fail("a malformed mouse report");
        if (m.wheel < -1 || m.wheel > 1)
            Fail("a wheel report of more than one notch");
        if (m.wheel != 0 && (m.button != 3 || m.release))
            Fail("a wheel notch reported as a button");
    }
}

std::vector<InputEvent> Decode(std::string_view input, const std::vector<size_t>& cuts,
                               Decoder& decoder) {
    std::vector<InputEvent> events;
    size_t at = 0;
    for (size_t cut : cuts) {
        decoder.Feed(input.substr(at, cut - at), events);
        at = cut;
    }
    decoder.Feed(input.substr(at), events);
    return events;
}

// Decoders that owe as many cursor position reports as the input's first
// byte says (0 to 3).
Decoder Owing(uint8_t first) {
    Decoder decoder;
    for (int i = 0; i < (first & 3); ++i)
        decoder.ExpectReport();
    return decoder;
}

void ExpectFresh(Decoder decoder) {
    std::vector<InputEvent> events;
    decoder.Feed("a\x1b[B", events);
    if (events.size() != 2 || events[0].kind != InputEvent::Kind::Key ||
        events[0].key.character != 'a' || events[0].key.scanCode != 0x1E ||
        events[1].kind != InputEvent::Kind::Key || events[1].key.character != 0 ||
        events[1].key.scanCode != 0x50)
        Fail("a plain key and Down are not read correctly after the input");
}

size_t Count(const std::vector<InputEvent>& events, InputEvent::Kind kind) {
    size_t n = 0;
    for (const InputEvent& e : events)
        n += e.kind == kind ? 1 : 0;
    return n;
}

// The keys of `events`, F3 left out: CSI 1 ; m R, with or without
// modifiers, is an answer when one is owed.
std::vector<InputEvent> KeysButF3(const std::vector<InputEvent>& events) {
    std::vector<InputEvent> keys;
    for (const InputEvent& e : events) {
        bool f3 = e.key.character == 0 && (e.key.scanCode == 0x3D || e.key.scanCode == 0x56 ||
                                           e.key.scanCode == 0x60 || e.key.scanCode == 0x6A);
        if (e.kind == InputEvent::Kind::Key && !f3)
            keys.push_back(e);
    }
    return keys;
}

struct Insertion {
    size_t at;         // before this byte of the input
    std::string bytes; // a whole answer or mouse report
};

// Points of `input` where nothing waits in the decoder, drawn from `seed`,
// each with an answer (`answers`) or an SGR mouse report.
std::vector<Insertion> Insertions(std::string_view input, uint32_t& seed, bool answers) {
    static constexpr int kButtons[] = {0, 1, 2, 3, 32, 35, 64, 65, 66, 67, 128, 131};
    std::vector<Insertion> out;
    Decoder probe;
    for (size_t at = 0; at <= input.size(); ++at) {
        seed = seed * 1103515245u + 12345u;
        if (!probe.HasPartial() && (seed >> 16) % 6 == 0) {
            uint32_t r = seed >> 8;
            std::string bytes = "\x1b[";
            if (answers) {
                bytes +=
                    std::to_string(1 + r % 300) + ";" + std::to_string(1 + (r >> 9) % 300) + "R";
            } else {
                bytes += "<" + std::to_string(kButtons[r % 12]) + ";" +
                         std::to_string(1 + (r >> 4) % 300) + ";" +
                         std::to_string(1 + (r >> 13) % 300) + ((r >> 22) & 1 ? "m" : "M");
            }
            out.push_back({at, bytes});
        }
        if (at < input.size()) {
            std::vector<InputEvent> ignored;
            probe.Feed(input.substr(at, 1), ignored);
        }
    }
    return out;
}

std::string WithInsertions(std::string_view input, const std::vector<Insertion>& insertions) {
    std::string mixed;
    size_t from = 0;
    for (const Insertion& i : insertions) {
        mixed += input.substr(from, i.at - from);
        mixed += i.bytes;
        from = i.at;
    }
    mixed += input.substr(from);
    return mixed;
}

void CheckInsertions(std::string_view input, uint8_t first, uint32_t seed,
                     const std::vector<InputEvent>& plain) {
    // Mouse reports: each one is a mouse report, and the rest is as it was.
    std::vector<Insertion> reports = Insertions(input, seed, false);
    Decoder withReports = Owing(first);
    std::vector<InputEvent> events = Decode(WithInsertions(input, reports), {}, withReports);
    CheckEvents(events, input.size() + 16 * reports.size());
    if (Count(events, InputEvent::Kind::Mouse) !=
        Count(plain, InputEvent::Kind::Mouse) + reports.size())
        Fail("a mouse report put in is not read as one");
    if (Count(events, InputEvent::Kind::Key) != Count(plain, InputEvent::Kind::Key) ||
        Count(events, InputEvent::Kind::CursorReport) !=
            Count(plain, InputEvent::Kind::CursorReport))
        Fail("a mouse report put in changes the keys or answers around it");

    // Answers, one more owed for each: each is taken as an answer as long as
    // answers are owed, whatever of the input would be an answer too.
    std::vector<Insertion> answers = Insertions(input, seed, true);
    Decoder shapes;
    for (int i = 0; i < 1000; ++i)
        shapes.ExpectReport();
    size_t shaped = Count(Decode(input, {}, shapes), InputEvent::Kind::CursorReport);
    auto owingMore = [&] {
        Decoder d = Owing(first);
        for (size_t i = 0; i < answers.size(); ++i)
            d.ExpectReport();
        return d;
    };
    std::string mixed = WithInsertions(input, answers);
    Decoder withAnswers = owingMore();
    events = Decode(mixed, {}, withAnswers);
    CheckEvents(events, mixed.size());
    size_t owed = (first & 3) + answers.size();
    if (Count(events, InputEvent::Kind::CursorReport) != std::min(owed, shaped + answers.size()))
        Fail("an answer put in is not taken as one");
    if (KeysButF3(events) != KeysButF3(plain))
        Fail("an answer put in changes the keys around it");

    // The same answers to marks, each sent twice (a terminal that answers
    // twice): every mark is answered, and the second answers and whatever of
    // the input would be an answer change no key.
    Decoder marks;
    std::string twice;
    size_t from = 0;
    for (const Insertion& i : answers) {
        std::vector<InputEvent> answer;
        Decoder parse;
        parse.ExpectReport();
        parse.Feed(i.bytes, answer);
        marks.ExpectMark(answer.at(0).report);
        twice += std::string(input.substr(from, i.at - from)) + i.bytes + i.bytes;
        from = i.at;
    }
    twice += input.substr(from);
    std::vector<InputEvent> markEvents = Decode(twice, {}, marks);
    if (marks.ReportsOwed() != 0)
        Fail("a mark is not answered by its answer");
    if (KeysButF3(markEvents) != KeysButF3(plain))
        Fail("an answer to a mark, or a second answer, changes the keys around it");

    // The first answer cut in two by a pause: the same events.
    if (answers.empty())
        return;
    // Cut after Esc [ and a digit, before the final byte: the rest begins
    // with a parameter byte.
    size_t start = answers[0].at;
    size_t cut = start + 3 + (seed >> 16) % (answers[0].bytes.size() - 4);
    Decoder paused = owingMore();
    std::vector<InputEvent> cutEvents;
    paused.Feed(std::string_view(mixed).substr(0, cut), cutEvents);
    paused.Flush(cutEvents);
    paused.Feed(std::string_view(mixed).substr(cut), cutEvents);
    if (cutEvents != events)
        Fail("an answer cut in two by a pause is not read as it is whole");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    uint32_t seed = data[0];
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

    Decoder whole = Owing(data[0]);
    std::vector<InputEvent> expected = Decode(input, {}, whole);
    CheckEvents(expected, input.size());
    size_t reports = 0;
    for (const InputEvent& e : expected)
        reports += e.kind == InputEvent::Kind::CursorReport ? 1 : 0;
    if (reports > static_cast<size_t>(data[0] & 3))
        Fail("more cursor position reports than were asked for");

    std::vector<size_t> everyByte;
    for (size_t i = 1; i < input.size(); ++i)
        everyByte.push_back(i);
    std::vector<size_t> drawn;
    for (size_t at = 0;;) {
        seed = seed * 1103515245u + 12345u;
        at += 1 + (seed >> 16) % 16;
        if (at >= input.size())
            break;
        drawn.push_back(at);
    }
    for (const std::vector<size_t>* cuts : {&everyByte, &drawn}) {
        Decoder split = Owing(data[0]);
        if (Decode(input, *cuts, split) != expected)
            Fail("the events depend on how the input is split into reads");
        if (split.HasPartial() != whole.HasPartial())
            Fail("what waits depends on how the input is split into reads");
        Decoder rest = split;
        rest.TakePending();
        if (rest.HasPartial())
            Fail("something still waits after TakePending");
    }

    CheckInsertions(input, data[0], seed, expected);

    if (!whole.HasPartial())
        ExpectFresh(whole);
    std::vector<InputEvent> flushed;
    whole.Flush(flushed);
    CheckEvents(flushed, 2);
    if (flushed.size() > 1)
        Fail("Flush delivered more than one key");
    if (whole.HasPartial())
        Fail("something still waits after Flush");
    ExpectFresh(whole);
    return 0;
}
