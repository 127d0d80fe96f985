// Where the program finds the files it loads at run time: beside its executable, or in the installed
// layout that `cmake --install` and the Debian package lay out.
#pragma once

#include <filesystem>

namespace corvelle::platform {

struct ProgramFolders {
    // True when the program runs from an installed prefix (prefix/bin), whose folders belong to the
    // system rather than to the user.
    bool installed = false;
    // Where the modules loaded at run time lie (the tune module).
    std::filesystem::path modules;
    // Where the files read at run time lie (the About window's pages, under docs/).
    std::filesystem::path data;
};

// The installed layout's folders relative to the prefix, as the install rules name them: the modules'
// (lib/<multiarch triplet>/corvelle on Debian, else lib/corvelle) and the data's (share/corvelle).
[[nodiscard]] std::filesystem::path installedModuleFolder();
[[nodiscard]] std::filesystem::path installedDataFolder();

// One rule for a build tree, an unzipped folder and an installed program. When the executable's folder is
// named "bin" and its parent holds the program's data folder (share/corvelle), the program is installed
// under that parent: modules and data in the installed folders above. Otherwise everything
// lies beside the executable. The prefix is taken from where the executable is, never fixed at build
// time, so a package unpacked into another root finds its files too.
[[nodiscard]] ProgramFolders programFolders(const std::filesystem::path& executableFolder);

}  // namespace corvelle::platform
