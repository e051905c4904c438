// The settings file's file system on POSIX calls (Linux).
#include "SettingsFileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

std::string errorText(int error)
{
    return std::generic_category().message(error);
}

// The folder part of a path, with its last "/"; "./" for a bare name.
std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string fileNameOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save replaces: `path` itself, or the end of its chain of
// symbolic links (which need not exist yet).
bool followLinks(std::string path, std::string &target, std::string &reason)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info
        { };
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = path;
            return true;
        }
        std::string link(256, '\0');
        for (;;) {
            const ssize_t size = ::readlink(path.c_str(), link.data(), link.size());
            if (size < 0) {
                reason = errorText(errno);
                return false;
            }
            if (static_cast<std::size_t>(size) < link.size()) {
                link.resize(static_cast<std::size_t>(size));
                break;
            }
            link.resize(link.size() * 2);
        }
        path = link.front() == '/' ? link : folderOf(path) + link;
    }
    reason = errorText(ELOOP);
    return false;
}

// What a new file gets from open(..., 0666): the user's umask applied.
mode_t newFileMode()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, std::string_view content, std::string &reason)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            reason = errorText(errno);
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The whole content, the permissions, and both on the disk.
bool fill(int fd, std::string_view content, mode_t mode, std::string &reason)
{
    if (!writeAll(fd, content, reason))
        return false;
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        reason = errorText(errno);
        return false;
    }
    return true;
}

// Six letters or digits, as mkstemp makes them.
std::string randomSuffix()
{
    static constexpr char letters[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string suffix(6, ' ');
    for (char &c : suffix)
        c = letters[pick(generator)];
    return suffix;
}

// A temporary file in the folder that has no name while it is written (Linux's
// O_TMPFILE), so that a save killed halfway leaves nothing behind.
int openUnnamed(const std::string &folder)
{
#ifdef O_TMPFILE
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
#else
    (void)folder;
    return -1;
#endif
}

// Gives the finished unnamed file a free name "<base>.XXXXXX"; false when it
// cannot be named (no /proc, say), and the save starts over with mkstemp.
bool nameUnnamed(int fd, const std::string &base, std::string &name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int tries = 0; tries < 100; ++tries) {
        name = base + "." + randomSuffix();
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// The fallback when the folder takes no new file: the file is rewritten where
// it is, which a crash can leave half-written.
bool rewriteInPlace(const std::string &target, std::string_view content, std::string &reason)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = errorText(errno);
        return false;
    }
    bool done = writeAll(fd, content, reason);
    if (done && (::ftruncate(fd, static_cast<off_t>(content.size())) != 0 || ::fsync(fd) != 0)) {
        reason = errorText(errno);
        done = false;
    }
    if (::close(fd) != 0 && done) {
        reason = errorText(errno);
        done = false;
    }
    return done;
}

// So that the rename itself survives a power cut. A failure changes nothing
// for the saved content, which is in place either way.
void syncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

SettingsInputFile::SettingsInputFile(const std::string &path)
{
    // O_NONBLOCK: a FIFO in the file's place must not block the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        m_state = (error == ENOENT || error == ENOTDIR) ? State::Missing : State::Failed;
        m_error = errorText(error);
        return;
    }
    struct stat info
    { };
    if (::fstat(fd, &info) != 0) {
        m_error = errorText(errno);
        ::close(fd);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        m_state = State::NotAFile;
        m_error = "not a file";
        ::close(fd);
        return;
    }
    m_handle = fd;
    m_state = State::Open;
    m_size = static_cast<std::uint64_t>(info.st_size);
}

SettingsInputFile::~SettingsInputFile()
{
    if (m_handle >= 0)
        ::close(static_cast<int>(m_handle));
}

std::optional<std::size_t> SettingsInputFile::read(char *buffer, std::size_t capacity)
{
    if (m_state != State::Open)
        return std::nullopt;
    for (;;) {
        const ssize_t size = ::read(static_cast<int>(m_handle), buffer, capacity);
        if (size >= 0)
            return static_cast<std::size_t>(size);
        if (errno != EINTR) {
            m_error = errorText(errno);
            return std::nullopt;
        }
    }
}

bool replaceSettingsFile(const std::string &path, std::string_view content, std::string &reason)
{
    std::string target;
    if (!followLinks(path, target, reason))
        return false;
    struct stat info
    { };
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) {
        reason = errorText(errno);
        return false;
    }
    if (exists && S_ISDIR(info.st_mode)) {
        reason = "a folder is in its place";
        return false;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        reason = "not a file";
        return false;
    }
    // A rename would replace a file its owner made read-only.
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        reason = "the file is not writable: " + errorText(errno);
        return false;
    }
    const mode_t mode = exists ? info.st_mode & 07777 : newFileMode();
    const std::string folder = folderOf(target);
    const std::string base = folder + fileNameOf(target);

    std::string temporary;
    int fd = openUnnamed(folder);
    if (fd >= 0) {
        if (!fill(fd, content, mode, reason)) {
            ::close(fd);
            return false;
        }
        if (!nameUnnamed(fd, base, temporary)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        std::string pattern = base + ".XXXXXX";
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (exists)
                return rewriteInPlace(target, content, reason);
            reason = errorText(error);
            return false;
        }
        temporary = pattern;
        if (!fill(fd, content, mode, reason)) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
    }
    if (::close(fd) != 0 || ::rename(temporary.c_str(), target.c_str()) != 0) {
        reason = errorText(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}
