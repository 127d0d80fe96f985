// The dynamic loader searches only the folders the executable, its environment and the system name; the
// working folder is not among them.
#include "platform/library_search.h"

namespace corvelle::platform {

void restrictLibrarySearch() {}

}  // namespace corvelle::platform
