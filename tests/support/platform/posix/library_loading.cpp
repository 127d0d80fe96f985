// dlopen searches LD_LIBRARY_PATH, the executable's run path and the system's folders for a bare name.
#include "tests/support/library_loading.h"

#include <dlfcn.h>

namespace corvelle::testing {

const bool kLoaderSearchesWorkingFolder = false;

bool loadsLibrary(const std::string& name)
{
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}

}  // namespace corvelle::testing
