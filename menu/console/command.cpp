/*
 * Reads the program's own command tail out of its PSP and runs command lines through the command
 * interpreter, both by DOS calls. RunCommand checks the length, has FindInterpreter fill in the
 * program name, builds the tail and only then calls DOS; a failure at any of these steps goes to
 * FatalError, which does not return. The buffers are static and shared between calls, so the Text
 * from ArgumentText points into one of them and changes when ArgumentText is called again.
 */
#include "menu/console/command.h"

#include <string_view>

#include "menu/console/console.h"
#include "menu/console/fatal_error.h"
#include "platform/pc.h"
#include "platform/services.h"

namespace menu {

namespace {

constexpr uint16_t kTailSize = 128; // our own tail: count byte, up to 126 characters, CR
// The interpreter's tail: count byte, "/C ", the command, CR.
constexpr uint16_t kExecTailSize = 1 + kInterpreterSwitch.size() + kMaxCommandLength + 1;
constexpr uint16_t kProgramSize = 128;
constexpr uint16_t kEnvironmentLimit = 32768; // bytes of the block searched
constexpr uint8_t kCarriageReturn = 13;
constexpr std::string_view kDefaultInterpreter = "\\COMMAND.COM";
constexpr std::string_view kInterpreterVariable = "COMSPEC=";

struct CommandBuffers {
    uint8_t argument[kTailSize] = {};
    char program[kProgramSize] = {};
    uint8_t tail[kExecTailSize] = {};
};
CommandBuffers Buffers;

uint16_t PspSegment() {
    platform::Registers r;
    r.ax = platform::Word(platform::dos::kGetPsp, 0);
    platform::Interrupt(platform::kDos, r);
    return r.bx;
}

// The ASCIIZ interpreter name: the value of COMSPEC in the environment
// block (NAME=value strings, each ending in 0, an empty one ending the
// block), or the default when it is not set or empty.
void FindInterpreter() {
    uint16_t environment = platform::PeekWord(PspSegment(), platform::dos::kPspEnvironment);
    uint16_t at = 0;
    while (environment != 0 && at < kEnvironmentLimit && platform::PeekByte(environment, at) != 0) {
        // A string shorter than the variable name stops the comparison at its own 0, since the
        // name holds no 0, so a match never runs on into the next string.
        uint16_t i = 0;
        while (i < kInterpreterVariable.size() &&
               platform::PeekByte(environment, static_cast<uint16_t>(at + i)) ==
                   static_cast<uint8_t>(kInterpreterVariable[i]))
            ++i;
        if (i == kInterpreterVariable.size()) {
            uint16_t value = static_cast<uint16_t>(at + i);
            uint16_t n = 0;
            for (; platform::PeekByte(environment, static_cast<uint16_t>(value + n)) != 0; ++n) {
                // Up to 127 characters fit, which leaves the last byte for the ending 0; a longer
                // value is a fatal error rather than a shortened path.
                if (n + 1 >= kProgramSize)
                    FatalError(error::kIllegalFunctionCall, ErrorPlace::InterpreterName);
                Buffers.program[n] = static_cast<char>(
                    platform::PeekByte(environment, static_cast<uint16_t>(value + n)));
            }
            Buffers.program[n] = 0;
            if (n > 0)
                return;
            // An empty value ends the search at once: a second COMSPEC later in the block is not
            // looked for.
            break;
        }
        while (at < kEnvironmentLimit && platform::PeekByte(environment, at) != 0)
            ++at;
        // Steps over the ending 0 to the next string, or to the 0 that ends the block.
        ++at;
    }
    for (uint16_t i = 0; i < kDefaultInterpreter.size(); ++i)
        Buffers.program[i] = kDefaultInterpreter[i];
    Buffers.program[kDefaultInterpreter.size()] = 0;
}

} // namespace

Text ArgumentText() {
    uint16_t psp = PspSegment();
    uint8_t count = platform::PeekByte(psp, platform::dos::kPspTail);
    if (count > kTailSize - 2)
        count = kTailSize - 2;
    uint16_t length = 0;
    bool leading = true;
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t c = platform::PeekByte(psp, static_cast<uint16_t>(platform::dos::kPspTail + 1 + i));
        if (c == kCarriageReturn)
            break;
        // Only blanks before the first other character go: a tail of " ab c" gives "AB C", length
        // 4.
        if (leading && c == ' ')
            continue;
        leading = false;
        if (c >= 'a' && c <= 'z')
            c = static_cast<uint8_t>(c - 'a' + 'A');
        Buffers.argument[length++] = c;
    }
    return Text{length, Buffers.argument};
}

void RunCommand(const Text& text) {
    if (text.length > kMaxCommandLength)
        FatalError(error::kIllegalFunctionCall, ErrorPlace::CommandTooLong);
    FindInterpreter();
    uint16_t n = 0;
    // The count leaves out itself and the carriage return: "DIR" gives 6, with the return at index
    // 7. The longest text gives 127, with the return in the buffer's last byte.
    Buffers.tail[n++] = static_cast<uint8_t>(kInterpreterSwitch.size() + text.length);
    for (char c : kInterpreterSwitch)
        Buffers.tail[n++] = static_cast<uint8_t>(c);
    for (uint16_t i = 0; i < text.length; ++i)
        Buffers.tail[n++] = text[i];
    Buffers.tail[n] = kCarriageReturn;

    platform::Registers r;
    r.ax = platform::Word(platform::dos::kExec, 0);
    r.buffer = Buffers.program;
    r.extra = Buffers.tail;
    platform::Interrupt(platform::kDos, r);
    if (r.carry)
        FatalError(r.ax == platform::dos::kOutOfMemory ? error::kOutOfMemory
                                                       : error::kIllegalFunctionCall,
                   ErrorPlace::Exec);
    // The command kept the screen and the cursor; go on from where it left it.
    TakeCursorFromBios();
}

} // namespace menu
