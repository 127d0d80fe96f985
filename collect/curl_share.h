// The libcurl caches one analysis run shares between its requests: host names already looked up and
// TLS sessions already negotiated. Connections are not shared; each request still opens its own.
#pragma once

#include <curl/curl.h>

#include <array>
#include <functional>
#include <mutex>
#include <string_view>

namespace corvelle::collect {

class CurlShare {
public:
    // Receives libcurl's informational lines about a request (such as "Hostname x was found in DNS
    // cache"), one line at a time without its line break, on the thread that performs the request.
    using TraceSink = std::function<void(std::string_view line)>;

    CurlShare();
    ~CurlShare();
    CurlShare(const CurlShare&) = delete;
    CurlShare& operator=(const CurlShare&) = delete;
    CurlShare(CurlShare&&) = delete;
    CurlShare& operator=(CurlShare&&) = delete;

    // False when libcurl could not set the share up; requests then simply go without it.
    [[nodiscard]] bool valid() const { return m_handle != nullptr; }

    // Lets a request use the shared caches, and traces it when a sink is set. Requests on any number of
    // threads may use one share; the share must outlive them.
    void attachTo(CURL* handle);

    // Traces every request attached after this call; set it before requests start. Meant for seeing the
    // caches at work, as the tests do.
    void setTraceSink(TraceSink sink) { m_traceSink = std::move(sink); }

private:
    static void lock(CURL* handle, curl_lock_data data, curl_lock_access access, void* user);
    static void unlock(CURL* handle, curl_lock_data data, void* user);
    static int trace(CURL* handle, curl_infotype type, char* data, std::size_t size, void* user);
    std::mutex& lockFor(curl_lock_data data);

    CURLSH* m_handle = nullptr;
    // One lock per kind of shared data, so a name look-up never waits for a TLS session and vice versa.
    std::array<std::mutex, CURL_LOCK_DATA_LAST> m_locks{};
    TraceSink m_traceSink;
};

}  // namespace corvelle::collect
