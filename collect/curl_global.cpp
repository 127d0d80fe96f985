// libcurl's process-wide set-up, done once before the first handle of any kind.
#include "collect/curl_global.h"

#include <curl/curl.h>

#include <mutex>

namespace corvelle::collect {

bool initialiseCurlOnce()
{
    // libcurl's global state must be set up once, before the first handle, and not concurrently.
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ok;
}

}  // namespace corvelle::collect
