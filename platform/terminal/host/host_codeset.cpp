#include "platform/terminal/host/host_codeset.h"

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstring>

namespace platform::terminal {

bool HostCodeset::Utf8() const {
    if (!utf8_) {
        // Only the character type: the host's text, never how numbers read.
        std::setlocale(LC_CTYPE, "");
        utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    }
    return *utf8_;
}

bool HostCodeset::Translates(std::string_view text) const {
    bool ascii = std::all_of(text.begin(), text.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return !ascii && Utf8();
}

} // namespace platform::terminal
