// Reading and writing many keys of one section in one pass gives what one key at a time gives.
#include "shell/ini_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace corvelle::shell {
namespace {

// Texts that cover an empty text, a text without the section, section names in other letter cases,
// blanks around '=' and the value, a comment line, a quoted value, two sections whose names differ
// only in case, a last line with no line break, a line before any section, a line with no '=', and
// both CRLF and LF breaks.
const char* const kTexts[] = {
    "",
    "[other]\r\na=1\r\n",
    "[Amounts]\r\n481010=100\r\n002264 = 2.5 \r\n\r\n[next]\r\nx=1\r\n",
    "[amounts]\n481010=100\n; note\nABC=\"7\"\n",
    "[AMOUNTS]\r\nabc=1\r\n[amounts]\r\nabc=2\r\n",
    "[amounts]\r\n481010=1",
    "head\r\n[amounts]\r\n",
    "[\xB3\xD6\xD3\xD0]\r\n[amounts]\r\nabc=1\r\nAbc=9\r\nkey\r\n",
};

// Keys that are present, absent or differ only in case; random picks can also repeat a key within
// one round.
const char* const kKeys[] = {"481010", "002264", "abc", "ABC", "Abc", "000001", "zz9", "x"};

TEST(IniBatch, ManyKeysAtOnceEqualOneKeyAtATime)
{
    // A fixed seed gives the same draws on every run, so the failing text and round printed by an
    // assertion can be reproduced.
    std::mt19937 random(24);
    std::uniform_int_distribution<std::size_t> pickKey(0, std::size(kKeys) - 1);
    std::uniform_int_distribution<int> pickValue(0, 999);
    for (const char* text : kTexts) {
        for (int round = 0; round < 30; ++round) {
            std::vector<std::pair<std::string, std::string>> values;
            std::vector<std::string> keys;
            // Rounds cycle through 0 to 5 pairs, so rounds 0, 6, 12, 18 and 24 check an empty
            // batch against the unchanged text.
            const int count = round % 6;
            for (int i = 0; i < count; ++i) {
                values.emplace_back(kKeys[pickKey(random)], std::to_string(pickValue(random)) + ".5");
                keys.push_back(kKeys[pickKey(random)]);
            }
            // The reference applies the pairs one at a time in list order, so the batch write must
            // match that order's result even when a key repeats.
            std::string oneByOne = text;
            for (const auto& [key, value] : values)
                oneByOne = withIniValue(oneByOne, "amounts", key, value);
            ASSERT_EQ(withIniValues(text, "amounts", values), oneByOne)
                << "text " << text << " round " << round;

            // emplace keeps the first value for a repeated key, and keys that are not found stay
            // out of the map rather than mapping to an empty string.
            std::map<std::string, std::string> expected;
            for (const std::string& key : keys)
                if (std::optional<std::string> value = findIniValue(oneByOne, "amounts", key))
                    expected.emplace(key, *value);
            ASSERT_EQ(findIniValues(oneByOne, "amounts", keys), expected)
                << "text " << text << " round " << round;
        }
    }
}

}  // namespace
}  // namespace corvelle::shell
