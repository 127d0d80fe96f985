// The process's directories and joining a directory with a name, as UTF-8 texts.
#pragma once

#include "platform/paths.h"
#include "platform/program_folders.h"

#include <string>

namespace corvelle::platform {

// The process's current working directory as UTF-8 (on Linux the file system's bytes); the empty text
// when it cannot be determined.
[[nodiscard]] std::string currentDirectory();

// Makes directory (UTF-8) the current working directory; false when that failed.
bool setCurrentDirectory(const std::string& directory);

// The directory holding the program's executable, as UTF-8, without a trailing separator; empty when
// unknown.
[[nodiscard]] std::string executableDirectory();

// The folder the export dialog opens in, as UTF-8, for the program whose executable lies in
// executableDirectory. A program run from its own folder (a build tree, an unzipped folder) offers that
// folder. An installed program's folder belongs to the system and takes no files from the user, so it
// offers the working directory instead, which is the user's home when started from the desktop's menu.
[[nodiscard]] std::string exportDirectory(const std::string& executableDirectory);

// directory with the path separator appended unless it already ends in one (an empty text gets one too).
// On Windows a directory ending in "/" already ends in a separator.
[[nodiscard]] std::string withTrailingSeparator(std::string directory);

}  // namespace corvelle::platform
