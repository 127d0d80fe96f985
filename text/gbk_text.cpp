// GBK characters: boundaries, cuts, ASCII case and blanks.
#include "text/gbk_text.h"

#include <algorithm>

namespace corvelle::text {

namespace {

// The ideographic space; blankLength() looks for it only on a character boundary, so its bytes are
// never matched across two characters.
constexpr std::string_view kIdeographicSpace = "\xA1\xA1";

// Bytes taken by the blank that starts at index (a character boundary), 0 when none starts there.
std::size_t blankLength(std::string_view text, std::size_t index)
{
    if (isAsciiBlank(text[index]))
        return 1;
    // Near the end the substr is shorter than two bytes, so a lone 0xA1 as the last byte is no
    // blank and gives 0.
    return text.substr(index).starts_with(kIdeographicSpace) ? kIdeographicSpace.size() : 0;
}

// GBK's row of full-width ASCII runs from "！" (0xA3 0xA1) to "｝" (0xA3 0xFD) in ASCII's order from "!",
// except 0xA3 0xA4, which is "￥" rather than a full-width "$".
constexpr unsigned char kFullWidthRow = 0xA3;
constexpr unsigned char kFullWidthFirst = 0xA1;
constexpr unsigned char kFullWidthLast = 0xFD;
constexpr unsigned char kFullWidthYuan = 0xA4;
// The Roman numerals: "ⅰ" to "ⅹ" from 0xA2 0xA1, "Ⅰ" to "Ⅻ" from 0xA2 0xF1.
constexpr unsigned char kRomanRow = 0xA2;
constexpr unsigned char kSmallRomanFirst = 0xA1;
constexpr unsigned char kSmallRomanLast = 0xAA;
constexpr unsigned char kRomanFirst = 0xF1;
constexpr unsigned char kRomanLast = 0xFC;
// Indexed by the trail byte's distance from its range's first byte: the ten small numerals use the
// first ten entries, the twelve capitals all twelve.
constexpr std::string_view kRomanNumerals[] = {"i",   "ii",   "iii", "iv", "v",  "vi",
                                               "vii", "viii", "ix",  "x",  "xi", "xii"};

}  // namespace

std::string foldedForComparison(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    // Blanks are tested before the character length, so a blank is dropped whatever its width.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t blank = blankLength(text, at);
        if (blank > 0) {
            at += blank;
            continue;
        }
        const std::size_t length = characterLength(text, at);
        if (length == 1) {
            folded.push_back(asciiLower(text[at]));
            at += length;
            continue;
        }
        const auto lead = static_cast<unsigned char>(text[at]);
        // Safe to read: a length of 2 means at + 1 is below text.size().
        const auto trail = static_cast<unsigned char>(text[at + 1]);
        // Example: "Ａ" is 0xA3 0xC1, and 0xC1 - 0xA1 = 32, so '!' + 32 gives 'A', then lowered to
        // 'a'. "￥" (0xA4) is left as its two bytes.
        if (lead == kFullWidthRow && trail >= kFullWidthFirst && trail <= kFullWidthLast &&
            trail != kFullWidthYuan)
            folded.push_back(asciiLower(static_cast<char>('!' + (trail - kFullWidthFirst))));
        else if (lead == kRomanRow && trail >= kSmallRomanFirst && trail <= kSmallRomanLast)
            folded.append(kRomanNumerals[trail - kSmallRomanFirst]);
        else if (lead == kRomanRow && trail >= kRomanFirst && trail <= kRomanLast)
            folded.append(kRomanNumerals[trail - kRomanFirst]);
        else
            folded.append(text.substr(at, length));
        at += length;
    }
    return folded;
}

std::string_view cutOnCharacterBoundary(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t end = 0;
    // Whole characters are added while they fit. For "A" followed by a two-byte character with
    // limit 2, next becomes 3 after "A", so the result is "A".
    while (end < text.size()) {
        const std::size_t next = end + characterLength(text, end);
        if (next > limit)
            break;
        end = next;
    }
    return text.substr(0, end);
}

std::string asciiLowered(std::string_view text)
{
    std::string result(text);
    // The loop steps over each character, so only first bytes are lowered and a second byte that
    // looks like a letter stays as it is.
    for (std::size_t at = 0; at < result.size(); at += characterLength(result, at))
        result[at] = asciiLower(result[at]);
    return result;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // The boundaries are taken from a alone. They are also b's boundaries, because every byte
    // before at has already matched.
    for (std::size_t at = 0; at < a.size();) {
        const std::size_t length = characterLength(a, at);
        if (length == 2 ? a.substr(at, 2) != b.substr(at, 2) : asciiLower(a[at]) != asciiLower(b[at]))
            return false;
        at += length;
    }
    return true;
}

std::string_view trimBlanks(std::string_view text)
{
    std::size_t first = text.size();
    std::size_t end = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t blank = blankLength(text, at);
        const std::size_t length = blank > 0 ? blank : characterLength(text, at);
        if (blank == 0) {
            first = std::min(first, at);
            end = at + length;
        }
        at += length;
    }
    return first < end ? text.substr(first, end - first) : text.substr(text.size());
}

}  // namespace corvelle::text
