// The libcurl functions the program calls, loading libcurl itself on the first call instead of at start.
//
// libcurl brings some thirty libraries with it (TLS, Kerberos, LDAP, SSH, IDN); mapping and relocating
// them took longer than everything else the program adds to a bare Qt window's start, and no request is
// made before the user presses 分析. Linked into the program only (tests link libcurl itself): these
// definitions satisfy the core's calls, so the linker leaves libcurl out of the program's needed list,
// and each call forwards to the real function once dlopen has found it.
#include <curl/curl.h>

#include <dlfcn.h>

#include <cstdarg>
#include <mutex>

namespace {

struct CurlFunctions {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_share_init) shareInit = nullptr;
    decltype(&curl_share_setopt) shareSetopt = nullptr;
    decltype(&curl_share_cleanup) shareCleanup = nullptr;

    [[nodiscard]] bool complete() const
    {
        return globalInit && easyInit && easySetopt && easyPerform && easyGetinfo && easyCleanup &&
               slistAppend && slistFreeAll && shareInit && shareSetopt && shareCleanup;
    }
};

template <typename Function> void find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));  // NOLINT: dlsym gives untyped pointers
}

// All or nothing: a libcurl that cannot be loaded, or lacks a function, leaves every pointer empty, and
// every call below then fails the way libcurl reports failures, so a fetch gives the empty body.
const CurlFunctions& curl()
{
    static CurlFunctions functions;
    static std::once_flag once;
    std::call_once(once, [] {
        // Kept loaded for the life of the process, as a linked library would be.
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;
        CurlFunctions found;
        find(library, "curl_global_init", found.globalInit);
        find(library, "curl_easy_init", found.easyInit);
        find(library, "curl_easy_setopt", found.easySetopt);
        find(library, "curl_easy_perform", found.easyPerform);
        find(library, "curl_easy_getinfo", found.easyGetinfo);
        find(library, "curl_easy_cleanup", found.easyCleanup);
        find(library, "curl_slist_append", found.slistAppend);
        find(library, "curl_slist_free_all", found.slistFreeAll);
        find(library, "curl_share_init", found.shareInit);
        find(library, "curl_share_setopt", found.shareSetopt);
        find(library, "curl_share_cleanup", found.shareCleanup);
        if (found.complete())
            functions = found;
    });
    return functions;
}

using FunctionPointer = void (*)();

}  // namespace

// The prototypes are libcurl's own, whose last named parameters are enums; clang warns that an enum
// might be promoted before va_start, but libcurl's enums are int-sized and pass unchanged, as they do
// into libcurl itself.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wvarargs"
#endif

extern "C" {

CURLcode curl_global_init(long flags)
{
    return curl().globalInit ? curl().globalInit(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init()
{
    return curl().easyInit ? curl().easyInit() : nullptr;
}

// The one argument after the option is a long, an object pointer, a function pointer or a curl_off_t;
// libcurl's option numbers say which (CURLOPTTYPE_*), and it is passed on as that type.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...)
{
    if (!curl().easySetopt)
        return CURLE_FAILED_INIT;
    std::va_list arguments;
    va_start(arguments, option);
    CURLcode result = CURLE_OK;
    // The branches differ in the type va_arg reads, which the clone check does not see.
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = curl().easySetopt(handle, option, va_arg(arguments, long));  // NOLINT(bugprone-branch-clone)
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        result = curl().easySetopt(handle, option, va_arg(arguments, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        result = curl().easySetopt(handle, option, va_arg(arguments, FunctionPointer));
    else if (option < CURLOPTTYPE_BLOB)
        result = curl().easySetopt(handle, option, va_arg(arguments, curl_off_t));
    else
        result = curl().easySetopt(handle, option, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

CURLcode curl_easy_perform(CURL* handle)
{
    return curl().easyPerform ? curl().easyPerform(handle) : CURLE_FAILED_INIT;
}

// Every information item is read into the place one pointer argument names.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...)
{
    if (!curl().easyGetinfo)
        return CURLE_FAILED_INIT;
    std::va_list arguments;
    va_start(arguments, info);
    const CURLcode result = curl().easyGetinfo(handle, info, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

void curl_easy_cleanup(CURL* handle)
{
    if (curl().easyCleanup)
        curl().easyCleanup(handle);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text)
{
    return curl().slistAppend ? curl().slistAppend(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list)
{
    if (curl().slistFreeAll)
        curl().slistFreeAll(list);
}

CURLSH* curl_share_init()
{
    return curl().shareInit ? curl().shareInit() : nullptr;
}

// What is shared or unshared comes as an int (a curl_lock_data); the lock functions as function pointers;
// the user data as an object pointer.
CURLSHcode curl_share_setopt(CURLSH* share, CURLSHoption option, ...)
{
    if (!curl().shareSetopt)
        return CURLSHE_NOT_BUILT_IN;
    std::va_list arguments;
    va_start(arguments, option);
    CURLSHcode result = CURLSHE_OK;
    if (option == CURLSHOPT_SHARE || option == CURLSHOPT_UNSHARE)
        result = curl().shareSetopt(share, option, va_arg(arguments, int));  // NOLINT(bugprone-branch-clone)
    else if (option == CURLSHOPT_LOCKFUNC || option == CURLSHOPT_UNLOCKFUNC)
        result = curl().shareSetopt(share, option, va_arg(arguments, FunctionPointer));
    else
        result = curl().shareSetopt(share, option, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

CURLSHcode curl_share_cleanup(CURLSH* share)
{
    return curl().shareCleanup ? curl().shareCleanup(share) : CURLSHE_INVALID;
}

}  // extern "C"
