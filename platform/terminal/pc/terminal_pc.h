// The terminal PC: an emulated PC whose screen, keyboard, mouse, clock,
// disk and programs are those of the Linux terminal it runs in.
//
// It presents a VGA with a colour monitor in 80 x 25 colour text mode, or,
// when the terminal shows no colour, a VGA with an analog monochrome monitor
// in the monochrome text mode, so that the program picks its own monochrome
// scheme; DOS 5; a mouse driver when the terminal reports the mouse.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/emulated/machine.h"
#include "platform/terminal/host/files.h"
#include "platform/terminal/input/decoder.h"
#include "platform/terminal/input/mouse_input.h"
#include "platform/terminal/render/renderer.h"
#include "platform/terminal/screen/screen.h"
#include "platform/terminal/tty/outgoing.h"
#include "platform/terminal/tty/terminal.h"

namespace platform::terminal {

// The machine the terminal PC presents for a terminal's capabilities, with
// the program's command tail and environment from `base`.
emulated::MachineConfig MachineFor(const Capabilities& capabilities, emulated::MachineConfig base);

class TerminalPc final : public emulated::Host {
public:
    TerminalPc(Terminal& terminal, const Capabilities& capabilities, emulated::MachineConfig base,
               HostNaming naming = {});
    ~TerminalPc() override;

    emulated::Machine& machine() { return machine_; }

    uint8_t ReadPort(uint16_t port) override;
    void Idle() override;
    void MouseStatusAsked() override;
    bool HoldsMouseInput() override { return mouseInput_.HoldsNotches(); }
    void UpdateClock() override;
    void VideoServiceDone(const Registers& in) override { screen_.VideoServiceDone(in); }
    void Bell() override { screen_.Bell(); }
    void DiscardTypedAhead() override;
    bool IsCharacterDevice(uint16_t handle) override;
    DosResult FindFirst(const char* name, uint16_t attributes) override;
    DosResult Open(const char* name, uint8_t mode) override;
    DosResult Read(uint16_t handle, uint8_t* buffer, uint16_t count) override;
    DosResult Close(uint16_t handle) override;
    DosResult Exec(const char* program, const uint8_t* tail) override;
    emulated::CriticalAction DefaultCriticalHandler(uint8_t code) override;
    [[noreturn]] void Terminate(uint8_t status) override;

private:
    static constexpr uint8_t kTextRows = Screen::kTextRows;
    static constexpr uint8_t kBlankAttribute = Screen::kBlankAttribute;

    void HandleSignals();
    // Hands keys and mouse reports to the machine; true when the program has
    // something new to look at.
    bool Deliver(const std::vector<InputEvent>& events);
    void ReadInput(bool& delivered);
    // One read of the terminal's input, decoded (`others` as for
    // Decoder::Feed); false when interrupted. Ends the program when the
    // terminal has gone.
    bool ReadAndDecode(std::vector<InputEvent>& events, std::string* others);
    // Reads and decodes what the terminal sends until `deadline`; false when
    // nothing came by then. Signals stay pending.
    bool ReadBefore(std::chrono::steady_clock::time_point deadline, std::vector<InputEvent>& events,
                    std::string* others = nullptr);
    // Asks the terminal where its cursor is, unless it is known not to
    // answer; whether it asked.
    bool AskCursor();
    // Waits a little for the answer to the question last asked; none from a
    // terminal that does not answer. Keys that come meanwhile go to `keys`
    // as typed or, without it, to the program's next wait.
    std::optional<Position> AwaitCursor(std::string* keys);
    // Before a command: the mouse reports on their way taken in and dropped;
    // the keys typed meanwhile, as typed.
    std::string TakeMouseReports(uint16_t heldButtons);
    // After a command: its output's end where the page expects it, the
    // command's cursor at `reported` (none: unknown).
    void PlaceOutputEnd(std::optional<Position> reported);
    // While the program is busy (reading a file): carries out an end asked
    // for meanwhile, by a signal or by Ctrl-C among the keys typed, which go
    // to the machine as typed ahead.
    void NoticeEnd();
    void Suspend();
    void LeaveTerminal();
    [[noreturn]] void EndByBreak();
    [[noreturn]] void EndBySignal(int signal);
    [[noreturn]] void EndTerminalGone();

    Terminal& terminal_;
    Capabilities capabilities_;
    emulated::Machine machine_;
    HostFiles files_;
    Decoder decoder_;
    MouseInput mouseInput_;
    Outgoing out_;
    Screen screen_;

    // Keys read while waiting for a report, for the program's next wait.
    std::vector<InputEvent> early_;
    bool answersReports_ = true; // the terminal answers cursor position reports, as far as known
    int statusReads_ = 0;
    static constexpr std::chrono::milliseconds kKeysLookInterval{10};
    std::chrono::steady_clock::time_point keysLookedAt_{}; // by NoticeEnd
};

} // namespace platform::terminal
