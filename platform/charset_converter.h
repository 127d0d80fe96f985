// One conversion between two character sets through the system's own converter: iconv on Linux, the
// code-page functions (MultiByteToWideChar / WideCharToMultiByte) on Windows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace corvelle::platform {

// What every conversion writes for a byte that starts no character and for a character the target lacks:
// one byte, so a converted text never grows by more than its input where the target lacks a character.
inline constexpr char kReplacement = '?';

class CharsetConverter {
public:
    // target and source are "UTF-8" or "GBK" (code page 936); Linux also takes any other name iconv
    // knows. An unknown name gives a converter that is not valid().
    CharsetConverter(const std::string& target, const std::string& source);
    ~CharsetConverter();
    CharsetConverter(const CharsetConverter&) = delete;
    CharsetConverter& operator=(const CharsetConverter&) = delete;
    CharsetConverter(CharsetConverter&& other) noexcept;
    CharsetConverter& operator=(CharsetConverter&& other) noexcept;

    [[nodiscard]] bool valid() const;

    // The whole input in the target charset. A UTF-8 source must be valid UTF-8 already. Each character
    // the target lacks, and each byte of another source that starts no character, becomes one "?". The
    // empty text when the converter itself fails.
    [[nodiscard]] std::string convert(std::string_view input);

    // One whole character of the source in the target charset; nothing when the target lacks it.
    [[nodiscard]] std::optional<std::string> convertCharacter(std::string_view character);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace corvelle::platform
