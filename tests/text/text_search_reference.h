// The GBK text searches written straight from their definition: walk the text from its first byte one
// character at a time and try the needle at every boundary. Slow and plainly right; the tests and the
// text-search fuzzer hold the real searches against it.
#pragma once

#include "text/text_rules.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvelle::reference {

// Every character boundary of the text (0-based), the text's size included.
inline std::vector<std::size_t> boundaries(std::string_view text)
{
    std::vector<std::size_t> result;
    std::size_t at = 0;
    while (at < text.size()) {
        result.push_back(at);
        at += text::isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
    }
    result.push_back(text.size());
    return result;
}

inline int findText(std::string_view source, std::string_view needle, int start = 1)
{
    if (source.empty() || (start > 1 && static_cast<std::size_t>(start) > source.size()))
        return -1;
    if (needle.empty())
        return 1;
    const std::size_t from = start <= 1 ? 0 : static_cast<std::size_t>(start) - 1;
    for (std::size_t at : boundaries(source))
        if (at >= from && source.substr(at).starts_with(needle))
            return static_cast<int>(at) + 1;
    return -1;
}

inline int findLastText(std::string_view source, std::string_view needle)
{
    if (source.empty())
        return -1;
    if (needle.empty())
        return 1;
    int last = -1;
    for (std::size_t at : boundaries(source))
        if (source.substr(at).starts_with(needle))
            last = static_cast<int>(at) + 1;
    return last;
}

// Left to right: a match replaced, the walk goes on at the first boundary behind it.
inline std::string replaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return std::string(text);
    const std::vector<std::size_t> all = boundaries(text);
    std::string result;
    std::size_t copied = 0;
    for (std::size_t at : all) {
        if (at < copied || !text.substr(at).starts_with(from))
            continue;
        result.append(text.substr(copied, at - copied));
        result.append(to);
        copied = at + from.size();
    }
    result.append(text.substr(copied));
    return result;
}

}  // namespace corvelle::reference
