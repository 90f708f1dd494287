// Arbitrary bytes as terminal input for the key and mouse decoder, cut-off and
// over-long escape sequences included. Checks:
// - how the bytes are split into reads does not change the events (one read,
//   reads of one byte, and reads of sizes drawn from the input's first byte);
// - no more events than bytes; every keystroke is one a PC keyboard can give;
//   every mouse report is well formed; no more cursor position reports than
//   were asked for (the input's first byte says how many);
// - the bytes handed on as not being reports do not depend on the split
//   either, and hold every byte of the input that no report took;
// - after Flush nothing waits, and the decoder reads a plain key and a cursor
//   key correctly again; without Flush, when nothing waits, so it does at once.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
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
                               Decoder& decoder, std::string& others) {
    std::vector<InputEvent> events;
    size_t at = 0;
    for (size_t cut : cuts) {
        decoder.Feed(input.substr(at, cut - at), events, &others);
        at = cut;
    }
    decoder.Feed(input.substr(at), events, &others);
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    uint32_t seed = data[0];
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

    Decoder whole = Owing(data[0]);
    std::string wholeOthers;
    std::vector<InputEvent> expected = Decode(input, {}, whole, wholeOthers);
    CheckEvents(expected, input.size());
    size_t reports = 0;
    for (const InputEvent& e : expected)
        reports += e.kind == InputEvent::Kind::CursorReport ? 1 : 0;
    if (reports > static_cast<size_t>(data[0] & 3))
        Fail("more cursor position reports than were asked for");
    bool anyReport = false;
    for (const InputEvent& e : expected)
        anyReport = anyReport || e.kind != InputEvent::Kind::Key;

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
        std::string others;
        if (Decode(input, *cuts, split, others) != expected)
            Fail("the events depend on how the input is split into reads");
        if (split.HasPartial() != whole.HasPartial())
            Fail("what waits depends on how the input is split into reads");
        if (others != wholeOthers)
            Fail("the bytes handed on depend on how the input is split into reads");
        Decoder rest = split;
        std::string handedOn = others + rest.TakePending();
        if (rest.HasPartial())
            Fail("something still waits after TakePending");
        if (!anyReport && handedOn != input)
            Fail("bytes that no report took are lost or changed");
    }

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
