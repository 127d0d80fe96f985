// A libcurl share handle holding the DNS cache and the TLS session cache of one analysis run, with the
// locks libcurl needs when requests on several threads use it.
#include "collect/curl_share.h"

#include "collect/curl_global.h"

#include <cstddef>
#include <string_view>

namespace corvelle::collect {

CurlShare::CurlShare()
{
    // The share, like every handle, needs libcurl's global state; httpGet sets that up before its first
    // handle, and so does this.
    if (!initialiseCurlOnce())
        return;
    m_handle = curl_share_init();
    if (m_handle == nullptr)
        return;
    const bool ok = curl_share_setopt(m_handle, CURLSHOPT_LOCKFUNC, &CurlShare::lock) == CURLSHE_OK &&
                    curl_share_setopt(m_handle, CURLSHOPT_UNLOCKFUNC, &CurlShare::unlock) == CURLSHE_OK &&
                    curl_share_setopt(m_handle, CURLSHOPT_USERDATA, static_cast<void*>(this)) == CURLSHE_OK &&
                    curl_share_setopt(m_handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) == CURLSHE_OK &&
                    curl_share_setopt(m_handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) == CURLSHE_OK;
    if (!ok) {
        curl_share_cleanup(m_handle);
        m_handle = nullptr;
    }
}

CurlShare::~CurlShare()
{
    if (m_handle != nullptr)
        curl_share_cleanup(m_handle);
}

void CurlShare::attachTo(CURL* handle)
{
    if (m_handle != nullptr)
        curl_easy_setopt(handle, CURLOPT_SHARE, m_handle);
    if (m_traceSink) {
        curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, &CurlShare::trace);
        curl_easy_setopt(handle, CURLOPT_DEBUGDATA, static_cast<void*>(this));
        curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
    }
}

std::mutex& CurlShare::lockFor(curl_lock_data data)
{
    const auto slot = static_cast<std::size_t>(data);
    return m_locks[slot < m_locks.size() ? slot : 0];
}

void CurlShare::lock(CURL*, curl_lock_data data, curl_lock_access, void* user)
{
    static_cast<CurlShare*>(user)->lockFor(data).lock();
}

void CurlShare::unlock(CURL*, curl_lock_data data, void* user)
{
    static_cast<CurlShare*>(user)->lockFor(data).unlock();
}

int CurlShare::trace(CURL*, curl_infotype type, char* data, std::size_t size, void* user)
{
    if (type != CURLINFO_TEXT)
        return 0;  // headers and bodies are not traced
    std::string_view line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    static_cast<CurlShare*>(user)->m_traceSink(line);
    return 0;
}

}  // namespace corvelle::collect
