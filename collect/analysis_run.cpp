// Reading the code box and walking its codes through the scraper.
#include "collect/analysis_run.h"

#include "text/charset.h"
#include "text/gbk_text.h"
#include "text/number_text.h"
#include "text/text_rules.h"

#include <cstddef>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace corvelle::collect {

namespace {

constexpr std::size_t kCodeLength = 6;
// How many lines the de-duplication handles between two looks at the stop flag.
constexpr std::size_t kStopCheckInterval = 4096;

}  // namespace

// Walks the text one character at a time, so only a CR directly followed by an LF cuts a line; a
// lone LF or CR stays inside the line, and "000001\n000002" comes back as one line of thirteen
// bytes that isAnalysedLine then skips.
std::vector<std::string> splitCodeLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t lineStart = 0;
    std::size_t index = 0;
    while (index < text.size()) {
        if (text[index] == '\r' && index + 1 < text.size() && text[index + 1] == '\n') {
            lines.emplace_back(text.substr(lineStart, index - lineStart));
            index += 2;
            lineStart = index;
        } else {
            // A two-byte character is stepped over whole, so its second byte never starts a separator.
            index += text::characterLength(text, index);
        }
    }
    // "000001\r\n" gives just "000001": the empty piece after the final separator is dropped.
    if (lineStart < text.size())
        lines.emplace_back(text.substr(lineStart));
    return lines;
}

int removeDuplicateLines(std::vector<std::string>& lines, const std::atomic<bool>* stop)
{
    // One hash look-up per line: comparing each line with every kept one took minutes for a pasted list of
    // 100,000 lines. The views point into lines, which stay where they are until the set is done with.
    std::vector<bool> keep(lines.size(), false);
    {
        std::unordered_set<std::string_view> seen;
        seen.reserve(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The flag is read at i = 0, 4096, 8192 and so on; returning here comes before any
            // line is moved, so lines stay untouched.
            if (stop != nullptr && (i % kStopCheckInterval) == 0 && stop->load())
                return -1;
            // insert reports true only the first time a given run of bytes is seen, so each later
            // copy is marked to drop.
            keep[i] = seen.insert(lines[i]).second;
        }
    }
    // The set is destroyed above before any line is moved, since moving a string out would change
    // the bytes its view points at.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!keep[i])
            continue;
        // Compacts in place: for "a","b","a","c" the marks are 1,1,0,1, so "c" moves to index 2,
        // the vector shrinks to 3 and 3 is returned.
        if (kept != i)
            lines[kept] = std::move(lines[i]);
        ++kept;
    }
    lines.resize(kept);
    return static_cast<int>(kept);
}

bool isAnalysedLine(std::string_view line)
{
    return line.size() == kCodeLength;
}

std::string progressCaption(double fraction, std::string_view line)
{
    // Each GBK text is converted once, on the first call, and reused after.
    static const std::string kParsing = text::utf8ToGbk(" , 解析基金代码 ");
    static const std::string kUnderWay = text::utf8ToGbk(" 中…… ");
    std::string caption = text::formatProgressPercent(fraction);
    caption += kParsing;
    caption += line;
    caption += kUnderWay;
    return caption;
}

const std::string& fundOutcomeText(FundOutcome outcome)
{
    static const std::string kRead = text::utf8ToGbk("已读取持仓");
    static const std::string kNoTable = text::utf8ToGbk("无股票持仓表");
    static const std::string kNotFetched = text::utf8ToGbk("页面未能获取");
    // The kNotFetched text is returned for PageNotFetched and for any value outside the three
    // named cases.
    switch (outcome) {
    case FundOutcome::HoldingsRead:
        return kRead;
    case FundOutcome::NoHoldingsTable:
        return kNoTable;
    case FundOutcome::PageNotFetched:
        break;
    }
    return kNotFetched;
}

std::string runSummary(const std::vector<FundInfo>& funds, const std::vector<std::string>& pushback)
{
    static const std::string kRefused = text::utf8ToGbk("基金网站拒绝了页面");
    static const std::string kNotAsked = text::utf8ToGbk("未向基金网站请求");
    std::string summary;
    for (const FundInfo& fund : funds) {
        if (!summary.empty())
            summary += '\n';
        summary += fund.code;
        summary += ' ';
        switch (fund.page) {
        case ReplyState::Received:
            summary += fundOutcomeText(fund.outcome);
            break;
        case ReplyState::Refused:
            summary += kRefused;
            break;
        case ReplyState::NotAsked:
            summary += kNotAsked;
            break;
        }
    }
    // Pushback lines come after every fund line, with "\n" only between entries.
    for (const std::string& line : pushback) {
        if (!summary.empty())
            summary += '\n';
        summary += line;
    }
    return summary;
}

bool collectHoldings(std::string_view codeBoxText, FundScraper& scraper,
                     const std::function<void(const std::string& caption)>& showProgress,
                     const std::atomic<bool>& stop)
{
    std::vector<std::string> lines = splitCodeLines(codeBoxText);
    const int count = removeDuplicateLines(lines, &stop);
    if (count < 0)
        return false;
    // i starts at 1 so the last line shows 100%; with 4 lines the second shows 0.5. Lines that are
    // skipped still count in the total, so the percentage can jump.
    for (int i = 1; i <= count; ++i) {
        // Checked once per line, so a fetch already running is not cut short here.
        if (stop.load())
            return false;
        const std::string& line = lines[static_cast<std::size_t>(i - 1)];
        if (!isAnalysedLine(line))
            continue;
        showProgress(progressCaption(static_cast<double>(i) / count, line));
        if (scraper.fetchFund(line))
            scraper.parseHoldings();
    }
    // A stop arriving after the last line still returns false.
    return !stop.load();
}

}  // namespace corvelle::collect
