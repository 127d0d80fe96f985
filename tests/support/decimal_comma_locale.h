// A process-wide locale whose decimal point is a comma, for tests that prove number texts do not
// depend on the locale.
#pragma once

#include <string>

namespace corvelle::testing {

// Switches the whole process to a locale that writes a decimal comma while it lives, and back after.
// How such a locale is found differs by system; active() is false when none could be had.
class DecimalCommaLocale {
public:
    DecimalCommaLocale();
    ~DecimalCommaLocale();
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    [[nodiscard]] bool active() const { return m_active; }

private:
    // Sets the named locale and keeps it when it writes a decimal comma; restores the previous one if not.
    bool tryLocale(const char* name);

    std::string m_previous;
    bool m_active = false;
    bool m_setLocPath = false;
};

}  // namespace corvelle::testing
