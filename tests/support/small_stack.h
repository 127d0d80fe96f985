// Runs work on a thread of its own with a small stack, and waits for it: a test that must show some code
// does not recurse deeply does so by running it where deep recursion would overflow.
#pragma once

#include <cstddef>
#include <functional>

namespace corvelle::testing {

// False when no such thread could be started.
[[nodiscard]] bool runOnSmallStack(std::size_t stackBytes, const std::function<void()>& work);

}  // namespace corvelle::testing
