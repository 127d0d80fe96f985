// INI text in GBK: reading a key's value and setting it while every other byte of the text stays.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvelle::shell {

// Texts and names are GBK bytes. Lines end in LF or CR LF; a line is "[section]", "key=value", a comment
// (starting with ";" or "#") or anything else, which is kept and otherwise ignored. Section and key names
// are matched without regard to ASCII case, and blanks (text/gbk_text.h) around names and values do
// not count. When a section or key appears more than once, the first one counts.

// The value of key in section with surrounding blanks (and a pair of enclosing quotes) removed;
// nullopt when the section or the key is missing.
[[nodiscard]] std::optional<std::string> findIniValue(std::string_view text, std::string_view section,
                                                      std::string_view key);

// text with key in section set to value (one line, no line break), every other byte kept. A missing
// key is added after the section's last entry, a missing section at the end of the text. New lines end
// the way the text's lines do (CR LF for a text without any).
[[nodiscard]] std::string withIniValue(std::string_view text, std::string_view section, std::string_view key,
                                       std::string_view value);

// The values of those keys that section has, each as findIniValue gives it, found in one pass over the
// text whatever the number of keys.
[[nodiscard]] std::map<std::string, std::string>
findIniValues(std::string_view text, std::string_view section, const std::vector<std::string>& keys);

// text with each (key, value) pair set in section in turn, in one pass: the same text as withIniValue
// called for one pair after another gives, for values without surrounding blanks.
[[nodiscard]] std::string withIniValues(std::string_view text, std::string_view section,
                                        const std::vector<std::pair<std::string, std::string>>& values);

// The names of the text's sections in the order they first appear, each once (names that differ only
// in ASCII case are one section).
[[nodiscard]] std::vector<std::string> findIniSections(std::string_view text);

// Every entry of section, (key, value) as findIniValue gives it, in the order of the text, each key once.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> findIniEntries(std::string_view text,
                                                                              std::string_view section);

// text without the entries of those keys in section: their lines go, every other byte stays.
[[nodiscard]] std::string withoutIniKeys(std::string_view text, std::string_view section,
                                         const std::vector<std::string>& keys);

// text without every section of that name: each one's header line and the lines up to the next
// section go, every other byte stays.
[[nodiscard]] std::string withoutIniSection(std::string_view text, std::string_view section);

}  // namespace corvelle::shell
