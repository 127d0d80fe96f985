// Local time through localtime_s, which, unlike std::localtime, shares no buffer between threads.
#include "platform/local_time.h"

namespace corvelle::platform {

std::tm localTime(std::time_t moment)
{
    std::tm local{};
    if (localtime_s(&local, &moment) != 0)
        return std::tm{};
    return local;
}

}  // namespace corvelle::platform
