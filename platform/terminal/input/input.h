// The input: the one reader of the terminal's input. It reads and decodes
// what the terminal sends, hands keys and mouse reports to the machine,
// holds the wheel's notches until the program's mouse polling takes them,
// keeps the keys read ahead of the program's next wait, and asks the
// terminal its questions (cursor position reports, marks) and keeps each
// until its answer comes, so that no answer, however late, reaches anyone
// but the input. Before a command it takes in what is on its way; the keys
// it reads then reach nobody, as nothing can be put back into the
// terminal's input in order.
//
// What it does not decide, it asks of its owner (InputOwner): whether the
// program takes keys and mouse reports now, and what Ctrl-C and Ctrl-Z do.
// It writes the machine's key buffer and mouse queue, nothing else there.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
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
    // A signal that ends the program came while the input waits for the
    // terminal's answers: the end is not held up.
    virtual void EndAsked() = 0;
    // Whether the program is to have keys, and mouse reports, now.
    virtual bool TakesKeys() = 0;
    virtual bool TakesMouse() = 0;
};

class Input {
public:
    // `modifiedF3AsCsiR`: the terminal sends F3 with modifiers as CSI 1 ; m R.
    Input(Terminal& terminal, Outgoing& outgoing, emulated::Machine& machine, InputOwner& owner,
          bool modifiedF3AsCsiR);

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
    // What waits to be read goes, and the keys read ahead; an answer among
    // it is taken as one, the questions still owed stay owed.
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

    // The terminal's answers. Each question asked is owed until its answer
    // comes, in the order asked (the decoder's record), so that an answer,
    // however late, is taken as one and reaches nobody else.
    //
    // Asks the terminal where its cursor is, unless it is known not to
    // answer; whether it asked.
    bool AskCursor();
    // Asks for a mark, unless the terminal is known not to answer: a cursor
    // position report of the cursor moved to a known place and back. Its
    // answer fences what the terminal sent before it, and the replies before
    // it are the terminal's, no keys.
    void AskMark();
    // Waits until the terminal has answered every question still owed, each
    // within its patience; the answer to the last question not a mark, if
    // it came. Keys that come meanwhile go to the program's next wait
    // (`keepKeys`) or to nobody.
    std::optional<Position> AwaitAnswers(bool keepKeys);

    // Before a command: what is on its way taken in, after mouse reporting
    // (`reported`: the release of `heldButtons` still down, then the mark
    // after the reports sent before reporting went off) and the answers
    // owed; the keys read meanwhile, and those the machine holds, go to
    // nobody: the terminal cannot be given them back in order.
    void TakeInFlight(bool reported, uint16_t heldButtons);

private:
    // Hands keys and mouse reports to the machine; true when the program has
    // something new to look at.
    bool Deliver(const std::vector<InputEvent>& events);
    // One read of the terminal's input, decoded; false when interrupted.
    // The terminal gone is the end.
    bool ReadAndDecode(std::vector<InputEvent>& events);
    // Reads and decodes what the terminal sends until `deadline`; false when
    // nothing came by then. A signal that ends the program ends it; the
    // others stay pending.
    bool ReadBefore(std::chrono::steady_clock::time_point deadline,
                    std::vector<InputEvent>& events);
    // Whether the terminal answers, as far as known: a question unanswered
    // past its patience says it does not.
    bool WorthAsking();

    Terminal& terminal_;
    Outgoing& out_;
    emulated::Machine& machine_;
    InputOwner& owner_;
    Decoder decoder_;
    MouseInput mouseInput_;
    std::vector<InputEvent> readAhead_; // keys read while waiting for a report
    bool answersReports_ = true; // the terminal answers cursor position reports, as far as known
    int markRow_ = 2;            // of the last mark asked
    static constexpr std::chrono::milliseconds kKeysLookInterval{10};
    std::chrono::steady_clock::time_point keysLookedAt_{}; // by LookAtKeys
};

} // namespace platform::terminal
