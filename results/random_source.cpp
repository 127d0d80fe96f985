// The column sorts' pseudo-random generator, guarded so that sorts on several threads may draw from it.
#include "results/random_source.h"

#include <utility>

namespace corvelle::results {

int RandomSource::drawBetween(int a, int b)
{
    if (b < a)
        std::swap(a, b);
    std::uniform_int_distribution<int> distribution(a, b);
    const std::lock_guard lock(m_mutex);
    return distribution(m_engine);
}

}  // namespace corvelle::results
