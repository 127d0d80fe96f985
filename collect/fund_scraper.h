// FundScraper: fetches a fund's page, cuts out its top-ten holdings, prices each row and notes its
// industry from the same quote, notes each fund's facts (name, as-of date, outcome), merges the rows.
#pragma once

#include "collect/holding_record.h"
#include "collect/service_addresses.h"
#include "collect/service_reply.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvelle::collect {

// Reads a web resource as GBK text, empty on failure. The real one wraps fetchText; tests may stub it.
using TextFetcher = std::function<std::string(const std::string& url)>;
// Reads a web resource as a request to one service, telling whether the service refused it or was no
// longer asked. A run's is its RunFetcher's fetchFrom.
using ServiceFetcher =
    std::function<ServiceText(Service service, ExpectedReply expected, const std::string& url)>;

// What reading one fund's page gave.
enum class FundOutcome {
    HoldingsRead,     // the page has a holdings section with at least one row
    NoHoldingsTable,  // a page came, but without a holdings section or without a row in it
    PageNotFetched,   // no page text at all: refused, timed out, or an empty body
};

// One row a fund's own table gave, kept per fund because the merge folds the rows of all funds in place.
struct FundHolding {
    std::string stockName;  // as the row's title gives it
    float ratio = 0.0F;     // the row's percentage

    friend bool operator==(const FundHolding&, const FundHolding&) = default;
};

// The facts of one fund, one per fetchFund call.
struct FundInfo {
    std::string code;
    std::string name;      // from the page's title; empty when it has none
    std::string asOfDate;  // the holdings' as-of date as the page writes it; empty when absent or no date
    FundOutcome outcome = FundOutcome::PageNotFetched;
    std::vector<FundHolding> holdings{};  // what parseHoldings stored for this fund, in page order
    // Whether the fund site refused the page or was no longer asked; the outcome reads as without them.
    ReplyState page = ReplyState::Received;
};

// The as-of date under the holdings table: read after the first "持仓截止日期:" that follows "持仓占比" (the
// line that ends the holdings section), or after the last one before it when none follows; the text up
// to the end of its element (the next tag), without surrounding blanks, kept whole when it is a date: at
// most 32 bytes, at least one digit, and nothing but digits (ASCII or full-width), the separators
// "-" "/" "." ":" (also full-width), blanks and 年 月 日 季度 第 一 二 三 四. "2025年第4季度" and
// "2025-12-31 00:00:00" stay as they are; script text, a date with words after it or any other words give
// the empty text, as does a page without the line.
[[nodiscard]] std::string asOfDateOfPage(std::string_view page);

// The fund's name from the page's <title>: the trimmed title up to a following "(<six digits>)" or a site
// suffix introduced by "_", "|", "｜", "—" or " - "; the whole title when neither follows a name. Brackets
// without the code stay, as names like "...混合(LOF)A" carry them. Empty when the page has no title. At most
// 256 bytes, cut on a character boundary.
[[nodiscard]] std::string fundNameOfPage(std::string_view page);

// What one quote reply says of a stock.
struct Quote {
    float price = 0.0F;    // 0 when the reply gives none
    std::string industry;  // GBK; empty when the reply names none
    // Refused when the quote service (or the stock page a US stock's market number is read from) refused,
    // NotAsked when the run had stopped asking it; the price is then 0 as for any reply without one.
    ReplyState state{};
    // The stock's change today in percent (-1.23 for a fall of 1.23 %); none when the reply gives none.
    std::optional<double> change{};

    friend bool operator==(const Quote&, const Quote&) = default;
};

// The price in a quote reply: the leading number of the text between "\"f43\":" and the next ",\"f57\"";
// 0 when either is missing or the text does not begin with a number.
[[nodiscard]] float priceOfQuoteReply(std::string_view reply);

// The stock's change today in a quote reply, in percent: the JSON number of member f170 (blanks may stand on
// either side of its colon; the first f170 followed by a colon counts), read apart from the price, so that
// the members may come in any order. None when the member is missing or empty, holds a text (a suspended
// stock's "-"), null or anything else that is not a JSON number followed by a delimiter, or a number that
// is not finite or lies beyond ±100.
[[nodiscard]] std::optional<double> changeOfQuoteReply(std::string_view reply);

// The stock's industry board in a quote reply: the JSON string of member f127 (blanks may stand on either
// side of its colon), from its opening quote to its closing quote (a quote behind a backslash escape does not
// close it; escapes are decoded), cut like a name (at most 64 bytes on a character boundary, control bytes as
// blanks, blanks around it dropped). Empty when the member is missing, is not a string (null, a number), is
// not closed, or says "-".
[[nodiscard]] std::string industryOfQuoteReply(std::string_view reply);

// The stock code in a stock link ("/sh600519.html" gives "600519", ".../unify/r/1.600519" too): the rule
// every reader of stock links follows, FundScraper::stockCodeFromLink included.
[[nodiscard]] std::string stockCodeOfLink(const std::string& link);

// The stock a quote request for link asks about, so that links to one stock are asked once:
// "<market number>.<code>" as the request names them, when the link itself gives the market; the link
// itself for a US stock, whose market number only its page gives.
[[nodiscard]] std::string quoteKeyOfLink(const std::string& link);

// A text a page gave for a cell, kept as the scraper keeps a name: cut to at most limit bytes on a
// character boundary, every control byte a blank.
[[nodiscard]] std::string pageCellText(std::string_view text, std::size_t limit);

// The text itself when it is a date as asOfDateOfPage accepts one, else the empty text.
[[nodiscard]] std::string dateOrEmpty(std::string_view text);

class FundScraper {
public:
    FundScraper(ServiceAddresses addresses, TextFetcher fetcher);
    // Every request goes to fetcher as one to the service it is meant for: pages to the fund site, stock
    // pages and quotes to the quote service.
    FundScraper(ServiceAddresses addresses, ServiceFetcher fetcher);

    // Fetches the fund's page, keeps its holdings section and notes the fund's facts in funds(); true when
    // the section holds a row.
    bool fetchFund(const std::string& code);
    // Reads up to ten rows of the kept section into holdings, each priced (with its industry) at once and
    // with the last fetched fund as its one source; the same rows go to that fund's entry in funds().
    void parseHoldings();
    // The stock code in a stock link ("/sh600519.html" gives "600519", ".../unify/r/1.600519" too).
    [[nodiscard]] std::string stockCodeFromLink(const std::string& link) const;
    // The current price, the change today and the industry of the stock behind a link, from one quote
    // request; price 0, no change and no industry when none could be read. A US stock whose market number
    // comes from its page gets no industry, whatever the reply says: the service's industry boards classify
    // the Chinese markets.
    Quote fetchQuote(const std::string& link);
    // The price part of fetchQuote.
    float fetchPrice(const std::string& link) { return fetchQuote(link).price; }
    // Folds holdings by name and replaces table with the result; false, table unchanged, when stop turned
    // true on the way.
    bool mergeInto(RecordList& table, const std::atomic<bool>* stop = nullptr);

    // The holdings section cut from the last fetched page (not the whole page); empty before the first
    // fetch and after a page without one.
    [[nodiscard]] const std::string& pageText() const { return m_pageText; }
    [[nodiscard]] const RecordList& holdings() const { return m_holdings; }
    [[nodiscard]] const std::string& quoteUrlPrefix() const { return m_quoteUrlPrefix; }
    // Every fund fetched so far, in call order, with what its page gave and the rows read from it.
    [[nodiscard]] const std::vector<FundInfo>& funds() const { return m_funds; }

private:
    // One web read through the fetcher; anything but an http(s) address gives the empty text.
    [[nodiscard]] ServiceText fetch(Service service, ExpectedReply expected, const std::string& url) const;

    std::string m_pageText;
    std::string m_rowStartMarker;
    std::string m_rowEndMarker;
    RecordList m_holdings;
    std::string m_quoteUrlPrefix;
    ServiceAddresses m_addresses;
    ServiceFetcher m_fetch;
    std::vector<FundInfo> m_funds;
};

}  // namespace corvelle::collect
