// Files of holdings written in each encoding a fund app or a spreadsheet saves, read back through the
// platform layer: the encoding told, the GBK text right, and what is no text refused.
#include "text/text_file_encoding.h"

#include "tests/support/gbk.h"
#include "tests/support/temp_dir.h"
#include "text/charset.h"
#include "text/holding_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace corvelle::text {
namespace {

using testing::gbk;
using testing::TempDir;
using testing::writeFileBytes;

// A UTF-8 text as UTF-16 code units in the order asked for, written out here so the code under test is
// not its own reference.
std::string utf16(const std::string& utf8, bool bigEndian)
{
    std::string bytes;
    // Appends one 16-bit code unit as two bytes, high byte first for big-endian: 0x4E2D gives 4E
    // 2D big-endian and 2D 4E little-endian. Callers only pass values up to 0xFFFF.
    const auto unit = [&](unsigned value) {
        const char high = static_cast<char>(value >> 8);
        const char low = static_cast<char>(value & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    };
    // The input must be well-formed UTF-8: the lead byte alone sets the sequence length, and the
    // continuation bytes after it are read without checks.
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        unsigned codePoint = 0;
        std::size_t length = 1;
        if (lead < 0x80) {
            codePoint = lead;
        } else if (lead < 0xE0) {
            codePoint = lead & 0x1F;
            length = 2;
        } else if (lead < 0xF0) {
            codePoint = lead & 0x0F;
            length = 3;
        } else {
            codePoint = lead & 0x07;
            length = 4;
        }
        for (std::size_t i = 1; i < length; ++i)
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
        at += length;
        // Code points above the 16-bit range become a surrogate pair: U+1F600 minus 0x10000 is
        // 0xF600, giving 0xD83D from its top ten bits and 0xDE00 from its low ten.
        if (codePoint >= 0x10000) {
            unit(0xD800 + ((codePoint - 0x10000) >> 10));
            unit(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            unit(codePoint);
        }
    }
    return bytes;
}

// Every encoding case starts from this same holdings list: a header row, CRLF line ends, one
// amount quoted because of its comma, and one amount wrapped in ¥ and 元.
const std::string kList =
    "基金代码,基金名称,持有金额\r\n110011,易方达中小盘,\"12,345.67\"\r\n161005,富国天惠,¥8000元\r\n";
// What the program reads from it in every encoding: ¥, which GBK lacks, as the full-width ￥.
const std::string kListAsGbk =
    gbk("基金代码,基金名称,持有金额\r\n110011,易方达中小盘,\"12,345.67\"\r\n161005,富国天惠,￥8000元\r\n");

// Each encoding is written to a real file and must be told apart by readTextFile. It must turn
// into the same GBK text, and that text must still give the two holdings with amounts in
// hundredths of a yuan.
TEST(ReadTextFile, TellsEachEncodingFromAFile)
{
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
    };
    const Case cases[] = {
        {"UTF-8", kList, TextEncoding::Utf8},
        {"UTF-8 with BOM", std::string(kUtf8Bom) + kList, TextEncoding::Utf8WithBom},
        {"UTF-16 LE with BOM", "\xFF\xFE" + utf16(kList, false), TextEncoding::Utf16LittleEndian},
        {"UTF-16 BE with BOM", "\xFE\xFF" + utf16(kList, true), TextEncoding::Utf16BigEndian},
        // GBK has no ¥: a GBK file writes the full-width one, as a Chinese Windows does.
        {"GBK", kListAsGbk, TextEncoding::Gbk},
    };
    // All cases share one Chinese file name, written through folder.file and read back through the
    // path string from folder.utf8.
    TempDir folder;
    for (const Case& c : cases) {
        writeFileBytes(folder.file("持仓.csv"), c.bytes);
        const DecodedText decoded = readTextFile(folder.utf8("持仓.csv"));
        // ASSERT returns from the whole test, so a refused case stops the loop before the later
        // encodings run.
        ASSERT_TRUE(decoded.ok()) << c.name;
        EXPECT_EQ(decoded.encoding, c.encoding) << c.name;
        // Every source, UTF-8 and UTF-16 included, must come out byte for byte as kListAsGbk, so ¥
        // has turned into ￥ on the way.
        EXPECT_EQ(decoded.gbk, kListAsGbk) << c.name;
        // The header row gives no holding, so three lines yield two: 12,345.67 is read as 1234567
        // and ¥8000元 as 800000.
        const HoldingLines read = readHoldingLines(decoded.gbk);
        ASSERT_EQ(read.holdings.size(), 2u) << c.name;
        EXPECT_EQ(read.holdings[0].amount, 1234567) << c.name;
        EXPECT_EQ(read.holdings[1].name, gbk("富国天惠")) << c.name;
        EXPECT_EQ(read.holdings[1].amount, 800000) << c.name;
    }
}

// decodeTextFile works on bytes in memory. For GBK input the expected GBK text is the input
// unchanged, while UTF-8 input must be converted and reported as UTF-8.
TEST(DecodeTextFile, NeverTakesOneForTheOther)
{
    // Short texts where a lax reader would be fooled: GBK whose bytes are also UTF-8 lead and
    // continuation bytes, UTF-8 whose bytes are also GBK pairs.
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::string gbk;
    };
    const Case cases[] = {
        {"GBK 联通 (C1AA CDA8), which looks like two-byte UTF-8", "110011 \xC1\xAA\xCD\xA8 5",
         TextEncoding::Gbk, "110011 \xC1\xAA\xCD\xA8 5"},
        {"GBK 沪深", "\xBB\xA6\xC9\xEE 110011", TextEncoding::Gbk, "\xBB\xA6\xC9\xEE 110011"},
        {"UTF-8 易方达, whose bytes pair up as GBK", "\xE6\x98\x93\xE6\x96\xB9\xE8\xBE\xBE 110011",
         TextEncoding::Utf8, gbk("易方达 110011")},
        {"ASCII", "110011,5000", TextEncoding::Utf8, "110011,5000"},
        {"the euro sign of code page 936", "\x80 110011", TextEncoding::Gbk, "\x80 110011"},
    };
    for (const Case& c : cases) {
        const DecodedText decoded = decodeTextFile(c.bytes);
        ASSERT_TRUE(decoded.ok()) << c.name;
        EXPECT_EQ(decoded.encoding, c.encoding) << c.name;
        EXPECT_EQ(decoded.gbk, c.gbk) << c.name;
    }
}

TEST(DecodeTextFile, RefusesWhatIsNoText)
{
    struct Case {
        const char* name;
        std::string bytes;
        TextRefusal refusal;
    };
    // A NUL byte refuses a text even behind a UTF-16 mark. ASCII in UTF-16 without a mark is
    // refused by its zero bytes rather than guessed. The length argument to std::string keeps the
    // NUL at which a C-string constructor would stop.
    const Case cases[] = {
        {"one byte over the limit", std::string(kMaxImportBytes + 1, '1'), TextRefusal::TooLarge},
        {"a NUL byte", std::string("110011\0 5", 9), TextRefusal::NulByte},
        {"UTF-16 without its mark", utf16("110011 5", false), TextRefusal::NulByte},
        {"U+0000 inside UTF-16", "\xFF\xFE" + utf16("1", false) + std::string(2, '\0'), TextRefusal::NulByte},
        {"UTF-16 of an odd length", "\xFF\xFE" + utf16("110011", false) + "1", TextRefusal::BrokenUtf16},
        {"a lone high surrogate", std::string("\xFE\xFF\xD8\x00\x00\x31", 6), TextRefusal::BrokenUtf16},
        {"a lone low surrogate", std::string("\xFF\xFE\x00\xDC", 4), TextRefusal::BrokenUtf16},
        {"neither UTF-8 nor GBK", "110011 \xFF\xFF", TextRefusal::UnknownEncoding},
        {"GBK cut inside a character", "110011 \xC1", TextRefusal::UnknownEncoding},
        {"a BOM before bytes that are no UTF-8", std::string(kUtf8Bom) + "\xC1\xAA",
         TextRefusal::UnknownEncoding},
    };
    for (const Case& c : cases) {
        const DecodedText decoded = decodeTextFile(c.bytes);
        EXPECT_EQ(decoded.refusal, c.refusal) << c.name;
        EXPECT_TRUE(decoded.gbk.empty()) << c.name;
    }
    // The limit is inclusive: a text of exactly kMaxImportBytes bytes is accepted.
    EXPECT_TRUE(decodeTextFile(std::string(kMaxImportBytes, '1')).ok()) << "exactly the limit";
}

TEST(ReadTextFile, RefusesFilesItCannotRead)
{
    TempDir folder;
    writeFileBytes(folder.file("big.txt"), std::string(kMaxImportBytes + 1, '1'));
    // A folder is given a CSV name, so the extension alone cannot make it pass as a file.
    std::filesystem::create_directory(folder.file("folder.csv"));
    struct Case {
        const char* name;
        std::string path;
        TextRefusal refusal;
    };
    const Case cases[] = {
        {"missing", folder.utf8("none.csv"), TextRefusal::Missing},
        {"larger than the limit", folder.utf8("big.txt"), TextRefusal::TooLarge},
        {"a folder", folder.utf8("folder.csv"), TextRefusal::Unreadable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readTextFile(c.path).refusal, c.refusal) << c.name;
}

TEST(DecodeUtf8Text, TakesThePastedText)
{
    // Pasted text goes through the same rules as a file: the UTF-8 BOM is dropped, ¥ becomes ￥,
    // and the NUL and size checks still refuse.
    const DecodedText pasted = decodeUtf8Text(std::string(kUtf8Bom) + "110011 ¥5");
    ASSERT_TRUE(pasted.ok());
    EXPECT_EQ(pasted.gbk, gbk("110011 ￥5"));
    EXPECT_EQ(decodeUtf8Text(std::string("1\0", 2)).refusal, TextRefusal::NulByte);
    EXPECT_EQ(decodeUtf8Text(std::string(kMaxImportBytes + 1, '1')).refusal, TextRefusal::TooLarge);
}

}  // namespace
}  // namespace corvelle::text
