// FundScraper: fetches a fund's page, cuts out its top-ten holdings, prices each row, notes each fund's
// facts (name, as-of date, outcome), merges the rows.
#include "collect/fund_scraper.h"

#include "collect/http_client.h"
#include "collect/web_address.h"
#include "platform/utf8_sequence.h"
#include "text/charset.h"
#include "text/gbk_text.h"
#include "text/number_text.h"
#include "text/text_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace corvelle::collect {

namespace {

constexpr int kMaxRowsPerFund = 10;
constexpr std::string_view kQuotePath =
    "/api/qt/stock/get?ut=3e9b0c71d2a84f56b1e07c9d4a2f6e83&fltt=2&fields=f43,f57,f58,f127,f170&secid=";

// The two markers around a fund page's holdings table, in GBK.
struct SectionMarkers {
    std::string start;  // the percentage column heading
    std::string end;    // the as-of date line under the table
};

const SectionMarkers& sectionMarkers()
{
    static const SectionMarkers kMarkers{text::utf8ToGbk("持仓占比"), text::utf8ToGbk("持仓截止日期:")};
    return kMarkers;
}

constexpr std::size_t kMaxDateBytes = 32;
constexpr std::size_t kMaxNameBytes = 256;
constexpr std::size_t kMaxLinkBytes = 2048;
constexpr std::size_t kMaxCodeBytes = 64;
constexpr float kMaxPercent = 100.0F;
constexpr std::size_t kMaxMarketBytes = 32;
constexpr std::size_t kMaxIndustryBytes = 64;
// No stock moves by more than all of its price in a day; a larger change is a misread.
constexpr double kMaxChangePercent = 100.0;

// Full-width punctuation that titles and date lines use, in GBK.
struct PagePunctuation {
    std::string openBracket;   // "（"
    std::string closeBracket;  // "）"
    std::string emDash;        // "—"
    std::string fullWidthBar;  // "｜"
};

const PagePunctuation& pagePunctuation()
{
    static const PagePunctuation kPunctuation{text::utf8ToGbk("（"), text::utf8ToGbk("）"),
                                              text::utf8ToGbk("—"), text::utf8ToGbk("｜")};
    return kPunctuation;
}

// Index of the first needle (ASCII, lower case) at or after from that starts on a character boundary,
// letters compared without case; npos when none. from must itself be a character boundary, so a search
// can go on where the last one stopped without walking the text again from its start.
std::size_t findAsciiNoCase(std::string_view text, std::string_view needle, std::size_t from)
{
    for (std::size_t at = from; at + needle.size() <= text.size(); at += text::characterLength(text, at)) {
        if (text::equalIgnoringAsciiCase(text.substr(at, needle.size()), needle))
            return at;
    }
    return std::string_view::npos;
}

// The text between <title ...> and </title>, or nothing when the page has no title element.
std::optional<std::string_view> titleText(std::string_view page)
{
    // Every index handed to findAsciiNoCase below follows an ASCII byte of a match, so it is a boundary.
    std::size_t open = 0;
    for (;;) {
        open = findAsciiNoCase(page, "<title", open);
        if (open == std::string_view::npos)
            return std::nullopt;
        const std::size_t after = open + 6;
        // "<title>" or "<title lang=...>", never "<titlebar>".
        if (after < page.size() && (page[after] == '>' || text::isAsciiBlank(page[after])))
            break;
        open = after;
    }
    const std::size_t contentStart = page.find('>', open);
    if (contentStart == std::string_view::npos)
        return std::nullopt;
    const std::size_t close = findAsciiNoCase(page, "</title", contentStart + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    return page.substr(contentStart + 1, close - contentStart - 1);
}

bool endsWithNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() &&
           text::equalIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

// The characters a date may be written with besides ASCII digits, separators and blanks, in GBK: the
// full-width digits, the full-width forms of the separators and the blank, and the words of dates and
// quarters ("2025年12月31日", "2025年第四季度").
struct DateWords {
    std::vector<std::string> digits;  // "０" to "９"
    std::vector<std::string> others;
};

const DateWords& dateWords()
{
    static const DateWords kWords = [] {
        DateWords words;
        for (const char* digit : {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"})
            words.digits.push_back(text::utf8ToGbk(digit));
        for (const char* other :
             {"－", "／", "．", "：", "　", "年", "月", "日", "季度", "第", "一", "二", "三", "四"})
            words.others.push_back(text::utf8ToGbk(other));
        return words;
    }();
    return kWords;
}

// Length of the date piece (a digit, a separator, a blank or one of the date words) that starts at
// index, with isDigit telling whether it is a digit; 0 for anything else.
std::size_t datePieceLength(std::string_view text, std::size_t index, bool& isDigit)
{
    const char c = text[index];
    isDigit = text::isAsciiDigit(c);
    if (isDigit || c == '-' || c == '/' || c == '.' || c == ':' || text::isAsciiBlank(c))
        return 1;
    const std::string_view rest = text.substr(index);
    const DateWords& words = dateWords();
    for (const std::string& digit : words.digits)
        if (rest.starts_with(digit)) {
            isDigit = true;
            return digit.size();
        }
    for (const std::string& word : words.others)
        if (rest.starts_with(word))
            return word.size();
    return 0;
}

// The text as it is when it is a date: at most kMaxDateBytes bytes, made of date pieces only, with at
// least one digit. Anything else (script text, a sentence, a date with words after it) is no date, so
// two dates that differ never read the same.
std::string dateOrNothing(std::string_view text)
{
    if (text.size() > kMaxDateBytes)
        return {};
    bool hasDigit = false;
    for (std::size_t at = 0; at < text.size();) {
        bool isDigit = false;
        const std::size_t length = datePieceLength(text, at, isDigit);
        if (length == 0)
            return {};
        hasDigit = hasDigit || isDigit;
        at += length;
    }
    return hasDigit ? std::string(text) : std::string();
}

// Replaces every control byte (below 0x20, and 0x7F) with a blank: a TAB or line break in a name would
// split an exported row. Neither is ever the second byte of a GBK character.
void blankControlBytes(std::string& text)
{
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = ' ';
    }
}

// The value of a four-digit hexadecimal escape at index ("767d"), or nothing when the four bytes are not
// hexadecimal digits.
std::optional<unsigned int> hexQuad(std::string_view text, std::size_t index)
{
    if (index + 4 > text.size())
        return std::nullopt;
    unsigned int value = 0;
    for (std::size_t k = index; k < index + 4; ++k) {
        const char c = text[k];
        unsigned int digit = 0;
        if (text::isAsciiDigit(c))
            digit = static_cast<unsigned int>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned int>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned int>(c - 'A' + 10);
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

// A code point as UTF-8; surrogates (which only a pair makes a character) give nothing.
std::string utf8Of(unsigned int codePoint)
{
    std::string bytes;
    if (codePoint < 0xD800 || codePoint > 0xDFFF)
        platform::utf8::appendCodePoint(bytes, codePoint);
    return bytes;
}

// The JSON string whose first byte is at start (just behind its opening quote), its escapes decoded, up
// to a little more than limit bytes; nothing when no closing quote ends it. The reply is GBK by now: the
// walk steps over two-byte characters, whose second byte may be a backslash (0x5C) but never a quote.
std::optional<std::string> jsonStringAt(std::string_view text, std::size_t start, std::size_t limit)
{
    std::string value;
    std::size_t at = start;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"')
            return value;
        if (c != '\\') {
            const std::size_t length = text::characterLength(text, at);
            if (value.size() <= limit)
                value.append(text.substr(at, length));
            at += length;
            continue;
        }
        if (at + 1 >= text.size())
            return std::nullopt;
        const char escaped = text[at + 1];
        const std::size_t escapedLength = text::characterLength(text, at + 1);
        std::string decoded;
        if (escaped == 'u') {
            // A character the reply spells as \uXXXX (a pair of them beyond the first plane).
            at += 2;
            std::optional<unsigned int> unit = hexQuad(text, at);
            if (unit) {
                at += 4;
                unsigned int codePoint = *unit;
                const std::optional<unsigned int> low =
                    text.substr(at).starts_with("\\u") ? hexQuad(text, at + 2) : std::nullopt;
                if (codePoint >= 0xD800 && codePoint <= 0xDBFF && low && *low >= 0xDC00 && *low <= 0xDFFF) {
                    codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (*low - 0xDC00);
                    at += 6;
                }
                const std::string utf8 = utf8Of(codePoint);
                decoded = utf8.empty() ? std::string("?") : text::utf8ToGbk(utf8);
            }
        } else {
            // \b, \f, \n, \r and \t stand for control bytes, which become blanks below; \" \\ and \/
            // stand for themselves, and so does any other character behind a backslash.
            const bool control =
                escaped == 'b' || escaped == 'f' || escaped == 'n' || escaped == 'r' || escaped == 't';
            decoded = control ? std::string(1, '\t') : std::string(text.substr(at + 1, escapedLength));
            at += 1 + escapedLength;
        }
        if (value.size() <= limit)
            value += decoded;
    }
    return std::nullopt;
}

// The white space JSON allows between its tokens.
bool isJsonBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where a member's value begins when its name ends at index: behind the colon and the blanks JSON allows
// on either side of it, which some replies write. None without a colon.
std::optional<std::size_t> valueBehindName(std::string_view text, std::size_t index)
{
    std::size_t at = index;
    while (at < text.size() && isJsonBlank(text[at]))
        ++at;
    if (at >= text.size() || text[at] != ':')
        return std::nullopt;
    ++at;
    while (at < text.size() && isJsonBlank(text[at]))
        ++at;
    return at;
}

// Where the value of the first member quotedName ("\"f170\"") followed by a colon begins; none when no
// such member is.
std::optional<std::size_t> memberValue(std::string_view text, std::string_view quotedName)
{
    for (int position = text::findText(text, quotedName); position != -1;
         position = text::findText(text, quotedName, position + 1)) {
        if (auto value = valueBehindName(text, static_cast<std::size_t>(position) - 1 + quotedName.size()))
            return value;
    }
    return std::nullopt;
}

// Where the string value of the member quotedName ("\"f127\"") begins, just behind its opening quote;
// none when no such member holds a string.
std::optional<std::size_t> stringMemberValue(std::string_view text, std::string_view quotedName)
{
    for (int position = text::findText(text, quotedName); position != -1;
         position = text::findText(text, quotedName, position + 1)) {
        const auto value = valueBehindName(text, static_cast<std::size_t>(position) - 1 + quotedName.size());
        if (value && *value < text.size() && text[*value] == '"')
            return *value + 1;
    }
    return std::nullopt;
}

// The length of the JSON number that starts at index ("-1.23", "0", "4e-2"), when one does and a JSON
// delimiter (a blank, ",", "}" or "]") follows it; 0 otherwise: "01", "+1", ".5", "1." and "12abc" are
// not numbers, and a reply cut off behind the digits may have lost some of them.
std::size_t jsonNumberLength(std::string_view text, std::size_t index)
{
    std::size_t at = index;
    const auto digits = [&] {
        const std::size_t from = at;
        while (at < text.size() && text::isAsciiDigit(text[at]))
            ++at;
        return at - from;
    };
    if (at < text.size() && text[at] == '-')
        ++at;
    const std::size_t integerStart = at;
    const std::size_t integerDigits = digits();
    if (integerDigits == 0 || (integerDigits > 1 && text[integerStart] == '0'))
        return 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (digits() == 0)
            return 0;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (digits() == 0)
            return 0;
    }
    if (at >= text.size())
        return 0;
    const char next = text[at];
    if (!isJsonBlank(next) && next != ',' && next != '}' && next != ']')
        return 0;
    return at - index;
}

// The market number and code of a link whose last segment reads "<1-3 digits>.<letters and digits>",
// the form current fund pages use ("//quote.host/unify/r/1.600519"). Nothing for any other link, and
// never for a segment ending in ".htm" or ".html": such a link is a page ("/123.html"), whose code the
// older rules read.
struct MarketCode {
    std::string market;
    std::string code;
};

std::optional<MarketCode> unifiedMarketCode(std::string_view link)
{
    const std::size_t slash = link.rfind('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view segment = link.substr(slash + 1);
    if (endsWithNoCase(segment, ".htm") || endsWithNoCase(segment, ".html"))
        return std::nullopt;
    const std::size_t dot = segment.find('.');
    if (dot == std::string_view::npos || dot < 1 || dot > 3)
        return std::nullopt;
    const std::string_view market = segment.substr(0, dot);
    const std::string_view code = segment.substr(dot + 1);
    if (code.empty())
        return std::nullopt;
    for (char c : market)
        if (!text::isAsciiDigit(c))
            return std::nullopt;
    for (char c : code)
        if (!text::isAsciiAlphanumeric(c))
            return std::nullopt;
    return MarketCode{std::string(market), std::string(code)};
}

// True when "(" + six digits + ")" (or the same in full-width brackets), a fund code, starts at index.
bool startsBracketedCode(std::string_view text, std::size_t index)
{
    constexpr std::size_t kCodeDigits = 6;
    const PagePunctuation& punctuation = pagePunctuation();
    const auto digitsThenClose = [&](std::size_t digitsAt, std::string_view close) {
        if (digitsAt + kCodeDigits > text.size())
            return false;
        for (std::size_t k = 0; k < kCodeDigits; ++k)
            if (!text::isAsciiDigit(text[digitsAt + k]))
                return false;
        return text.substr(digitsAt + kCodeDigits).starts_with(close);
    };
    const std::string_view rest = text.substr(index);
    if (rest.starts_with('('))
        return digitsThenClose(index + 1, ")");
    if (rest.starts_with(punctuation.openBracket))
        return digitsThenClose(index + punctuation.openBracket.size(), punctuation.closeBracket);
    return false;
}

// True when a site suffix starts at index: "_", "|", "｜", "—" or " - ".
bool startsSuffix(std::string_view text, std::size_t index)
{
    const PagePunctuation& punctuation = pagePunctuation();
    const std::string_view rest = text.substr(index);
    return rest.front() == '_' || rest.front() == '|' || rest.starts_with(" - ") ||
           rest.starts_with(punctuation.fullWidthBar) || rest.starts_with(punctuation.emDash);
}

}  // namespace

std::string asOfDateOfPage(std::string_view page)
{
    // The line that ends the holdings section is the one under the table; scripts above it may hold the
    // same words. An earlier line counts only when none follows the table's heading.
    const SectionMarkers& markers = sectionMarkers();
    const int heading = text::findText(page, markers.start);
    int position = heading == -1 ? -1 : text::findText(page, markers.end, heading);
    if (position == -1) {
        const std::size_t before = heading == -1 ? page.size() : static_cast<std::size_t>(heading) - 1;
        position = text::findLastText(page.substr(0, before), markers.end);
    }
    if (position == -1)
        return {};
    const std::size_t start = static_cast<std::size_t>(position) - 1 + markers.end.size();
    // The text up to the end of its element; '<' is below every second byte of a GBK character, so a
    // plain byte search cannot split one.
    const std::size_t end = std::min(page.find('<', start), page.size());
    return dateOrNothing(text::trimBlanks(page.substr(start, end - start)));
}

std::string fundNameOfPage(std::string_view page)
{
    const std::optional<std::string_view> title = titleText(page);
    if (!title)
        return {};
    const std::string_view text = text::trimBlanks(*title);
    const auto cleanName = [](std::string_view name) {
        // A title may run over several lines; the name is shown and copied as one.
        std::string cut(text::cutOnCharacterBoundary(name, kMaxNameBytes));
        blankControlBytes(cut);
        return cut;
    };
    // The first character always stays: a cut needs a name in front of it.
    for (std::size_t at = text.empty() ? 0 : text::characterLength(text, 0); at < text.size();
         at += text::characterLength(text, at)) {
        if (startsBracketedCode(text, at) || startsSuffix(text, at))
            return cleanName(text::trimBlanks(text.substr(0, at)));
    }
    return cleanName(text);
}

float priceOfQuoteReply(std::string_view reply)
{
    return text::readFloat(text::cutBetween(reply, "\"f43\":", ",\"f57\""));
}

std::optional<double> changeOfQuoteReply(std::string_view reply)
{
    // The first member named f170 that is followed by a colon is the one: a suspended stock's "-" or a
    // null there is no change, whatever a later text might hold.
    const std::optional<std::size_t> start = memberValue(reply, "\"f170\"");
    if (!start)
        return std::nullopt;
    const std::size_t length = jsonNumberLength(reply, *start);
    if (length == 0)
        return std::nullopt;
    double change = 0.0;
    // from_chars reads the same in every locale and says when the number lies beyond a double ("1e999").
    const char* first = reply.data() + *start;
    const auto [end, error] = std::from_chars(first, first + length, change, std::chars_format::general);
    if (error != std::errc() || end != first + length || !std::isfinite(change) ||
        std::fabs(change) > kMaxChangePercent)
        return std::nullopt;
    return change;
}

std::string industryOfQuoteReply(std::string_view reply)
{
    const std::optional<std::size_t> start = stringMemberValue(reply, "\"f127\"");
    if (!start)
        return {};
    const std::optional<std::string> value = jsonStringAt(reply, *start, kMaxIndustryBytes);
    if (!value)
        return {};
    std::string industry(text::cutOnCharacterBoundary(*value, kMaxIndustryBytes));
    blankControlBytes(industry);
    industry = std::string(text::trimBlanks(industry));
    // The service writes "-" for a stock outside its boards.
    if (industry == "-")
        return {};
    return industry;
}

FundScraper::FundScraper(ServiceAddresses addresses, TextFetcher fetcher)
    : FundScraper(std::move(addresses),
                  fetcher ? ServiceFetcher(
                                [fetch = std::move(fetcher)](Service, ExpectedReply, const std::string& url) {
                                    return ServiceText{fetch(url), ReplyState::Received};
                                })
                          : ServiceFetcher())
{
}

FundScraper::FundScraper(ServiceAddresses addresses, ServiceFetcher fetcher)
    : m_rowStartMarker("<a href=\""), m_rowEndMarker("%</td>"),
      m_quoteUrlPrefix(addresses.quoteService + std::string(kQuotePath)), m_addresses(std::move(addresses)),
      m_fetch(std::move(fetcher))
{
}

bool FundScraper::fetchFund(const std::string& code)
{
    // A code is any six bytes; encoded, none of them can leave the page's path or add a query.
    const ServiceText fetched = fetch(Service::FundSite, ExpectedReply::Page,
                                      m_addresses.fundSiteBase + percentEncoded(code) + ".html");
    const std::string& page = fetched.text;
    const SectionMarkers& markers = sectionMarkers();
    m_pageText = text::cutBetween(page, markers.start, markers.end);
    const bool hasRow = !text::cutBetween(m_pageText, m_rowStartMarker, m_rowEndMarker).empty();

    FundInfo info;
    info.code = code;
    info.name = fundNameOfPage(page);
    info.asOfDate = asOfDateOfPage(page);
    info.page = fetched.state;
    if (page.empty())
        info.outcome = FundOutcome::PageNotFetched;
    else
        info.outcome = hasRow ? FundOutcome::HoldingsRead : FundOutcome::NoHoldingsTable;
    m_funds.push_back(std::move(info));
    return hasRow;
}

void FundScraper::parseHoldings()
{
    int searchFrom = 1;
    for (int pass = 0; pass < kMaxRowsPerFund; ++pass) {
        // The row: after the next "<a href=\"" up to the next "%</td>".
        const int markerPosition = text::findText(m_pageText, m_rowStartMarker, searchFrom);
        if (markerPosition == -1)
            return;
        const int rowPosition = markerPosition + static_cast<int>(m_rowStartMarker.size());
        const int endPosition = text::findText(m_pageText, m_rowEndMarker, rowPosition);
        if (endPosition == -1)
            return;
        const std::string row = text::middle(m_pageText, rowPosition, endPosition - rowPosition);
        if (row.empty())
            return;
        // Go on behind this row's own marker: a page that repeats a row byte for byte must not send
        // the walk back to the first copy.
        searchFrom = rowPosition;

        // A page sets no limit on a name or a link: both are capped, and a name is kept on one line.
        std::string name(
            text::cutOnCharacterBoundary(text::cutBetween(row, "title=\"", "\""), kMaxNameBytes));
        if (name.empty())
            continue;
        blankControlBytes(name);
        const int lastBracket = text::findLastText(row, ">");
        const std::string percentText =
            lastBracket == -1 ? std::string() : row.substr(static_cast<std::size_t>(lastBracket));
        HoldingRecord record;
        record.name = std::move(name);
        record.ratio = text::readFloat(percentText);
        // No fund holds more than all of itself: a larger percentage is as unreadable as "inf", and
        // with every row at most 100 no sum of rows can leave the finite range.
        if (record.ratio > kMaxPercent)
            record.ratio = 0.0F;
        record.repeatCount = 1;
        record.link =
            std::string(text::cutOnCharacterBoundary(text::cutBetween(row, "", "\""), kMaxLinkBytes));
        // The code comes from the link's last segment, which the page writes as it likes: like the name,
        // it is capped and kept on one line.
        record.code =
            std::string(text::cutOnCharacterBoundary(stockCodeFromLink(record.link), kMaxCodeBytes));
        blankControlBytes(record.code);
        Quote quote = fetchQuote(record.link);
        record.price = quote.price;
        record.industry = std::move(quote.industry);
        record.priceState = quote.state;
        record.change = quote.change;
        // A section only exists after a fetchFund, so the fund it came from is the last one noted.
        if (!m_funds.empty()) {
            FundInfo& fund = m_funds.back();
            record.sources.push_back({fund.code, record.ratio});
            fund.holdings.push_back({record.name, record.ratio});
        }
        m_holdings.push_back(std::move(record));
    }
}

std::string stockCodeOfLink(const std::string& link)
{
    if (auto unified = unifiedMarketCode(link))
        return std::move(unified->code);
    const int slash = text::findLastText(link, "/");
    if (slash == -1)
        return {};
    const std::string tail = text::cutBetween(link.substr(static_cast<std::size_t>(slash) - 1), "", ".");
    return text::replaceAll(text::replaceAll(text::replaceAll(tail, "/", ""), "sz", ""), "sh", "");
}

std::string pageCellText(std::string_view raw, std::size_t limit)
{
    std::string cell(text::cutOnCharacterBoundary(raw, limit));
    blankControlBytes(cell);
    return cell;
}

std::string dateOrEmpty(std::string_view raw)
{
    return dateOrNothing(raw);
}

std::string FundScraper::stockCodeFromLink(const std::string& link) const
{
    return stockCodeOfLink(link);
}

namespace {

// The market number a quote request for link names, when the link gives it ("" when it names none);
// nothing for a US stock's page link, whose number only the page gives.
std::optional<std::string> marketOfLink(const std::string& link)
{
    if (auto unified = unifiedMarketCode(link))
        return std::move(unified->market);
    if (text::findText(link, "sz") != -1)
        return "0";
    if (text::findText(link, "sh") != -1)
        return "1";
    if (text::findText(link, "us") != -1)
        return std::nullopt;
    if (text::findText(link, "hk") != -1)
        return "116";
    return std::string();
}

}  // namespace

std::string quoteKeyOfLink(const std::string& link)
{
    const std::optional<std::string> market = marketOfLink(link);
    return market ? *market + "." + stockCodeOfLink(link) : link;
}

Quote FundScraper::fetchQuote(const std::string& link)
{
    std::string market;
    bool pricedThroughPage = false;
    ReplyState pageState = ReplyState::Received;
    if (std::optional<std::string> named = marketOfLink(link)) {
        market = std::move(*named);
    } else {
        // A US stock's market number is only on its own page.
        const ServiceText stockPage =
            fetch(Service::Quotes, ExpectedReply::Page, resolveLink(link, m_addresses.fundSiteBase));
        pageState = stockPage.state;
        market = text::cutBetween(stockPage.text, "var market = \"", "\";");
        // A market number is a few digits; a page's longer text would only bloat the quote request.
        market = std::string(text::cutOnCharacterBoundary(market, kMaxMarketBytes));
        pricedThroughPage = true;
    }
    // Both pieces come from the page: encoded, they cannot add query keys of their own.
    constexpr std::string_view kKept = "._-";
    const ServiceText reply = fetch(Service::Quotes, ExpectedReply::Json,
                                    m_quoteUrlPrefix + percentEncoded(market, kKept) + "." +
                                        percentEncoded(stockCodeFromLink(link), kKept));
    Quote quote{priceOfQuoteReply(reply.text), {}, reply.state, changeOfQuoteReply(reply.text)};
    // A price from a market number that a refused page withheld is as refused as the quote itself.
    if (quote.state == ReplyState::Received)
        quote.state = pageState;
    if (!pricedThroughPage)
        quote.industry = industryOfQuoteReply(reply.text);
    return quote;
}

bool FundScraper::mergeInto(RecordList& table, const std::atomic<bool>* stop)
{
    return mergeHoldings(m_holdings, table, stop);
}

ServiceText FundScraper::fetch(Service service, ExpectedReply expected, const std::string& url) const
{
    // Only http(s) addresses leave the program, whatever the fetcher would do with others.
    if (!m_fetch || requestRefusal(url, nullptr) != FetchFailure::None)
        return {};
    return m_fetch(service, expected, url);
}

}  // namespace corvelle::collect
