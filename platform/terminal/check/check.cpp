#include "platform/terminal/check/check.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/terminal/check/file_lines.h"
#include "platform/terminal/check/menu_reading.h"
#include "platform/terminal/host/arguments.h"

namespace platform::terminal::check {

namespace {

constexpr const char* kDefaultFile = "Z7MENU.CFG";

// The file's bytes as written, or why they cannot be had.
std::optional<std::string> ReadBytes(const std::string& name, std::string& why) {
    std::optional<std::string> path = RegularFileAt(name);
    if (!path) {
        struct stat st {};
        why = stat(name.c_str(), &st) != 0 ? std::strerror(errno) : "not a regular file";
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    return bytes.str();
}

const char* SeverityName(Severity severity) {
    return severity == Severity::Warning ? "warning" : "error";
}

} // namespace

std::vector<Finding> CheckFile(const std::string* file, const HostCodeset& codeset) {
    std::string why;
    std::optional<std::string> bytes = ReadBytes(file ? *file : kDefaultFile, why);
    if (!bytes)
        return {{0, Severity::Unread, "cannot be read: " + why}};
    std::vector<std::string> argument;
    if (file)
        argument.push_back(*file);
    FileLines lines(std::move(*bytes));
    MenuReading reading = ReadAsMenu(argument, codeset);
    return FindingsOf(lines, reading, codeset.Utf8());
}

int RunCheck(const std::vector<std::string>& files, const HostCodeset& codeset, std::FILE* out) {
    int status = kCheckClean;
    auto check = [&](const std::string* file) {
        std::string name = file ? *file : RegularFileAt(kDefaultFile).value_or(kDefaultFile);
        for (const Finding& f : CheckFile(file, codeset)) {
            if (f.line > 0)
                std::fprintf(out, "%s:%d: %s: %s\n", name.c_str(), f.line, SeverityName(f.severity),
                             f.text.c_str());
            else
                std::fprintf(out, "%s: %s: %s\n", name.c_str(), SeverityName(f.severity),
                             f.text.c_str());
            if (f.severity == Severity::Unread)
                status = kCheckUnreadable;
            else if (f.severity == Severity::Error && status == kCheckClean)
                status = kCheckBroken;
        }
    };
    if (files.empty())
        check(nullptr);
    for (const std::string& file : files)
        check(&file);
    return status;
}

} // namespace platform::terminal::check
