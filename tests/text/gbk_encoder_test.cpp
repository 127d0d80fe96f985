// The GBK encoder against the piecewise iconv conversion it replaced, byte for byte: every code point,
// bodies with invalid UTF-8, byte-order marks and characters GBK lacks right beside the page markers, the
// fuzz corpora, every page the sample site serves, and threads learning the same characters at once.
#include "platform/utf8_sequence.h"
#include "tests/support/hex_dump.h"
#include "text/charset.h"
#include "text/gbk_encoder.h"
// The Windows cross build has neither libcurl nor the test HTTP server; there the pages are not served.
#ifndef CORVELLE_WITHOUT_TEST_SERVER
#include "collect/http_client.h"
#include "tests/support/test_server.h"
#include "tools/sample-site/sample_site.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace corvelle::text {
namespace {

using testing::hex;

// The conversion the program used before the encoder, kept as the reference.
std::string throughIconv(std::string_view utf8)
{
    return convertThroughSystem(utf8, "utf-8", "gbk");
}

// The UTF-8 form of a code point, surrogates included (those are invalid input, which is the point).
std::string utf8Of(char32_t codePoint)
{
    std::string out;
    platform::utf8::appendCodePoint(out, codePoint);
    return out;
}

// Compares the two conversions of one body; on a difference, says where the outputs part.
void expectSameAsIconv(std::string_view body, const std::string& what)
{
    const std::string expected = throughIconv(body);
    const std::string actual = encodeUtf8AsGbk(body);
    if (actual == expected)
        return;
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const std::size_t from = at < 8 ? 0 : at - 8;
    ADD_FAILURE() << what << ": outputs part at byte " << at
                  << "\n  encoder: " << hex(std::string_view(actual).substr(from, 24))
                  << "\n  iconv:   " << hex(std::string_view(expected).substr(from, 24));
}

TEST(GbkEncoder, ThreadsLearningTheSameCharactersAgree)
{
    // The first test of this file, over a block of rare characters (CJK Extension A, which GBK holds in
    // part) that no earlier test converts, so the threads fill the table together.
    std::string body;
    for (char32_t codePoint = 0x3400; codePoint < 0x3C00; ++codePoint)
        body += utf8Of(codePoint) + " ";
    const std::string expected = throughIconv(body);
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (std::string& result : results)
        threads.emplace_back([&body, &result] { result = encodeUtf8AsGbk(body); });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& result : results)
        EXPECT_EQ(result, expected);
}

TEST(GbkEncoder, EveryCodePointAsIconvGivesIt)
{
    // Each character between ASCII letters, so a character that goes wrong cannot hide in its
    // neighbours; the whole Basic Multilingual Plane (surrogates included, as invalid input) and a
    // spread of the planes beyond it.
    std::string body;
    for (char32_t codePoint = 0x80; codePoint < 0x10000; ++codePoint)
        body += utf8Of(codePoint) + "a";
    for (char32_t codePoint = 0x10000; codePoint <= 0x10FFFF; codePoint += 0x3F1)
        body += utf8Of(codePoint) + "b";
    body += utf8Of(0x1F600) + utf8Of(0x20000) + utf8Of(0x10FFFF);
    expectSameAsIconv(body, "every code point");
    // And each character alone, where nothing stands before or after it.
    for (char32_t codePoint :
         {0x80U, 0xA4U, 0xB7U, 0x20ACU, 0x3000U, 0x4E00U, 0x9FA5U, 0xFEFFU, 0xFFFDU, 0xFFFFU})
        expectSameAsIconv(utf8Of(codePoint), "U+" + hex(utf8Of(codePoint)));
}

struct EdgeBody {
    const char* name;
    std::string body;
};

TEST(GbkEncoder, EdgeBodiesAsIconvGivesThem)
{
    const std::string start = "持仓占比";
    const std::string end = "持仓截止日期:";
    const std::string row =
        "<a href=\"http://x/sh600519.html\" title=\"贵州茅台\">贵州茅台</a><td>9.87%</td>";
    const std::string emoji = "\xF0\x9F\x98\x80";
    const std::vector<EdgeBody> bodies = {
        {"empty", ""},
        {"only a byte-order mark", "\xEF\xBB\xBF"},
        {"byte-order mark then a page", "\xEF\xBB\xBF" + start + row + end},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + start},
        {"byte-order mark cut short", "\xEF\xBB" + start},
        {"character GBK lacks before the start marker", emoji + start + row + end},
        {"character GBK lacks after the start marker", start + emoji + row + end},
        {"character GBK lacks before the end marker", start + row + "\xE2\x82\xAC" + end},
        {"character GBK lacks inside a name",
         start + "<a href=\"l\" title=\"茅" + emoji + "台\">x<td>1%</td>" + end},
        {"invalid byte after the start marker", start + "\xFF" + row + end},
        {"lone continuation bytes before the end marker", start + row + "\x80\xBF" + end},
        {"sequence cut short by a marker", start + "\xE6\x8C" + end},
        {"sequence cut short by the end of the body", start + row + "\xE6\x8C"},
        {"overlong forms", "\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF" + start},
        {"surrogates", "\xED\xA0\x80\xED\xBF\xBF" + start},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80\xF5\x80\x80\x80" + start},
        {"zero byte inside", start + std::string("\0", 1) + row + end},
        {"euro sign and ideographic space", "\xE2\x82\xAC\xE3\x80\x80" + start},
        {"ASCII runs of every length up to sixteen",
         "中a中ab中abc中abcd中abcde中abcdef中abcdefg中abcdefgh中abcdefghi"
         "中abcdefghijklmnop中"},
    };
    for (const EdgeBody& edge : bodies)
        expectSameAsIconv(edge.body, edge.name);
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GbkEncoder, FuzzCorporaAsIconvGivesThem)
{
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CORVELLE_FUZZ_CORPUS_DIR)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        expectSameAsIconv(readFile(entry.path()), entry.path().string());
    }
    EXPECT_GT(files, 0U) << "no corpus under " << CORVELLE_FUZZ_CORPUS_DIR;
}

#ifndef CORVELLE_WITHOUT_TEST_SERVER
TEST(GbkEncoder, EverySampleSitePageAsIconvGivesIt)
{
    samplesite::LoadResult loaded = samplesite::loadSiteData(samplesite::sourceDataFolder());
    ASSERT_TRUE(loaded.data) << loaded.error;
    const auto data = std::make_shared<const samplesite::SiteData>(std::move(*loaded.data));
    corvelle::testing::TestServer server;
    samplesite::registerSampleSite(server.server(), data);
    server.start();

    // Everything the analysis reads: fund pages, stock pages (US ones carry the market variable), quote
    // replies and the 404 page, as the site sends them.
    std::vector<std::string> paths = {"/999999.html"};
    for (const samplesite::Fund& fund : data->funds)
        paths.push_back("/" + fund.code + ".html");
    for (const samplesite::Stock& stock : data->stocks) {
        paths.push_back(samplesite::stockPagePath(stock));
        paths.push_back("/api/qt/stock/get?ut=3e9b0c71d2a84f56b1e07c9d4a2f6e83&fltt=2&"
                        "fields=f43,f57,f58,f127,f170&secid=" +
                        stock.market + "." + stock.code);
    }
    for (const std::string& path : paths) {
        const collect::FetchResult page = collect::httpGet(server.baseUrl() + path);
        ASSERT_EQ(page.failure, collect::FetchFailure::None)
            << path << ": " << collect::toString(page.failure);
        expectSameAsIconv(page.body, path);
    }
}
#endif

}  // namespace
}  // namespace corvelle::text
