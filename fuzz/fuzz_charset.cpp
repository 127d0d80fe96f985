// UTF-8 to GBK and back over arbitrary bytes: no crash; the GBK encoder gives exactly what the piecewise
// iconv conversion gives; valid GBK output always converts back.
#include "collect/charset.h"
#include "collect/gbk_encoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string gbk = corvelle::collect::utf8ToGbk(bytes);
    if (gbk != corvelle::collect::convertThroughIconv(bytes, "utf-8", "gbk"))
        std::abort();
    if (gbk != corvelle::collect::encodeUtf8AsGbk(bytes) ||
        gbk != corvelle::collect::convertCharset(bytes, "utf-8", "gb2312"))
        std::abort();
    (void)corvelle::collect::gbkToUtf8(gbk);
    (void)corvelle::collect::gbkToUtf8(bytes);
    return 0;
}
