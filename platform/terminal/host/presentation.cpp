#include "platform/terminal/host/presentation.h"

#include <algorithm>
#include <cstring>

#include "platform/emulated/cp437.h"
#include "platform/services.h"
#include "platform/terminal/host/host_text.h"

namespace platform::terminal {

using emulated::Utf8Sequence;

namespace {
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kLineFeed = 10;
constexpr char kCtrlZ = 26;
// The first byte from 80h on in [at, end), or end; eight bytes at a time
// while they are all below 80h.
const char* FirstHighByte(const char* at, const char* end) {
    constexpr uint64_t kHighBits = 0x8080808080808080;
    while (end - at >= 8) {
        uint64_t eight = 0;
        std::memcpy(&eight, at, sizeof eight);
        if (eight & kHighBits)
            break;
        at += 8;
    }
    while (at != end && static_cast<uint8_t>(*at) < 0x80)
        ++at;
    return at;
}

} // namespace

bool TextSurvey::Take(std::string_view bytes) {
    if (ended_)
        return false;
    size_t end = std::min(bytes.find(kCtrlZ), bytes.size());
    if (end >= kSurveyLimit - seen_) {
        end = kSurveyLimit - seen_;
        ended_ = true;
    }
    if (end < bytes.size())
        ended_ = true;
    const char* at = bytes.data();
    const char* const dataEnd = at + end;
    while (at != dataEnd) {
        // With no CR just before and no character begun, a byte that is no
        // CR and needs no UTF-8 look changes nothing: such runs are skipped.
        if (!afterCr_ && partial_.empty()) {
            const void* cr = std::memchr(at, kCarriageReturn, static_cast<size_t>(dataEnd - at));
            const char* stop = cr ? static_cast<const char*>(cr) : dataEnd;
            if (!loneLf_ && std::memchr(at, kLineFeed, static_cast<size_t>(stop - at)))
                loneLf_ = true; // no byte of the run follows a CR
            at = invalid_ ? stop : FirstHighByte(at, stop);
            if (at == dataEnd)
                break;
        }
        char c = *at++;
        auto byte = static_cast<uint8_t>(c);
        if (afterCr_ && byte != kLineFeed)
            loneCr_ = true;
        if (!afterCr_ && byte == kLineFeed)
            loneLf_ = true;
        afterCr_ = byte == kCarriageReturn;
        if (invalid_ || (partial_.empty() && byte < 0x80))
            continue;
        partial_ += c;
        Utf8Sequence s = emulated::DecodeUtf8(partial_);
        if (s.kind == Utf8Sequence::Kind::Incomplete)
            continue;
        partial_.clear();
        if (s.kind == Utf8Sequence::Kind::Invalid) {
            invalid_ = true;
            continue;
        }
        if (s.character == kByteOrderMark &&
            seen_ + static_cast<size_t>(at - bytes.data()) == kMarkSize) {
            mark_ = true;
            continue;
        }
        beyondAscii_ = true;
        if (!emulated::Cp437Byte(s.character, emulated::kTextBeyondAscii))
            beyondCp437_ = true;
    }
    seen_ += end;
    return !ended_;
}

TextEncoding TextSurvey::Encoding() const {
    if (invalid_ || !partial_.empty())
        return TextEncoding::NotUtf8;
    if (!beyondAscii_)
        return TextEncoding::Ascii;
    return beyondCp437_ ? TextEncoding::OtherUtf8 : TextEncoding::Cp437Utf8;
}

Presentation TextSurvey::For(bool hostUtf8) const {
    TextEncoding encoding = Encoding();
    bool cp437 =
        hostUtf8 && (encoding == TextEncoding::Cp437Utf8 || encoding == TextEncoding::OtherUtf8);
    // A file whose LFs all follow CRs, seen to its end, reads the same with
    // or without CRs put before its LFs: as it stands it goes straight to
    // the PC.
    return {EveryCrBeforeLf() && (loneLf_ || ended_), cp437,
            mark_ && (cp437 || (hostUtf8 && encoding == TextEncoding::Ascii)),
            cp437 && encoding == TextEncoding::OtherUtf8};
}

void HostLines::Byte(uint8_t byte) {
    if (ended_)
        return;
    if (byte == kCtrlZ) {
        Finish();
        return;
    }
    bool lineEndGoesOn = afterCr_ && byte == kLineFeed;
    afterCr_ = byte == kCarriageReturn;
    if (lineEndGoesOn)
        return;
    if (byte == kCarriageReturn) {
        EndLine();
    } else if (byte != 0) {
        char c = static_cast<char>(byte);
        Add(c, std::string_view(&c, 1));
    }
}

void HostLines::Character(uint8_t pc, std::string_view file) {
    if (ended_)
        return;
    afterCr_ = false;
    Add(static_cast<char>(pc), file);
}

void HostLines::Add(char pc, std::string_view file) {
    if (pc_.size() > dos::kPspTailLength)
        return; // no command: the line is not kept
    pc_ += pc;
    file_ += file;
}

void HostLines::Finish() {
    if (!ended_ && !pc_.empty())
        EndLine();
    ended_ = true;
}

void HostLines::EndLine() {
    if (pc_.size() <= dos::kPspTailLength) {
        kept_ += pc_.size();
        if (kept_ > emulated::kStringSpace)
            ended_ = true;
        else
            lines_.try_emplace(std::move(pc_), std::move(file_));
    }
    pc_.clear();
    file_.clear();
}

const std::string* HostLines::Find(std::string_view pcLine) const {
    auto it = lines_.find(std::string(pcLine));
    return it == lines_.end() ? nullptr : &it->second;
}

void Presenter::Take(std::string_view raw, std::string& out) {
    size_t mark = std::min(markLeft_, raw.size());
    raw.remove_prefix(mark);
    markLeft_ -= mark;
    if (AsItStands()) {
        out += raw;
        return;
    }
    size_t at = 0;
    while (at < raw.size()) {
        // A run of bytes that stand for themselves is copied whole.
        size_t end = at;
        if (partial_.empty() && !presentation_.utf8AsCp437)
            end = std::min(raw.find(static_cast<char>(kLineFeed), at), raw.size());
        else if (partial_.empty())
            while (end < raw.size() && StandsForItself(static_cast<uint8_t>(raw[end])))
                ++end;
        if (end == at) {
            Put(static_cast<uint8_t>(raw[at++]), out);
            continue;
        }
        out.append(raw, at, end - at);
        afterCr_ = raw[end - 1] == kCarriageReturn;
        if (presentation_.keepsLines)
            for (size_t i = at; i < end; ++i)
                lines_.Byte(static_cast<uint8_t>(raw[i]));
        at = end;
    }
}

// What Put does with a byte when no character is begun: an LF may gain a
// CR, and a byte from 80h on may begin a character.
bool Presenter::StandsForItself(uint8_t byte) const {
    return byte != kLineFeed && (!presentation_.utf8AsCp437 || byte < 0x80);
}

void Presenter::Finish(std::string& out) {
    while (!partial_.empty())
        Release(out);
    if (presentation_.keepsLines)
        lines_.Finish();
}

void Presenter::Put(uint8_t byte, std::string& out) {
    if (!presentation_.utf8AsCp437 || (partial_.empty() && byte < 0x80)) {
        PutAsItStands(byte, out);
        return;
    }
    partial_ += static_cast<char>(byte);
    Utf8Sequence s = emulated::DecodeUtf8(partial_);
    if (s.kind == Utf8Sequence::Kind::Incomplete)
        return;
    if (s.kind == Utf8Sequence::Kind::Character) {
        uint8_t pc = PcCharacterOf(s.character).byte;
        if (presentation_.keepsLines)
            lines_.Character(pc, partial_);
        partial_.clear();
        afterCr_ = false;
        out += static_cast<char>(pc);
        return;
    }
    Release(out);
}

// The start of a character the PC does not have: its first byte as it
// stands, and the bytes after it read afresh.
void Presenter::Release(std::string& out) {
    std::string rest = partial_.substr(1);
    PutAsItStands(static_cast<uint8_t>(partial_[0]), out);
    partial_.clear();
    for (char c : rest)
        Put(static_cast<uint8_t>(c), out);
}

void Presenter::PutAsItStands(uint8_t byte, std::string& out) {
    if (presentation_.lineFeedsAsCrLf && byte == kLineFeed && !afterCr_) {
        out += static_cast<char>(kCarriageReturn);
        if (presentation_.keepsLines)
            lines_.Byte(kCarriageReturn);
    }
    out += static_cast<char>(byte);
    afterCr_ = byte == kCarriageReturn;
    if (presentation_.keepsLines)
        lines_.Byte(byte);
}

} // namespace platform::terminal
