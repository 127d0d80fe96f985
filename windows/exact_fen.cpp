// Exact sums of money terms, rounded once.
#include "windows/exact_fen.h"

namespace corvelle::windows {

namespace {

// Splitting an amount at 10^7 fen keeps each partial product of amount and ratio below 10^15.
constexpr std::int64_t kSplit = 10'000'000;
constexpr std::int64_t kSplitDivisor = kTermDivisor / kSplit;

}  // namespace

bool ExactFen::addTerm(Fen fen, std::int64_t ratioMicro)
{
    const bool negative = ratioMicro < 0;
    const std::int64_t ratio = negative ? -ratioMicro : ratioMicro;
    // fen × ratio = high × ratio × 10^7 + low × ratio, and 10^7 / kTermDivisor = 1 / kSplitDivisor.
    const std::int64_t high = fen / kSplit;
    const std::int64_t low = fen % kSplit;
    const std::int64_t highProduct = high * ratio;
    const std::int64_t lowProduct = low * ratio;
    std::int64_t whole = highProduct / kSplitDivisor + lowProduct / kTermDivisor;
    std::int64_t part = (highProduct % kSplitDivisor) * kSplit + lowProduct % kTermDivisor;
    whole += part / kTermDivisor;
    part %= kTermDivisor;
    if (negative) {
        // −(whole + part/D) = (−whole − 1) + (D − part)/D when part is not 0.
        whole = -whole;
        if (part != 0) {
            whole -= 1;
            part = kTermDivisor - part;
        }
    }
    return add(whole, part);
}

bool ExactFen::add(std::int64_t whole, std::int64_t part)
{
    // Both parts lie in [0, kTermDivisor), so their sum carries at most one fen.
    std::int64_t newPart = m_part + part;
    std::int64_t newWhole = m_whole + whole + newPart / kTermDivisor;
    newPart %= kTermDivisor;
    if (newWhole > kMaxSumFen || newWhole < -kMaxSumFen)
        return false;
    m_whole = newWhole;
    m_part = newPart;
    return true;
}

Fen ExactFen::rounded() const
{
    if (m_whole >= 0)
        return m_whole + (2 * m_part >= kTermDivisor ? 1 : 0);
    // The magnitude is (−whole − 1) + (D − part)/D, or −whole when part is 0.
    if (m_part == 0)
        return m_whole;
    const std::int64_t magnitudeWhole = -m_whole - 1;
    const std::int64_t magnitudePart = kTermDivisor - m_part;
    return -(magnitudeWhole + (2 * magnitudePart >= kTermDivisor ? 1 : 0));
}

}  // namespace corvelle::windows
