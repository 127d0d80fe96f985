// The sample site's data set: the stocks, the funds and their holdings, read from three TSV files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvelle::samplesite {

// The quarter-end date most fund pages show their holdings for.
inline constexpr std::string_view kReportDate = "2026-09-30";

// How a fund page writes its holding links: an absolute address of the stock's page on this site
// ("http://HOST/sh600519.html"), or protocol-relative with market number and code
// ("//HOST/unify/r/1.600519").
enum class LinkStyle { Page, Unify };

// What a fund page looks like around its holdings table.
enum class PageKind {
    Normal,     // a page of ordinary size
    Large,      // about 500 KB: the table among big inline scripts and other tables
    NoTable,    // no stock holdings table at all (a bond fund)
    DateFirst,  // the holdings table, but its as-of date line stands before it and nowhere after
};

// Market numbers of the quote service.
inline constexpr std::string_view kShenzhen = "0";
inline constexpr std::string_view kShanghai = "1";
inline constexpr std::string_view kHongKong = "116";
inline constexpr std::string_view kNasdaq = "105";
inline constexpr std::string_view kNewYork = "106";

struct Stock {
    std::string market;  // "0", "1", "116", "105" or "106"
    std::string code;    // "600519", "00700", "AAPL"
    std::string name;    // UTF-8
    std::string price;   // as the quote service writes f43: a decimal number, or "-" when there is none
    // The industry board as the quote service writes f127 (UTF-8): a name, "-" when the service says "-",
    // or empty when its reply has no f127 member at all.
    std::string industry{};
    // The change today in percent as the quote service writes f170: a decimal number ("-1.23"), "-" for a
    // suspended stock, or empty when its reply has no f170 member at all.
    std::string change{};

    [[nodiscard]] bool isUs() const { return market == kNasdaq || market == kNewYork; }
};

struct Holding {
    std::string market;
    std::string code;
    std::string percentCell;  // the percentage cell as shown: "9.87%", "-%" or "-"
    bool hasTitle = true;     // false: the link lacks its title attribute
};

struct Fund {
    std::string code;  // six digits
    std::string name;  // UTF-8
    LinkStyle links = LinkStyle::Page;
    PageKind page = PageKind::Normal;
    std::string asOfDate;           // the holdings' as-of date the page shows, "YYYY-MM-DD"
    std::vector<Holding> holdings;  // in page order
};

struct SiteData {
    std::vector<Stock> stocks;
    std::vector<Fund> funds;

    [[nodiscard]] const Fund* findFund(std::string_view code) const;
    [[nodiscard]] const Stock* findStock(std::string_view market, std::string_view code) const;
    // The one stock with this code in any market; nothing when none or several have it.
    [[nodiscard]] const Stock* findStockByCode(std::string_view code) const;
};

struct LoadResult {
    std::optional<SiteData> data;
    std::string error;  // "file:line: what is wrong" when data is empty
};

// Reads stocks.tsv, funds.tsv and holdings.tsv from folder and checks that they fit together.
[[nodiscard]] LoadResult loadSiteData(const std::filesystem::path& folder);

// The data folder in the source tree, for the tests and benchmarks that serve it from there; defined in
// corvelle_sample_site_source, which the program itself does not link: it never knows where its source lay.
[[nodiscard]] std::filesystem::path sourceDataFolder();

}  // namespace corvelle::samplesite
