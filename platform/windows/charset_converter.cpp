// Character-set conversion through the Windows code-page functions, one character at a time so that bad
// input and characters the target lacks each become one "?", exactly as on Linux. Windows has no
// converter by charset name: the two names the program uses map to their code pages.
#include "platform/charset_converter.h"

#include "platform/utf8_sequence.h"

#include "platform/windows/win32.h"

#include <array>

namespace corvelle::platform {

namespace {

constexpr UINT kGbkCodePage = 936;
constexpr UINT kNoCodePage = 0xFFFFFFFFU;

UINT codePageOf(const std::string& name)
{
    if (name == "UTF-8")
        return CP_UTF8;
    if (name == "GBK")
        return kGbkCodePage;
    return kNoCodePage;
}

// The bytes of the one character that starts input: by UTF-8's lead byte, or code page 936's lead
// bytes. 0 when the bytes there start no character.
std::size_t characterLength(std::string_view input, UINT codePage)
{
    const auto lead = static_cast<unsigned char>(input.front());
    if (lead < 0x80)
        return 1;
    if (codePage == CP_UTF8)
        return utf8::validSequenceLength(input, 0);
    if (IsDBCSLeadByteEx(codePage, lead) != 0)
        return input.size() >= 2 ? 2 : 0;
    return 1;
}

}  // namespace

struct CharsetConverter::State {
    UINT target = kNoCodePage;
    UINT source = kNoCodePage;
};

CharsetConverter::CharsetConverter(const std::string& target, const std::string& source)
    : m_state(std::make_unique<State>(State{codePageOf(target), codePageOf(source)}))
{
}

CharsetConverter::~CharsetConverter() = default;
CharsetConverter::CharsetConverter(CharsetConverter&& other) noexcept = default;
CharsetConverter& CharsetConverter::operator=(CharsetConverter&& other) noexcept = default;

bool CharsetConverter::valid() const
{
    return m_state && m_state->target != kNoCodePage && m_state->source != kNoCodePage;
}

std::string CharsetConverter::convert(std::string_view input)
{
    if (!valid())
        return {};
    std::string output;
    output.reserve(input.size() * 2);
    while (!input.empty()) {
        const std::size_t length = characterLength(input, m_state->source);
        if (length == 0) {
            output += kReplacement;
            input.remove_prefix(1);
            continue;
        }
        if (length == 1 && static_cast<unsigned char>(input.front()) < 0x80) {
            output += input.front();  // ASCII is the same in both code pages
            input.remove_prefix(1);
            continue;
        }
        const std::optional<std::string> converted = convertCharacter(input.substr(0, length));
        // A byte pair that code page 936 does not know counts as one bad byte, as iconv sees it.
        const bool knownPair = converted.has_value() || m_state->source == CP_UTF8;
        output += converted ? *converted : std::string(1, kReplacement);
        input.remove_prefix(knownPair ? length : 1);
    }
    return output;
}

std::optional<std::string> CharsetConverter::convertCharacter(std::string_view character)
{
    if (!valid() || character.empty())
        return std::nullopt;
    std::array<wchar_t, 4> wide{};
    const int units =
        MultiByteToWideChar(m_state->source, MB_ERR_INVALID_CHARS, character.data(),
                            static_cast<int>(character.size()), wide.data(), static_cast<int>(wide.size()));
    if (units <= 0 || units > 2)
        return std::nullopt;
    std::array<char, 8> bytes{};
    BOOL usedDefault = FALSE;
    // UTF-8 takes neither a default character nor best-fit flags; every UTF-16 character has its bytes.
    const bool toUtf8 = m_state->target == CP_UTF8;
    const int written = WideCharToMultiByte(m_state->target, toUtf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide.data(),
                                            units, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                            toUtf8 ? nullptr : &usedDefault);
    if (written <= 0 || usedDefault != FALSE)
        return std::nullopt;
    return std::string(bytes.data(), static_cast<std::size_t>(written));
}

}  // namespace corvelle::platform
