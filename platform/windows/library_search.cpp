// Windows searches the working folder and PATH for a library loaded by name unless told otherwise. The
// default search becomes the system's folder and the program's own, and SetDllDirectoryW(L"") takes the
// working folder out of the older search order too, for any caller that still uses it.
#include "platform/library_search.h"

#include "platform/windows/win32.h"

namespace corvelle::platform {

void restrictLibrarySearch()
{
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
    SetDllDirectoryW(L"");
}

}  // namespace corvelle::platform
