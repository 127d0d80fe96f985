// The system's words for a failed write under Chinese locales: the platform layer reports them in UTF-8
// whatever the locale's charset, and the text floor turns them into the GBK the windows show. POSIX only:
// the locales are compiled for the test by glibc's localedef into a temporary folder (LOCPATH), and
// Windows reports its messages through its own wide-character table.
#include "platform/files.h"
#include "tests/support/temp_dir.h"
#include "text/charset.h"
#include "text/error_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace corvelle::platform {
namespace {

// Sets an environment variable for the test's lifetime and puts the old value back afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

struct LocaleRun {
    std::string outcomeError;   // what replaceFileContent reported
    std::string localeMessage;  // strerror(ENOENT) in the locale's own charset
};

// Under the locale, a write into a folder that does not exist, and the system's own words for it.
LocaleRun failedWriteUnder(const char* locale, const testing::TempDir& folder)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    EXPECT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
    LocaleRun run;
    run.outcomeError = replaceFileContent(folder.file("missing/配置.ini"), "x").error;
    run.localeMessage = std::strerror(ENOENT);
    std::setlocale(LC_ALL, previous.c_str());
    return run;
}

TEST(SystemErrorText, IsUtf8FromThePlatformAndGbkOnTheScreenUnderChineseLocales)
{
    testing::TempDir locales;
    for (const char* charset : {"UTF-8", "GBK"}) {
        const std::string command = "localedef -c -i zh_CN -f " + std::string(charset) + " '" +
                                    locales.path().string() + "/zh_CN." + charset + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0)
            << "localedef could not build zh_CN." << charset << " (glibc's locale sources are needed)";
    }
    const ScopedVariable path("LOCPATH", locales.path().string());
    const ScopedVariable language("LANGUAGE", "zh_CN");

    testing::TempDir folder;
    const LocaleRun utf8 = failedWriteUnder("zh_CN.UTF-8", folder);
    const LocaleRun gbk = failedWriteUnder("zh_CN.GBK", folder);

    // The translation is there (a test over English words would prove nothing) ...
    ASSERT_TRUE(std::any_of(utf8.localeMessage.begin(), utf8.localeMessage.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80;
    })) << utf8.localeMessage;
    // ... the outcome carries it in UTF-8 under either charset ...
    EXPECT_EQ(utf8.outcomeError, "create: " + utf8.localeMessage);
    EXPECT_EQ(gbk.outcomeError, utf8.outcomeError);
    // ... and the window shows exactly the GBK words the GBK locale itself has for it.
    EXPECT_EQ(text::displayErrorText(utf8.outcomeError), "create: " + gbk.localeMessage);
    EXPECT_EQ(text::displayErrorText(gbk.outcomeError), "create: " + gbk.localeMessage);
}

}  // namespace
}  // namespace corvelle::platform
