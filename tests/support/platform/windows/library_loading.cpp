// LoadLibrary's standard search order includes the working folder unless the process restricts it.
#include "tests/support/library_loading.h"

#include "platform/windows/win32.h"

namespace corvelle::testing {

const bool kLoaderSearchesWorkingFolder = true;

bool loadsLibrary(const std::string& name)
{
    HMODULE module = LoadLibraryA(name.c_str());
    if (module == nullptr)
        return false;
    FreeLibrary(module);
    return true;
}

}  // namespace corvelle::testing
