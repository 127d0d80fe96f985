#include "tests/support/qt_test_platform.h"

namespace corvelle::testing {

// No display needed: widgets are laid out and measured with the system's fonts all the same.
const char* const kDefaultQtPlatform = "offscreen";

}  // namespace corvelle::testing
