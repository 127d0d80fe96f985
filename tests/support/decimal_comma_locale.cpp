// Switching to and from a decimal-comma locale: the part every system shares.
#include "tests/support/decimal_comma_locale.h"

#include <clocale>

namespace corvelle::testing {

bool DecimalCommaLocale::tryLocale(const char* name)
{
    if (std::setlocale(LC_ALL, name) == nullptr)
        return false;
    m_active = std::string(std::localeconv()->decimal_point) == ",";
    if (!m_active)
        std::setlocale(LC_ALL, m_previous.c_str());
    return m_active;
}

}  // namespace corvelle::testing
