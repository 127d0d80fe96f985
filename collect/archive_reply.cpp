// Reading a fund's holdings archive reply: the content string, its quarter blocks, each block's header
// row and rows. A walk over tags, not a parser of HTML: the reply is written by one service, and what
// it writes beyond the few elements read here is skipped.
#include "collect/archive_reply.h"

#include "collect/fund_scraper.h"
#include "text/charset.h"
#include "text/gbk_text.h"
#include "text/number_text.h"
#include "text/text_rules.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace corvelle::collect {

namespace {

// The same caps a fund page's cells get.
constexpr std::size_t kMaxNameBytes = 256;
constexpr std::size_t kMaxCodeBytes = 64;
constexpr std::size_t kMaxLinkBytes = 2048;
constexpr std::size_t kMaxTitleBytes = 64;
// What one cell may gather before it is cleaned, and how many cells of a row are looked at: the
// widest block has nine columns.
constexpr std::size_t kMaxRawCellBytes = 1024;
constexpr std::size_t kMaxCells = 16;
constexpr std::size_t kMaxTagNameBytes = 8;
constexpr float kMaxPercent = 100.0F;
constexpr std::string_view kBlockMarker = "boxitem";

// The reply's own words, in GBK.
struct ArchiveWords {
    std::string quarterTitleEnd;  // "股票投资明细"
    std::string asOf;             // "截止至："
    std::string asOfAscii;        // "截止至:"
    std::string codeHeader;       // "股票代码"
    std::string nameHeader;       // "股票名称"
    std::string ratioHeader;      // "占净值比例"
    std::string wideBlank;        // "　"
};

const ArchiveWords& archiveWords()
{
    static const ArchiveWords kWords{text::utf8ToGbk("股票投资明细"),
                                     text::utf8ToGbk("截止至："),
                                     text::utf8ToGbk("截止至:"),
                                     text::utf8ToGbk("股票代码"),
                                     text::utf8ToGbk("股票名称"),
                                     text::utf8ToGbk("占净值比例"),
                                     text::utf8ToGbk("　")};
    return kWords;
}

// Index of the first needle (ASCII) at or after from, on a character boundary and without regard to
// ASCII case; npos when none. from must be a character boundary.
std::size_t findAscii(std::string_view text, std::string_view needle, std::size_t from)
{
    for (std::size_t at = from; at + needle.size() <= text.size(); at += text::characterLength(text, at))
        if (text::equalIgnoringAsciiCase(text.substr(at, needle.size()), needle))
            return at;
    return std::string_view::npos;
}

std::size_t skipBlanks(std::string_view text, std::size_t at)
{
    while (at < text.size() && text::isAsciiBlank(text[at]))
        ++at;
    return at;
}

// The script string whose first byte is at start, up to its closing quote; a backslash keeps the
// character behind it (\" \' \\ \/), and \n \r \t \b \f \v become blanks. Nothing when no quote closes
// it, as a reply cut short by the size limit is no reply.
std::optional<std::string> scriptStringAt(std::string_view text, std::size_t start, char quote)
{
    std::string value;
    std::size_t at = start;
    while (at < text.size()) {
        const char c = text[at];
        if (c == quote)
            return value;
        if (c == '\\' && at + 1 < text.size()) {
            const char escaped = text[at + 1];
            const std::size_t length = text::characterLength(text, at + 1);
            const bool control = escaped == 'n' || escaped == 'r' || escaped == 't' || escaped == 'b' ||
                                 escaped == 'f' || escaped == 'v';
            value += control ? std::string_view(" ") : text.substr(at + 1, length);
            at += 1 + length;
            continue;
        }
        const std::size_t length = text::characterLength(text, at);
        value.append(text.substr(at, length));
        at += length;
    }
    return std::nullopt;
}

// Just past the quote that closes the script string opened by the quote at open, stepping over escapes
// as scriptStringAt does; the text's end when none closes it.
std::size_t closingQuoteEnd(std::string_view text, std::size_t open)
{
    const char quote = text[open];
    std::size_t at = open + 1;
    while (at < text.size()) {
        if (text[at] == quote)
            return at + 1;
        at += text[at] == '\\' && at + 1 < text.size() ? 1 + text::characterLength(text, at + 1)
                                                       : text::characterLength(text, at);
    }
    return text.size();
}

// Where a member's value starts: behind the first name (not the end of a longer name) followed by a
// colon, blanks allowed around the colon; npos when there is none.
std::size_t memberValueAt(std::string_view text, std::string_view name)
{
    for (std::size_t at = findAscii(text, name, 0); at != std::string_view::npos;
         at = findAscii(text, name, at + name.size())) {
        if (at > 0 && (text::isAsciiAlphanumeric(text[at - 1]) || text[at - 1] == '_'))
            continue;
        const std::size_t k = skipBlanks(text, at + name.size());
        if (k >= text.size() || text[k] != ':')
            continue;
        return skipBlanks(text, k + 1);
    }
    return std::string_view::npos;
}

// The reply's content member: its string's text (nothing when no quote closes it) and where the value
// stands in the reply, quotes included.
struct Content {
    std::optional<std::string> text;
    std::size_t start = 0;
    std::size_t end = 0;
};

// The first "content" member whose value is a quoted string.
std::optional<Content> contentOf(std::string_view reply)
{
    constexpr std::string_view kName = "content";
    for (std::size_t from = 0; from < reply.size();) {
        const std::size_t at = memberValueAt(reply.substr(from), kName);
        if (at == std::string_view::npos)
            return std::nullopt;
        const std::size_t k = from + at;
        if (k < reply.size() && (reply[k] == '"' || reply[k] == '\'')) {
            Content content{scriptStringAt(reply, k + 1, reply[k]), k, closingQuoteEnd(reply, k)};
            return content;
        }
        from = k;
    }
    return std::nullopt;
}

// The content with its HTML comments left out; a comment that never closes runs to the end. '<', '!',
// '-' and '>' are below every second byte of a GBK character: byte searches cannot split one.
std::string withoutComments(std::string_view content)
{
    std::string kept;
    std::size_t at = 0;
    while (at < content.size()) {
        const std::size_t open = content.find("<!--", at);
        kept.append(content.substr(at, std::min(open, content.size()) - at));
        if (open == std::string_view::npos)
            break;
        const std::size_t close = content.find("-->", open + 4);
        if (close == std::string_view::npos)
            break;
        at = close + 3;
    }
    return kept;
}

// A year as the envelope writes it: four digits not starting with 0, perhaps quoted. 0 for anything else.
int yearAt(std::string_view text, std::size_t at)
{
    if (at < text.size() && (text[at] == '"' || text[at] == '\''))
        ++at;
    int year = 0;
    std::size_t digits = 0;
    for (; at < text.size() && text::isAsciiDigit(text[at]) && digits < 5; ++at, ++digits)
        year = year * 10 + (text[at] - '0');
    return digits == 4 && year >= 1000 ? year : 0;
}

// The years of an `arryear:[2025,2024]` member, in their order, at most kMaxArchiveYears of them.
std::vector<int> yearsOf(std::string_view envelope)
{
    std::vector<int> years;
    std::size_t at = memberValueAt(envelope, "arryear");
    if (at >= envelope.size() || envelope[at] != '[')
        return years;
    const std::size_t end = std::min(envelope.find(']', at), envelope.size());
    for (++at; at < end && years.size() < kMaxArchiveYears;) {
        if (const int year = yearAt(envelope, skipBlanks(envelope, at)); year != 0)
            years.push_back(year);
        const std::size_t comma = envelope.find(',', at);
        if (comma == std::string_view::npos || comma > end)
            break;
        at = comma + 1;
    }
    return years;
}

// The value of `curyear:2025`; 0 when there is none.
int currentYearOf(std::string_view envelope)
{
    const std::size_t at = memberValueAt(envelope, "curyear");
    return at == std::string_view::npos ? 0 : yearAt(envelope, at);
}

// The text with "&nbsp;" as a blank and "&amp;" as "&", the two entities the service writes.
std::string withEntities(std::string_view text)
{
    return text::replaceAll(text::replaceAll(text, "&nbsp;", " "), "&amp;", "&");
}

// Appends piece to cell while the cell holds fewer than kMaxRawCellBytes, cut on a character boundary.
void appendCapped(std::string& cell, std::string_view piece)
{
    if (cell.size() >= kMaxRawCellBytes)
        return;
    cell.append(text::cutOnCharacterBoundary(piece, kMaxRawCellBytes - cell.size()));
}

// The text outside the tags of an HTML piece, at most kMaxRawCellBytes of it. '<' and '>' are below
// every second byte of a GBK character, so plain byte searches cannot split one.
std::string plainText(std::string_view html)
{
    std::string text;
    std::size_t at = 0;
    while (at < html.size()) {
        const std::size_t open = html.find('<', at);
        appendCapped(text, html.substr(at, std::min(open, html.size()) - at));
        if (open == std::string_view::npos)
            break;
        const std::size_t close = html.find('>', open);
        if (close == std::string_view::npos)
            break;
        at = close + 1;
    }
    return withEntities(text);
}

// A cell's text as it is kept: blanks around it dropped, capped and on one line like a page's name.
std::string cleanCell(std::string_view raw, std::size_t limit)
{
    const std::string cell = pageCellText(text::trimBlanks(raw), limit);
    return std::string(text::trimBlanks(cell));
}

// The lower-case name of a tag from its inside ("td class='toc'" gives "td", "/tr" gives "tr").
std::string tagName(std::string_view tag)
{
    std::string name;
    for (std::size_t k = tag.starts_with('/') ? 1 : 0; k < tag.size() && text::isAsciiAlphanumeric(tag[k]);
         ++k) {
        if (name.size() == kMaxTagNameBytes)
            return {};
        name += text::asciiLower(tag[k]);
    }
    return name;
}

// The href attribute of a tag's inside, quoted with either quote or not at all; capped like a page's link.
std::string hrefOf(std::string_view tag)
{
    const std::size_t name = findAscii(tag, "href", 0);
    if (name == std::string_view::npos)
        return {};
    std::size_t at = skipBlanks(tag, name + 4);
    if (at >= tag.size() || tag[at] != '=')
        return {};
    at = skipBlanks(tag, at + 1);
    if (at >= tag.size())
        return {};
    std::size_t end = 0;
    if (tag[at] == '"' || tag[at] == '\'') {
        end = std::min(tag.find(tag[at], at + 1), tag.size());
        ++at;
    } else {
        end = at;
        while (end < tag.size() && !text::isAsciiBlank(tag[end]))
            ++end;
    }
    return pageCellText(tag.substr(at, end - at), kMaxLinkBytes);
}

struct Cell {
    std::string text;  // raw, as gathered between the cell's tags
    std::string link;  // the first link inside the cell
};
using Row = std::vector<Cell>;

// Walks the rows of the table that opens the text, in order, up to the end of that table: a row begins
// at each <tr>, a cell at each <td> or <th>; text outside a cell is dropped, as are all other tags (the
// "<br />" inside a header joins its two halves). A table nested in a cell adds its text to the cell and
// neither ends the outer table nor starts rows of its own. onRow returns false to stop the walk.
void walkRows(std::string_view table, const std::function<bool(const Row&)>& onRow)
{
    Row row;
    bool inCell = false;
    const auto finishRow = [&] {
        const bool goOn = row.empty() || onRow(row);
        row.clear();
        inCell = false;
        return goOn;
    };
    std::size_t depth = 0;
    std::size_t at = 0;
    while (at < table.size()) {
        const std::size_t open = table.find('<', at);
        if (inCell)
            appendCapped(row.back().text, table.substr(at, std::min(open, table.size()) - at));
        if (open == std::string_view::npos)
            break;
        const std::size_t close = table.find('>', open);
        if (close == std::string_view::npos)
            break;
        const std::string_view tag = table.substr(open + 1, close - open - 1);
        at = close + 1;
        const bool closing = tag.starts_with('/');
        const std::string name = tagName(tag);
        if (name == "table") {
            if (!closing) {
                ++depth;
            } else if (depth <= 1) {
                break;  // the end of the table walked
            } else {
                --depth;
            }
            continue;
        }
        if (depth > 1) {
            // Inside a nested table only the text counts, and its links when the cell has none yet.
            if (name == "a" && !closing && inCell && row.back().link.empty())
                row.back().link = hrefOf(tag);
            continue;
        }
        if (name == "tr") {
            if (!finishRow())
                return;
        } else if (name == "td" || name == "th") {
            inCell = !closing && row.size() < kMaxCells;
            if (inCell)
                row.emplace_back();
        } else if (name == "a" && !closing && inCell && row.back().link.empty()) {
            row.back().link = hrefOf(tag);
        }
    }
    finishRow();
}

// Where the named columns sit in a block's table.
struct Columns {
    std::optional<std::size_t> code;
    std::size_t name = 0;
    std::size_t ratio = 0;
};

// The columns of a header row: the row that names 占净值比例 and 股票名称, blanks inside its cells ignored.
std::optional<Columns> headerColumns(const Row& row)
{
    const ArchiveWords& words = archiveWords();
    std::optional<std::size_t> code;
    std::optional<std::size_t> name;
    std::optional<std::size_t> ratio;
    for (std::size_t k = 0; k < row.size(); ++k) {
        std::string title = text::replaceAll(cleanCell(plainText(row[k].text), kMaxNameBytes), " ", "");
        title = text::replaceAll(title, words.wideBlank, "");
        if (title == words.codeHeader && !code)
            code = k;
        else if (title == words.nameHeader && !name)
            name = k;
        else if (title == words.ratioHeader && !ratio)
            ratio = k;
    }
    if (!name || !ratio)
        return std::nullopt;
    return Columns{code, *name, *ratio};
}

// A percentage cell as a weight: a finite number from 0 to 100, else 0.
float ratioOf(std::string_view cell)
{
    const float ratio = text::readFloat(text::trimBlanks(cell));
    return ratio >= 0.0F && ratio <= kMaxPercent ? ratio : 0.0F;
}

// One data row as a holding; nothing for a row without a name.
std::optional<ArchiveHolding> holdingOf(const Row& row, const Columns& columns)
{
    if (row.size() <= std::max(columns.name, columns.ratio))
        return std::nullopt;
    ArchiveHolding holding;
    holding.name = cleanCell(plainText(row[columns.name].text), kMaxNameBytes);
    if (holding.name.empty())
        return std::nullopt;
    const Cell* codeCell = columns.code && *columns.code < row.size() ? &row[*columns.code] : nullptr;
    // The code as the scraper reads it from a stock's link; the code cell's own text when no link gives one.
    std::string link = codeCell ? codeCell->link : std::string();
    if (link.empty())
        link = row[columns.name].link;
    std::string code = link.empty() ? std::string() : stockCodeOfLink(link);
    if (code.empty() && codeCell)
        code = plainText(codeCell->text);
    holding.code = cleanCell(code, kMaxCodeBytes);
    holding.ratio = ratioOf(plainText(row[columns.ratio].text));
    return holding;
}

// The block's title: the word that ends in 股票投资明细 ("2025年4季度股票投资明细").
std::string titleOf(std::string_view head)
{
    const ArchiveWords& words = archiveWords();
    const int position = text::findText(head, words.quarterTitleEnd);
    if (position == -1)
        return {};
    // The title is the text in front of the marker within its own element.
    const auto markerStart = static_cast<std::size_t>(position) - 1;
    const std::size_t tagEnd = markerStart == 0 ? std::string_view::npos : head.rfind('>', markerStart - 1);
    const std::size_t from = tagEnd == std::string_view::npos ? 0 : tagEnd + 1;
    const std::string text =
        withEntities(head.substr(from, markerStart + words.quarterTitleEnd.size() - from));
    // The start of the last run without blanks (the fund's name stands in front, behind &nbsp;).
    std::size_t wordStart = 0;
    for (std::size_t at = 0; at < text.size(); at += text::characterLength(text, at)) {
        if (text::isAsciiBlank(text[at]))
            wordStart = at + 1;
        else if (std::string_view(text).substr(at).starts_with(words.wideBlank))
            wordStart = at + words.wideBlank.size();
    }
    return cleanCell(std::string_view(text).substr(wordStart), kMaxTitleBytes);
}

// The block's as-of date: the text of the element behind 截止至：, when it is a date.
std::string asOfDateOf(std::string_view head)
{
    const ArchiveWords& words = archiveWords();
    std::string_view marker = words.asOf;
    int position = text::findText(head, marker);
    if (position == -1) {
        marker = words.asOfAscii;
        position = text::findText(head, marker);
    }
    if (position == -1)
        return {};
    std::size_t at = static_cast<std::size_t>(position) - 1 + marker.size();
    // Over the tags that open the date's element.
    for (at = skipBlanks(head, at); at < head.size() && head[at] == '<'; at = skipBlanks(head, at)) {
        const std::size_t close = head.find('>', at);
        if (close == std::string_view::npos)
            return {};
        at = close + 1;
    }
    const std::size_t end = std::min(head.find('<', at), head.size());
    return dateOrEmpty(text::trimBlanks(withEntities(head.substr(at, end - at))));
}

ArchiveQuarter quarterOf(std::string_view block)
{
    ArchiveQuarter quarter;
    const std::size_t tableStart = std::min(findAscii(block, "<table", 0), block.size());
    const std::string_view head = block.substr(0, tableStart);
    quarter.title = titleOf(head);
    quarter.asOfDate = asOfDateOf(head);

    // The table runs to its own closing tag, which walkRows finds past any nested table.
    const std::string_view table = block.substr(tableStart);
    std::optional<Columns> columns;
    std::size_t rowsRead = 0;
    walkRows(table, [&](const Row& row) {
        if (!columns) {
            columns = headerColumns(row);
            return true;
        }
        if (std::optional<ArchiveHolding> holding = holdingOf(row, *columns))
            quarter.holdings.push_back(std::move(*holding));
        return ++rowsRead < kMaxArchiveRows;
    });
    return quarter;
}

// A date's year, month and day, to order quarters by; nothing unless it reads as three runs of digits,
// the first of four ("2025-12-31", "2025/12/31", "2025.12.31").
struct DateKey {
    int year = 0;
    int month = 0;
    int day = 0;

    // clang-tidy 14 takes the 0 that a defaulted three-way comparison is checked against for a null
    // pointer.
    friend auto operator<=>(const DateKey&, const DateKey&) = default;  // NOLINT(modernize-use-nullptr)
};

std::optional<DateKey> dateKeyOf(std::string_view date)
{
    std::array<int, 3> parts{};
    std::size_t count = 0;
    std::size_t at = 0;
    while (at < date.size()) {
        if (!text::isAsciiDigit(date[at])) {
            ++at;
            continue;
        }
        std::size_t digits = 0;
        int value = 0;
        for (; at < date.size() && text::isAsciiDigit(date[at]); ++at, ++digits)
            if (digits < 4)
                value = value * 10 + (date[at] - '0');
        if (count == parts.size() || digits > 4 || (count == 0 && digits != 4))
            return std::nullopt;
        parts[count++] = value;
    }
    if (count != parts.size())
        return std::nullopt;
    return DateKey{parts[0], parts[1], parts[2]};
}

}  // namespace

int yearOfDate(std::string_view date)
{
    const std::optional<DateKey> key = dateKeyOf(date);
    return key ? key->year : 0;
}

void orderQuartersByDate(std::vector<ArchiveQuarter>& quarters)
{
    std::vector<std::pair<std::optional<DateKey>, ArchiveQuarter>> keyed;
    keyed.reserve(quarters.size());
    for (ArchiveQuarter& quarter : quarters) {
        std::optional<DateKey> key = dateKeyOf(quarter.asOfDate);
        keyed.emplace_back(key, std::move(quarter));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first && b.first)
            return *b.first < *a.first;
        return a.first.has_value() && !b.first.has_value();
    });
    quarters.clear();
    for (std::size_t k = 0; k < keyed.size() && k < kMaxArchiveQuarters; ++k)
        quarters.push_back(std::move(keyed[k].second));
}

ArchiveReply readArchiveReply(std::string_view reply)
{
    ArchiveReply read;
    const std::optional<Content> content = contentOf(reply);
    if (!content || !content->text)
        return read;
    read.readable = true;
    // The years are members of the envelope, never words inside the content.
    const std::string envelope =
        std::string(reply.substr(0, content->start)).append(" ").append(reply.substr(content->end));
    read.years = yearsOf(envelope);
    read.currentYear = currentYearOf(envelope);

    const std::string text = withoutComments(*content->text);
    std::size_t start = findAscii(text, kBlockMarker, 0);
    for (std::size_t blocks = 0; start != std::string_view::npos && blocks < kMaxArchiveBlocks; ++blocks) {
        const std::size_t next = findAscii(text, kBlockMarker, start + kBlockMarker.size());
        read.quarters.push_back(
            quarterOf(std::string_view(text).substr(start, std::min(next, text.size()) - start)));
        start = next;
    }
    orderQuartersByDate(read.quarters);
    return read;
}

std::vector<ArchiveQuarter> parseArchiveReply(std::string_view reply)
{
    return readArchiveReply(reply).quarters;
}

}  // namespace corvelle::collect
