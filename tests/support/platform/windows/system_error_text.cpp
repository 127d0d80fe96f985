/*
 * The system's message-table texts for the two path failures, converted from UTF-16 to code page
 * 936 with trailing line breaks and spaces trimmed; both functions ask for ERROR_PATH_NOT_FOUND.
 */
#include "tests/support/system_error_text.h"

#include "platform/windows/win32.h"

namespace corvelle::testing {

namespace {

std::string systemText(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message;
    if (length > 0 && text != nullptr) {
        // A first call with no buffer returns the byte count needed; a zero result leaves message
        // empty instead of converting.
        const int bytes =
            WideCharToMultiByte(936, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        message.resize(bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
        if (bytes > 0)
            WideCharToMultiByte(936, 0, text, static_cast<int>(length), message.data(), bytes, nullptr,
                                nullptr);
    }
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes FormatMessageW allocate text itself, and that buffer is
    // released with LocalFree.
    if (text != nullptr)
        LocalFree(text);
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

}  // namespace

std::string missingFolderText()
{
    return systemText(ERROR_PATH_NOT_FOUND);
}

std::string fileAsFolderText()
{
    return systemText(ERROR_PATH_NOT_FOUND);
}

}  // namespace corvelle::testing
