// What a valid money amount is: the one rule the amount fields and 配置.ini's section 持有金额 both read
// by, kept as whole fen (1/100 yuan) so that no binary fraction ever touches money.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvelle::text {

// An amount of money in fen.
using Fen = std::int64_t;

inline constexpr Fen kFenPerYuan = 100;
// The largest amount one fund may hold: 10^12 yuan.
inline constexpr Fen kMaxAmountFen = Fen{1'000'000'000'000} * kFenPerYuan;

// Why a text is not an amount.
enum class AmountError {
    None,
    Empty,             // nothing but blanks
    Negative,          // a leading minus sign
    Exponent,          // a number in exponent form such as "1e5"
    Separator,         // a thousands separator or a blank inside the number
    InvalidCharacter,  // anything else that is neither a digit nor the decimal point
    ExtraPoint,        // more than one decimal point
    NoDigits,          // a point without a digit on either side
    TooManyDecimals,   // more than two decimals
    TooLarge,          // above 10^12 yuan
};

// What reading an amount gave: fen when error is None, else 0.
struct AmountInput {
    Fen fen = 0;
    AmountError error = AmountError::None;

    [[nodiscard]] bool ok() const { return error == AmountError::None; }
    friend bool operator==(const AmountInput&, const AmountInput&) = default;
};

// Reads a GBK text as a non-negative amount in yuan: digits with at most one decimal point and at most
// two decimals behind it, blanks around it ignored, full-width digits, point and blanks taken as their
// ASCII forms; leading zeros allowed, and a point may stand first or last ("0.5", ".5", "5.").
[[nodiscard]] AmountInput parseAmount(std::string_view gbkText);

// The amount as plain decimal text for the settings file and the input field: whole yuan without a
// point ("50000"), otherwise with two decimals ("12345.60"). Negative values never occur; they give "0".
// parseAmount reads it back as the same fen.
[[nodiscard]] std::string amountText(Fen fen);

// The amount with two decimals, as the windows show money ("50000.00", "0.05").
[[nodiscard]] std::string yuanText(Fen fen);

}  // namespace corvelle::text
