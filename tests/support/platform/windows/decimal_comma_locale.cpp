// A decimal-comma locale on Windows: every Windows knows the German and French locales by name.
#include "tests/support/decimal_comma_locale.h"

#include <clocale>

namespace corvelle::testing {

DecimalCommaLocale::DecimalCommaLocale()
{
    const char* current = std::setlocale(LC_ALL, nullptr);
    m_previous = current != nullptr ? current : "C";
    for (const char* name : {"German_Germany.1252", "de-DE", "French_France.1252", "fr-FR"}) {
        if (tryLocale(name))
            return;
    }
}

DecimalCommaLocale::~DecimalCommaLocale()
{
    std::setlocale(LC_ALL, m_previous.c_str());
}

}  // namespace corvelle::testing
