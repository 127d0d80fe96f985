// What counts as one UTF-8 character, and how much of an invalid one a single "?" replaces. Shared by
// the general conversion and the UTF-8 to GBK encoder, so both read a body's bytes the same way. Also the
// one writer of a code point as UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvelle::platform::utf8 {

// What a lead byte promises: the sequence length and the allowed range of the first continuation byte
// (narrower after E0, ED, F0 and F4, which rules out overlong forms, surrogates and code points above
// U+10FFFF). Length 0 for a byte that cannot start a character.
struct SequenceShape {
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

[[nodiscard]] constexpr SequenceShape shapeOf(unsigned char lead)
{
    if (lead < 0x80)
        return {1, 0x80, 0xBF};
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2, 0x80, 0xBF};
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF};
    if (lead == 0xED)
        return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3, 0x80, 0xBF};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4, 0x80, 0xBF};
    return {};
}

// How many bytes from bytes[at] belong to the character there: its lead byte and the continuation bytes
// that fit it. Equal to the shape's length for a valid character; for an invalid one it is the part that
// one "?" replaces (a character cut short gives one "?", not one per byte).
[[nodiscard]] constexpr std::size_t matchedLength(std::string_view bytes, std::size_t at)
{
    const SequenceShape shape = shapeOf(static_cast<unsigned char>(bytes[at]));
    if (shape.length <= 1)
        return 1;
    std::size_t matched = 1;
    while (matched < shape.length && at + matched < bytes.size()) {
        const auto next = static_cast<unsigned char>(bytes[at + matched]);
        const unsigned char low = matched == 1 ? shape.low : 0x80;
        const unsigned char high = matched == 1 ? shape.high : 0xBF;
        if (next < low || next > high)
            break;
        ++matched;
    }
    return matched;
}

// Length of the valid UTF-8 character at bytes[at], or 0 when the bytes there are not one.
[[nodiscard]] constexpr std::size_t validSequenceLength(std::string_view bytes, std::size_t at)
{
    const SequenceShape shape = shapeOf(static_cast<unsigned char>(bytes[at]));
    return shape.length != 0 && matchedLength(bytes, at) == shape.length ? shape.length : 0;
}

// Appends codePoint (at most U+10FFFF) as UTF-8. A surrogate is written as three bytes like any other
// code point, which no valid text holds: callers that must write valid UTF-8 leave surrogates out.
inline void appendCodePoint(std::string& out, char32_t codePoint)
{
    const auto push = [&out](char32_t byte) { out.push_back(static_cast<char>(byte)); };
    if (codePoint < 0x80) {
        push(codePoint);
    } else if (codePoint < 0x800) {
        push(0xC0 | (codePoint >> 6));
        push(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        push(0xE0 | (codePoint >> 12));
        push(0x80 | ((codePoint >> 6) & 0x3F));
        push(0x80 | (codePoint & 0x3F));
    } else {
        push(0xF0 | (codePoint >> 18));
        push(0x80 | ((codePoint >> 12) & 0x3F));
        push(0x80 | ((codePoint >> 6) & 0x3F));
        push(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace corvelle::platform::utf8
