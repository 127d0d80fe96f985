// One iconv conversion descriptor, owned: move-only, closed with the object.
#pragma once

#include <iconv.h>

#include <string>
#include <utility>

namespace corvelle::platform {

// Owns one iconv descriptor and closes it when destroyed. A move hands the descriptor over and
// leaves iconv's error value in the source, so the moved-from object is not valid() and closes
// nothing. Move assignment closes its own descriptor first, and self-assignment changes nothing.
class IconvHandle {
public:
    // iconv_open returns the error value for an unknown charset name, so construction never
    // throws; check valid() before use.
    IconvHandle(const std::string& target, const std::string& source)
        : m_handle(iconv_open(target.c_str(), source.c_str()))
    {
    }
    ~IconvHandle()
    {
        if (valid())
            iconv_close(m_handle);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    IconvHandle(IconvHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, noConverter())) {}
    IconvHandle& operator=(IconvHandle&& other) noexcept
    {
        if (this != &other) {
            if (valid())
                iconv_close(m_handle);
            m_handle = std::exchange(other.m_handle, noConverter());
        }
        return *this;
    }

    [[nodiscard]] bool valid() const { return m_handle != noConverter(); }
    [[nodiscard]] iconv_t get() const { return m_handle; }

private:
    // iconv's own error value.
    static iconv_t noConverter() { return reinterpret_cast<iconv_t>(-1); }  // NOLINT

    // Holds the error value after a failed open or a move.
    iconv_t m_handle;
};

}  // namespace corvelle::platform
