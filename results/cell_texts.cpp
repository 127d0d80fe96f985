// Cell texts of the results list, independent of the process locale.
#include "results/cell_texts.h"

#include "text/charset.h"
#include "text/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace corvelle::results {

namespace {

constexpr int kSignificantDigits = 6;

// The magnitude's six leading significant digits rounded half away from zero, as a decimal value.
// A float's exact decimal expansion has at most 112 significant digits, so this many shows it whole
// and the rounding looks at the true digits, never at an already rounded text.
double roundToSignificantDigits(double magnitude)
{
    constexpr int kExactDigits = 120;
    std::array<char, kExactDigits + 16> exact{};
    const auto [end, error] = std::to_chars(exact.data(), exact.data() + exact.size(), magnitude,
                                            std::chars_format::scientific, kExactDigits);
    if (error != std::errc())
        return magnitude;
    const std::string_view text(exact.data(), static_cast<std::size_t>(end - exact.data()));
    // text is "d.ddd...e±xx": the first digit, the point, the others, then the exponent.
    const std::size_t exponentAt = text.find('e');
    int exponent = 0;
    std::from_chars(text.data() + exponentAt + 1 + (text[exponentAt + 1] == '+' ? 1 : 0),
                    text.data() + text.size(), exponent);
    long digits = text[0] - '0';
    for (std::size_t i = 2; i < 2 + kSignificantDigits - 1; ++i)
        digits = digits * 10 + (text[i] - '0');
    // The remainder is at least half a unit of the sixth digit exactly when the seventh is 5 or more.
    if (text[2 + kSignificantDigits - 1] >= '5')
        ++digits;
    // digits * 10^(exponent - 5), read back through the text so that the nearest double is exact.
    std::array<char, 48> decimal{};
    auto [digitsEnd, digitsError] = std::to_chars(decimal.data(), decimal.data() + decimal.size(), digits);
    if (digitsError != std::errc())
        return magnitude;
    *digitsEnd++ = 'e';
    const auto [decimalEnd, exponentError] =
        std::to_chars(digitsEnd, decimal.data() + decimal.size(), exponent - (kSignificantDigits - 1));
    if (exponentError != std::errc())
        return magnitude;
    double rounded = magnitude;
    std::from_chars(decimal.data(), decimalEnd, rounded);
    return rounded;
}

}  // namespace

std::string floatToText(float value)
{
    if (!std::isfinite(value))
        return text::formatGeneral(value, kSignificantDigits);
    if (value == 0.0F)
        return "0";
    const double rounded = roundToSignificantDigits(std::fabs(static_cast<double>(value)));
    return text::formatGeneral(std::signbit(value) ? -rounded : rounded, kSignificantDigits);
}

results::CellRow cellTexts(const collect::HoldingRecord& record)
{
    return {record.code, record.name, floatToText(record.price), floatToText(record.ratio),
            std::to_string(record.repeatCount)};
}

std::string contributingFundsText(const collect::HoldingRecord& record)
{
    std::string text;
    for (const collect::FundShare& share : record.sources) {
        if (!text.empty())
            text += '\n';
        text += share.fundCode;
        text += ' ';
        text += floatToText(share.ratio);
        text += '%';
    }
    return text;
}

std::string industryLine(const collect::HoldingRecord& record)
{
    static const std::string kLabel = text::utf8ToGbk("行业：");
    return record.industry.empty() ? std::string() : kLabel + record.industry;
}

std::string priceNoteLine(const collect::HoldingRecord& record)
{
    static const std::string kRefused = text::utf8ToGbk("价格：行情服务拒绝了请求，记为 0");
    static const std::string kNotAsked = text::utf8ToGbk("价格：本次已不再向行情服务请求，记为 0");
    switch (record.priceState) {
    case collect::ReplyState::Received:
        break;
    case collect::ReplyState::Refused:
        return kRefused;
    case collect::ReplyState::NotAsked:
        return kNotAsked;
    }
    return {};
}

std::string rowToolTipText(const collect::HoldingRecord& record)
{
    std::string toolTip;
    for (const std::string& line :
         {priceNoteLine(record), industryLine(record), contributingFundsText(record)}) {
        if (line.empty())
            continue;
        if (!toolTip.empty())
            toolTip += '\n';
        toolTip += line;
    }
    return toolTip;
}

}  // namespace corvelle::results
