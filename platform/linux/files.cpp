// Whole files on Linux: reads that never wait on a FIFO, and writes through a temporary file renamed over
// the target.
#include "platform/files.h"

#include "platform/charset_converter.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace corvelle::platform {

namespace {

// strerror speaks the locale's language in the locale's charset (GBK under zh_CN.GBK, UTF-8 under
// zh_CN.UTF-8); an outcome carries UTF-8 on every system.
std::string errorText(int error)
{
    std::string message = std::strerror(error);
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || std::string_view(codeset) == "UTF-8")
        return message;
    CharsetConverter toUtf8("UTF-8", codeset);
    std::string converted = toUtf8.valid() ? toUtf8.convert(message) : std::string();
    return converted.empty() ? "error " + std::to_string(error) : converted;
}

WriteOutcome failure(const char* step, int error)
{
    return {false, std::string(step) + ": " + errorText(error)};
}

// Writes all bytes, resuming after short writes and interrupted calls.
bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// The folder a path names its entry in ("." for a bare name).
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where the bytes really go: a symbolic link is followed to its target (a relative target counts from the
// link's folder), so the link stays a link, as editors keep it. A dangling link names a file to create.
// The links are resolved here, not by the kernel, so its rule for sticky shared folders (another user's
// link in /tmp is not followed) must be kept here: a link is followed only when both the link and its
// folder belong to this user; false (errno set) for any other link.
bool finalTarget(const std::string& path, std::string& current)
{
    constexpr int kMaxLinks = 40;  // the kernel's own limit on links in one lookup
    const uid_t self = ::geteuid();
    current = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return true;
        struct stat folder {};
        if (status.st_uid != self || ::stat(folderOf(current).c_str(), &folder) != 0 ||
            folder.st_uid != self) {
            errno = EACCES;
            return false;
        }
        std::string target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
            return true;  // changed under us or unreadable: the rename then replaces the link itself
        target.resize(static_cast<std::size_t>(length));
        if (target.front() != '/') {
            const std::size_t slash = current.rfind('/');
            if (slash != std::string::npos)
                target.insert(0, current, 0, slash + 1);
        }
        current = std::move(target);
    }
    return true;
}

// A file the user may not write, or one whose owner took its write permission away (as a read-only file
// on Windows), is not replaced: the rename would otherwise get round the permission, since it needs
// only the folder's. Root may write any file, so for it the owner's bit alone tells.
bool readOnly(const struct stat& status, const std::string& path)
{
    return (status.st_mode & S_IWUSR) == 0 || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// Creates a new temporary file beside target. It is created with mode 0666, so the kernel applies the
// process's umask exactly as for any new file; reading the umask instead would mean setting it, which
// races with every other thread that creates a file meanwhile.
int createTemporary(const std::string& target, std::string& temporary)
{
    static std::atomic<unsigned> counter{0};
    const auto stamp =
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".%x-%llx-%x", static_cast<unsigned>(::getpid()), stamp,
                      counter.fetch_add(1));
        temporary = target + suffix;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

}  // namespace

FileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes)
{
    // O_NONBLOCK: opening a FIFO (or a device) for reading would otherwise wait for a writer, for good.
    // Such a file is then refused below; a regular file reads the same either way.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? FileRead::Missing : FileRead::Unreadable;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return FileRead::Unreadable;
    }
    if (static_cast<std::size_t>(status.st_size) > maxBytes) {
        ::close(fd);
        return FileRead::TooLarge;
    }
    bytes.clear();
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return FileRead::Unreadable;
        }
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {  // it grew while being read
            ::close(fd);
            return FileRead::TooLarge;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return FileRead::Read;
}

WriteOutcome replaceFileContent(const std::filesystem::path& path, const std::string& bytes)
{
    if (path.empty())
        return {false, "empty path"};
    std::string target;
    if (!finalTarget(path.native(), target))
        return failure("symbolic link of another user", errno);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISREG(existing.st_mode) && readOnly(existing, target))
        return failure("read-only file", EACCES);
    std::string temporary;
    int fd = createTemporary(target, temporary);
    if (fd < 0)
        return failure("create", errno);

    // An existing file keeps its permission bits, and only those: never setuid, setgid or sticky.
    if (exists && ::fchmod(fd, existing.st_mode & 0777) != 0) {
        int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return failure("permissions", error);
    }

    // A write beyond the file-size limit raises SIGXFSZ, which would end the program; see it as an error.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    bool written = writeAll(fd, bytes);
    int writeError = errno;
    ::sigaction(SIGXFSZ, &previous, nullptr);

    if (!written) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return failure("write", writeError);
    }
    if (::fsync(fd) != 0 && errno != EINVAL) {
        int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return failure("sync", error);
    }
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return failure("close", error);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return failure("rename", error);
    }
    return {true, {}};
}

}  // namespace corvelle::platform
