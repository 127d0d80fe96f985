// Reading a money amount into whole fen and writing it back.
#include "text/amount_text.h"

#include "text/gbk_text.h"
#include "text/number_text.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvelle::text {

namespace {

constexpr std::size_t kMaxDecimals = 2;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A text that would be a number if exponents were allowed ("1e5", "2.5E+3"): telling the user about the
// exponent helps more than calling the "e" a stray letter.
bool looksLikeExponentForm(std::string_view text)
{
    bool sawExponent = false;
    for (char c : text) {
        if (c == 'e' || c == 'E')
            sawExponent = true;
        else if (!isAsciiDigit(c) && c != '.' && c != '+' && c != '-')
            return false;
    }
    return sawExponent;
}

AmountInput failed(AmountError error)
{
    return {0, error};
}

std::string twoDigits(Fen value)
{
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

AmountInput parseAmount(std::string_view gbkText)
{
    const std::string mapped = mapFullWidthToAscii(gbkText);
    const std::string_view text = trimBlanks(mapped);
    if (text.empty())
        return failed(AmountError::Empty);
    if (text.front() == '-')
        return failed(AmountError::Negative);
    if (looksLikeExponentForm(text))
        return failed(AmountError::Exponent);

    std::size_t points = 0;
    for (const char c : text) {
        if (c == '.') {
            ++points;
        } else if (c == ',' || isBlank(c)) {
            return failed(AmountError::Separator);
        } else if (!isAsciiDigit(c)) {
            return failed(AmountError::InvalidCharacter);
        }
    }
    if (points > 1)
        return failed(AmountError::ExtraPoint);

    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view decimals =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() && decimals.empty())
        return failed(AmountError::NoDigits);
    if (decimals.size() > kMaxDecimals)
        return failed(AmountError::TooManyDecimals);

    // Digit by digit, stopping as soon as the limit is passed, so no length of input can overflow.
    Fen yuan = 0;
    for (char c : whole) {
        yuan = yuan * 10 + (c - '0');
        if (yuan > kMaxAmountFen / kFenPerYuan)
            return failed(AmountError::TooLarge);
    }
    Fen fen = yuan * kFenPerYuan;
    Fen place = kFenPerYuan / 10;
    for (char c : decimals) {
        fen += (c - '0') * place;
        place /= 10;
    }
    if (fen > kMaxAmountFen)
        return failed(AmountError::TooLarge);
    return {fen, AmountError::None};
}

std::string amountText(Fen fen)
{
    if (fen <= 0)
        return "0";
    std::string text = std::to_string(fen / kFenPerYuan);
    if (fen % kFenPerYuan != 0)
        text += '.' + twoDigits(fen % kFenPerYuan);
    return text;
}

std::string yuanText(Fen fen)
{
    const bool negative = fen < 0;
    // Negative amounts do not arise; the magnitude is taken without overflow all the same.
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(fen) : static_cast<std::uint64_t>(fen);
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / kFenPerYuan);
    text += '.' + twoDigits(static_cast<Fen>(magnitude % kFenPerYuan));
    return text;
}

}  // namespace corvelle::text
