// The GBK text rules: searches on character boundaries, middles, cuts, positions and replacements.
#include "text/text_rules.h"

#include "tests/text/text_search_reference.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace corvelle::text {
namespace {

// GBK bytes used below: "中" D6 D0, "文" CE C4, "丂" 81 40 (its second byte is the ASCII "@"),
// the euro sign 80 (one byte in code page 936).
constexpr const char* kZhongWen = "\xD6\xD0\xCE\xC4";

// start and the result are 1-based byte positions, and -1 means not found.
struct FindCase {
    const char* name;
    std::string source;
    std::string needle;
    int start;
    int expected;
};

// Matches count only where a character begins. A byte from 0x81 to 0xFE takes the byte after it as
// its second byte. 0x80 and 0xFF stand alone, and a lead byte at the very end has no partner. A
// start of 1 or less searches the whole text; a start past the end finds nothing.
TEST(FindText, Cases)
{
    // An empty needle answers 1 for any start within a non-empty text, and -1 for an empty text or
    // a start past the end. In \x81\x81\x81a the first two bytes pair, so the third 0x81 pairs
    // with a, and \x81a is found at 3.
    const std::vector<FindCase> cases = {
        {"first occurrence", "abcabc", "bc", 1, 2},
        {"start skips an earlier match", "abcabc", "bc", 3, 5},
        {"start on the match itself", "abcabc", "bc", 5, 5},
        {"start zero searches all", "abc", "a", 0, 1},
        {"negative start searches all", "abc", "a", -5, 1},
        {"start on the last byte", "abc", "c", 3, 3},
        {"start one beyond the end", "abc", "c", 4, -1},
        {"start far beyond the end", "abc", "c", 100, -1},
        {"missing", "abc", "x", 1, -1},
        {"needle longer than text", "ab", "abc", 1, -1},
        {"case-sensitive", "ABC", "b", 1, -1},
        {"empty needle in a text", "abc", "", 1, 1},
        {"empty needle, later start", "abc", "", 2, 1},
        {"empty needle, start beyond the end", "abc", "", 4, -1},
        {"empty needle in an empty text", "", "", 1, -1},
        {"empty text", "", "a", 1, -1},
        {"marker across a character boundary", kZhongWen, "\xD0\xCE", 1, -1},
        {"marker across a boundary, real one later", std::string(kZhongWen) + "a\xD0\xCE", "\xD0\xCE", 1, 6},
        {"two-byte needle on a boundary", kZhongWen, "\xCE\xC4", 1, 3},
        {"ASCII second byte is not a match", "\x81\x40@", "@", 1, 3},
        {"ASCII pair across a boundary", "\x81\x40\x40", "\x40\x40", 1, -1},
        {"marker hidden behind a lead byte", "\xB1<a href=\"x\"", "<a href", 1, -1},
        {"start on a second byte moves on", std::string("\xD6\xD0") + "ab", "a", 2, 3},
        {"start on a second byte never matches it", std::string("\xD6\xD0") + "ab", "\xD0", 2, -1},
        {"euro byte does not swallow the next byte", "\x80@", "@", 1, 2},
        {"euro byte found itself", "\x80\x80", "\x80", 2, 2},
        {"lone lead byte at the end", "ab\x81", "\x81", 1, 3},
        {"lone lead byte after a pair", "\xD6\xD0\x81", "\x81", 1, 3},
        {"0xFF is not a lead byte", "\xFF@", "@", 1, 2},
        {"0xFE is a lead byte", "\xFE@", "@", 1, -1},
        {"odd run of lead bytes", std::string("\x81\x81\x81") + "a", std::string("\x81") + "a", 1, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findText(c.source, c.needle, c.start), c.expected) << c.name;
}

TEST(FindText, DefaultStartSearchesWholeText)
{
    EXPECT_EQ(findText("xyz", "z"), 3);
}

// The start field stays 0 here and is never passed on. Overlapping matches count: in aaa the last
// aa begins at 2. In a/\x81/ the final / is the second byte of a pair, so the last match is at 2.
TEST(FindLastText, Cases)
{
    const std::vector<FindCase> cases = {
        {"last of several", "a/b/c", "/", 0, 4},
        {"missing", "abc", "/", 0, -1},
        {"overlapping matches", "aaa", "aa", 0, 2},
        {"last one sits on a second byte", "a/\x81/", "/", 0, 2},
        {"ASCII second byte skipped", "\x81\x40@", "@", 0, 3},
        {"only match is a second byte", "@\x81\x40", "@", 0, 1},
        {"two-byte needle", std::string(kZhongWen) + kZhongWen, "\xD6\xD0", 0, 5},
        {"across a boundary only", kZhongWen, "\xD0\xCE", 0, -1},
        {"euro byte stands alone", "\x80>\x80>", ">", 0, 4},
        {"lone lead byte at the end", std::string("a\x81") + "b\x81", "\x81", 0, 4},
        {"empty needle", "abc", "", 0, 1},
        {"empty text", "", ">", 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findLastText(c.source, c.needle), c.expected) << c.name;
}

struct MiddleCase {
    const char* name;
    int position;
    int count;
    std::string expected;
};

// middle takes count bytes from a 1-based position and is cut short at the end. A position below 1
// or past the end, or a count of zero or less, gives an empty string.
TEST(Middle, Cases)
{
    const std::vector<MiddleCase> cases = {
        {"inside", 2, 3, "bcd"},      {"from the first byte", 1, 1, "a"}, {"stops at the end", 5, 10, "ef"},
        {"last byte", 6, 1, "f"},     {"position zero", 0, 2, ""},        {"negative position", -1, 2, ""},
        {"beyond the end", 7, 1, ""}, {"count zero", 2, 0, ""},           {"negative count", 2, -3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(middle("abcdef", c.position, c.count), c.expected) << c.name;
}

struct CutCase {
    const char* name;
    std::string source;
    std::string startMarker;
    std::string endMarker;
    int start;
    std::string expected;
};

// cutBetween finds the start marker at or after start, then the first end marker after the start
// marker's last byte, and returns what lies between. A missing marker on either side gives an
// empty string, and an empty start marker cuts from the first byte. Markers that straddle a
// character boundary are not seen.
TEST(CutBetween, Cases)
{
    const std::vector<CutCase> cases = {
        {"between the markers", "a[b]c", "[", "]", 1, "b"},
        {"first start marker, next end marker", "[x][y]", "[", "]", 1, "x"},
        {"markers side by side", "a[]c", "[", "]", 1, ""},
        {"no start marker", "abc]", "[", "]", 1, ""},
        {"no end marker", "a[bc", "[", "]", 1, ""},
        {"end marker only before the start", "]a[b", "[", "]", 1, ""},
        {"start marker ends the text", "abc[", "[", "]", 1, ""},
        {"empty start marker cuts from the beginning", "abc]d]", "", "]", 1, "abc"},
        {"empty start marker, no end marker", "abc", "", "]", 1, ""},
        {"start position skips the first pair", "[a][b]", "[", "]", 2, "b"},
        {"start position beyond the end", "[a]", "[", "]", 4, ""},
        {"same quote as both markers", "x\"link\"y", "\"", "\"", 1, "link"},
        {"attribute value", "<a title=\"A\" x=\"B\">", "title=\"", "\"", 1, "A"},
        {"multi-byte markers", "<a href=\"L\">9.87%</td>", "<a href=\"", "%</td>", 1, "L\">9.87"},
        {"start marker across a boundary", std::string(kZhongWen) + "x]", "\xD0\xCE", "]", 1, ""},
        {"end marker across a boundary", "[" + std::string(kZhongWen) + "]", "[", "\xD0\xCE", 1, ""},
        {"two-byte markers", std::string("\xD6\xD0") + "abc\xCE\xC4", "\xD6\xD0", "\xCE\xC4", 1, "abc"},
        {"empty source", "", "[", "]", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cutBetween(c.source, c.startMarker, c.endMarker, c.start), c.expected) << c.name;
}

TEST(CutBetween, DefaultStartIsOne)
{
    EXPECT_EQ(cutBetween("<b>x</b><b>y</b>", "<b>", "</b>"), "x");
}

struct PositionsCase {
    const char* name;
    int first;
    int last;
    std::string expected;
};

// Both positions are 1-based and included, so the results of two searches can be passed straight
// in. A -1 from either search, a first below 1 or past the end, or a last before the first gives
// an empty string. A last past the end is cut to the end.
TEST(SubstringByPositions, Cases)
{
    const std::vector<PositionsCase> cases = {
        {"both included", 1, 2, "ab"},      {"one byte", 3, 3, "c"},
        {"whole text", 1, 4, "abcd"},       {"stops at the end", 2, 10, "bcd"},
        {"failed first search", -1, 2, ""}, {"failed last search", 1, -1, ""},
        {"last before first", 3, 2, ""},    {"first below 1", 0, 2, ""},
        {"first beyond the end", 5, 6, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(substringByPositions("abcd", c.first, c.last), c.expected) << c.name;
}

struct ReplaceCase {
    const char* name;
    std::string text;
    std::string from;
    std::string to;
    std::string expected;
};

// Matches are taken left to right and do not overlap, so aaa with aa gives xa. A match starting on
// a second byte stays, and an empty search string leaves the text as it is.
TEST(ReplaceAll, Cases)
{
    const std::vector<ReplaceCase> cases = {
        {"every occurrence", "/sh600519/", "/", "", "sh600519"},
        {"market letters", "shsz600519sh", "sh", "", "sz600519"},
        {"left to right, no overlap", "aaa", "aa", "x", "xa"},
        {"longer replacement", "a.b", ".", "::", "a::b"},
        {"missing", "abc", "x", "y", "abc"},
        {"empty from leaves the text", "abc", "", "y", "abc"},
        {"match on a second byte is kept", "\x81sh", "sh", "", "\x81sh"},
        {"match after a pair is replaced", "\x81\x40sh1", "sh", "", std::string("\x81\x40") + "1"},
        {"euro byte does not hide a match", "\x80sh", "sh", "", "\x80"},
        {"empty text", "", "a", "b", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(replaceAll(c.text, c.from, c.to), c.expected) << c.name;
}

// The searches find their boundaries by looking back from a candidate instead of walking every byte;
// they must agree with the plain walk from the first byte. Texts drawn from bytes that open characters
// (0x81, 0xB3, 0xD6, 0xFE), bytes that never do (0x80, 0xFF) and ASCII that can also be a second byte
// ("@", "A"), so long runs of lead bytes, euro bytes and pairs ending in ASCII all occur.
TEST(TextSearches, AgreeWithTheWalkFromTheFirstByte)
{
    const std::string alphabet = "\x81\xB3\xD6\xFE\x80\xFF@A%";
    // A fixed seed draws the same texts on every run, so a failure can be reproduced.
    std::mt19937 random(20240611);
    const auto draw = [&](std::size_t length, const std::string& from) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += from[random() % from.size()];
        return text;
    };
    // Each of the 20000 rounds uses a text from 0 to 63 bytes long and a needle of 1 to 3 bytes.
    for (int round = 0; round < 20000; ++round) {
        // Lead-heavy texts in half of the rounds, so runs of dozens of lead bytes are common.
        const std::string text = draw(random() % 64, round % 2 == 0 ? alphabet : "\xB3\xB3\xB3\xD6@");
        // A needle cut from the text itself (so it is found, on a boundary or not) or drawn freely.
        std::string needle = draw(1 + random() % 3, alphabet);
        // In two of every three rounds with text, the needle is cut from the text itself. substr
        // stops at the end, so a needle near the last byte may be shorter than drawn but is never
        // empty.
        if (!text.empty() && round % 3 != 0) {
            const std::size_t at = random() % text.size();
            needle = text.substr(at, 1 + random() % 3);
        }
        // random() % (size + 3) - 1 runs from -1 to size + 1. For a 5-byte text that is -1 through
        // 6, which covers negative and zero starts, every byte and one past the end.
        const int start = static_cast<int>(random() % (text.size() + 3)) - 1;
        SCOPED_TRACE(::testing::PrintToString(text) + " needle " + ::testing::PrintToString(needle) +
                     " start " + std::to_string(start));
        // ASSERT ends the test at the first disagreement, with the trace above naming the text,
        // needle and start.
        ASSERT_EQ(findText(text, needle, start), reference::findText(text, needle, start));
        ASSERT_EQ(findLastText(text, needle), reference::findLastText(text, needle));
        ASSERT_EQ(replaceAll(text, needle, "|"), reference::replaceAll(text, needle, "|"));
    }
}

// A leading =, +, -, @, tab or carriage return gets a quote in front, even a lone -. A leading
// space, newline or quote, a cell starting with GBK bytes, and the empty cell are all written
// unchanged.
TEST(SpreadsheetTextCell, OnlyFormulaStartsGetTheQuote)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"=1+2", "'=1+2"},
        {"+86", "'+86"},
        {"-5+6", "'-5+6"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\rx", "'\rx"},
        {"-", "'-"},
        {"600519", "600519"},
        {"a=b", "a=b"},
        {" =1", " =1"},
        {"'=1", "'=1"},
        {"\nx", "\nx"},
        {"\xB9\xF3\xD6\xDD", "\xB9\xF3\xD6\xDD"},
        {"", ""},
    };
    for (const auto& [cell, written] : cases)
        EXPECT_EQ(spreadsheetTextCell(cell), written) << cell;
}

}  // namespace
}  // namespace corvelle::text
