// Counts how often a file is opened while a test watches it, for tests that check a window never reads a
// file that a text from the web names.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

namespace corvelle::testing {

class FileOpenWatch {
public:
    // Starts watching file, which must exist.
    explicit FileOpenWatch(const std::filesystem::path& file);
    ~FileOpenWatch();
    FileOpenWatch(const FileOpenWatch&) = delete;
    FileOpenWatch& operator=(const FileOpenWatch&) = delete;

    // How many times the file was opened, by anyone, since the last call (or since the watch began);
    // nothing where the system does not tell.
    [[nodiscard]] std::optional<int> takeOpens();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace corvelle::testing
