// Reads the sample site's data files and checks that they fit together: codes well formed and unique,
// names that need no escaping, every holding naming a known fund and stock.
#include "tools/sample-site/site_data.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <utility>

namespace corvelle::samplesite {

namespace {

// One data line of a TSV file; number is its 1-based position in the file, counting skipped blank
// and comment lines, so error messages point at the line a person sees in an editor.
struct Line {
    int number = 0;
    std::vector<std::string> fields;
};

// Splits at every tab and keeps empty fields, so "a\t\tb" gives "a", "", "b", a line without a tab
// gives one field, and a trailing tab gives a trailing empty field.
std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// The data lines of a TSV file: blank lines and lines starting with "#" are skipped.
std::optional<std::vector<Line>> readTsv(const std::filesystem::path& file, std::string& error)
{
    // Binary mode keeps the carriage return of a CRLF line in the text, so the check below strips
    // it the same way on every platform.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::vector<Line> lines;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counted before the skip below, so line numbers stay true to the file even after comments
        // and blank lines.
        ++number;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        if (text.empty() || text.front() == '#')
            continue;
        lines.push_back({number, splitTabs(text)});
    }
    return lines;
}

// regex_match needs the whole text to match, not just part of it; the pattern is compiled anew on
// each call.
bool matches(const std::string& text, const char* pattern)
{
    return std::regex_match(text, std::regex(pattern));
}

// Only the five known market numbers pass; market "1" with "600519" passes, while "116" with "700"
// fails because a Hong Kong code needs five digits, as in "00700".
bool validCode(std::string_view market, const std::string& code)
{
    if (market == kShanghai || market == kShenzhen)
        return matches(code, "[0-9]{6}");
    if (market == kHongKong)
        return matches(code, "[0-9]{5}");
    if (market == kNasdaq || market == kNewYork)
        return matches(code, "[A-Z]{1,5}");
    return false;
}

// Names go into HTML attributes and JSON strings unescaped by the scraper's reading, so they must not need
// escaping at all.
bool validName(const std::string& name)
{
    // Rejects the empty name and any name with a double quote, angle bracket, ampersand, backslash
    // or tab.
    return !name.empty() && name.find_first_of("\"<>&\\\t") == std::string::npos;
}

// Loads stocks, then funds, then holdings, each file checked against what the earlier ones added;
// the first problem stops the load and leaves its message in m_error.
class Loader {
public:
    explicit Loader(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    LoadResult load()
    {
        SiteData data;
        // The order is required: holdings look up funds and stocks that must already be loaded.
        // Short-circuiting stops at the first failure, whose message fail or readTsv has already
        // written.
        if (!loadStocks(data) || !loadFunds(data) || !loadHoldings(data))
            return {std::nullopt, m_error};
        return {std::move(data), {}};
    }

private:
    // Builds a message like "DIR/stocks.tsv:12: what" and returns false, so a check can end with
    // return fail(...).
    bool fail(const std::string& file, int line, const std::string& what)
    {
        m_error = (m_folder / file).string() + ":" + std::to_string(line) + ": " + what;
        return false;
    }

    std::optional<std::vector<Line>> read(const std::string& file, std::size_t minFields,
                                          std::size_t maxFields)
    {
        // An unreadable file puts readTsv's message, which has no line number, straight into
        // m_error.
        auto lines = readTsv(m_folder / file, m_error);
        if (!lines)
            return std::nullopt;
        for (const Line& line : *lines)
            if (line.fields.size() < minFields || line.fields.size() > maxFields) {
                // The message names only the minimum, even when more fields are allowed.
                fail(file, line.number, "expected " + std::to_string(minFields) + " tab-separated fields");
                return std::nullopt;
            }
        return lines;
    }

    bool loadStocks(SiteData& data)
    {
        const std::string file = "stocks.tsv";
        // Four required fields (market, code, name, price), then an optional industry and an
        // optional change.
        auto lines = read(file, 4, 6);
        if (!lines)
            return false;
        std::set<std::string> codes;
        for (const Line& line : *lines) {
            Stock stock{line.fields[0], line.fields[1], line.fields[2], line.fields[3]};
            // An empty industry field stands for none, so that a change can follow it.
            if (line.fields.size() >= 5 && !line.fields[4].empty()) {
                stock.industry = line.fields[4];
                if (!validName(stock.industry))
                    return fail(file, line.number, "an industry given needs no escaping");
            }
            // Unlike an empty industry, an empty sixth field is rejected, because it is neither
            // "-" nor a number.
            if (line.fields.size() == 6) {
                stock.change = line.fields[5];
                if (stock.change != "-" && !matches(stock.change, "-?[0-9]+(\\.[0-9]+)?"))
                    return fail(file, line.number, "a change given must be a decimal number or \"-\"");
            }
            if (!validCode(stock.market, stock.code))
                return fail(file, line.number, "unknown market or malformed code");
            if (!validName(stock.name))
                return fail(file, line.number, "empty name or one with characters that need escaping");
            // An unsigned decimal like "1688.00" or "-"; a negative price or ".5" fails.
            if (stock.price != "-" && !matches(stock.price, "[0-9]+(\\.[0-9]+)?"))
                return fail(file, line.number, "price must be a decimal number or \"-\"");
            // Codes are unique across markets: a US page address carries no market number, only the code.
            if (!codes.insert(stock.code).second)
                return fail(file, line.number, "code " + stock.code + " appears twice");
            data.stocks.push_back(std::move(stock));
        }
        return true;
    }

    bool loadFunds(SiteData& data)
    {
        const std::string file = "funds.tsv";
        // Code, name, link style and page kind, then an optional as-of date.
        auto lines = read(file, 4, 5);
        if (!lines)
            return false;
        for (const Line& line : *lines) {
            Fund fund;
            fund.code = line.fields[0];
            fund.name = line.fields[1];
            if (!matches(fund.code, "[0-9]{6}"))
                return fail(file, line.number, "a fund code has six digits");
            // Searches only the funds pushed so far, so a duplicate is reported at its second
            // line.
            if (data.findFund(fund.code) != nullptr)
                return fail(file, line.number, "fund " + fund.code + " appears twice");
            if (!validName(fund.name))
                return fail(file, line.number, "empty name or one with characters that need escaping");
            const std::string& links = line.fields[2];
            if (links == "page")
                fund.links = LinkStyle::Page;
            else if (links == "unify")
                fund.links = LinkStyle::Unify;
            else
                return fail(file, line.number, "link style must be page or unify");
            const std::string& page = line.fields[3];
            if (page == "normal")
                fund.page = PageKind::Normal;
            else if (page == "large")
                fund.page = PageKind::Large;
            else if (page == "no-table")
                fund.page = PageKind::NoTable;
            else if (page == "date-first")
                fund.page = PageKind::DateFirst;
            else
                return fail(file, line.number, "page must be normal, large, no-table or date-first");
            // Most funds show the latest quarter; a fund may still show an older one.
            fund.asOfDate = line.fields.size() == 5 ? line.fields[4] : std::string(kReportDate);
            // Only the shape is checked, so "2026-13-45" passes.
            if (!matches(fund.asOfDate, "[0-9]{4}-[0-9]{2}-[0-9]{2}"))
                return fail(file, line.number, "the as-of date is written like 2026-06-30");
            data.funds.push_back(std::move(fund));
        }
        return true;
    }

    bool loadHoldings(SiteData& data)
    {
        const std::string file = "holdings.tsv";
        auto lines = read(file, 3, 4);
        if (!lines)
            return false;
        for (const Line& line : *lines) {
            const std::string& fundCode = line.fields[0];
            // A mutable iterator rather than findFund's const pointer, because the holding is
            // appended to this fund below.
            auto fund = std::find_if(data.funds.begin(), data.funds.end(),
                                     [&](const Fund& f) { return f.code == fundCode; });
            if (fund == data.funds.end())
                return fail(file, line.number, "unknown fund " + fundCode);
            if (fund->page == PageKind::NoTable)
                return fail(file, line.number, "fund " + fundCode + " has a page without a holdings table");
            const std::string& secid = line.fields[1];
            // A secid is "market.code": "1.600519" gives market "1" and code "600519". With no dot
            // the whole text becomes the market and the code is empty, which no loaded stock has,
            // since validCode needs at least one character.
            const std::size_t dot = secid.find('.');
            Holding holding;
            holding.market = secid.substr(0, dot);
            holding.code = dot == std::string::npos ? std::string() : secid.substr(dot + 1);
            if (data.findStock(holding.market, holding.code) == nullptr)
                return fail(file, line.number, "unknown stock " + secid);
            // Duplicates are checked only within one fund; different funds may hold the same
            // stock.
            const bool heldTwice =
                std::any_of(fund->holdings.begin(), fund->holdings.end(), [&](const Holding& other) {
                    return other.market == holding.market && other.code == holding.code;
                });
            if (heldTwice)
                return fail(file, line.number, "the fund holds this stock twice: " + secid);
            holding.percentCell = line.fields[2];
            // Accepts "9.87%", "-%" and "-", and also a bare number such as "9.87".
            if (!matches(holding.percentCell, "(-|[0-9]+(\\.[0-9]+)?)%?"))
                return fail(file, line.number, "percentage cell must be like 9.87%, -% or -");
            if (line.fields.size() == 4) {
                if (line.fields[3] != "no-title")
                    return fail(file, line.number, "the only flag is no-title");
                holding.hasTitle = false;
            }
            // Rows go in file order, which becomes the page order of the holdings.
            fund->holdings.push_back(std::move(holding));
        }
        return true;
    }

    std::filesystem::path m_folder;
    std::string m_error;
};

}  // namespace

// A linear scan returning the first match; the pointer stays valid only while funds is not
// changed.
const Fund* SiteData::findFund(std::string_view code) const
{
    auto it = std::find_if(funds.begin(), funds.end(), [&](const Fund& fund) { return fund.code == code; });
    return it == funds.end() ? nullptr : &*it;
}

const Stock* SiteData::findStock(std::string_view market, std::string_view code) const
{
    auto it = std::find_if(stocks.begin(), stocks.end(),
                           [&](const Stock& stock) { return stock.market == market && stock.code == code; });
    return it == stocks.end() ? nullptr : &*it;
}

// Scans all stocks: one match returns it, a second match returns nothing at once. Data from
// loadSiteData has unique codes, so with it nothing means only that no stock has the code.
const Stock* SiteData::findStockByCode(std::string_view code) const
{
    const Stock* found = nullptr;
    for (const Stock& stock : stocks)
        if (stock.code == code) {
            if (found != nullptr)
                return nullptr;
            found = &stock;
        }
    return found;
}

LoadResult loadSiteData(const std::filesystem::path& folder)
{
    return Loader(folder).load();
}

}  // namespace corvelle::samplesite
