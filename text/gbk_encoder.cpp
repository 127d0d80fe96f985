// UTF-8 to GBK in one pass over the body. Runs of ASCII are copied eight bytes at a time; every other
// character is looked up in a table that holds, per code point of the Basic Multilingual Plane, what the
// system's GBK converter (iconv on Linux, code page 936 on Windows) makes of it. The table is filled the
// first time a code point turns up (one converter call for that character), so the bytes are the
// converter's own while a page costs a table look-up per character instead of a conversion.
#include "text/gbk_encoder.h"

#include "platform/charset_converter.h"
#include "platform/utf8_sequence.h"
#include "text/charset.h"
#include "text/gbk_text.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>

namespace corvelle::text {

namespace {

// One table entry. 0: not learnt yet. 0x0100 | b: the single byte b. 0x8140 to 0xFEFE: a two-byte
// character (lead byte high). kNotInGbk: GBK lacks the character. kAskConverter: the converter gave
// something else (no byte, or more than two), so that character goes through the converter each time.
using Entry = std::uint16_t;
constexpr Entry kNotLearnt = 0;
constexpr Entry kSingleByte = 0x0100;
constexpr Entry kNotInGbk = 0xFFFF;
constexpr Entry kAskConverter = 0xFFFE;
constexpr std::size_t kPlaneSize = 0x10000;

// Shared by every thread; entries only ever go from "not learnt" to the one value the converter gives, so a
// race between two threads learning the same character writes the same value twice.
std::array<std::atomic<Entry>, kPlaneSize> gbkTable{};

// The system's converter for one encoding, opened when the first unknown character needs it.
class LazyConverter {
public:
    // What the system's GBK makes of one valid UTF-8 character; nothing when GBK lacks it.
    std::optional<std::string> convert(std::string_view character)
    {
        if (!m_converter)
            m_converter.emplace("GBK", "UTF-8");
        return m_converter->convertCharacter(character);
    }

    // False once the converter could not be opened: its "nothing" then says nothing about the character.
    [[nodiscard]] bool usable() const { return !m_converter || m_converter->valid(); }

private:
    std::optional<platform::CharsetConverter> m_converter;
};

Entry entryFor(const std::optional<std::string>& gbk)
{
    if (!gbk)
        return kNotInGbk;
    if (gbk->size() == 1)
        return static_cast<Entry>(kSingleByte | static_cast<unsigned char>((*gbk)[0]));
    if (gbk->size() == 2 && isLeadByte((*gbk)[0]))
        return static_cast<Entry>(static_cast<unsigned char>((*gbk)[0]) << 8 |
                                  static_cast<unsigned char>((*gbk)[1]));
    return kAskConverter;
}

// Where the encoder writes. No character grows when it becomes GBK (one to four bytes of UTF-8 become at
// most two, an invalid sequence one "?"), so room for as many bytes as the input has is always enough,
// except for a character the converter is asked about each time, which may grow the buffer.
class Output {
public:
    explicit Output(std::size_t capacity) : m_bytes(capacity, '\0') {}

    [[nodiscard]] char* end() { return m_bytes.data() + m_written; }
    void advanceTo(const char* end) { m_written = static_cast<std::size_t>(end - m_bytes.data()); }
    void append(std::string_view bytes)
    {
        if (m_bytes.size() - m_written < bytes.size())
            m_bytes.resize(m_bytes.size() * 2 + bytes.size());
        std::memcpy(end(), bytes.data(), bytes.size());
        m_written += bytes.size();
    }
    std::string take() &&
    {
        m_bytes.resize(m_written);
        return std::move(m_bytes);
    }

private:
    std::string m_bytes;
    std::size_t m_written = 0;
};

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0U) == 0x80U;
}

// The code point of the valid two- or three-byte character at in[0], or 0 when the bytes there are
// anything else (ASCII never reaches here, so 0 cannot be a real answer).
std::uint32_t shortCodePoint(const unsigned char* in, std::size_t left)
{
    const unsigned char lead = in[0];
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !isContinuation(in[1]) || !isContinuation(in[2]) || (lead == 0xE0 && in[1] < 0xA0) ||
            (lead == 0xED && in[1] > 0x9F))
            return 0;
        return (lead & 0x0FU) << 12 | (in[1] & 0x3FU) << 6 | (in[2] & 0x3FU);
    }
    if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && isContinuation(in[1]))
        return (lead & 0x1FU) << 6 | (in[1] & 0x3FU);
    return 0;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Copies the ASCII run that starts at in; returns where it ends.
const unsigned char* copyAscii(const unsigned char* in, const unsigned char* inEnd, char*& out)
{
    while (inEnd - in >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, in, 8);
        if ((word & kHighBits) != 0)
            break;
        std::memcpy(out, in, 8);
        in += 8;
        out += 8;
    }
    while (in < inEnd && *in < 0x80)
        *out++ = static_cast<char>(*in++);
    return in;
}

// Writes a table entry that holds bytes (not kNotInGbk or kAskConverter).
void putEntry(Entry entry, char*& out)
{
    if (entry == kNotInGbk) {
        *out++ = kReplacement;
    } else if (entry < 0x0200) {
        *out++ = static_cast<char>(entry & 0xFFU);
    } else {
        *out++ = static_cast<char>(entry >> 8);
        *out++ = static_cast<char>(entry & 0xFFU);
    }
}

}  // namespace

std::string encodeUtf8AsGbk(std::string_view utf8)
{
    if (utf8.starts_with(kUtf8Bom))
        utf8.remove_prefix(kUtf8Bom.size());
    Output output(utf8.size());
    LazyConverter converter;
    const auto* const begin = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char* const inEnd = begin + utf8.size();
    const unsigned char* in = begin;
    char* out = output.end();
    // A character the table cannot answer: asked of the converter (GBK lacks it: one "?").
    const auto putThroughConverter = [&](std::size_t length) {
        output.advanceTo(out);
        const std::optional<std::string> gbk =
            converter.convert(std::string_view(reinterpret_cast<const char*>(in), length));
        output.append(gbk ? std::string_view(*gbk) : std::string_view(&kReplacement, 1));
        out = output.end();
        in += length;
    };
    while (in < inEnd) {
        in = copyAscii(in, inEnd, out);
        while (in < inEnd && *in >= 0x80) {
            const std::uint32_t codePoint = shortCodePoint(in, static_cast<std::size_t>(inEnd - in));
            if (codePoint == 0) {
                // Four bytes (beyond the Basic Multilingual Plane, rare) or not UTF-8 at all.
                const std::string_view rest(reinterpret_cast<const char*>(in),
                                            static_cast<std::size_t>(inEnd - in));
                const std::size_t length = platform::utf8::validSequenceLength(rest, 0);
                if (length == 0) {
                    *out++ = kReplacement;
                    in += platform::utf8::matchedLength(rest, 0);
                } else {
                    putThroughConverter(length);
                }
                continue;
            }
            const std::size_t length = codePoint < 0x800 ? 2 : 3;
            std::atomic<Entry>& slot = gbkTable[codePoint];
            Entry entry = slot.load(std::memory_order_relaxed);
            if (entry == kNotLearnt) {
                entry =
                    entryFor(converter.convert(std::string_view(reinterpret_cast<const char*>(in), length)));
                if (converter.usable())
                    slot.store(entry, std::memory_order_relaxed);
            }
            if (entry == kAskConverter) {
                putThroughConverter(length);
            } else {
                putEntry(entry, out);
                in += length;
            }
        }
    }
    output.advanceTo(out);
    return std::move(output).take();
}

}  // namespace corvelle::text
