// Character-set conversion through glibc iconv. Bad input and characters the target lacks both become
// "?" instead of ending the conversion.
#include "platform/charset_converter.h"

#include "platform/linux/iconv_handle.h"
#include "platform/utf8_sequence.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>

namespace corvelle::platform {

namespace {

constexpr std::size_t kPieceBytes = 128;

// Length of the character iconv stopped on, so one "?" replaces it. For UTF-8 input (already valid) the
// lead byte tells; for other charsets one byte is skipped at a time.
std::size_t stuckCharacterLength(std::string_view rest, bool sourceIsUtf8)
{
    if (!sourceIsUtf8 || rest.empty())
        return 1;
    const std::size_t length = utf8::validSequenceLength(rest, 0);
    return length == 0 ? 1 : length;
}

}  // namespace

struct CharsetConverter::State {
    IconvHandle handle;
    bool sourceIsUtf8 = false;
};

CharsetConverter::CharsetConverter(const std::string& target, const std::string& source)
    : m_state(std::make_unique<State>(State{IconvHandle(target, source), source == "UTF-8"}))
{
}

CharsetConverter::~CharsetConverter() = default;
CharsetConverter::CharsetConverter(CharsetConverter&& other) noexcept = default;
CharsetConverter& CharsetConverter::operator=(CharsetConverter&& other) noexcept = default;

bool CharsetConverter::valid() const
{
    return m_state && m_state->handle.valid();
}

std::string CharsetConverter::convert(std::string_view input)
{
    if (!valid())
        return {};
    iconv_t converter = m_state->handle.get();
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string output(input.size() * 2 + 16, '\0');
    std::size_t written = 0;
    // iconv takes a non-const input pointer but does not write through it.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();

    const auto ensureRoom = [&](std::size_t room) {
        if (output.size() - written < room)
            output.resize(output.size() * 2 + room);
    };
    const auto replaceCharacter = [&](std::size_t length) {
        const std::size_t skip = std::min(inLeft, length);
        in += skip;
        inLeft -= skip;
        ensureRoom(1);
        output[written++] = kReplacement;
    };

    while (inLeft > 0) {
        // glibc converts ahead in an internal buffer and, on a character the target lacks, converts the
        // whole piece again to find it: small pieces keep a body full of such characters linear.
        const std::size_t offered = std::min(inLeft, kPieceBytes);
        std::size_t pieceLeft = offered;
        char* out = output.data() + written;
        std::size_t outLeft = output.size() - written;
        const std::size_t rc = iconv(converter, &in, &pieceLeft, &out, &outLeft);
        inLeft -= offered - pieceLeft;
        written = output.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG) {
            ensureRoom(output.size());
        } else if (errno == EILSEQ) {
            // A character the target cannot hold (or, for non-UTF-8 input, a byte that starts none).
            replaceCharacter(stuckCharacterLength(std::string_view(in, inLeft), m_state->sourceIsUtf8));
        } else if (errno == EINVAL) {
            // A character cut short by the end of the piece is completed by the next piece, which starts
            // with it. Cut short by the end of the input (or too long for any piece), it is replaced.
            if (pieceLeft == inLeft || pieceLeft == offered)
                replaceCharacter(1);
        } else {
            return {};
        }
    }
    // Flush any shift state (none for GBK or UTF-8, but cheap and correct for stateful charsets).
    for (;;) {
        char* out = output.data() + written;
        std::size_t outLeft = output.size() - written;
        const std::size_t rc = iconv(converter, nullptr, nullptr, &out, &outLeft);
        written = output.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1))
            break;
        if (errno != E2BIG)
            return {};
        ensureRoom(output.size());
    }
    output.resize(written);
    return output;
}

std::optional<std::string> CharsetConverter::convertCharacter(std::string_view character)
{
    if (!valid())
        return std::nullopt;
    iconv_t converter = m_state->handle.get();
    iconv(converter, nullptr, nullptr, nullptr, nullptr);  // a fresh state for each character
    std::array<char, 16> buffer{};
    char* in = const_cast<char*>(character.data());  // iconv does not write through it
    std::size_t inLeft = character.size();
    char* out = buffer.data();
    std::size_t outLeft = buffer.size();
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
        return std::nullopt;
    return std::string(buffer.data(), buffer.size() - outLeft);
}

}  // namespace corvelle::platform
