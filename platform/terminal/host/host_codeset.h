// Whether the host's text is UTF-8, as the locale's character set says.
// Text in ASCII reads the same either way, so the locale is loaded only when
// a text outside ASCII needs the answer: loading it is a good part of a
// start.
#pragma once

#include <optional>
#include <string_view>

namespace platform::terminal {

class HostCodeset {
public:
    // An answer known beforehand: the host's text is UTF-8, or it is not.
    static HostCodeset Known(bool utf8) { return HostCodeset(utf8); }
    // The locale's answer, asked when it is first needed.
    static HostCodeset OfLocale() { return HostCodeset(); }

    bool Utf8() const;
    // Whether `text` changes as it crosses between the PC and the host: only
    // text outside ASCII, and only on a UTF-8 host (asked only then).
    bool Translates(std::string_view text) const;

private:
    HostCodeset() = default;
    explicit HostCodeset(bool utf8) : utf8_(utf8) {}
    mutable std::optional<bool> utf8_;
};

} // namespace platform::terminal
