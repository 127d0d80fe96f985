// Money summed without rounding: whole fen plus an exact fraction of a fen, for sums of amount ×
// percentage terms (and amount × percentage × percentage terms) that are rounded once, at the end. No
// toolkit here.
#pragma once

#include "windows/holding_amount.h"

#include <cstdint>

namespace corvelle::windows {

inline constexpr std::int64_t kMicroPerPercent = 1'000'000;
// fen × (ratio in millionths of a percent) ÷ kTermDivisor is the fen a term carries.
inline constexpr std::int64_t kTermDivisor = 100 * kMicroPerPercent;
// Sums stop well short of the int64 range; beyond this a sum refuses instead of wrapping.
inline constexpr Fen kMaxSumFen = Fen{1'000'000'000'000'000'000};

// An exact amount of money, which may be below 0: whole fen plus part / kPartDivisor of a fen, with
// 0 <= part < kPartDivisor. The part is fine enough for a term of two percentages, each in millionths.
class ExactFen {
public:
    static constexpr std::int64_t kPartDivisor = kTermDivisor * kTermDivisor;

    // Adds fen × ratioMicro ÷ kTermDivisor exactly (ratioMicro may be below 0; |ratioMicro| at most
    // 100 % and fen from 0 to kMaxAmountFen); false, with nothing added, when the sum would leave
    // ±kMaxSumFen.
    bool addTerm(Fen fen, std::int64_t ratioMicro) { return addTerm(fen, ratioMicro, kTermDivisor); }
    // Adds fen × ratioMicro ÷ kTermDivisor × factorMicro ÷ kTermDivisor exactly: an amount's share of a
    // stock that moved by a percentage. Both may be below 0, each at most 100 % in size; fen and the
    // refusal as above.
    bool addTerm(Fen fen, std::int64_t ratioMicro, std::int64_t factorMicro);

    bool add(const ExactFen& other) { return add(other.m_whole, other.m_part); }

    // Rounded to whole fen, half a fen away from zero, so a loss rounds as the same gain would.
    [[nodiscard]] Fen rounded() const;

private:
    bool add(std::int64_t whole, std::int64_t part);

    std::int64_t m_whole = 0;
    std::int64_t m_part = 0;
};

}  // namespace corvelle::windows
