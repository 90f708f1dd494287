/*
 * Checks menu files and prints what is found, one line of text for each finding. CheckFile first
 * makes sure that a regular file is there, has the menu's own load read it, then fetches the raw
 * bytes of the file which that load opened and hands both to FindingsOf. RunCheck prints the
 * results and folds their severities into one exit status.
 */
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
#include "platform/terminal/host/presentation.h"

namespace platform::terminal::check {

namespace {

constexpr const char* kDefaultFile = "Z7MENU.CFG";

// The file's bytes as written, as far as the menu ever reads (every byte
// of them counts in the string store, and no form of a longer file fits),
// or why they cannot be had.
std::optional<std::string> ReadBytes(const std::string& path, std::string& why) {
    // One byte more than the limit is asked for, so that a longer file can be told from one that
    // just fits: its bytes come back as kSurveyLimit + 1.
    std::ifstream in(path, std::ios::binary);
    std::string bytes(kSurveyLimit + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets the fail and end-of-file bits together, which is a
    // normal end; only a failure without end of file, or a bad stream, is an error.
    if (in.bad() || (!in && !in.eof())) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

const char* SeverityName(Severity severity) {
    return severity == Severity::Warning ? "warning" : "error";
}

// Device and inode are compared, so two spellings or links of one file count as the same.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

void Print(std::FILE* out, const std::string& name, const Finding& f) {
    if (f.line > 0)
        std::fprintf(out, "%s:%d: %s: %s\n", name.c_str(), f.line, SeverityName(f.severity),
                     f.text.c_str());
    else
        std::fprintf(out, "%s: %s: %s\n", name.c_str(), SeverityName(f.severity), f.text.c_str());
}

} // namespace

std::vector<FileFindings> CheckFile(const std::string* file, const HostCodeset& codeset) {
    std::string given = file ? *file : kDefaultFile;
    std::optional<std::string> path = RegularFileAt(given);
    if (!path) {
        struct stat st {};
        std::string why =
            stat(given.c_str(), &st) != 0 ? std::strerror(errno) : "not a regular file";
        return {{given, {{0, Severity::Unread, "cannot be read: " + why}}}};
    }
    std::string name = file ? *file : *path;
    std::vector<std::string> argument;
    if (file)
        argument.push_back(*file);
    MenuReading reading = ReadAsMenu(argument, codeset);
    std::vector<FileFindings> found;
    if (!reading.hostPath.empty() && !SameFile(reading.hostPath, *path)) {
        found.push_back({name,
                         {{0, Severity::Warning,
                           "the menu reads " + reading.hostPath +
                               " for this name, which names that file exactly in capitals"}}});
        name = reading.hostPath;
    }
    // The bytes of the file the menu read: the writer's view of it.
    std::string why;
    // With no host path there are no bytes to fetch; an empty string takes their place, so that
    // FindingsOf can still report how the load ended.
    std::optional<std::string> bytes =
        reading.hostPath.empty() ? std::string() : ReadBytes(reading.hostPath, why);
    if (!bytes) {
        found.push_back({name, {{0, Severity::Unread, "cannot be read: " + why}}});
        return found;
    }
    found.push_back({name, FindingsOf(FileLines(std::move(*bytes)), reading, codeset.Utf8())});
    return found;
}

int RunCheck(const std::vector<std::string>& files, const HostCodeset& codeset, std::FILE* out) {
    int status = kCheckClean;
    auto check = [&](const std::string* file) {
        for (const FileFindings& on : CheckFile(file, codeset)) {
            for (const Finding& f : on.findings) {
                Print(out, on.name, f);
                // Unreadable outranks broken: an error raises the status only from clean, so
                // Unread then Error leaves 2, and so does Error then Unread.
                if (f.severity == Severity::Unread)
                    status = kCheckUnreadable;
                else if (f.severity == Severity::Error && status == kCheckClean)
                    status = kCheckBroken;
            }
        }
    };
    if (files.empty())
        check(nullptr);
    for (const std::string& file : files)
        check(&file);
    return status;
}

} // namespace platform::terminal::check
