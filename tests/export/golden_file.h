// Golden files of the export tests: expected bytes under tests/data/export, compared byte for byte with
// a readable report of the first difference. CORVELLE_UPDATE_GOLDEN=1 rewrites them from the actual output.
#pragma once

#include "tests/support/temp_dir.h"
#include "text/charset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace corvelle::testing {

inline std::filesystem::path goldenPath(const std::string& name)
{
    // The path is rooted at the compile-time source directory, so update mode rewrites the
    // checked-in files rather than copies in the build tree.
    return std::filesystem::path(CORVELLE_TEST_SOURCE_DIR) / "tests" / "data" / "export" / name;
}

// One GBK line shown as UTF-8 with its control bytes spelled out, so CR, LF and TAB differences are visible.
inline std::string visibleLine(const std::string& gbkLine)
{
    std::string shown;
    // GBK is converted to UTF-8 before escaping, so Chinese text shows readably and only control
    // bytes are spelled out.
    for (unsigned char byte : text::gbkToUtf8(gbkLine)) {
        if (byte == '\r')
            shown += "\\r";
        else if (byte == '\n')
            shown += "\\n";
        else if (byte == '\t')
            shown += "\\t";
        else if (byte < 0x20 || byte == 0x7F) {
            // Any other control byte is written as two hex digits: 0x1B becomes "\x1B", from the
            // high nibble 1 and the low nibble B.
            static const char kHex[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        } else
            shown += static_cast<char>(byte);
    }
    return shown;
}

// Lines split after each LF, so the line ends stay part of what is compared and shown.
inline std::vector<std::string> splitKeepingBreaks(const std::string& bytes)
{
    // "a\r\nb" splits into "a\r\n" and "b". A final piece without an LF is kept, and empty input
    // gives no lines.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        end = end == std::string::npos ? bytes.size() : end + 1;
        lines.push_back(bytes.substr(start, end - start));
        start = end;
    }
    return lines;
}

inline ::testing::AssertionResult matchesGolden(const std::string& actual, const std::string& name)
{
    const std::filesystem::path path = goldenPath(name);
    // Update mode writes the actual bytes and reports success whatever they are, so content
    // mismatches cannot fail in such a run.
    if (const char* update = std::getenv("CORVELLE_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        writeFileBytes(path, actual);
        return ::testing::AssertionSuccess() << "rewrote " << path;
    }
    if (!std::filesystem::exists(path))
        return ::testing::AssertionFailure() << "golden file missing: " << path;
    const std::string expected = readFileBytes(path);
    if (expected == actual)
        return ::testing::AssertionSuccess();

    // The line report and the byte report are found separately. The line is the first one that
    // differs with its ending included; the byte is the first differing offset in the whole text.
    const std::vector<std::string> expectedLines = splitKeepingBreaks(expected);
    const std::vector<std::string> actualLines = splitKeepingBreaks(actual);
    std::size_t line = 0;
    while (line < expectedLines.size() && line < actualLines.size() &&
           expectedLines[line] == actualLines[line])
        ++line;
    std::size_t byte = 0;
    while (byte < expected.size() && byte < actual.size() && expected[byte] == actual[byte])
        ++byte;
    std::ostringstream report;
    report << name << ": " << actual.size() << " bytes written, " << expected.size() << " expected, first "
           << "difference at byte " << byte << "; " << actualLines.size() << " lines written, "
           << expectedLines.size() << " expected\n"
           << "first difference at line " << line + 1 << ":\n";
    // Shows two lines before the first differing line through two after, bounded by the longer
    // file. Equal lines are shown once. Differing lines are shown as "-" expected and "+" actual,
    // with "(none)" for a side that has run out.
    const std::size_t from = line >= 2 ? line - 2 : 0;
    const std::size_t to = std::max(expectedLines.size(), actualLines.size());
    for (std::size_t i = from; i < to && i < line + 3; ++i) {
        const std::string want = i < expectedLines.size() ? visibleLine(expectedLines[i]) : "(none)";
        const std::string got = i < actualLines.size() ? visibleLine(actualLines[i]) : "(none)";
        if (want == got) {
            report << "   " << i + 1 << "  " << want << "\n";
        } else {
            report << " - " << i + 1 << "  " << want << "\n";
            report << " + " << i + 1 << "  " << got << "\n";
        }
    }
    return ::testing::AssertionFailure() << report.str();
}

}  // namespace corvelle::testing
