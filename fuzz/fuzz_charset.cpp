// UTF-8 to GBK and back over arbitrary bytes: no crash; the GBK encoder gives exactly what the piecewise
// iconv conversion gives; and GBK the program made itself always survives the trip to UTF-8 and back
// unchanged (a name shown in a widget and read back must be the same bytes).
#include "text/charset.h"
#include "text/gbk_encoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void printHex(const char* label, std::string_view bytes)
{
    std::fprintf(stderr, "%s:", label);
    for (const char c : bytes)
        std::fprintf(stderr, " %02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    std::fprintf(stderr, "\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using corvelle::text::gbkToUtf8;
    using corvelle::text::utf8ToGbk;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string gbk = utf8ToGbk(bytes);
    if (gbk != corvelle::text::convertThroughSystem(bytes, "utf-8", "gbk") ||
        gbk != corvelle::text::encodeUtf8AsGbk(bytes) ||
        gbk != corvelle::text::convertCharset(bytes, "utf-8", "gb2312")) {
        printHex("input", bytes);
        std::abort();
    }
    const std::string utf8 = gbkToUtf8(gbk);
    const std::string back = utf8ToGbk(utf8);
    if (back != gbk) {
        printHex("input", bytes);
        printHex("gbk  ", gbk);
        printHex("utf-8", utf8);
        printHex("back ", back);
        std::abort();
    }
    (void)gbkToUtf8(bytes);
    return 0;
}
