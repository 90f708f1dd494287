#include "platform/terminal/host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/emulated/dos_name_resolver.h"
#include "platform/emulated/regular_file.h"
#include "platform/services.h"
#include "platform/terminal/host/host_text.h"

namespace platform::terminal {

using emulated::DirectoryOrCurrent;
using emulated::FindEntry;
using emulated::HasWildcard;
using emulated::JoinPath;
using emulated::ResolvedName;
using emulated::SameIgnoringCase;

namespace {

constexpr uint8_t kDeviceFault = 0x0A;
constexpr uint8_t kDriveNotReady = 0x02;
constexpr uint8_t kGeneralFailure = 0x0C;
constexpr uint16_t kHandleLimit = 20; // DOS's default FILES=20
constexpr size_t kReadPiece = 32768;

// Relative names start at the current directory, rooted ones at the root.
std::optional<ResolvedName> Resolve(std::string_view dosName, bool keepLast, uint16_t& error) {
    std::optional<ResolvedName> r = emulated::ResolveDosName(dosName, "", "/", keepLast);
    if (!r)
        error = dos::kPathNotFound;
    return r;
}

DosResult Critical(uint8_t code) {
    DosResult r;
    r.error = dos::kFailOnCritical;
    r.critical = code;
    return r;
}

// Surveys the file's data once, from the start; the survey stops where what
// follows cannot count, so it never runs on through a huge or growing file.
std::optional<TextSurvey> Survey(int fd) {
    TextSurvey survey;
    // Not zeroed: only the pages a read fills are touched.
    constexpr size_t kChunk = 65536;
    auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
    off_t at = 0;
    for (;;) {
        ssize_t n = pread(fd, chunk.get(), kChunk, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0 || !survey.Take(std::string_view(chunk.get(), static_cast<size_t>(n))))
            return survey;
        at += n;
    }
}

// Where a name from the PC leads, in the host's text.
struct Location {
    ResolvedName name;
    bool asItStands = false; // a short name's file: no lookup, no wildcard
};

Location AsItStands(const std::string& hostPath) {
    size_t folder = hostPath.rfind('/') + 1; // 0 without a slash
    return Location{{hostPath.substr(0, folder), hostPath.substr(folder)}, true};
}

// A short name leads to its host file, and so does a host path of the command
// line while it names a regular file; any other name goes through the lookup.
std::optional<Location> Locate(const HostNaming& naming, const char* name, bool keepLast,
                               uint16_t& error) {
    for (const ShortName& shortName : naming.shortNames)
        if (SameIgnoringCase(shortName.pcName, name))
            return AsItStands(shortName.hostPath);
    for (const ShortName& given : naming.hostPaths)
        if (SameIgnoringCase(given.pcName, name) && emulated::IsRegularFile(given.hostPath))
            return AsItStands(given.hostPath);
    std::optional<ResolvedName> r = Resolve(
        naming.codeset.Translates(name) ? PcTextToHost(name) : std::string(name), keepLast, error);
    if (!r)
        return std::nullopt;
    return Location{*r};
}

ssize_t ReadSome(int fd, uint8_t* buffer, size_t count) {
    for (;;) {
        ssize_t n = read(fd, buffer, count);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

} // namespace

DosResult FromErrno(int error, FileOperation operation) {
    switch (error) {
    case ENOENT:
        return DosResult::Failed(dos::kFileNotFound);
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return DosResult::Failed(dos::kPathNotFound);
    case EMFILE:
    case ENFILE:
        return DosResult::Failed(dos::kTooManyOpenFiles);
    case EACCES:
    case EPERM:
        // DOS's own access-denied code means a read-only file or a directory
        // to the program; a file it may not read is what DOS reports as a
        // sharing violation.
        return DosResult::Failed(operation == FileOperation::Open ? dos::kSharingViolation
                                                                  : dos::kAccessDenied);
    case EISDIR:
        return DosResult::Failed(dos::kAccessDenied);
    case ENOMEM:
        return DosResult::Failed(dos::kOutOfMemory);
    case EBADF:
        return DosResult::Failed(dos::kInvalidHandle);
    case EIO:
        return Critical(kDeviceFault);
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return Critical(kDriveNotReady);
    default:
        return Critical(kGeneralFailure);
    }
}

std::optional<std::string> ResolveName(std::string_view dosName, bool keepLast, uint16_t& error) {
    std::optional<ResolvedName> r = Resolve(dosName, keepLast, error);
    if (!r)
        return std::nullopt;
    if (r->last.empty())
        return DirectoryOrCurrent(r->directory);
    return JoinPath(r->directory, r->last);
}

HostFiles::~HostFiles() {
    for (auto& [handle, file] : files_)
        close(file.fd);
}

DosResult HostFiles::FindFirst(const char* name) {
    found_.reset();
    uint16_t error = 0;
    std::optional<Location> location = Locate(naming_, name, true, error);
    if (!location)
        return DosResult::Failed(error);
    const ResolvedName& r = location->name;
    if (r.last.empty())
        return DosResult::Failed(dos::kNoMoreFiles);
    // A short name's file as it stands; any other name the lookup finds,
    // unless it holds a wildcard or ends with a dot (which asks for a name
    // without an extension): those the wildcard match below finds.
    std::string path;
    if (location->asItStands) {
        path = JoinPath(r.directory, r.last);
    } else if (!HasWildcard(r.last) && r.last.back() != '.') {
        std::optional<std::string> entry = FindEntry(r.directory, r.last);
        if (!entry)
            return DosResult::Failed(dos::kFileNotFound);
        path = JoinPath(r.directory, *entry);
    }
    if (!path.empty()) {
        emulated::PathKind kind = emulated::KindOf(path);
        if (kind.error != 0)
            return kind.error == ENOENT ? DosResult::Failed(dos::kFileNotFound)
                                        : FromErrno(kind.error, FileOperation::Search);
        if (!kind.regular)
            return DosResult::Failed(dos::kFileNotFound);
        found_ = Found{name, std::move(path)};
        return DosResult::Ok();
    }
    DIR* dir = opendir(DirectoryOrCurrent(r.directory).c_str());
    if (dir == nullptr)
        return FromErrno(errno, FileOperation::Search);
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        if (WildcardMatch(r.last, entry->d_name) &&
            emulated::IsRegularFile(JoinPath(r.directory, entry->d_name))) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found ? DosResult::Ok() : DosResult::Failed(dos::kFileNotFound);
}

DosResult HostFiles::Open(const char* name) {
    // The file just found, when it is still there as a regular file: the
    // lookup would find it again. Anything else is looked up afresh.
    std::optional<Found> found = std::exchange(found_, std::nullopt);
    if (found && found->name == name) {
        DosResult opened = OpenPath(found->path);
        if (opened.error == 0 || opened.error == dos::kTooManyOpenFiles)
            return opened;
    }
    uint16_t error = 0;
    std::optional<Location> location = Locate(naming_, name, false, error);
    if (!location)
        return DosResult::Failed(error);
    const ResolvedName& r = location->name;
    if (r.last.empty())
        return DosResult::Failed(dos::kAccessDenied);
    if (!location->asItStands && HasWildcard(r.last))
        return DosResult::Failed(dos::kFileNotFound);
    return OpenPath(JoinPath(r.directory, r.last));
}

DosResult HostFiles::OpenPath(const std::string& path) {
    uint16_t handle = 5;
    while (files_.count(handle))
        ++handle;
    if (handle >= kHandleLimit)
        return DosResult::Failed(dos::kTooManyOpenFiles);
    // Non-blocking, so that a FIFO named here cannot hang the open.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return FromErrno(errno, FileOperation::Open);
    if (!emulated::IsRegularFile(fd)) {
        close(fd);
        return DosResult::Failed(dos::kAccessDenied);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::optional<TextSurvey> survey = Survey(fd);
    if (!survey) {
        int e = errno;
        close(fd);
        return FromErrno(e, FileOperation::Read);
    }
    lastOpened_ = handle;
    lastLines_ = {};
    lastEncoding_ = survey->Encoding();
    bool utf8 = survey->DependsOnHostCodeset() && naming_.codeset.Utf8();
    lastPath_ = path;
    lastPresentation_ = survey->For(utf8);
    files_.emplace(handle, OpenFile{fd, Presenter(lastPresentation_), {}, false});
    return DosResult::Ok(handle);
}

DosResult HostFiles::Read(uint16_t handle, uint8_t* buffer, uint16_t count) {
    auto it = files_.find(handle);
    if (it == files_.end())
        return DosResult::Failed(dos::kInvalidHandle);
    OpenFile& file = it->second;
    if (file.presenter.AsItStands()) {
        ssize_t n = ReadSome(file.fd, buffer, count);
        if (n < 0)
            return FromErrno(errno, FileOperation::Read);
        return DosResult::Ok(static_cast<uint16_t>(n));
    }
    // A piece read may present as nothing (the start of a character), so
    // read on until there is something or the file has ended.
    std::array<uint8_t, kReadPiece> raw; // not zeroed: each read fills what counts
    while (file.presented.empty() && !file.atEnd && count > 0) {
        ssize_t n = ReadSome(file.fd, raw.data(), std::min<size_t>(count, kReadPiece));
        if (n < 0)
            return FromErrno(errno, FileOperation::Read);
        if (n == 0) {
            file.presenter.Finish(file.presented);
            file.atEnd = true;
        } else {
            file.presenter.Take(
                std::string_view(reinterpret_cast<const char*>(raw.data()), static_cast<size_t>(n)),
                file.presented);
        }
    }
    size_t out = std::min<size_t>(count, file.presented.size());
    std::memcpy(buffer, file.presented.data(), out);
    file.presented.erase(0, out);
    return DosResult::Ok(static_cast<uint16_t>(out));
}

DosResult HostFiles::Close(uint16_t handle) {
    auto it = files_.find(handle);
    if (it == files_.end())
        return DosResult::Failed(dos::kInvalidHandle);
    int fd = it->second.fd;
    if (handle == lastOpened_) {
        it->second.presenter.Finish(it->second.presented);
        lastLines_ = it->second.presenter.TakeLines();
    }
    files_.erase(it);
    if (close(fd) != 0 && errno != EINTR)
        return FromErrno(errno, FileOperation::Close);
    return DosResult::Ok();
}

std::string HostFiles::HostCommandLine(std::string_view pcText) const {
    if (const std::string* line = lastLines_.Find(pcText))
        return *line;
    if (!naming_.codeset.Translates(pcText))
        return std::string(pcText);
    return PcTextToHost(pcText);
}

} // namespace platform::terminal
