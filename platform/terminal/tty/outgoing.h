// The bytes on their way to the terminal. Each part of the terminal PC adds
// its own, in the order they are to arrive, and they go out together at
// Send(): a frame and what comes with it in one write.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/terminal/tty/terminal.h"

namespace platform::terminal {

class Outgoing {
public:
    explicit Outgoing(Terminal& terminal) : terminal_(terminal) {}
    Outgoing(const Outgoing&) = delete;
    Outgoing& operator=(const Outgoing&) = delete;

    void Add(std::string_view bytes) { bytes_ += bytes; }
    void Add(char byte) { bytes_ += byte; }
    void Repeat(char byte, int times) {
        if (times > 0)
            bytes_.append(static_cast<size_t>(times), byte);
    }
    // Writes what was added, all of it.
    void Send() {
        if (!bytes_.empty())
            terminal_.Write(bytes_);
        bytes_.clear();
    }

private:
    Terminal& terminal_;
    std::string bytes_;
};

} // namespace platform::terminal
