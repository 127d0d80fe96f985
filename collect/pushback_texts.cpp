// The texts of a service's pushback.
#include "collect/pushback_texts.h"

#include "text/charset.h"

#include <array>
#include <cstddef>

namespace corvelle::collect {

namespace {

// The words of one service, GBK.
struct ServiceWords {
    std::string name;
    std::string refused;  // after "<name>拒绝了 N"
    std::string leftOut;  // what the requests left out stand for
};

// Indexes the table by the enum's underlying value, so the rows of kWords must stay in the same
// order as the Service enumerators.
const ServiceWords& wordsOf(Service service)
{
    // A function-local static: every text is converted to GBK once, on the first call, and C++
    // makes that first initialisation thread-safe.
    static const std::array<ServiceWords, kServiceCount> kWords{{
        {text::utf8ToGbk("基金网站"), text::utf8ToGbk(" 只基金的页面"),
         text::utf8ToGbk("其余基金记为没有持仓")},
        {text::utf8ToGbk("行情服务"), text::utf8ToGbk(" 次请求，这些股票的价格记为 0"),
         text::utf8ToGbk("其余股票的价格记为 0")},
        {text::utf8ToGbk("档案服务"), text::utf8ToGbk(" 只基金的季度持仓"),
         text::utf8ToGbk("其余基金无从比较")},
    }};
    return kWords[static_cast<std::size_t>(service)];
}

}  // namespace

const std::string& serviceName(Service service)
{
    return wordsOf(service).name;
}

std::string serviceWaitText(Service service, std::chrono::seconds wait)
{
    static const std::string kBusy = text::utf8ToGbk("繁忙，");
    static const std::string kRetry = text::utf8ToGbk(" 秒后重试");
    // The wait is written as whole seconds: a 2-second wait reads as the service name, "繁忙，", "2",
    // then " 秒后重试".
    return serviceName(service) + kBusy + std::to_string(wait.count()) + kRetry;
}

std::vector<std::string> pushbackLines(Service service, const ServiceTally& tally,
                                       std::chrono::minutes budget)
{
    static const std::string kRefused = text::utf8ToGbk("拒绝了 ");
    static const std::string kInARow = text::utf8ToGbk("连续 ");
    static const std::string kTimesRefused = text::utf8ToGbk(" 次拒绝");
    static const std::string kBudget = text::utf8ToGbk("的时间预算（");
    static const std::string kMinutesSpent = text::utf8ToGbk(" 分钟）已用完");
    static const std::string kNoMore = text::utf8ToGbk("，本次不再向它请求，");
    const ServiceWords& words = wordsOf(service);
    std::vector<std::string> lines;
    // The count line appears only when something was refused, so a tally with no refusals and no
    // stop gives an empty vector.
    if (tally.refused > 0)
        lines.push_back(words.name + kRefused + std::to_string(tally.refused) + words.refused);
    // gaveUp is checked before budgetSpent, so only one stop reason is ever reported. That keeps
    // the result to at most two lines.
    if (tally.gaveUp)
        lines.push_back(words.name + kInARow + std::to_string(kRefusalsBeforeGivingUp) + kTimesRefused +
                        kNoMore + words.leftOut);
    else if (tally.budgetSpent)
        lines.push_back(words.name + kBudget + std::to_string(budget.count()) + kMinutesSpent + kNoMore +
                        words.leftOut);
    return lines;
}

std::string pushbackStatusLine(const std::vector<std::string>& lines)
{
    static const std::string kBetween = text::utf8ToGbk("；");
    std::string line;
    for (const std::string& piece : lines) {
        // The separator goes only between pieces: one line comes back unchanged, and no lines give
        // the empty string.
        if (!line.empty())
            line += kBetween;
        line += piece;
    }
    return line;
}

}  // namespace corvelle::collect
