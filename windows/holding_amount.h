// Money amounts the user holds in a fund: read from what was typed (or saved) and written back, kept
// as whole fen (1/100 yuan) so that no binary fraction ever touches money. No toolkit here.
#pragma once

#include "text/amount_text.h"

#include <string>

namespace corvelle::windows {

// The amount rule itself lives with the other text rules, where the settings file reads it too.
using text::AmountError;
using text::AmountInput;
using text::amountText;
using text::Fen;
using text::kFenPerYuan;
using text::kMaxAmountFen;
using text::parseAmount;
using text::yuanText;

// Why the text is not an amount, as a short GBK sentence for the user; empty for None.
[[nodiscard]] std::string amountErrorText(AmountError error);

}  // namespace corvelle::windows
