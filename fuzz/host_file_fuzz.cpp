// Arbitrary bytes as a host text file, read through the terminal PC's file
// services in reads of sizes drawn from the input, on a host whose text is
// UTF-8 or not. Checks against a plain model of the whole file:
// - the bytes read are the model's presentation: each LF not after a CR as
//   CR LF when every CR of the data (the bytes before the first Ctrl-Z) is
//   followed by an LF; each UTF-8 character as one byte when, on a UTF-8
//   host, the data is valid UTF-8 with a character outside ASCII: its code
//   page 437 byte, or else its stand-in (the one fact the model takes from
//   the program), which is never a byte that ends a line or the text; every
//   other byte as it stands; on a UTF-8 host, a byte-order mark that starts
//   the data is no character of it, and is left out when the rest is read
//   in code page 437 or is ASCII;
// - a file presented in code page 437 without stand-ins comes back whole as
//   UTF-8 text (when no CR was added and no Ctrl-Z ends its data early);
// - command lines leave in UTF-8; when the file had stand-ins, each line the
//   PC reads (by its own line rules) that a command tail holds leaves as the
//   bytes in the file of the first line presented alike.
// The model decodes UTF-8 in its own way, by code points and their ranges.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/emulated/cp437.h"
#include "platform/services.h"
#include "platform/terminal/host/files.h"
#include "platform/terminal/host/host_text.h"
#include "platform/terminal/host/presentation.h"

namespace {

using platform::terminal::DosResult;
using platform::terminal::HostCodeset;
using platform::terminal::HostFiles;
using platform::terminal::HostNaming;

constexpr char kCr = 13, kLf = 10, kCtrlZ = 26;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "host file: %s\n", what);
    std::abort();
}

// A character and its length, by the code point: continuation bytes, the
// shortest form, no surrogates, at most U+10FFFF.
std::optional<std::pair<char32_t, size_t>> ModelDecode(std::string_view s, size_t at) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    uint8_t lead = byte(at);
    size_t length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || at + length > s.size())
        return std::nullopt;
    char32_t c = lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return std::nullopt;
    return std::pair{c, length};
}

// A line as the PC reads it, and its bytes in the file.
struct ModelLine {
    std::string pc, file;
};

struct Model {
    bool lineFeedsAsCrLf = true;
    bool valid = true, beyondAscii = false, allHaveBytes = true;
    bool asCp437 = false, withoutMark = false;
    std::string presented;
    std::vector<ModelLine> lines; // in the order of the file
};

// The PC's line rules on the presented text, each presented byte with the
// file's bytes it came from: a CR ends a line and an LF right after it goes
// with it, a 0 is dropped, a Ctrl-Z ends the text.
struct LineSplitter {
    explicit LineSplitter(Model& model) : m(model) {}
    Model& m;
    bool afterCr = false, ended = false;
    ModelLine line;
    void Put(char pc, std::string_view file) {
        if (ended)
            return;
        if (pc == kCtrlZ) {
            End();
            return;
        }
        bool taken = afterCr && pc == kLf;
        afterCr = pc == kCr;
        if (taken || pc == 0)
            return;
        if (pc == kCr) {
            m.lines.push_back(line);
            line = {};
            return;
        }
        line.pc += pc;
        line.file += file;
    }
    void End() {
        if (!ended && !line.pc.empty())
            m.lines.push_back(line);
        ended = true;
    }
};

Model Present(std::string_view file, bool hostUtf8) {
    Model m;
    std::string_view data = file.substr(0, std::min(file.find(kCtrlZ), file.size()));
    if (data.size() > platform::terminal::kSurveyLimit)
        data = data.substr(0, platform::terminal::kSurveyLimit);
    for (size_t i = 0; i < data.size(); ++i)
        if (data[i] == kCr && (i + 1 == data.size() || data[i + 1] != kLf))
            m.lineFeedsAsCrLf = false;
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    bool mark = data.starts_with(kMark);
    for (size_t i = mark ? kMark.size() : 0; i < data.size();) {
        if (static_cast<uint8_t>(data[i]) < 0x80) {
            ++i;
            continue;
        }
        std::optional<std::pair<char32_t, size_t>> c = ModelDecode(data, i);
        if (!c) {
            m.valid = false;
            break;
        }
        m.beyondAscii = true;
        m.allHaveBytes = m.allHaveBytes && platform::emulated::Cp437Byte(
                                               c->first, platform::emulated::kTextBeyondAscii)
                                               .has_value();
        i += c->second;
    }
    m.asCp437 = hostUtf8 && m.valid && m.beyondAscii;
    m.withoutMark = hostUtf8 && mark && m.valid;
    LineSplitter lines(m);
    for (size_t i = m.withoutMark ? kMark.size() : 0; i < file.size();) {
        if (m.asCp437 && static_cast<uint8_t>(file[i]) >= 0x80) {
            if (std::optional<std::pair<char32_t, size_t>> c = ModelDecode(file, i)) {
                std::optional<uint8_t> b =
                    platform::emulated::Cp437Byte(c->first, platform::emulated::kTextBeyondAscii);
                if (!b) {
                    b = platform::terminal::PcCharacterOf(c->first).byte;
                    if (*b == kCr || *b == kLf || *b == kCtrlZ || *b == 0)
                        Fail("a stand-in ends a line or the text");
                }
                m.presented += static_cast<char>(*b);
                lines.Put(static_cast<char>(*b), file.substr(i, c->second));
                i += c->second;
                continue;
            }
        }
        if (m.lineFeedsAsCrLf && file[i] == kLf && (i == 0 || file[i - 1] != kCr)) {
            m.presented += kCr;
            lines.Put(kCr, {});
        }
        lines.Put(file[i], file.substr(i, 1));
        m.presented += file[i++];
    }
    lines.End();
    return m;
}

// The file of the inputs, in a folder of its own for the run.
struct TemporaryFile {
    std::string folder, path;
    TemporaryFile() {
        char name[] = "/tmp/z7fuzz-host-file-XXXXXX";
        if (mkdtemp(name) == nullptr)
            Fail("no temporary folder");
        folder = name;
        path = folder + "/menu file.cfg";
    }
    ~TemporaryFile() {
        std::remove(path.c_str());
        rmdir(folder.c_str());
    }
};

const std::string& FilePath() {
    static const TemporaryFile file;
    return file.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    bool hostUtf8 = data[0] & 1;
    uint32_t seed = data[1] | static_cast<uint32_t>(data[0] & 0xFE) << 7;
    std::string_view file(reinterpret_cast<const char*>(data + 2), size - 2);
    {
        FILE* out = std::fopen(FilePath().c_str(), "wb");
        if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size())
            Fail("cannot write the file");
        std::fclose(out);
    }

    HostFiles files(HostNaming{HostCodeset::Known(hostUtf8), {{"Z:FUZZ.CFG", FilePath()}}, {}});
    DosResult opened = files.Open("Z:FUZZ.CFG");
    if (opened.error != 0)
        Fail("the file does not open");
    std::string read;
    uint8_t buffer[1024];
    for (;;) {
        seed = seed * 1103515245u + 12345u;
        auto count = static_cast<uint16_t>(1 + (seed >> 16) % (seed & 0x100 ? 3 : sizeof buffer));
        DosResult r = files.Read(opened.value, buffer, count);
        if (r.error != 0 || r.value > count)
            Fail("a read failed or gave more than asked");
        if (r.value == 0)
            break;
        read.append(reinterpret_cast<const char*>(buffer), r.value);
    }
    if (files.Close(opened.value).error != 0)
        Fail("the file does not close");

    Model model = Present(file, hostUtf8);
    if (read != model.presented)
        Fail("the bytes read differ from the model's presentation");
    bool noCrAdded = !model.lineFeedsAsCrLf || file.find(kLf) == std::string_view::npos;
    bool allData = file.find(kCtrlZ) == std::string_view::npos;
    std::string_view text = file.substr(model.withoutMark ? 3 : 0);
    if (model.asCp437 && model.allHaveBytes && noCrAdded && allData &&
        platform::terminal::PcTextToHost(read) != text)
        Fail("a file read in code page 437 does not come back whole");
    std::string line = "echo \x82\xC9";
    if (files.HostCommandLine(line) != (hostUtf8 ? "echo é╔" : line))
        Fail("a command line leaves in the wrong text");
    if (model.asCp437 && !model.allHaveBytes) {
        std::map<std::string, std::string> first; // presented: the file's bytes
        for (const ModelLine& l : model.lines)
            if (l.pc.size() <= platform::dos::kPspTailLength) // a line no command tail holds
                first.try_emplace(l.pc, l.file);
        for (const auto& [pc, fileBytes] : first)
            if (files.HostCommandLine(pc) != fileBytes)
                Fail("a line with stand-ins leaves without the bytes of its line");
    }
    return 0;
}
