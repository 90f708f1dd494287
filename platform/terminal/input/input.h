// The input: the one reader of the terminal's input. It reads and decodes
// what the terminal sends, hands keys and mouse reports to the machine,
// holds the wheel's notches until the program's mouse polling takes them,
// keeps the keys read ahead of the program's next wait, and asks for and
// awaits the cursor position reports the terminal owes.
//
// What it does not decide, it asks of its owner (InputOwner): whether the
// program takes keys and mouse reports now, and what Ctrl-C and Ctrl-Z do.
// It writes the machine's key buffer and mouse queue, nothing else there.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/emulated/machine.h"
#include "platform/terminal/input/decoder.h"
#include "platform/terminal/input/mouse_input.h"
#include "platform/terminal/render/renderer.h"
#include "platform/terminal/tty/outgoing.h"
#include "platform/terminal/tty/terminal.h"

namespace platform::terminal {

class InputOwner {
public:
    virtual ~InputOwner() = default;
    // Ctrl-C: a break.
    [[noreturn]] virtual void Break() = 0;
    // Ctrl-Z: the program stops until continued.
    virtual void Suspend() = 0;
    // The terminal's input has gone (a hang-up, an error).
    [[noreturn]] virtual void TerminalGone() = 0;
    // Whether the program is to have keys, and mouse reports, now.
    virtual bool TakesKeys() = 0;
    virtual bool TakesMouse() = 0;
};

class Input {
public:
    Input(Terminal& terminal, Outgoing& outgoing, emulated::Machine& machine, InputOwner& owner);

    // What woke a wait for the terminal.
    enum class Woken {
        Signal,   // a signal came (or the wait was interrupted)
        Pause,    // an incomplete sequence waited long enough
        Readable, // the terminal sent something
        Other,
    };
    // Waits for the terminal's input or a signal, the time an incomplete
    // sequence may wait at most.
    Woken Wait();
    // Hands over a sequence that waited long enough as what it is complete
    // (Esc, Alt + key); whether the program has something new.
    bool DeliverPaused();
    // Reads what the terminal sent and hands it over: whether the program
    // has something new; none when the read was interrupted.
    std::optional<bool> ReadAndDeliver();
    // Hands over the keys read ahead of this wait; whether there were any
    // the program takes.
    bool DeliverReadAhead();
    // While the program is busy (reading a file): the keys typed meanwhile
    // read, a while after the last look, and handed over (Ctrl-C ends).
    void LookAtKeys();
    // What waits to be read goes, and the keys read ahead; the reports still
    // owed stay owed.
    void DiscardTypedAhead();

    // The wheel's notches, each as an Up or Down key: one handed over at a
    // status call of a program that polls the mouse, when no key waits.
    bool HoldsNotches() const { return mouseInput_.HoldsNotches(); }
    void MouseStatusAsked();
    void DropNotches() { mouseInput_.DropNotches(); }
    // Mouse reporting went off: buttons up, no notch held, no report queued.
    void MouseReportsEnded();
    // The driver's bits of the buttons reported down and not yet up.
    uint16_t HeldButtons() const { return mouseInput_.HeldButtons(); }

    // Asks the terminal where its cursor is, unless it is known not to
    // answer; whether it asked.
    bool AskCursor();
    // Waits a little for the answer to the question last asked; none from a
    // terminal that does not answer. Keys that come meanwhile go to `keys`
    // as typed or, without it, to the program's next wait.
    std::optional<Position> AwaitCursor(std::string* keys);

    // Before a command: the keys typed and not yet taken, as typed. After
    // mouse reporting (`reported`), the mouse reports on their way are taken
    // in and dropped first: the release of `heldButtons` still down, and
    // those sent before the terminal turned reporting off.
    std::string KeysForCommand(bool reported, uint16_t heldButtons);
    // After a command: the keys it could not be given, typed before those
    // typed since.
    void GiveBack(std::string_view typed);

private:
    // Hands keys and mouse reports to the machine; true when the program has
    // something new to look at.
    bool Deliver(const std::vector<InputEvent>& events);
    // One read of the terminal's input, decoded (`others` as for
    // Decoder::Feed); false when interrupted. The terminal gone is the end.
    bool ReadAndDecode(std::vector<InputEvent>& events, std::string* others);
    // Reads and decodes what the terminal sends until `deadline`; false when
    // nothing came by then. Signals stay pending.
    bool ReadBefore(std::chrono::steady_clock::time_point deadline, std::vector<InputEvent>& events,
                    std::string* others = nullptr);
    // The mouse reports on their way taken in and dropped; the keys among
    // them, as typed.
    std::string KeysPastMouseReports(uint16_t heldButtons);

    Terminal& terminal_;
    Outgoing& out_;
    emulated::Machine& machine_;
    InputOwner& owner_;
    Decoder decoder_;
    MouseInput mouseInput_;
    std::vector<InputEvent> readAhead_; // keys read while waiting for a report
    bool answersReports_ = true; // the terminal answers cursor position reports, as far as known
    static constexpr std::chrono::milliseconds kKeysLookInterval{10};
    std::chrono::steady_clock::time_point keysLookedAt_{}; // by LookAtKeys
};

} // namespace platform::terminal
