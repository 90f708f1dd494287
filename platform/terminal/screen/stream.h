// Console output before the program first clears its text area: sent as
// plain text at the terminal's own cursor, as any command-line program's
// output is, so that a message written then stays below the shell prompt.
//
// The console's cursor starts on the last row of the text area, column 1, as
// after a shell prompt; the terminal's cursor stands for that cell. A line
// end that scrolls the text area becomes a line feed on the terminal, and a
// character goes to the terminal's cursor once that has been moved to the
// character's cell.
#pragma once

#include <cstdint>
#include <string>

#include "platform/registers.h"

namespace platform::terminal {

class StreamOutput {
public:
    static constexpr uint8_t kStartRow = 23; // 0-based, as the BIOS counts
    static constexpr uint8_t kStartColumn = 0;

    // An INT 10h call has been carried out; (row, column) is the BIOS cursor
    // of the call's page now.
    void VideoCall(const Registers& in, uint8_t row, uint8_t column);
    void Bell(uint8_t row, uint8_t column);
    // Takes the terminal's cursor to the console's.
    void MoveTo(uint8_t row, uint8_t column);
    // The bytes to send since the last call.
    std::string Take();

private:
    int row_ = kStartRow; // the page row that the terminal's cursor stands on
    int column_ = kStartColumn;
    std::string out_;
};

} // namespace platform::terminal
