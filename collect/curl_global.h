// libcurl's process-wide set-up, done once before the first handle of any kind.
#pragma once

namespace corvelle::collect {

// Sets libcurl's global state up on the first call (thread-safe); true when that succeeded.
[[nodiscard]] bool initialiseCurlOnce();

}  // namespace corvelle::collect
