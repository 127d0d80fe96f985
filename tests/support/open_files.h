// Whether this process holds a file open, for tests that check a file was let go of.
#pragma once

#include <filesystem>
#include <optional>

namespace corvelle::testing {

// Whether a descriptor of this process refers to file; nothing where the system does not tell.
[[nodiscard]] std::optional<bool> openInThisProcess(const std::filesystem::path& file);

}  // namespace corvelle::testing
