// The Qt platform plugin the widget tests use when QT_QPA_PLATFORM names none.
#pragma once

namespace corvelle::testing {

extern const char* const kDefaultQtPlatform;

}  // namespace corvelle::testing
