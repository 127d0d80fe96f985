// Where the two systems' GBK converters differ: glibc's iconv "GBK" has no user-defined area, while
// Windows code page 936 maps the Private Use Area (U+E000 to U+E864) onto it and U+F8F5 onto the single
// byte 0xFF. Everything else is the same on both, the euro sign included; this table states both sides.
#include "tests/support/hex_dump.h"
#include "text/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace corvelle::text {
namespace {

using testing::hex;

struct PlatformCase {
    const char* name;
    std::string utf8;
    std::string linuxGbk;
    std::string windowsGbk;
    bool readsBack = true;  // false: the system's GBK writes the character but reads the bytes as "?"
};

#ifdef _WIN32
const std::string& expectedGbk(const PlatformCase& c)
{
    return c.windowsGbk;
}
#else
const std::string& expectedGbk(const PlatformCase& c)
{
    return c.linuxGbk;
}
#endif

const PlatformCase kCases[] = {
    {"euro sign, one byte on both", "\xE2\x82\xAC", "\x80", "\x80"},
    {"first private use character", "\xEE\x80\x80", "?", "\xAA\xA1"},
    {"private use in the standard area", "\xEE\x97\xA5", "?", "\xA3\xA0"},
    {"private use beside the symbols", "\xEE\x9F\x87", "?", "\xA8\xBC"},
    {"last private use character", "\xEE\xA1\xA4", "?", "\xFE\xA0"},
    {"U+F8F5 as the single byte 0xFF, one way", "\xEF\xA3\xB5", "?", "\xFF", false},
    {"outside the Basic Multilingual Plane", "\xF0\x9F\x98\x80", "?", "?"},
    {"common text", "\xE6\x8C\x81\xE4\xBB\x93", "\xB3\xD6\xB2\xD6", "\xB3\xD6\xB2\xD6"},
};

TEST(CharsetPlatforms, EachSystemGivesItsOwnGbkForTheCharactersWhereTheyDiffer)
{
    for (const PlatformCase& c : kCases) {
        const std::string& expected = expectedGbk(c);
        EXPECT_EQ(utf8ToGbk(c.utf8), expected) << c.name << ": got " << hex(utf8ToGbk(c.utf8));
        EXPECT_EQ(convertThroughSystem(c.utf8, "utf-8", "gbk"), expected) << c.name;
        // What the system's GBK holds comes back whole; what it lacks was already a "?".
        if (expected != "?") {
            EXPECT_EQ(gbkToUtf8(expected), c.readsBack ? c.utf8 : "?") << c.name;
        }
    }
}

TEST(CharsetPlatforms, UserDefinedBytesReadAsPrivateUseOnlyOnWindows)
{
    // glibc reads the pair as a bad lead byte and a lone trailing byte: two "?".
#ifdef _WIN32
    EXPECT_EQ(gbkToUtf8("\xAA\xA1"), "\xEE\x80\x80");
#else
    EXPECT_EQ(gbkToUtf8("\xAA\xA1"), "??");
#endif
    EXPECT_EQ(gbkToUtf8("\x80"), "\xE2\x82\xAC");
}

}  // namespace
}  // namespace corvelle::text
