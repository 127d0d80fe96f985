// GBK characters: where one starts and ends, cutting on a character boundary, ASCII case and blanks.
//
// A byte from 0x81 to 0xFE opens a two-byte character and takes the byte after it along, whatever that
// byte is; at the very end of a text it stands alone. 0x80 (the euro sign in code page 936) and 0xFF are
// single bytes. Every walk over a GBK text steps with these rules, so a second byte is never read as a
// character of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvelle::text {

// True for the first byte of a two-byte GBK character.
[[nodiscard]] constexpr bool isLeadByte(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

[[nodiscard]] constexpr bool isLeadByte(char byte)
{
    return isLeadByte(static_cast<unsigned char>(byte));
}

// Bytes taken by the character that starts at index (a character boundary below text.size()): 2 for a
// lead byte followed by another byte, 1 otherwise.
[[nodiscard]] constexpr std::size_t characterLength(std::string_view text, std::size_t index)
{
    return isLeadByte(text[index]) && index + 1 < text.size() ? 2 : 1;
}

// The longest start of text of at most limit bytes that does not end inside a character.
[[nodiscard]] std::string_view cutOnCharacterBoundary(std::string_view text, std::size_t limit);

// ASCII classes of one byte. The C library's isdigit and isalnum follow the process locale and may take
// bytes of two-byte characters for letters.
[[nodiscard]] constexpr bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

[[nodiscard]] constexpr bool isAsciiAlphanumeric(char c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// c with A-Z made a-z; every other byte as it is. The C library's tolower follows the process locale and
// may fold other bytes too.
[[nodiscard]] constexpr char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// text with the ASCII letters of its one-byte characters made lower case; two-byte characters stay as
// they are (their second byte may look like a letter).
[[nodiscard]] std::string asciiLowered(std::string_view text);

// True when a and b hold the same characters with ASCII letters compared without case. Two-byte
// characters compare exactly, so folding a second byte never makes two different characters equal.
[[nodiscard]] bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);

// True for ASCII white space: space, TAB, CR, LF, FF and VT. None of them is ever a second byte.
[[nodiscard]] constexpr bool isAsciiBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// text without its leading and trailing blanks: ASCII white space and the
// ideographic space "　" (0xA1 0xA1). Walked character by character, so the second byte of a character
// is never taken for a blank, nor a blank's bytes found across two characters. A text of blanks alone
// gives the empty view at its end.
[[nodiscard]] std::string_view trimBlanks(std::string_view text);

// The form that spellings of one name typed in different ways share, for grouping and comparing them:
// blanks (ASCII white space and the ideographic space) dropped, full-width ASCII characters ("Ａ", "２",
// "（") made their one-byte selves, the Roman numerals "Ⅰ" to "Ⅻ" and "ⅰ" to "ⅹ" spelt with letters, and
// ASCII letters lower case. Every other two-byte character stays as it is. For comparing only: a name is
// always shown as it was written.
[[nodiscard]] std::string foldedForComparison(std::string_view text);

}  // namespace corvelle::text
