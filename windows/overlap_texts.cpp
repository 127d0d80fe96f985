// The overlap matrix's texts and shades.
#include "windows/overlap_texts.h"

#include "shell/bgr_colour.h"
#include "text/charset.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace corvelle::windows {

namespace {

// The two ends of the matrix's shading, red, green and blue: a blue so light that black reads on it
// and one dark enough for white.
constexpr std::array<double, 3> kLightest{242.0, 247.0, 252.0};
constexpr std::array<double, 3> kDarkest{8.0, 48.0, 107.0};
// From this shade on the cell is dark enough that white text reads better than black.
constexpr double kLightTextFrom = 0.55;

}  // namespace

std::string overlapText(double value)
{
    if (!std::isfinite(value))
        return "-";
    std::array<char, 64> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
    if (error != std::errc())
        return "-";
    std::string text(buffer.data(), end);
    // A tiny negative rounding remainder would otherwise show as "-0.00".
    if (text == "-0.00")
        text = "0.00";
    return text;
}

double overlapShade(double value, double largest)
{
    if (!std::isfinite(value) || !std::isfinite(largest) || largest <= 0.0)
        return 0.0;
    return std::clamp(value / largest, 0.0, 1.0);
}

unsigned int overlapCellColour(double shade)
{
    const double at = std::isfinite(shade) ? std::clamp(shade, 0.0, 1.0) : 0.0;
    std::array<std::uint8_t, 3> channels{};
    for (std::size_t i = 0; i < channels.size(); ++i)
        channels[i] =
            static_cast<std::uint8_t>(std::lround(kLightest[i] + (kDarkest[i] - kLightest[i]) * at));
    return shell::packBgr(channels[0], channels[1], channels[2]);
}

unsigned int overlapTextColour(double shade)
{
    return shade >= kLightTextFrom ? shell::packBgr(255, 255, 255) : shell::packBgr(0, 0, 0);
}

std::string overlapRowHeader(const collect::OverlapFund& fund)
{
    static const std::string kMark = text::utf8ToGbk("※ ");
    static const std::string kNoDate = text::utf8ToGbk("截止日期不详");
    std::string header = fund.dateDiffers ? kMark : std::string();
    header += fund.code;
    if (!fund.name.empty()) {
        header += ' ';
        header += fund.name;
    }
    header += '\n';
    header += fund.asOfDate.empty() ? kNoDate : fund.asOfDate;
    return header;
}

std::string overlapMarkLegend(const collect::FundOverlap& overlap)
{
    static const std::string kBefore = text::utf8ToGbk("※ 持仓截止日期与多数基金（");
    static const std::string kAfter = text::utf8ToGbk("）不同");
    if (!overlap.anyDateDiffers())
        return {};
    return kBefore + overlap.commonDate + kAfter;
}

std::string overlapDateWarning(const collect::FundOverlap& overlap)
{
    static const std::string kWarning = text::utf8ToGbk("注意：各基金持仓截止日期不同");
    return overlap.anyDateDiffers() ? kWarning : std::string();
}

}  // namespace corvelle::windows
