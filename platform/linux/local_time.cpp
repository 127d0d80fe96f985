// Local time through localtime_r, which, unlike std::localtime, shares no buffer between threads.
#include "platform/local_time.h"

namespace corvelle::platform {

std::tm localTime(std::time_t moment)
{
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr)
        return std::tm{};
    return local;
}

}  // namespace corvelle::platform
