// Reading the code box and walking it: line splitting, repeats, the six-byte rule, progress captions.
#include "collect/analysis_run.h"

#include "tests/results/analysis_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

namespace corvelle::collect {
namespace {

using testing::gbk;
using Lines = std::vector<std::string>;

// The name becomes the suffix of the parameterised test's name; text is the raw GBK content of the
// box.
struct SplitCase {
    const char* name;
    std::string text;
    Lines lines;
};

// Only the CR LF pair splits. A trailing pair ends the last line without adding an empty one, yet
// a lone pair still makes one empty line, and blanks stay inside the line.
const SplitCase kSplitCases[] = {
    {"EmptyTextHasNoLine", "", {}},
    {"OneLineWithoutBreak", "481010", {"481010"}},
    {"TwoLines", "481010\r\n002264", {"481010", "002264"}},
    {"TrailingBreakAddsNoLine", "481010\r\n002264\r\n", {"481010", "002264"}},
    {"BlankLineInTheMiddleIsALine", "481010\r\n\r\n002264", {"481010", "", "002264"}},
    {"LoneBreakIsOneEmptyLine", "\r\n", {""}},
    {"TwoBreaksAreTwoEmptyLines", "\r\n\r\n", {"", ""}},
    {"LineFeedAloneDoesNotSplit", "481010\n002264", {"481010\n002264"}},
    {"CarriageReturnAloneDoesNotSplit", "481010\r002264", {"481010\r002264"}},
    {"BlanksStayInTheLine", " 481010\r\n481010 ", {" 481010", "481010 "}},
    // 0x81 opens a two-byte character that swallows the CR, so the LF after it stands alone.
    {"SecondByteOfACharacterNeverStartsASeparator", "a\x81\r\nb", {"a\x81\r\nb"}},
    {"ChineseTextSplitsBetweenCharacters", "\xBB\xF9\r\n\xBD\xF0", {"\xBB\xF9", "\xBD\xF0"}},
};

// A fixture with no state of its own, used only to run the split table as parameterised cases.
class SplitCodeLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCodeLines, Lines)
{
    // The whole vector is compared, so the number of lines, their order and any blanks must all
    // match.
    EXPECT_EQ(splitCodeLines(GetParam().text), GetParam().lines);
}

// The generator turns each case's name into the test's name, so every name must be unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SplitCodeLines, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// input is the list before de-duplication; kept is the list expected afterwards, first occurrences
// in order.
struct DedupCase {
    const char* name;
    Lines input;
    Lines kept;
};

// Lines are matched byte for byte: a trailing blank or a change of case makes a different line,
// and an empty line is a line like any other.
const DedupCase kDedupCases[] = {
    {"Empty", {}, {}},
    {"RepeatDroppedFirstKeptInPlace", {"481010", "481010", "002264"}, {"481010", "002264"}},
    {"LaterRepeatsVanish", {"a", "b", "a", "c", "b", "a"}, {"a", "b", "c"}},
    {"BlankLinesCountOnce", {"", "481010", "", ""}, {"", "481010"}},
    {"TrailingBlankMakesADifferentLine", {"481010", "481010 "}, {"481010", "481010 "}},
    {"CaseCounts", {"abcdef", "ABCDEF"}, {"abcdef", "ABCDEF"}},
};

class RemoveDuplicateLines : public ::testing::TestWithParam<DedupCase> {};

TEST_P(RemoveDuplicateLines, KeepsFirstOccurrences)
{
    // The copy is needed because removeDuplicateLines changes the vector in place.
    Lines lines = GetParam().input;
    // The return value is the number of lines kept; for {"481010","481010","002264"} that is 2.
    EXPECT_EQ(removeDuplicateLines(lines), static_cast<int>(GetParam().kept.size()));
    EXPECT_EQ(lines, GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoveDuplicateLines, ::testing::ValuesIn(kDedupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A pasted list of 100,000 lines: 30,000 different ones, each first seen in the first 30,000 lines in a
// shuffled order, then repeated. The result is exactly those first 30,000 lines, in their order.
TEST(RemoveDuplicateLinesAtScale, FirstOccurrencesOfAHugePaste)
{
    // 7919 shares no factor with 30000 (2^4·3·5^4), so i in 0..29999 yields each residue exactly
    // once. From i = 30000 on, the same cycle repeats, so every later line is a repeat.
    constexpr std::size_t kDistinct = 30'000;
    Lines lines;
    for (std::size_t i = 0; i < 100'000; ++i)
        lines.push_back(std::to_string((i * 7919) % kDistinct));  // 7919 is prime: a permutation
    // The lines expected are the first 30,000 exactly as they were generated, which is the order
    // the function must keep.
    const Lines expected(lines.begin(), lines.begin() + kDistinct);
    EXPECT_EQ(removeDuplicateLines(lines), static_cast<int>(kDistinct));
    EXPECT_EQ(lines, expected);
}

TEST(RemoveDuplicateLinesAtScale, TheStopFlagEndsIt)
{
    // Every line is the same, so a run that went ahead would shrink the vector to one line; an
    // unchanged vector shows that the stop came first.
    Lines lines(100'000, "481010");
    const Lines before = lines;
    const std::atomic<bool> stop{true};
    // -1 is the result of a run that was stopped, as opposed to a count of kept lines.
    EXPECT_EQ(removeDuplicateLines(lines, &stop), -1);
    EXPECT_EQ(lines, before) << "nothing moved before the stop was seen";
}

// Bytes are counted, not characters, and no blank is trimmed before the count.
TEST(IsAnalysedLine, ExactlySixBytes)
{
    EXPECT_TRUE(isAnalysedLine("481010"));
    EXPECT_TRUE(isAnalysedLine("abcdef")) << "six letters are fetched like a code";
    EXPECT_TRUE(isAnalysedLine(gbk("基金代"))) << "three GBK characters are six bytes";
    EXPECT_FALSE(isAnalysedLine("48101"));
    EXPECT_FALSE(isAnalysedLine("4810100"));
    EXPECT_FALSE(isAnalysedLine(" 481010"));
    EXPECT_FALSE(isAnalysedLine("481010 "));
    EXPECT_FALSE(isAnalysedLine(""));
}

// The percentages themselves are tested with the number formats (tests/text/number_text_test.cpp).
TEST(ProgressCaption, DecimalCommaLocaleStillWritesAPoint)
{
    // Installs a locale whose decimal separator is a comma; the test is skipped when the system
    // cannot provide one.
    testing::DecimalCommaLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no locale with a decimal comma could be installed (localedef missing?)";
    char printed[16];
    // Printing 0.5 with snprintf proves the locale is really in force, so the check below does
    // test progressCaption.
    std::snprintf(printed, sizeof printed, "%.1f", 0.5);
    ASSERT_STREQ(printed, "0,5") << "the locale is not in force";
    // 2/3 is 0.6666…, which shows as 66.66: cut at two decimals, not rounded, and written with a
    // point even under this locale.
    EXPECT_EQ(progressCaption(2.0 / 3.0, "002264"), gbk("66.66 % , 解析基金代码 002264 中…… "));
}

TEST(ProgressCaption, PercentThenCodeInGbk)
{
    // A whole percentage is written without decimals: 1.0 gives 100 and 0.5 gives 50.
    EXPECT_EQ(progressCaption(1.0, "002264"), gbk("100 % , 解析基金代码 002264 中…… "));
    EXPECT_EQ(progressCaption(0.5, "481010"), gbk("50 % , 解析基金代码 481010 中…… "));
}

// Walks a box through a real FundScraper whose fetcher serves fixture pages from memory and notes
// every address asked for.
struct Walk {
    Lines captions;
    Lines fetched;
    bool complete = false;
};

// Requests for the quote service (URLs that contain "api/qt") get a price reply of 1.5. Every
// other URL gets one fund page, converted to GBK, that lists a single holding. stopBefore sets the
// flag before the walk begins.
Walk walk(const std::string& box, bool stopBefore = false)
{
    Walk result;
    const ServiceAddresses addresses{"http://fund.test/", "http://quote.test"};
    // Every URL is recorded in the order it was asked for, which is what the tests compare.
    FundScraper scraper(addresses, [&result](const std::string& url) {
        result.fetched.push_back(url);
        if (url.find("api/qt") != std::string::npos)
            return testing::quoteReply("1.5");
        return text::utf8ToGbk(
            testing::fundPage({{"http://fund.test/sh600519.html", "贵州茅台", "5.5"}}, "", 0));
    });
    std::atomic<bool> stop{stopBefore};
    // collectHoldings returns whether the walk reached the end of the box; every caption it
    // reports is collected in order.
    result.complete = collectHoldings(
        box, scraper, [&result](const std::string& caption) { result.captions.push_back(caption); }, stop);
    return result;
}

// Drops the quote requests so that only the order of the fund pages is compared.
Lines pagesOf(const Walk& w)
{
    Lines pages;
    for (const std::string& url : w.fetched) {
        if (url.find("api/qt") == std::string::npos)
            pages.push_back(url);
    }
    return pages;
}

TEST(CollectHoldings, ThreeCodesShowThirds)
{
    // The caption for the k-th of three codes shows k/3: 33.33, 66.66 and 100.
    const Walk w = walk("111111\r\n222222\r\n333333");
    EXPECT_EQ(w.captions,
              (Lines{gbk("33.33 % , 解析基金代码 111111 中…… "), gbk("66.66 % , 解析基金代码 222222 中…… "),
                     gbk("100 % , 解析基金代码 333333 中…… ")}));
    EXPECT_EQ(pagesOf(w), (Lines{"http://fund.test/111111.html", "http://fund.test/222222.html",
                                 "http://fund.test/333333.html"}));
    EXPECT_TRUE(w.complete);
}

TEST(CollectHoldings, SevenCodesCutTheThirdPercentage)
{
    // 3/7 is 0.428571…, which shows as 42.85: cut rather than rounded up to 42.86.
    const Walk w = walk("100001\r\n100002\r\n100003\r\n100004\r\n100005\r\n100006\r\n100007");
    ASSERT_EQ(w.captions.size(), 7U);
    EXPECT_EQ(w.captions[2], gbk("42.85 % , 解析基金代码 100003 中…… "));
}

TEST(CollectHoldings, EightLinesStartAtOneEighth)
{
    // The trailing CR LF adds no line, so n is 8 and the first caption shows 1/8, which is 12.5.
    const Walk w = walk("100001\r\n100002\r\n100003\r\n100004\r\n100005\r\n100006\r\n100007\r\n100008\r\n");
    ASSERT_EQ(w.captions.size(), 8U);
    EXPECT_EQ(w.captions[0], gbk("12.5 % , 解析基金代码 100001 中…… "));
}

TEST(CollectHoldings, SkippedLinesCountInTheFractionButShowNothing)
{
    // After de-duplication: 481010, "", " 481010" (seven bytes), 00226 (five), abcdef, 002264: n = 6.
    const Walk w = walk("481010\r\n481010\r\n\r\n 481010\r\n00226\r\nabcdef\r\n\r\n002264\r\n");
    // Only six-byte lines get a caption and a fetch, but each one shows its position among the six
    // lines: 481010 is 1/6 (16.66), abcdef is 5/6 (83.33) and 002264 is 6/6 (100).
    EXPECT_EQ(w.captions,
              (Lines{gbk("16.66 % , 解析基金代码 481010 中…… "), gbk("83.33 % , 解析基金代码 abcdef 中…… "),
                     gbk("100 % , 解析基金代码 002264 中…… ")}));
    EXPECT_EQ(pagesOf(w), (Lines{"http://fund.test/481010.html", "http://fund.test/abcdef.html",
                                 "http://fund.test/002264.html"}));
}

TEST(CollectHoldings, EachHoldingIsPricedOnceAfterItsPage)
{
    // One code and a page with one holding give exactly two requests: the fund page first, then
    // the quote for that holding.
    const Walk w = walk("481010");
    ASSERT_EQ(w.fetched.size(), 2U);
    EXPECT_EQ(w.fetched[0], "http://fund.test/481010.html");
    // The quote request names the fixture's holding 600519 in its secid parameter.
    EXPECT_NE(w.fetched[1].find("secid=1.600519"), std::string::npos) << w.fetched[1];
}

TEST(CollectHoldings, EmptyBoxFetchesNothing)
{
    // An empty box has no line, so no caption is shown and nothing is fetched, and the walk still
    // counts as complete.
    const Walk w = walk("");
    EXPECT_TRUE(w.captions.empty());
    EXPECT_TRUE(w.fetched.empty());
    EXPECT_TRUE(w.complete);
}

TEST(CollectHoldings, StopBeforeTheWalkFetchesNothingAndSaysIncomplete)
{
    // With the flag already up, the walk fetches nothing and returns false even though the box has
    // codes.
    const Walk w = walk("481010\r\n002264", true);
    EXPECT_TRUE(w.fetched.empty());
    EXPECT_FALSE(w.complete);
}

}  // namespace
}  // namespace corvelle::collect
