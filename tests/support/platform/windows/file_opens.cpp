// Windows reports changes to a folder, not opens of a file: it does not tell.
#include "tests/support/file_opens.h"

namespace corvelle::testing {

struct FileOpenWatch::State {};

FileOpenWatch::FileOpenWatch(const std::filesystem::path& /*file*/) : m_state(std::make_unique<State>()) {}

FileOpenWatch::~FileOpenWatch() = default;

std::optional<int> FileOpenWatch::takeOpens()
{
    return std::nullopt;
}

}  // namespace corvelle::testing
