// INI text in GBK: finding a key and rewriting its value in place.
#include "shell/ini_text.h"

#include "text/gbk_text.h"

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace corvelle::shell {

namespace {

// One line of the text: [begin, contentEnd) without its line break, [begin, end) with it.
struct Line {
    std::size_t begin = 0;
    std::size_t contentEnd = 0;
    std::size_t end = 0;
};

std::vector<Line> splitLines(std::string_view text)
{
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t feed = text.find('\n', begin);
        std::size_t end = feed == std::string_view::npos ? text.size() : feed + 1;
        std::size_t contentEnd = feed == std::string_view::npos ? text.size() : feed;
        if (contentEnd > begin && text[contentEnd - 1] == '\r')
            --contentEnd;
        lines.push_back({begin, contentEnd, end});
        begin = end;
    }
    return lines;
}

// Where an ASCII character stands in text, skipping the second bytes of two-byte characters; the last
// occurrence when last is set. npos when absent.
std::size_t findAscii(std::string_view text, char wanted, bool last)
{
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); i += text::characterLength(text, i)) {
        if (text[i] == wanted) {
            found = i;
            if (!last)
                break;
        }
    }
    return found;
}

// What a line of INI text is, with its name and the place of its value in the whole text.
struct ParsedLine {
    enum class Kind { Other, Section, Entry } kind = Kind::Other;
    std::string_view name;
    std::size_t valueBegin = 0;  // entries: the trimmed value, or an empty span right behind "="
    std::size_t valueEnd = 0;
};

ParsedLine parseLine(std::string_view text, const Line& line)
{
    // Each line is walked on its own: a line break always ends a line, whatever byte stands before it.
    ParsedLine parsed;
    const std::string_view content = text::trimBlanks(text.substr(line.begin, line.contentEnd - line.begin));
    if (content.empty() || content.front() == ';' || content.front() == '#')
        return parsed;
    if (content.front() == '[') {
        const std::string_view inside = content.substr(1);
        const std::size_t close = findAscii(inside, ']', true);
        if (close == std::string_view::npos)
            return parsed;
        parsed.kind = ParsedLine::Kind::Section;
        parsed.name = text::trimBlanks(inside.substr(0, close));
        return parsed;
    }
    const std::size_t equals = findAscii(content, '=', false);
    if (equals == std::string_view::npos)
        return parsed;
    const std::string_view value = text::trimBlanks(content.substr(equals + 1));
    parsed.kind = ParsedLine::Kind::Entry;
    parsed.name = text::trimBlanks(content.substr(0, equals));
    parsed.valueBegin = static_cast<std::size_t>(value.data() - text.data());
    parsed.valueEnd = parsed.valueBegin + value.size();
    return parsed;
}

// The place of a key: the line of its section, the section's last entry, and the key's own line.
struct KeyPlace {
    std::optional<std::size_t> sectionLine;
    std::size_t lastEntryLine = 0;  // the section line itself while the section has no entry
    std::optional<std::size_t> keyLine;
    ParsedLine key;
};

KeyPlace findKey(std::string_view text, const std::vector<Line>& lines, std::string_view section,
                 std::string_view key)
{
    KeyPlace place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ParsedLine parsed = parseLine(text, lines[i]);
        if (parsed.kind == ParsedLine::Kind::Section) {
            if (place.sectionLine)
                break;  // the first section of that name has ended
            if (text::equalIgnoringAsciiCase(parsed.name, section)) {
                place.sectionLine = i;
                place.lastEntryLine = i;
            }
        } else if (parsed.kind == ParsedLine::Kind::Entry && place.sectionLine) {
            place.lastEntryLine = i;
            if (text::equalIgnoringAsciiCase(parsed.name, key)) {
                place.keyLine = i;
                place.key = parsed;
                break;
            }
        }
    }
    return place;
}

std::string_view lineBreakOf(std::string_view text)
{
    std::size_t feed = text.find('\n');
    if (feed == std::string_view::npos || (feed > 0 && text[feed - 1] == '\r'))
        return "\r\n";
    return "\n";
}

std::string withoutQuotes(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// The first section of that name: its line, its last entry, and the first entry of each wanted key, by the
// key with ASCII letters lowered (equalIgnoringAsciiCase matches exactly the names that lower alike).
// Only the wanted keys are kept: a file may hold hundreds of thousands of entries, and keeping every one
// cost more than reading the whole text.
struct SectionPlace {
    std::optional<std::size_t> sectionLine;
    std::size_t lastEntryLine = 0;
    std::unordered_map<std::string, ParsedLine> entries;
};

SectionPlace findSection(std::string_view text, const std::vector<Line>& lines, std::string_view section,
                         const std::unordered_set<std::string>& wanted)
{
    SectionPlace place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ParsedLine parsed = parseLine(text, lines[i]);
        if (parsed.kind == ParsedLine::Kind::Section) {
            if (place.sectionLine)
                break;
            if (text::equalIgnoringAsciiCase(parsed.name, section)) {
                place.sectionLine = i;
                place.lastEntryLine = i;
            }
        } else if (parsed.kind == ParsedLine::Kind::Entry && place.sectionLine) {
            place.lastEntryLine = i;
            std::string lowered = text::asciiLowered(parsed.name);
            if (wanted.contains(lowered))
                place.entries.try_emplace(std::move(lowered), parsed);
        }
    }
    return place;
}

}  // namespace

std::map<std::string, std::string> findIniValues(std::string_view text, std::string_view section,
                                                 const std::vector<std::string>& keys)
{
    std::unordered_set<std::string> wanted;
    for (const std::string& key : keys)
        wanted.insert(text::asciiLowered(key));
    const SectionPlace place = findSection(text, splitLines(text), section, wanted);
    std::map<std::string, std::string> found;
    for (const std::string& key : keys) {
        const auto entry = place.entries.find(text::asciiLowered(key));
        if (entry != place.entries.end())
            found.emplace(key, withoutQuotes(text.substr(entry->second.valueBegin,
                                                         entry->second.valueEnd - entry->second.valueBegin)));
    }
    return found;
}

std::string withIniValues(std::string_view text, std::string_view section,
                          const std::vector<std::pair<std::string, std::string>>& values)
{
    const std::vector<Line> lines = splitLines(text);
    std::unordered_set<std::string> wanted;
    for (const auto& pair : values)
        wanted.insert(text::asciiLowered(pair.first));
    const SectionPlace place = findSection(text, lines, section, wanted);
    const std::string_view lineBreak = lineBreakOf(text);

    // What each pair does, decided in order: a key the section has gets its value replaced (the last
    // pair wins), a key it lacks is added once, under the spelling of its first pair.
    struct Replacement {
        std::size_t valueEnd;
        std::string_view value;
    };
    std::map<std::size_t, Replacement> replaced;  // by where the old value begins in text
    std::vector<std::pair<std::string, std::string_view>> added;
    std::unordered_map<std::string, std::size_t> addedIndex;
    for (const auto& [key, value] : values) {
        const std::string folded = text::asciiLowered(key);
        if (const auto entry = place.entries.find(folded); entry != place.entries.end()) {
            replaced[entry->second.valueBegin] = {entry->second.valueEnd, value};
        } else if (const auto earlier = addedIndex.find(folded); earlier != addedIndex.end()) {
            added[earlier->second].second = value;
        } else {
            addedIndex.emplace(folded, added.size());
            added.emplace_back(key, value);
        }
    }

    std::string entries;
    for (const auto& [key, value] : added)
        entries.append(key).append("=").append(value).append(lineBreak);
    // Where the new entries go: behind the section's last entry, or in a new section at the end.
    std::size_t insertAt = text.size();
    std::string insertion;
    if (!added.empty()) {
        if (place.sectionLine) {
            insertAt = lines[place.lastEntryLine].end;
            // The last line of a text without a final LF (a lone CR does not end a line either).
            if (insertAt == 0 || text[insertAt - 1] != '\n')
                insertion.append(lineBreak);
        } else {
            if (!text.empty() && text.back() != '\n')
                insertion.append(lineBreak);
            insertion.append("[").append(section).append("]").append(lineBreak);
        }
        insertion.append(entries);
    }

    std::string result;
    result.reserve(text.size() + insertion.size());
    std::size_t copied = 0;
    auto copyUpTo = [&](std::size_t end) {
        result.append(text.substr(copied, end - copied));
        copied = end;
    };
    bool inserted = insertion.empty();
    for (const auto& [valueBegin, replacement] : replaced) {
        if (!inserted && insertAt <= valueBegin) {
            copyUpTo(insertAt);
            result.append(insertion);
            inserted = true;
        }
        copyUpTo(valueBegin);
        result.append(replacement.value);
        copied = replacement.valueEnd;
    }
    if (!inserted) {
        copyUpTo(insertAt);
        result.append(insertion);
    }
    copyUpTo(text.size());
    return result;
}

std::optional<std::string> findIniValue(std::string_view text, std::string_view section, std::string_view key)
{
    std::vector<Line> lines = splitLines(text);
    KeyPlace place = findKey(text, lines, section, key);
    if (!place.keyLine)
        return std::nullopt;
    return withoutQuotes(text.substr(place.key.valueBegin, place.key.valueEnd - place.key.valueBegin));
}

std::string withIniValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value)
{
    std::vector<Line> lines = splitLines(text);
    KeyPlace place = findKey(text, lines, section, key);
    std::string_view lineBreak = lineBreakOf(text);
    std::string result;

    if (place.keyLine) {
        result.append(text.substr(0, place.key.valueBegin));
        result.append(value);
        result.append(text.substr(place.key.valueEnd));
        return result;
    }

    std::string entry = std::string(key) + "=" + std::string(value) + std::string(lineBreak);
    if (place.sectionLine) {
        const Line& after = lines[place.lastEntryLine];
        result.append(text.substr(0, after.end));
        // The last line of a text without a final LF (a lone CR does not end a line either).
        if (after.end == 0 || text[after.end - 1] != '\n')
            result.append(lineBreak);
        result.append(entry);
        result.append(text.substr(after.end));
        return result;
    }

    result.append(text);
    if (!text.empty() && text.back() != '\n')
        result.append(lineBreak);
    result.append("[").append(section).append("]").append(lineBreak);
    result.append(entry);
    return result;
}

std::vector<std::string> findIniSections(std::string_view text)
{
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (const Line& line : splitLines(text)) {
        const ParsedLine parsed = parseLine(text, line);
        if (parsed.kind == ParsedLine::Kind::Section && seen.insert(text::asciiLowered(parsed.name)).second)
            names.emplace_back(parsed.name);
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> findIniEntries(std::string_view text,
                                                                std::string_view section)
{
    std::vector<std::pair<std::string, std::string>> entries;
    std::unordered_set<std::string> seen;
    bool inside = false;
    for (const Line& line : splitLines(text)) {
        const ParsedLine parsed = parseLine(text, line);
        if (parsed.kind == ParsedLine::Kind::Section) {
            if (inside)
                break;  // the first section of that name has ended
            inside = text::equalIgnoringAsciiCase(parsed.name, section);
        } else if (parsed.kind == ParsedLine::Kind::Entry && inside &&
                   seen.insert(text::asciiLowered(parsed.name)).second) {
            entries.emplace_back(parsed.name, withoutQuotes(text.substr(
                                                  parsed.valueBegin, parsed.valueEnd - parsed.valueBegin)));
        }
    }
    return entries;
}

std::string withoutIniKeys(std::string_view text, std::string_view section,
                           const std::vector<std::string>& keys)
{
    std::unordered_set<std::string> unwanted;
    for (const std::string& key : keys)
        unwanted.insert(text::asciiLowered(key));
    std::string result;
    result.reserve(text.size());
    bool inside = false;
    bool sectionSeen = false;
    for (const Line& line : splitLines(text)) {
        const ParsedLine parsed = parseLine(text, line);
        if (parsed.kind == ParsedLine::Kind::Section) {
            // Only the first section of that name counts, as for reading.
            inside = !sectionSeen && text::equalIgnoringAsciiCase(parsed.name, section);
            sectionSeen = sectionSeen || inside;
        } else if (inside && parsed.kind == ParsedLine::Kind::Entry &&
                   unwanted.contains(text::asciiLowered(parsed.name))) {
            continue;
        }
        result.append(text.substr(line.begin, line.end - line.begin));
    }
    return result;
}

std::string withoutIniSection(std::string_view text, std::string_view section)
{
    std::string result;
    result.reserve(text.size());
    bool inside = false;
    for (const Line& line : splitLines(text)) {
        const ParsedLine parsed = parseLine(text, line);
        if (parsed.kind == ParsedLine::Kind::Section)
            inside = text::equalIgnoringAsciiCase(parsed.name, section);
        if (!inside)
            result.append(text.substr(line.begin, line.end - line.begin));
    }
    return result;
}

}  // namespace corvelle::shell
