// Numbers as text, independent of the process locale.
#include "text/number_text.h"

#include "text/gbk_text.h"
#include "text/text_rules.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace corvelle::text {

namespace {

constexpr unsigned char kFullWidthLead = 0xA3;
constexpr unsigned char kIdeographicLead = 0xA1;
constexpr unsigned char kIdeographicSpaceTrail = 0xA1;
constexpr unsigned char kFullWidthFirst = 0xA1;   // trail byte of the full-width "!"
constexpr unsigned char kFullWidthLast = 0xFE;    // trail byte of the full-width "~"
constexpr unsigned char kFullWidthOffset = 0x80;  // trail byte minus the ASCII byte it stands for

std::size_t skipDigits(std::string_view text, std::size_t index)
{
    while (index < text.size() && isAsciiDigit(text[index]))
        ++index;
    return index;
}

// The end of the decimal number that starts at index (digits with an optional point, at least one digit,
// then an exponent only when it has digits); index itself when none starts there.
std::size_t decimalNumberEnd(std::string_view text, std::size_t index)
{
    const std::size_t integerEnd = skipDigits(text, index);
    std::size_t end = integerEnd;
    bool hasDigits = integerEnd > index;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fractionEnd = skipDigits(text, end + 1);
        hasDigits = hasDigits || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!hasDigits)  // "." alone, or nothing at all
        return index;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        const std::size_t exponentEnd = skipDigits(text, exponent);
        if (exponentEnd > exponent)
            end = exponentEnd;
    }
    return end;
}

}  // namespace

std::string mapFullWidthToAscii(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    std::size_t index = 0;
    while (index < text.size()) {
        if (characterLength(text, index) == 1) {
            result.push_back(text[index]);
            ++index;
            continue;
        }
        const auto lead = static_cast<unsigned char>(text[index]);
        const auto trail = static_cast<unsigned char>(text[index + 1]);
        if (lead == kFullWidthLead && trail >= kFullWidthFirst && trail <= kFullWidthLast) {
            result.push_back(static_cast<char>(trail - kFullWidthOffset));
        } else if (lead == kIdeographicLead && trail == kIdeographicSpaceTrail) {
            result.push_back(' ');
        } else {
            result.append(text.substr(index, 2));
        }
        index += 2;
    }
    return result;
}

double readLeadingNumber(std::string_view text)
{
    // Only the decimal form is a number here: from_chars alone would also take "inf", "nan" and, with
    // another format, hexadecimal, so the span is cut out by hand first. from_chars never looks at the
    // process locale, so a decimal-comma locale reads the same.
    const std::string mapped = mapFullWidthToAscii(text);
    const std::string_view view = mapped;
    std::size_t index = 0;
    while (index < view.size() && isAsciiBlank(view[index]))
        ++index;
    bool negative = false;
    if (index < view.size() && (view[index] == '+' || view[index] == '-')) {
        negative = view[index] == '-';
        ++index;
    }
    const std::size_t end = decimalNumberEnd(view, index);
    if (end == index)
        return 0.0;
    double value = 0.0;
    const auto [stop, error] =
        std::from_chars(view.data() + index, view.data() + end, value, std::chars_format::general);
    // Out of range (beyond the double range, or below its smallest step) reads as no number.
    if (error != std::errc() || stop != view.data() + end || !std::isfinite(value))
        return 0.0;
    return negative ? -value : value;
}

float toFloat(double value)
{
    // Beyond this the nearest float is infinity (FLT_MAX plus half its last place, ties to even);
    // converting such a double directly would be undefined behaviour in C++.
    constexpr double kRoundsToInfinity = 0x1.ffffffp127;
    if (value >= kRoundsToInfinity)
        return std::numeric_limits<float>::infinity();
    if (value <= -kRoundsToInfinity)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

float readFloat(std::string_view text)
{
    // A value beyond the float range would be stored as infinity; like any number that is not finite,
    // it reads as 0.
    const float value = toFloat(readLeadingNumber(text));
    return std::isfinite(value) ? value : 0.0F;
}

int readLeadingInteger(std::string_view text)
{
    const std::string mapped = mapFullWidthToAscii(text);
    std::size_t index = 0;
    while (index < mapped.size() && isAsciiBlank(mapped[index]))
        ++index;
    bool negative = false;
    if (index < mapped.size() && (mapped[index] == '+' || mapped[index] == '-')) {
        negative = mapped[index] == '-';
        ++index;
    }
    // Accumulate towards the sign so that INT_MIN itself is reachable.
    long long value = 0;
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    while (index < mapped.size() && mapped[index] >= '0' && mapped[index] <= '9') {
        value = value * 10 + (mapped[index] - '0');
        if (value > kLimit)
            value = kLimit;
        ++index;
    }
    if (negative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

std::string formatGeneral(double value, int precision)
{
    // printf treats a negative precision as missing (6); to_chars follows printf's %g otherwise.
    const int digits = precision < 0 ? 6 : precision;
    std::vector<char> buffer(64);
    for (;;) {
        const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                                std::chars_format::general, digits);
        if (error == std::errc())
            return std::string(buffer.data(), end);
        buffer.resize(buffer.size() * 2);
    }
}

std::string cutAfterDecimals(std::string_view numberText, int digits)
{
    const int point = findText(numberText, ".");
    if (point == -1)
        return std::string(numberText);
    if (digits > 0) {
        const long long last = static_cast<long long>(point) + digits;
        return substringByPositions(numberText, 1, last > INT_MAX ? INT_MAX : static_cast<int>(last));
    }
    return substringByPositions(numberText, 1, point - 1);
}

std::string formatProgressPercent(double fraction)
{
    return cutAfterDecimals(formatGeneral(fraction * 100.0, 13), 2) + " %";
}

}  // namespace corvelle::text
