// Reading and replacing whole files, the two file operations whose safe form differs by platform.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace corvelle::platform {

enum class FileRead { Missing, Read, Unreadable, TooLarge };

// Reads the regular file at path into bytes. Missing: nothing is there. Unreadable: it cannot be opened
// or read, or is not a regular file (a folder, a FIFO or a device is never waited on). TooLarge: it holds
// more than maxBytes, which are never all read.
[[nodiscard]] FileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                       std::string& bytes);

struct WriteOutcome {
    bool ok = false;
    std::string error;  // what failed, with the system's reason, in UTF-8; empty on success

    explicit operator bool() const { return ok; }
};

// Replaces path's content with bytes, never leaving a half-written file: the bytes go to a temporary file
// in the same folder, flushed to the disk, which then replaces the target in one step. On failure the
// temporary file is removed and any old file at path is left whole. A symbolic link at path stays a link
// and its target gets the bytes; on Linux only a link that belongs to the user, in a folder that belongs to
// the user, is followed, and any other is refused (another user may plant one in a shared folder such as
// /tmp). A read-only target is refused. On Linux an existing file keeps its permission bits (never setuid,
// setgid or sticky); on Windows the file takes its folder's inherited rights.
[[nodiscard]] WriteOutcome replaceFileContent(const std::filesystem::path& path, const std::string& bytes);

}  // namespace corvelle::platform
