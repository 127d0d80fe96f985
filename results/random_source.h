// A pseudo-random generator the column sorts draw their pivots from; its owner seeds it.
#pragma once

#include <mutex>
#include <random>

namespace corvelle::results {

// Seeded once by its owner; draws are guarded, so sorts on several threads may share one generator.
class RandomSource {
public:
    explicit RandomSource(unsigned int seed = std::mt19937::default_seed) : m_engine(seed) {}
    RandomSource(const RandomSource&) = delete;
    RandomSource& operator=(const RandomSource&) = delete;

    // A pseudo-random integer drawn uniformly from the closed range [a, b]; the ends may come in either
    // order.
    [[nodiscard]] int drawBetween(int a, int b);

private:
    std::mutex m_mutex;
    std::mt19937 m_engine;  // guarded by m_mutex
};

}  // namespace corvelle::results
