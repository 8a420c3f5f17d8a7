#include "Platform/FileSystem.h"

#include "PlatformHost/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <new>
#include <span>

namespace zkvora::host {
namespace {

constexpr std::string_view kCameraDrive = "/c/";
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kNewDirectoryMode = 0777;
/// A draft is named ".draft-PID-SPACE-N", after the process that writes it and the namespace in which PID is
/// its number.
constexpr std::string_view kDraftPrefix = ".draft-";

std::string_view Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

/// The parts one after the other in `place`, written without allocating, so that a removal never fails for
/// lack of memory. False when they do not fit in a path: cut short, a path could name another file.
bool WriteJoined(std::span<char> place, std::initializer_list<std::string_view> parts)
{
    std::size_t length = 0;
    for (const std::string_view part : parts) {
        if (part.size() >= place.size() - length)
            return false;
        length += part.copy(place.data() + length, part.size());
    }
    place[length] = '\0';
    return true;
}

/// RootDirectory() followed by `path`. False when it does not fit: a root that no path can hold is refused,
/// and never taken for an empty one, which would put the camera's files in this machine's own "/c/". So is a
/// home that is not an absolute path, unset or empty as it is for a service, which would put the root at the
/// machine's "/", or under whatever directory the program runs in.
bool WriteUnderRoot(std::string_view path, std::span<char> place)
{
    if (const std::string_view root = Variable("ZKVORA_ROOT"); !root.empty())
        return WriteJoined(place, {root, path});
    if (const std::string_view data = Variable("XDG_DATA_HOME"); data.starts_with('/'))
        return WriteJoined(place, {data, "/zkvora", path});
    const std::string_view home = Variable("HOME");
    return home.starts_with('/') && WriteJoined(place, {home, "/.local/share/zkvora", path});
}

/// Where a path of the camera's lies on this machine, as HostPath gives it.
bool WriteHostPath(std::string_view path, std::span<char> place)
{
    return path.starts_with(kCameraDrive) ? WriteUnderRoot(path, place) : WriteJoined(place, {path});
}

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MakeDirectories(const std::string& path)
{
    if (IsDirectory(path))
        return true;
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), kNewDirectoryMode);
    mkdir(path.c_str(), kNewDirectoryMode);
    return IsDirectory(path);
}

bool WriteAll(int descriptor, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = write(descriptor, content.data(), content.size());
        if (written < 0 && errno != EINTR)
            return false;
        content.remove_prefix(static_cast<std::size_t>(std::max<ssize_t>(written, 0)));
    }
    return true;
}

// The rename is recorded in the directory, which therefore reaches the disk after it.
bool FlushDirectory(const std::string& directory)
{
    const int descriptor =
        open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool flushed = fsync(descriptor) == 0;
    return close(descriptor) == 0 && flushed;
}

/// The namespace of this process's number, 0 where it cannot be told. Asked each time: a child may have
/// another.
unsigned long long ProcessNamespace()
{
    struct stat info {};
    return stat("/proc/self/ns/pid", &info) == 0 ? info.st_ino : 0;
}

/// The number that `text` begins with, written as a draft's name writes it: decimal digits, without a sign or
/// a leading zero. What follows it stays in `text`.
std::optional<unsigned long long> TakeNumber(std::string_view& text)
{
    unsigned long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    const auto length = static_cast<std::size_t>(end - text.data());
    if (error != std::errc() || (length > 1 && text.front() == '0'))
        return std::nullopt;
    text.remove_prefix(length);
    return number;
}

/// Whether `text` begins with the character, which is then passed over.
bool TakeCharacter(std::string_view& text, char character)
{
    if (!text.starts_with(character))
        return false;
    text.remove_prefix(1);
    return true;
}

/// The process that wrote a draft, or nothing for a name that is no draft or one of a process whose number
/// belongs to another namespace, of which this process can tell nothing. A name that only looks like one, a
/// number written otherwise or a word where the serial number goes, is another's.
std::optional<pid_t> DraftWriter(std::string_view name)
{
    if (!name.starts_with(kDraftPrefix))
        return std::nullopt;
    name.remove_prefix(kDraftPrefix.size());
    const std::optional<unsigned long long> pid = TakeNumber(name);
    if (!pid || *pid == 0 || *pid > INT_MAX || !TakeCharacter(name, '-') ||
        TakeNumber(name) != ProcessNamespace() || !TakeCharacter(name, '-') || !TakeNumber(name))
        return std::nullopt;
    // What follows the serial number is a temporary file's suffix, such as ".zcd".
    if (!name.empty() && !name.starts_with('.'))
        return std::nullopt;
    return static_cast<pid_t>(*pid);
}

bool HasEnded(pid_t process)
{
    return kill(process, 0) != 0 && errno == ESRCH;
}

/// A draft is only ever a regular file: a link, a pipe or a directory under a draft's name is another's.
bool IsRegularFileIn(int directory, const char* name)
{
    struct stat info {};
    return fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

/// Removes from the directory the drafts that processes of this namespace left when they ended half-way.
/// The names are read and removed in the one directory opened, so that one put in its place meanwhile, a link
/// to elsewhere included, loses nothing.
void RemoveDraftsOfTheEnded(const std::string& directory)
{
    const int descriptor =
        open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(fdopendir(descriptor), closedir);
    if (!listing) {
        close(descriptor);
        return;
    }
    while (const dirent* entry = readdir(listing.get())) {
        const std::optional<pid_t> writer = DraftWriter(entry->d_name);
        if (writer && IsRegularFileIn(dirfd(listing.get()), entry->d_name) && HasEnded(*writer))
            unlinkat(dirfd(listing.get()), entry->d_name, 0);
    }
}

/// Creates a draft of this process, ".draft-PID-SPACE-N" and the suffix, in the directory (which ends in
/// '/'), under a name that nothing there had: a name that is taken, by a draft that a process of the same
/// number left or by anyone else, is passed over. Its descriptor, open for writing, or -1. The drafts of the
/// ended go first: a store or a load that was cut short leaves its draft where it wrote, which may be any
/// directory that a caller names or that a link leads to.
int CreateDraft(const std::string& directory, std::string_view suffix, std::string& draft)
{
    RemoveDraftsOfTheEnded(directory);
    constexpr int kAttempts = 1000;
    static std::atomic<unsigned> serial{0};
    const std::string prefix = directory + std::string(kDraftPrefix) + std::to_string(getpid()) + '-' +
                               std::to_string(ProcessNamespace()) + '-';
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        draft = prefix + std::to_string(++serial) + std::string(suffix);
        const int descriptor =
            open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

bool WriteBesideAndRename(const std::string& path, std::string_view content, std::optional<mode_t> mode)
{
    const std::string directory = path.substr(0, path.rfind('/') + 1);
    std::string draft;
    const int descriptor = CreateDraft(directory, "", draft);
    if (descriptor < 0)
        return false;
    if (mode)
        fchmod(descriptor, *mode);
    // Without the flush, a power cut after the rename could leave the name on an empty file.
    const bool written = WriteAll(descriptor, content) && fsync(descriptor) == 0;
    if (close(descriptor) == 0 && written && rename(draft.c_str(), path.c_str()) == 0)
        return FlushDirectory(directory);
    unlink(draft.c_str());
    return false;
}

} // namespace

std::optional<std::string> RootDirectory()
{
    std::array<char, PATH_MAX> root{};
    if (!WriteUnderRoot("", root))
        return std::nullopt;
    return root.data();
}

std::optional<std::string> HostPath(std::string_view path)
{
    std::array<char, PATH_MAX> place{};
    if (!WriteHostPath(path, place)) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    std::string host = place.data();
    if (path.starts_with(kCameraDrive))
        MakeDirectories(host.substr(0, host.size() - path.size() + kCameraDrive.size()));
    return host;
}

} // namespace zkvora::host

using namespace zkvora::host;

std::FILE* fileOpen(const char* path, const char* mode)
{
    const std::optional<std::string> host = HostPath(path);
    return host ? std::fopen(host->c_str(), mode) : nullptr;
}

namespace zkvora::host {
namespace {

/// Opens an existing regular file without waiting for what is not one.
std::FILE* OpenRegularFile(const char* path, int flags, const char* mode)
{
    const std::optional<std::string> host = HostPath(path);
    const int descriptor = host ? open(host->c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
    if (descriptor < 0)
        return nullptr;
    struct stat info {};
    std::FILE* file =
        fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) ? fdopen(descriptor, mode) : nullptr;
    if (!file)
        close(descriptor);
    return file;
}

} // namespace
} // namespace zkvora::host

std::FILE* fileOpenForReading(const char* path)
{
    return OpenRegularFile(path, O_RDONLY, "rb");
}

std::FILE* fileOpenForUpdate(const char* path)
{
    return OpenRegularFile(path, O_RDWR | O_NOFOLLOW, "r+");
}

bool fileExists(const char* path)
{
    const std::optional<std::string> host = HostPath(path);
    return host && access(host->c_str(), F_OK) == 0;
}

bool fileRemove(const char* path)
{
    // Without allocating, so that what a call made goes even when memory has run out.
    std::array<char, PATH_MAX> place{};
    return WriteHostPath(path, place) && std::remove(place.data()) == 0;
}

bool fileRename(const char* from, const char* to)
{
    const std::optional<std::string> source = HostPath(from);
    const std::optional<std::string> target = HostPath(to);
    return source && target && std::rename(source->c_str(), target->c_str()) == 0;
}

bool fileReplace(const char* path, std::string_view content)
{
    const std::optional<std::string> host = HostPath(path);
    if (!host)
        return false;
    const std::string& target = *host;
    struct stat info {};
    if (stat(target.c_str(), &info) != 0)
        return errno == ENOENT && WriteBesideAndRename(target, content, std::nullopt);
    // Writing to a pipe could wait for ever, and a rename would put a file in a directory's place.
    if (!S_ISREG(info.st_mode))
        return false;

    // A rename would ignore that the file is write-protected, and would replace a link instead of its file.
    std::array<char, PATH_MAX> resolved{};
    return access(target.c_str(), W_OK) == 0 && realpath(target.c_str(), resolved.data()) &&
           WriteBesideAndRename(resolved.data(), content, info.st_mode & ALLPERMS);
}

bool fileRenameIfFree(const char* from, const char* to)
{
    const std::optional<std::string> source = HostPath(from);
    const std::optional<std::string> target = HostPath(to);
    if (!source || !target)
        return false;
    if (renameat2(AT_FDCWD, source->c_str(), AT_FDCWD, target->c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that rename: a second name, which only a free place takes, then the first goes.
    return link(source->c_str(), target->c_str()) == 0 && unlink(source->c_str()) == 0;
}

bool fileLiesWithin(const char* path, const char* directory)
{
    const std::optional<std::string> host = HostPath(path);
    const std::optional<std::string> folder = HostPath(directory);
    std::array<char, PATH_MAX> within{};
    std::array<char, PATH_MAX> resolved{};
    if (!host || !folder || !realpath(folder->c_str(), within.data()))
        return false;
    std::string where;
    if (realpath(host->c_str(), resolved.data())) {
        where = resolved.data();
    } else if (errno == ENOENT) {
        // Where nothing is, or a link that leads nowhere, a replace writes the name itself in its folder.
        const std::size_t slash = host->rfind('/');
        const std::string name = host->substr(slash + 1);
        const std::string parent = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : host->substr(0, slash);
        if (name.empty() || name == "." || name == ".." || !realpath(parent.c_str(), resolved.data()))
            return false;
        where = std::string(resolved.data());
        where += where.ends_with('/') ? name : '/' + name;
    } else {
        return false;
    }
    std::string base = within.data();
    if (!base.ends_with('/'))
        base += '/';
    return where.size() > base.size() && where.starts_with(base);
}

std::string fileCreateTemporary(const char* directory, std::string_view suffix)
{
    const std::optional<std::string> host = HostPath(directory);
    std::string draft;
    const int descriptor = host ? CreateDraft(*host + '/', suffix, draft) : -1;
    if (descriptor < 0)
        return {};
    try {
        if (close(descriptor) == 0)
            return std::string(directory) + '/' + draft.substr(draft.rfind('/') + 1);
    } catch (const std::bad_alloc&) {
        unlink(draft.c_str());
        throw;
    }
    unlink(draft.c_str());
    return {};
}

FileKind fileKind(const char* path)
{
    const std::optional<std::string> host = HostPath(path);
    struct stat info {};
    if (!host || lstat(host->c_str(), &info) != 0)
        return FileKind::None;
    switch (info.st_mode & S_IFMT) {
    case S_IFREG:
        return FileKind::Regular;
    case S_IFLNK:
        return FileKind::Link;
    case S_IFIFO:
        return FileKind::Pipe;
    case S_IFDIR:
        return FileKind::Directory;
    case S_IFCHR:
    case S_IFBLK:
        return FileKind::Device;
    default:
        return FileKind::Other;
    }
}

bool directoryCreate(const char* path)
{
    const std::optional<std::string> host = HostPath(path);
    return host && MakeDirectories(*host);
}

std::optional<std::vector<std::string>> directoryList(const char* path)
{
    const std::optional<std::string> host = HostPath(path);
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(host ? opendir(host->c_str()) : nullptr, closedir);
    if (!directory)
        return std::nullopt;

    std::vector<std::string> names;
    while (const dirent* entry = readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void directoryRemoveAbandonedDrafts(const char* path)
{
    if (const std::optional<std::string> host = HostPath(path))
        RemoveDraftsOfTheEnded(*host);
}
