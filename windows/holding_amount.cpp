// Reading and writing money amounts in whole fen.
#include "windows/holding_amount.h"

#include "text/charset.h"

namespace corvelle::windows {

// Turns each AmountError into its GBK sentence for the user. None, and any value the switch does
// not list, falls through to an empty string, so a caller can test the returned text for
// emptiness.
std::string amountErrorText(AmountError error)
{
    // Converted once: the texts are UTF-8 in the source and GBK in the program.
    struct Texts {
        std::string empty = text::utf8ToGbk("请输入金额，不持有请填 0");
        std::string negative = text::utf8ToGbk("金额不能为负数");
        std::string exponent = text::utf8ToGbk("请直接写出数字，不要用科学计数法（如 1e5）");
        std::string separator = text::utf8ToGbk("金额中不要加逗号或空格");
        std::string invalidCharacter = text::utf8ToGbk("金额只能由数字和小数点组成");
        std::string extraPoint = text::utf8ToGbk("金额只能有一个小数点");
        std::string noDigits = text::utf8ToGbk("小数点前后至少要有一位数字");
        std::string tooManyDecimals = text::utf8ToGbk("金额最多两位小数（精确到分）");
        std::string tooLarge = text::utf8ToGbk("金额不能超过 1000000000000 元（一万亿元）");
    };
    // The texts are function-local statics, so all nine conversions run on the first call only.
    // Every call returns a copy of one stored string.
    static const Texts kTexts;
    switch (error) {
    case AmountError::None:
        return {};
    case AmountError::Empty:
        return kTexts.empty;
    case AmountError::Negative:
        return kTexts.negative;
    case AmountError::Exponent:
        return kTexts.exponent;
    case AmountError::Separator:
        return kTexts.separator;
    case AmountError::InvalidCharacter:
        return kTexts.invalidCharacter;
    case AmountError::ExtraPoint:
        return kTexts.extraPoint;
    case AmountError::NoDigits:
        return kTexts.noDigits;
    case AmountError::TooManyDecimals:
        return kTexts.tooManyDecimals;
    case AmountError::TooLarge:
        return kTexts.tooLarge;
    }
    return {};
}

}  // namespace corvelle::windows
