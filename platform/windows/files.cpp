// Whole files on Windows: reads of regular files only, and writes through a temporary file in the
// target's folder, flushed to the disk and then moved over the target in one step.
#include "platform/files.h"

#include "platform/windows/win32.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <system_error>

namespace corvelle::platform {

namespace {

// Closes a file handle when it goes out of scope.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    [[nodiscard]] bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    [[nodiscard]] HANDLE get() const { return m_handle; }
    // True when the handle was closed without error (or was never open).
    bool close()
    {
        if (!valid())
            return true;
        const bool closed = CloseHandle(m_handle) != FALSE;
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE m_handle;
};

// The system's text for error, in UTF-8 as every outcome of the platform layer carries it.
std::string systemMessage(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message;
    if (length > 0 && text != nullptr) {
        const int bytes =
            WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        if (bytes > 0) {
            message.resize(static_cast<std::size_t>(bytes));
            WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), message.data(), bytes, nullptr,
                                nullptr);
        }
    }
    if (text != nullptr)
        LocalFree(text);
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(error) : message;
}

WriteOutcome failure(const char* step, DWORD error)
{
    return {false, std::string(step) + ": " + systemMessage(error)};
}

// Writes all bytes, resuming after short writes.
bool writeAll(HANDLE file, const std::string& bytes)
{
    constexpr std::size_t kMaxChunk = std::size_t{1} << 30;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto chunk = static_cast<DWORD>(std::min(bytes.size() - done, kMaxChunk));
        DWORD written = 0;
        if (WriteFile(file, bytes.data() + done, chunk, &written, nullptr) == FALSE || written == 0)
            return false;
        done += written;
    }
    return true;
}

// Where the bytes really go: a symbolic link is followed to its target (a relative target counts from the
// link's folder), so the link stays a link. A dangling link names a file to create.
std::filesystem::path finalTarget(const std::filesystem::path& path)
{
    constexpr int kMaxLinks = 40;
    std::filesystem::path current = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        std::error_code error;
        if (!std::filesystem::is_symlink(current, error) || error)
            return current;
        std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error || target.empty())
            return current;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current;
}

// Creates a new temporary file beside target; nobody else may open it while it is being written.
HANDLE createTemporary(const std::filesystem::path& target, std::filesystem::path& temporary)
{
    static std::atomic<unsigned> counter{0};
    const auto stamp =
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t suffix[64];
        std::swprintf(suffix, 64, L".%lx-%llx-%x", static_cast<unsigned long>(GetCurrentProcessId()), stamp,
                      counter.fetch_add(1));
        temporary = target;
        temporary += suffix;
        HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

FileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes)
{
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::Missing
                                                                              : FileRead::Unreadable;
    }
    // A pipe or a device would make the read wait; only a file on a disk is read.
    LARGE_INTEGER size{};
    if (GetFileType(file.get()) != FILE_TYPE_DISK || GetFileSizeEx(file.get(), &size) == FALSE ||
        size.QuadPart < 0)
        return FileRead::Unreadable;
    if (static_cast<unsigned long long>(size.QuadPart) > maxBytes)
        return FileRead::TooLarge;
    bytes.clear();
    char buffer[4096];
    for (;;) {
        DWORD got = 0;
        if (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) == FALSE)
            return FileRead::Unreadable;
        if (bytes.size() + got > maxBytes)  // it grew while being read
            return FileRead::TooLarge;
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    return FileRead::Read;
}

WriteOutcome replaceFileContent(const std::filesystem::path& path, const std::string& bytes)
{
    if (path.empty())
        return {false, "empty path"};
    const std::filesystem::path target = finalTarget(path);
    std::filesystem::path temporary;
    FileHandle file(createTemporary(target, temporary));
    if (!file.valid())
        return failure("create", GetLastError());

    const auto discard = [&](const char* step, DWORD error) {
        file.close();
        DeleteFileW(temporary.c_str());
        return failure(step, error);
    };
    if (!writeAll(file.get(), bytes))
        return discard("write", GetLastError());
    if (FlushFileBuffers(file.get()) == FALSE)
        return discard("sync", GetLastError());
    if (!file.close()) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        return failure("close", error);
    }
    // The file keeps the folder's inherited rights, as a new file would. A read-only target is refused.
    if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ==
        FALSE) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        return failure("rename", error);
    }
    return {true, {}};
}

}  // namespace corvelle::platform
