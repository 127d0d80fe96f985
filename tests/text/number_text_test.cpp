// Reading numbers from GBK texts and the program's number formats, in the C locale and a decimal-comma one.
#include "text/number_text.h"

#include "tests/support/decimal_comma_locale.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace corvelle::text {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

struct ReadCase {
    const char* name;
    std::string text;
    double expected;  // NaN: a NaN is expected
};

// Built as a function so the decimal-comma test below checks the very same expectations; no case
// expects NaN, since readLeadingNumber never returns one.
std::vector<ReadCase> readCases()
{
    // Reading stops at the first character that cannot continue a decimal number: "0x10" reads
    // only its 0, "2e+" and "7e" drop the dangling exponent, and "1,5" reads 1 in any locale;
    // infinities, NaNs, overflow and underflow all give 0.
    return {
        {"plain decimal", "9.87", 9.87},
        {"blanks, sign, exponent, then junk", " +1.5e3x", 1500.0},
        {"all C white space", " \t\n\v\f\r42", 42.0},
        {"negative", "-3.25", -3.25},
        // Only decimal numbers count, and only finite ones: what a page writes as a number must never put
        // an infinity or a NaN into the list.
        {"hexadecimal reads its leading decimal zero", "0x10", 0.0},
        {"hexadecimal with binary exponent", "0x1p4", 0.0},
        {"hexadecimal fraction", "0x1.8p1", 0.0},
        {"hexadecimal prefix alone reads the zero", "0x", 0.0},
        {"infinity", "inf", 0.0},
        {"long infinity, any case", "-Infinity", 0.0},
        {"nan", "nan", 0.0},
        {"nan with payload", "nan(123)", 0.0},
        {"full-width inf", "\xA3\xE9\xA3\xEE\xA3\xE6", 0.0},  // ｉｎｆ
        {"overflow", "1e400", 0.0},
        {"overflow, negative", "-1e999", 0.0},
        {"underflow", "1e-400", 0.0},
        {"largest double", "1.7976931348623157e308", 1.7976931348623157e308},
        {"point after the digits", "5.%", 5.0},
        {"two signs", "+-5", 0.0},
        {"sign, then blank", "- 5", 0.0},
        {"exponent with sign, no digits", "2e+", 2.0},
        {"point without digits", ".", 0.0},
        {"leading point", ".5", 0.5},
        {"exponent without mantissa", "e5", 0.0},
        {"dangling exponent", "7e", 7.0},
        {"a dash alone", "-", 0.0},
        {"quoted dash", "\"-\"", 0.0},
        {"empty", "", 0.0},
        {"letters", "abc", 0.0},
        {"comma is not a decimal point", "1,5", 1.0},
        {"price text with other members after it", "12.34,\"f44\":1", 12.34},
        {"zero byte ends the number", std::string{'1', '\0', '5'}, 1.0},
        {"full-width digits and point", "\xA3\xB9\xA3\xAE\xA3\xB8\xA3\xB7", 9.87},  // ９．８７
        {"full-width minus", "\xA3\xAD\xA3\xB3", -3.0},                             // －３
        // ＋2％1 and 1ｅ2
        {"full-width plus, a percent sign ends it", std::string("\xA3\xAB") + "2\xA3\xA5" + "1", 2.0},
        {"full-width e", std::string("1\xA3\xE5") + "2", 100.0},
        {"ideographic space before a number", std::string("\xA1\xA1") + "1.5", 1.5},
        {"two ideographic spaces and a full-width digit", "\xA1\xA1\xA1\xA1\xA3\xB7", 7.0},
        {"Chinese character before the number", std::string("\xD6\xD0") + "5", 0.0},
        {"lone lead byte", "\xA3", 0.0},
        {"euro byte before the number", std::string("\x80") + "5", 0.0},
    };
}

// A NaN never equals itself, so EXPECT_EQ would always fail on one; a NaN expectation is checked
// with isnan instead. Other values are compared exactly.
void expectSameNumber(double actual, double expected, const char* name)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << name << ": " << actual;
    else
        EXPECT_EQ(actual, expected) << name;
}

TEST(ReadLeadingNumber, Cases)
{
    for (const auto& c : readCases())
        expectSameNumber(readLeadingNumber(c.text), c.expected, c.name);
}

struct MapCase {
    const char* name;
    std::string text;
    std::string expected;
};

// Bytes are taken one character at a time: in "\xB0\xA3\xA3\xB9" the first two bytes form one
// character whose second byte is 0xA3, so only the pair after it is mapped, giving "9".
TEST(MapFullWidthToAscii, Cases)
{
    const std::vector<MapCase> cases = {
        {"first and last full-width forms", "\xA3\xA1\xA3\xFE", "!~"},
        {"full-width letters", "\xA3\xC1\xA3\xE1", "Aa"},
        {"ideographic space", std::string("a\xA1\xA1") + "b", "a b"},
        {"0xA3 as a second byte stays", "\xB0\xA3\xA3\xB9", std::string("\xB0\xA3") + "9"},
        {"other characters stay", "\xD6\xD0\xA1\xA2", "\xD6\xD0\xA1\xA2"},
        {"0xA3 0xA0 is not a full-width form", "\xA3\xA0", "\xA3\xA0"},
        {"lone lead byte at the end", "1\xA3", "1\xA3"},
        {"euro byte is one byte", "\x80\xA3\xB1", std::string("\x80") + "1"},
        {"ASCII unchanged", "12.5%", "12.5%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapFullWidthToAscii(c.text), c.expected) << c.name;
}

struct FloatCase {
    const char* name;
    double value;
    float expected;
};

// Conversion rounds to nearest, ties to even: 0x1.ffffffp127 lies halfway between the largest
// float and 2^128 and so becomes infinity, while the double just below it rounds down to the
// largest float.
TEST(ToFloat, RoundsAndSaturates)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kFloatInf = std::numeric_limits<float>::infinity();
    const std::vector<FloatCase> cases = {
        {"exact", 4.75, 4.75F},
        {"nearest float", 9.87, 9.87F},
        {"largest float", static_cast<double>(kMax), kMax},
        {"just below the rounding point", std::nextafter(0x1.ffffffp127, 0.0), kMax},
        {"rounding point goes to infinity", 0x1.ffffffp127, kFloatInf},
        {"far beyond", 1e300, kFloatInf},
        {"far beyond, negative", -1e300, -kFloatInf},
        {"infinity", kInf, kFloatInf},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toFloat(c.value), c.expected) << c.name;
    // NaN is checked apart from the table because it never compares equal.
    EXPECT_TRUE(std::isnan(toFloat(kNan)));
}

TEST(ReadFloat, StoresAsFloat)
{
    EXPECT_EQ(readFloat("9.87"), 9.87F);
    // 3.4028234e38 rounds to the largest float, while 1e39 lies beyond it and reads as 0 rather
    // than as infinity, unlike toFloat above.
    EXPECT_EQ(readFloat("3.4028234e38"), std::numeric_limits<float>::max());
    EXPECT_EQ(readFloat("1e39"), 0.0F) << "beyond the float range";
    EXPECT_EQ(readFloat("-1e39"), 0.0F) << "beyond the float range";
    EXPECT_EQ(readFloat("-"), 0.0F);
}

struct IntegerCase {
    const char* name;
    std::string text;
    int expected;
};

TEST(ReadLeadingInteger, Cases)
{
    // Out-of-range values saturate instead of wrapping: 2147483648 gives INT_MAX and the 23-digit
    // negative gives INT_MIN.
    const std::vector<IntegerCase> cases = {
        {"digits", "42", 42},
        {"blanks, sign, junk", "  -17x", -17},
        {"tab", "\t3", 3},
        {"plus sign", "+5", 5},
        {"stops at the point", "1.9", 1},
        {"full-width digit", "\xA3\xB2", 2},
        {"ideographic space", std::string("\xA1\xA1") + "7", 7},
        {"empty", "", 0},
        {"letter first", "x1", 0},
        {"blank after the sign", "- 1", 0},
        {"largest int", "2147483647", INT_MAX},
        {"one past the largest saturates", "2147483648", INT_MAX},
        {"far too large saturates", "99999999999999999999999", INT_MAX},
        {"smallest int", "-2147483648", INT_MIN},
        {"far too small saturates", "-99999999999999999999999", INT_MIN},
        {"leading zeros", "0007", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readLeadingInteger(c.text), c.expected) << c.name;
}

// printf's %g in the C locale is the reference; the process locale is C while these run.
std::string printfGeneral(double value, int precision)
{
    // snprintf never writes past the 2048 bytes; precision 1000 needs at most about a thousand
    // digits plus sign, point and exponent.
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    return buffer;
}

std::vector<double> formatValues()
{
    // Chosen around printf's switch points: %g uses an exponent when it is below -4 or at least
    // the precision, so 1e-4 prints "0.0001" and 1e-5 "1e-05"; 999999.5 at precision 6 rounds up
    // to "1e+06"; 5e-324 is the smallest subnormal, and 9.87F shows a float widened to double.
    return {0.0,       -0.0,
            1.0,       100.0,
            12.5,      66.66666666666667,
            1.0 / 3.0, 42.857142857142854,
            1e-5,      1e-4,
            0.0001234, 123456789012345.0,
            1e15,      1e16,
            1.5e300,   5e-324,
            -2.5,      static_cast<double>(9.87F),
            1234567.0, 999999.5,
            kInf,      -kInf,
            kNan};
}

TEST(FormatGeneral, MatchesPrintfInTheCLocale)
{
    // Precision 0 is included because %g treats it as 1.
    for (double value : formatValues())
        for (int precision : {0, 1, 2, 6, 13, 17, 40})
            EXPECT_EQ(formatGeneral(value, precision), printfGeneral(value, precision))
                << "value " << printfGeneral(value, 17) << " precision " << precision;
}

// A NaN's sign is written as glibc's printf writes it, on every system; Windows' printf drops it.
TEST(FormatGeneral, NegativeNanKeepsItsSign)
{
    // Negating the quiet NaN flips its sign bit, which the formatter writes as "-nan" on every
    // system.
    EXPECT_EQ(formatGeneral(-kNan, 6), "-nan");
    EXPECT_EQ(formatGeneral(kNan, 6), "nan");
#ifdef _WIN32
    EXPECT_EQ(printfGeneral(-kNan, 6), "nan");
#else
    EXPECT_EQ(printfGeneral(-kNan, 6), "-nan");
#endif
}

TEST(FormatGeneral, NegativePrecisionIsSix)
{
    // A negative precision is taken as if none were given, as printf does with a negative "*"
    // precision, so 1/3 prints six digits.
    EXPECT_EQ(formatGeneral(1.0 / 3.0, -1), "0.333333");
}

TEST(FormatGeneral, HugePrecisionStaysExact)
{
    EXPECT_EQ(formatGeneral(0.1, 1000), printfGeneral(0.1, 1000));
    EXPECT_EQ(formatGeneral(5e-324, 1000), printfGeneral(5e-324, 1000));
}

struct CutCase {
    const char* name;
    std::string text;
    int digits;
    std::string expected;
};

TEST(CutAfterDecimals, Cases)
{
    // Digits after the first point are cut, not rounded; with zero or fewer digits the point goes
    // too, so ".5" with 0 digits leaves empty text.
    const std::vector<CutCase> cases = {
        {"cut without rounding", "66.66666666667", 2, "66.66"},
        {"fewer digits than asked", "12.5", 2, "12.5"},
        {"no point", "100", 2, "100"},
        {"point at the end", "1.", 2, "1."},
        {"zero digits drops the point", "3.14159", 0, "3"},
        {"negative digits drops the point", "-3.7", -1, "-3"},
        {"leading point, zero digits", ".5", 0, ""},
        {"only the first point counts", "1.2.3", 1, "1.2"},
        {"empty", "", 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cutAfterDecimals(c.text, c.digits), c.expected) << c.name;
}

struct PercentCase {
    double fraction;
    std::string expected;
};

// Two decimals at most, cut rather than rounded (2/3 gives 66.66).
const std::vector<PercentCase>& percentCases()
{
    // 3/7 is 0.428571…, so 42.857 is cut to "42.85 %"; trailing zeros and a bare point are
    // dropped, so 1/8 gives "12.5 %" and 1/2 gives "50 %"; 0.001 gives "0.1 %".
    static const std::vector<PercentCase> kCases = {
        {2.0 / 3.0, "66.66 %"}, {1.0 / 3.0, "33.33 %"}, {3.0 / 7.0, "42.85 %"}, {1.0 / 8.0, "12.5 %"},
        {1.0 / 2.0, "50 %"},    {1.0, "100 %"},         {1.0 / 7.0, "14.28 %"}, {0.001, "0.1 %"},
        {1.0 / 6.0, "16.66 %"}, {5.0 / 6.0, "83.33 %"},
    };
    return kCases;
}

TEST(FormatProgressPercent, KnownAnswers)
{
    for (const auto& c : percentCases())
        EXPECT_EQ(formatProgressPercent(c.fraction), c.expected) << c.fraction;
}

TEST(DecimalCommaLocale, ReadsAndWritesAsInTheCLocale)
{
    const corvelle::testing::DecimalCommaLocale comma;
    // Skips rather than fails when no decimal-comma locale is available, since the test then
    // proves nothing.
    if (!comma.active())
        GTEST_SKIP() << "no decimal-comma locale on this system and localedef could not make one";
    // The locale really is active: printf now writes a comma.
    ASSERT_EQ(printfGeneral(1.5, 6), "1,5");

    // The same reading cases as in the C locale, so a reader that followed the locale's decimal
    // comma would fail here.
    for (const auto& c : readCases())
        expectSameNumber(readLeadingNumber(c.text), c.expected, c.name);
    EXPECT_EQ(readFloat("9.87"), 9.87F);
    EXPECT_EQ(readLeadingInteger("  -17x"), -17);

    EXPECT_EQ(formatGeneral(1.5, 6), "1.5");
    // 66.66666666666667 rounded to 13 significant digits is 66.66666666667, written with a point
    // despite the locale.
    EXPECT_EQ(formatGeneral(66.66666666666667, 13), "66.66666666667");
    EXPECT_EQ(formatGeneral(1e-5, 13), "1e-05");
    for (const auto& c : percentCases())
        EXPECT_EQ(formatProgressPercent(c.fraction), c.expected) << c.fraction;
}

}  // namespace
}  // namespace corvelle::text
