// Loading a library the way the system's loader finds it, for tests of where it looks.
#pragma once

#include <string>

namespace corvelle::testing {

// Whether the system's loader, unless told otherwise, looks for a library named without a folder in the
// working folder (Windows does, Linux does not).
extern const bool kLoaderSearchesWorkingFolder;

// Loads the library name (a bare file name or a path, in the system's encoding) and unloads it again;
// whether it loaded.
[[nodiscard]] bool loadsLibrary(const std::string& name);

}  // namespace corvelle::testing
