/*
 * Turns the host's command-line arguments and environment into the forms a DOS program reads. An
 * argument's "/" becomes "\" only when a predicate says that it names a file; NamesRegularFile has
 * the shape of that predicate. The environment becomes a list of entries held within a byte
 * budget.
 */
#include "platform/terminal/arguments.h"

#include <sys/stat.h>

#include <optional>
#include <string_view>

#include "platform/terminal/files.h"

namespace platform::terminal {

std::string CommandTail(const std::vector<std::string>& arguments,
                        const std::function<bool(const std::string&)>& namesFile) {
    std::string tail;
    for (std::string argument : arguments) {
        if (argument.find('/') != std::string::npos && namesFile(argument))
            for (char& c : argument)
                if (c == '/')
                    c = '\\';
        tail += ' ';
        tail += argument;
    }
    return tail;
}

bool NamesRegularFile(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0)
        return S_ISREG(st.st_mode);
    // Spelt in another case: the program finds each part of a name
    // case-insensitively, so such a path names the file all the same.
    std::string dosName = path;
    for (char& c : dosName)
        if (c == '/')
            c = '\\';
    uint16_t error = 0;
    std::optional<std::string> resolved = ResolveName(dosName, false, error);
    return resolved && stat(resolved->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> DosEnvironment(char** environment, size_t budget) {
    std::vector<std::string> block;
    size_t used = 1; // the empty string that ends the block
    auto add = [&](std::string_view entry) {
        // An entry costs its bytes and a closing zero; one that does not fit is passed over, and a
        // later, shorter one may still go in. With a budget of 10, "A=1234567" needs 1 + 9 + 1 =
        // 11 and is left out, then "B=1" brings the total to 5.
        if (used + entry.size() + 1 > budget)
            return;
        block.emplace_back(entry);
        used += entry.size() + 1;
    };
    constexpr std::string_view kComspec = "COMSPEC=";
    for (char** e = environment; e && *e; ++e)
        if (std::string_view(*e).rfind(kComspec, 0) == 0)
            add(*e);
    // An entry that starts with "=" has no name and is dropped.
    for (char** e = environment; e && *e; ++e)
        if (std::string_view(*e).rfind(kComspec, 0) != 0 && std::string_view(*e).find('=') != 0)
            add(*e);
    return block;
}

} // namespace platform::terminal
