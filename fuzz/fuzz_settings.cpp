// The settings-file reader and writer over arbitrary file bytes: no crash, and what is written is what
// is read back afterwards.
#include "collect/web_address.h"
#include "shell/settings_file.h"
#include "text/charset.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The GBK section and key are converted once per process because they are static.
    static const std::string section = corvelle::text::utf8ToGbk("设置");
    static const std::string key = corvelle::text::utf8ToGbk("颜色");
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    (void)corvelle::shell::themeFromSettings(text);
    // Whatever the bytes hold, each of the three addresses read must pass isWebAddress.
    const auto addresses = corvelle::shell::addressesFromSettings(text);
    if (!corvelle::collect::isWebAddress(addresses.fundSiteBase) ||
        !corvelle::collect::isWebAddress(addresses.quoteService) ||
        !corvelle::collect::isWebAddress(addresses.archiveService))
        std::abort();

    // The theme runs from -1 to 5 by size % 7. For example, a size of 10 gives 3 - 1 = 2.
    const std::int32_t theme = static_cast<std::int32_t>(size % 7) - 1;
    const std::string written = corvelle::shell::withThemeSetting(text, theme);
    if (corvelle::shell::themeFromSettings(written) != theme)
        std::abort();
    // The raw value under the section and key must also be the theme's decimal text, for example
    // "-1".
    const auto value = corvelle::shell::findIniValue(written, section, key);
    if (!value || *value != std::to_string(theme))
        std::abort();
    return 0;
}
