// Web limits for tests against servers on 127.0.0.1.
#pragma once

#include "collect/http_client.h"

#include <chrono>

namespace corvelle::testing {

// Short limits, so a fault shows as a failed test rather than a long wait.
inline collect::FetchLimits testLimits()
{
    using namespace std::chrono_literals;
    collect::FetchLimits limits;
    limits.connectTimeout = 2s;
    limits.totalTimeout = 20s;
    return limits;
}

}  // namespace corvelle::testing
