// INI text in GBK: finding a key and rewriting its value in place.
#include "shell/ini_text.h"

#include "text/gbk_text.h"

#include <cstddef>
#include <vector>

namespace corvelle::app {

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

}  // namespace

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

}  // namespace corvelle::app
