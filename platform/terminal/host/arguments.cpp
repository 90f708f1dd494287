#include "platform/terminal/host/arguments.h"

#include <algorithm>
#include <string_view>

#include "platform/emulated/regular_file.h"
#include "platform/services.h"
#include "platform/terminal/host/host_text.h"

namespace platform::terminal {

namespace {

constexpr size_t kNameLimit = 64; // the longest name the existence test takes
constexpr char kFirstDrive = 'Z';
constexpr char kLastDrive = 'D';

bool IsHostPath(const std::string& argument, const RegularFileCheck& regularFile) {
    size_t slash = argument.find('/');
    if (slash == std::string::npos)
        return false;
    if (slash > 0 || argument.find('/', 1) != std::string::npos)
        return true;
    return regularFile(argument).has_value();
}

bool IsNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Host text as the PC takes it: on a UTF-8 host in code page 437, when each
// of its characters has a byte there.
std::optional<std::string> ForPc(const std::string& text, const HostCodeset& codeset) {
    return codeset.Translates(text) ? HostTextToPc(text) : text;
}

std::string UpperNameCharacters(std::string_view text, size_t most) {
    std::string out;
    for (char c : text)
        if (IsNameCharacter(c) && out.size() < most)
            out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return out;
}

// The name under which the PC sees a file of its own drive: the file's own
// name when the PC can take it, else an 8.3 form of it. To the program a
// blank ends the name, a ? asks for the help pages and a * is a wildcard.
std::string ShortFileName(const std::string& hostPath, const HostCodeset& codeset) {
    std::string name = hostPath.substr(hostPath.rfind('/') + 1);
    std::optional<std::string> pc = ForPc(name, codeset);
    if (pc && pc->find_first_of(" ?*") == std::string::npos && pc->size() + 2 <= kNameLimit)
        return *pc;
    size_t dot = name.rfind('.');
    std::string stem = UpperNameCharacters(name.substr(0, dot), 6);
    std::string extension =
        dot == std::string::npos ? "" : UpperNameCharacters(name.substr(dot + 1), 3);
    return (stem.empty() ? "FILE" : stem) + "~1" + (extension.empty() ? "" : "." + extension);
}

} // namespace

PcCommandLine CommandLineForPc(const std::vector<std::string>& arguments,
                               const HostCodeset& codeset, const RegularFileCheck& regularFile) {
    PcCommandLine line;
    char drive = kFirstDrive;
    for (const std::string& argument : arguments) {
        // Nothing of an argument that starts past the tail's end reaches
        // the program, so nothing of it is looked up.
        if (line.tail.size() >= dos::kPspTailLength)
            break;
        std::string pc = argument;
        bool hostPath = IsHostPath(argument, regularFile);
        if (hostPath)
            std::replace(pc.begin(), pc.end(), '/', '\\');
        std::optional<std::string> text = ForPc(pc, codeset);
        if (!text || text->size() > kNameLimit || text->find(' ') != std::string::npos) {
            std::optional<std::string> file;
            if (drive >= kLastDrive && (file = regularFile(argument))) {
                std::string shortName = std::string{drive--, ':'} + ShortFileName(*file, codeset);
                line.shortNames.push_back({shortName, *file});
                text = shortName;
            }
        } else if (hostPath) {
            line.hostPaths.push_back({*text, argument});
        }
        line.tail += ' ';
        line.tail += text.value_or(pc);
    }
    return line;
}

std::optional<std::string> RegularFileAt(const std::string& path) {
    emulated::PathKind kind = emulated::KindOf(path);
    if (kind.error == 0)
        return kind.regular ? std::optional(path) : std::nullopt;
    // Spelt in another case: the program finds each part of a name
    // case-insensitively, so such a path names the file all the same.
    std::string dosName = path;
    std::replace(dosName.begin(), dosName.end(), '/', '\\');
    uint16_t error = 0;
    std::optional<std::string> resolved = ResolveName(dosName, false, error);
    if (resolved && emulated::IsRegularFile(*resolved))
        return resolved;
    return std::nullopt;
}

std::vector<std::string> DosEnvironment(char** environment, size_t budget) {
    std::vector<std::string> block;
    size_t used = 1; // the empty string that ends the block
    auto add = [&](std::string_view entry) {
        if (used + entry.size() + 1 > budget)
            return;
        block.emplace_back(entry);
        used += entry.size() + 1;
    };
    constexpr std::string_view kComspec = "COMSPEC=";
    for (char** e = environment; e && *e; ++e)
        if (std::string_view(*e).rfind(kComspec, 0) == 0)
            add(*e);
    for (char** e = environment; e && *e; ++e)
        if (std::string_view(*e).rfind(kComspec, 0) != 0 && std::string_view(*e).find('=') != 0)
            add(*e);
    return block;
}

} // namespace platform::terminal
