#include "platform/terminal/host/host_text.h"

#include "platform/emulated/cp437.h"

namespace platform::terminal {

using emulated::Utf8Sequence;

std::string PcTextToHost(std::string_view pcText) {
    std::string host;
    for (char c : pcText) {
        auto byte = static_cast<uint8_t>(c);
        if (byte < 0x80)
            host += c;
        else
            host += emulated::Utf8(emulated::Cp437Character(byte));
    }
    return host;
}

std::optional<std::string> HostTextToPc(std::string_view hostText) {
    std::string pc;
    while (!hostText.empty()) {
        Utf8Sequence s = emulated::DecodeUtf8(hostText);
        if (s.kind != Utf8Sequence::Kind::Character)
            return std::nullopt;
        if (s.length == 1) {
            pc += hostText[0];
        } else {
            std::optional<uint8_t> byte = emulated::Cp437Byte(s.character);
            if (!byte)
                return std::nullopt;
            pc += static_cast<char>(*byte);
        }
        hostText.remove_prefix(s.length);
    }
    return pc;
}

} // namespace platform::terminal
