// HTTP GET through libcurl (one easy handle per request) and fetchText, the one way web bodies enter the
// program: read as UTF-8, returned as GBK.
#include "collect/http_client.h"

#include "collect/curl_global.h"
#include "collect/curl_share.h"
#include "collect/web_address.h"
#include "platform/sockets.h"
#include "text/charset.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvelle::collect {

namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr const char* kAllowedProtocols = "http,https";

struct EasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
// Move-only owners of one easy handle and of the request's header list.
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListCleanup>;

// Adds "Referer: <referer>" to headers unless referer is empty; false when it holds a control byte (it
// could end the header and start another) or the list cannot grow.
bool appendReferer(curl_slist* headers, const std::string& referer)
{
    if (referer.empty())
        return true;
    for (char c : referer) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    return curl_slist_append(headers, ("Referer: " + referer).c_str()) != nullptr;
}

// What the callbacks of one transfer share.
struct Transfer {
    std::string body;
    std::size_t maxBodyBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* abort = nullptr;
    const std::vector<ServiceEndpoint>* reachable = nullptr;  // null: every address may be reached
    bool refusedAddress = false;
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (bytes > transfer.maxBodyBytes - std::min(transfer.maxBodyBytes, transfer.body.size())) {
        transfer.tooLarge = true;
        return 0;  // anything but bytes ends the transfer with CURLE_WRITE_ERROR
    }
    transfer.body.append(data, bytes);
    return bytes;
}

int checkAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto& transfer = *static_cast<const Transfer*>(user);
    return transfer.abort != nullptr && transfer.abort->load() ? 1 : 0;
}

// libcurl asks here for every socket it would connect, after resolving and for each redirect, so an
// address the policy refuses never sees a packet and a host name cannot slip past the check.
curl_socket_t openCheckedSocket(void* user, curlsocktype, curl_sockaddr* address)
{
    auto& transfer = *static_cast<Transfer*>(user);
    if (transfer.reachable != nullptr) {
        const std::optional<ServiceEndpoint> target = endpointOf(&address->addr);
        if (!target || !mayConnect(*target, *transfer.reachable)) {
            transfer.refusedAddress = true;
            return CURL_SOCKET_BAD;
        }
    }
    return ::socket(address->family, address->socktype, address->protocol);
}

long clampedMilliseconds(std::chrono::milliseconds duration)
{
    // 0 would mean "the default" or "no limit" to libcurl; a limit is always meant here.
    return static_cast<long>(std::max<std::chrono::milliseconds::rep>(duration.count(), 1));
}

FetchFailure failureOf(CURLcode code, const Transfer& transfer)
{
    if (code != CURLE_OK && transfer.refusedAddress)
        return FetchFailure::RefusedAddress;
    switch (code) {
    case CURLE_OK:
        return FetchFailure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return FetchFailure::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return FetchFailure::TimedOut;
    case CURLE_FILESIZE_EXCEEDED:
        return FetchFailure::TooLarge;
    case CURLE_WRITE_ERROR:
        return transfer.tooLarge ? FetchFailure::TooLarge : FetchFailure::Other;
    case CURLE_ABORTED_BY_CALLBACK:
        return FetchFailure::Aborted;
    default:
        return FetchFailure::Other;
    }
}

// Every option of the request; false when libcurl refused one (the request is then not made).
bool configure(CURL* handle, const std::string& url, const FetchLimits& limits, curl_slist* headers,
               Transfer& transfer)
{
    const curl_off_t maxFileSize = static_cast<curl_off_t>(
        std::min<std::size_t>(limits.maxBodyBytes, static_cast<std::size_t>(INT64_MAX)));
    bool ok = true;
    const auto set = [&](CURLoption option, auto value) {
        ok = ok && curl_easy_setopt(handle, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    set(CURLOPT_HTTPGET, 1L);
    // Directly, whatever the environment's proxy variables say.
    set(CURLOPT_PROXY, "");
    set(CURLOPT_NOPROXY, "*");
    set(CURLOPT_USERAGENT, kUserAgent);
    set(CURLOPT_HTTPHEADER, headers);
    set(CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    set(CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    set(CURLOPT_FOLLOWLOCATION, limits.maxRedirects > 0 ? 1L : 0L);
    set(CURLOPT_MAXREDIRS, std::max(limits.maxRedirects, 0L));
    set(CURLOPT_CONNECTTIMEOUT_MS, clampedMilliseconds(limits.connectTimeout));
    set(CURLOPT_TIMEOUT_MS, clampedMilliseconds(limits.totalTimeout));
    set(CURLOPT_MAXFILESIZE_LARGE, maxFileSize);
    // Worker threads: no SIGALRM-based resolver time-outs.
    set(CURLOPT_NOSIGNAL, 1L);
    // A name server that never answers must not hold the close: when the transfer ends (aborted or
    // timed out), libcurl leaves a look-up still under way to end by itself instead of waiting for it.
    set(CURLOPT_QUICK_EXIT, 1L);
    set(CURLOPT_WRITEFUNCTION, &writeBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &checkAbort);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(&transfer));
    set(CURLOPT_OPENSOCKETFUNCTION, &openCheckedSocket);
    set(CURLOPT_OPENSOCKETDATA, static_cast<void*>(&transfer));
    return ok;
}

}  // namespace

const char* toString(FetchFailure failure)
{
    switch (failure) {
    case FetchFailure::None:
        return "none";
    case FetchFailure::NotWebAddress:
        return "not a web address";
    case FetchFailure::CannotConnect:
        return "cannot connect";
    case FetchFailure::RefusedAddress:
        return "refused address";
    case FetchFailure::TimedOut:
        return "timed out";
    case FetchFailure::TooLarge:
        return "too large";
    case FetchFailure::Aborted:
        return "aborted";
    case FetchFailure::Other:
        return "other";
    }
    return "unknown";
}

FetchFailure requestRefusal(const std::string& url, const std::atomic<bool>* abort)
{
    if (!isWebAddress(url))
        return FetchFailure::NotWebAddress;
    if (abort != nullptr && abort->load())
        return FetchFailure::Aborted;
    return FetchFailure::None;
}

FetchResult httpGet(const std::string& url, const FetchLimits& limits, const std::atomic<bool>* abort)
{
    FetchResult result;
    result.failure = requestRefusal(url, abort);
    if (result.failure != FetchFailure::None)
        return result;
    if (!initialiseCurlOnce()) {
        result.failure = FetchFailure::Other;
        return result;
    }
    const EasyHandle handle(curl_easy_init());
    if (!handle) {
        result.failure = FetchFailure::Other;
        return result;
    }
    // "Accept" replaces libcurl's own; "Pragma" asks HTTP/1.0 caches for a fresh copy. libcurl adds only
    // Host and the User-Agent to these.
    HeaderList headers(curl_slist_append(nullptr, "Accept: */*"));
    curl_slist* withPragma = headers ? curl_slist_append(headers.get(), "Pragma: no-cache") : nullptr;
    curl_slist* withXhr = limits.xmlHttpRequest && withPragma != nullptr
                              ? curl_slist_append(headers.get(), "X-Requested-With: XMLHttpRequest")
                              : withPragma;
    if (withXhr == nullptr || !appendReferer(headers.get(), limits.referer)) {
        result.failure = FetchFailure::Other;
        return result;
    }

    Transfer transfer;
    transfer.maxBodyBytes = limits.maxBodyBytes;
    transfer.abort = abort;
    if (limits.reachableServices)
        transfer.reachable = &*limits.reachableServices;
    if (!configure(handle.get(), url, limits, headers.get(), transfer)) {
        result.failure = FetchFailure::Other;
        return result;
    }
    if (limits.share != nullptr)
        limits.share->attachTo(handle.get());
    const CURLcode code = curl_easy_perform(handle.get());
    long status = 0;
    if (curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
        result.status = status;
    result.failure = failureOf(code, transfer);
    if (result.failure == FetchFailure::None)
        result.body = std::move(transfer.body);
    return result;
}

std::string fetchText(const std::string& url, const FetchLimits& limits, const std::atomic<bool>* abort)
{
    return bodyText(httpGet(url, limits, abort));
}

std::string bodyText(const FetchResult& fetched)
{
    if (fetched.failure != FetchFailure::None || fetched.body.empty())
        return {};
    std::string text = text::utf8ToGbk(fetched.body);
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}

}  // namespace corvelle::collect
