// Exact sums of money terms, rounded once.
#include "windows/exact_fen.h"

namespace corvelle::windows {

namespace {

// fen is split at 10^7 and the product of the two percentages at 10^8, so that each of the four partial
// products stays below 10^15: fen <= 10^14 and |ratio × factor| <= 10^16.
constexpr std::int64_t kFenSplit = 10'000'000;
constexpr std::int64_t kProductSplit = 100'000'000;

}  // namespace

bool ExactFen::addTerm(Fen fen, std::int64_t ratioMicro, std::int64_t factorMicro)
{
    const std::int64_t signedProduct = ratioMicro * factorMicro;  // at most 10^16 in size
    const bool negative = signedProduct < 0;
    const std::int64_t product = negative ? -signedProduct : signedProduct;
    // fen × product ÷ 10^16, with fen = a·10^7 + b and product = c·10^8 + d:
    // a·c·10^15 + a·d·10^7 + b·c·10^8 + b·d, each piece divided by 10^16 into whole fen and part.
    const std::int64_t a = fen / kFenSplit;
    const std::int64_t b = fen % kFenSplit;
    const std::int64_t c = product / kProductSplit;
    const std::int64_t d = product % kProductSplit;
    const std::int64_t ac = a * c;
    const std::int64_t ad = a * d;
    const std::int64_t bc = b * c;
    const std::int64_t bd = b * d;
    std::int64_t whole = ac / 10 + ad / 1'000'000'000 + bc / kProductSplit;
    std::int64_t part = (ac % 10) * 1'000'000'000'000'000 + (ad % 1'000'000'000) * kFenSplit +
                        (bc % kProductSplit) * kProductSplit + bd;
    whole += part / kPartDivisor;
    part %= kPartDivisor;
    if (negative) {
        // −(whole + part/D) = (−whole − 1) + (D − part)/D when part is not 0.
        whole = -whole;
        if (part != 0) {
            whole -= 1;
            part = kPartDivisor - part;
        }
    }
    return add(whole, part);
}

bool ExactFen::add(std::int64_t whole, std::int64_t part)
{
    // Both parts lie in [0, kPartDivisor), so their sum carries at most one fen.
    std::int64_t newPart = m_part + part;
    std::int64_t newWhole = m_whole + whole + newPart / kPartDivisor;
    newPart %= kPartDivisor;
    if (newWhole > kMaxSumFen || newWhole < -kMaxSumFen)
        return false;
    m_whole = newWhole;
    m_part = newPart;
    return true;
}

Fen ExactFen::rounded() const
{
    if (m_whole >= 0)
        return m_whole + (2 * m_part >= kPartDivisor ? 1 : 0);
    // The magnitude is (−whole − 1) + (D − part)/D, or −whole when part is 0.
    if (m_part == 0)
        return m_whole;
    const std::int64_t magnitudeWhole = -m_whole - 1;
    const std::int64_t magnitudePart = kPartDivisor - m_part;
    return -(magnitudeWhole + (2 * magnitudePart >= kPartDivisor ? 1 : 0));
}

}  // namespace corvelle::windows
