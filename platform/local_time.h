// The broken-down local time of a moment, from the system's thread-safe call (localtime_r on Linux,
// localtime_s on Windows).
#pragma once

#include <ctime>

namespace corvelle::platform {

// moment in the local time zone; all fields zero when the system cannot convert it.
[[nodiscard]] std::tm localTime(std::time_t moment);

}  // namespace corvelle::platform
