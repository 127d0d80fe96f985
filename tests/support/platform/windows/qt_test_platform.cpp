#include "tests/support/qt_test_platform.h"

namespace corvelle::testing {

// Qt's offscreen plugin has no font database on Windows: every font would report no glyphs and no size.
// The real plugin needs a desktop, which a Windows runner has and wine draws on an X display. (Wine does
// not pass QT_* variables from the Linux side, so this is the plugin the tests get under wine.)
const char* const kDefaultQtPlatform = "windows";

}  // namespace corvelle::testing
