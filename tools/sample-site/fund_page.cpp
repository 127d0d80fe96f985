// Renders a fund's page: deterministic filler (net worth figures, history and bond tables, scripts)
// around the holdings table, so every request for one fund gets the same bytes.
#include "tools/sample-site/fund_page.h"

#include "tools/sample-site/site_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace corvelle::samplesite {

namespace {

// The size a Large page is padded to by its trailing script.
constexpr std::size_t kLargePageBytes = std::size_t{500} * 1024;

// A small deterministic generator, so a fund's page is the same on every request and every run.
class Random {
public:
    // Each seed byte is folded in by xor and a multiplication, so one fund code always yields the
    // same sequence.
    explicit Random(std::string_view seed)
    {
        for (char c : seed)
            m_state = (m_state ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    }
    std::uint64_t next()
    {
        // Adds a fixed increment to the state, then mixes the sum with shifts and multiplications;
        // only the state carries over between calls.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [low, high).
    double between(double low, double high)
    {
        // The top 53 bits over 2^53 give a fraction in [0, 1), then scaled to the range.
        return low + (high - low) * static_cast<double>(next() >> 11) / static_cast<double>(1ULL << 53);
    }

private:
    std::uint64_t m_state = 0xCBF29CE484222325ULL;
};

// pattern must take exactly one double; snprintf cuts any output beyond 63 characters.
std::string format(const char* pattern, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

std::string dateOfDay(int daysBeforeReport)
{
    // Days counted back from 2026-09-30 on a simplified calendar of 30-day months: filler only.
    int month = 9;
    // 0 gives 2026-09-30; 30 gives day 0, lifted to day 30 of month 8, so 2026-08-30; stepping
    // back past month 1 moves to month 12 of the year before.
    int day = 30 - daysBeforeReport;
    int year = 2026;
    while (day < 1) {
        day += 30;
        if (--month < 1) {
            month = 12;
            --year;
        }
    }
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

void appendHead(std::string& page, const Fund& fund)
{
    page += "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    page += fund.name + "(" + fund.code + ")基金净值_估值_行情走势—示例基金网</title>\n";
    page += "<style>body{font:12px/1.5 sans-serif;color:#333}table{border-collapse:collapse}"
            "td,th{padding:2px 6px;border-bottom:1px solid #eee}.alignRight{text-align:right}"
            ".ui-color-red{color:#e33}.ui-color-green{color:#093}.bold{font-weight:bold}</style>\n";
    // The fund's name and code are also set as script variables ahead of the body.
    page += "<script type=\"text/javascript\">var fS_name = \"" + fund.name + "\";var fS_code = \"" +
            fund.code + "\";var isDemo = true;</script>\n";
}

// Inline scripts with a net worth history, as big fund pages carry them before the page body.
void appendTrendScript(std::string& page, Random& random, std::size_t points)
{
    page += "<script type=\"text/javascript\">\n/*单位净值走势*/var Data_netWorthTrend = [";
    // Each point's change is drawn in [-2.5%, 2.6%) and applied to the last worth, which never
    // falls below 0.3.
    double worth = random.between(0.8, 1.6);
    // Timestamps are milliseconds, one day (86400000 ms) apart, counted from this first day.
    const std::uint64_t firstDay = 1483200000000ULL;
    for (std::size_t i = 0; i < points; ++i) {
        const double change = random.between(-0.025, 0.026);
        worth = std::max(0.3, worth * (1.0 + change));
        // A comma before every entry but the first keeps the array well formed.
        page += (i == 0 ? "" : ",");
        page += "{\"x\":" + std::to_string(firstDay + i * 86400000ULL) + ",\"y\":" + format("%.4f", worth) +
                ",\"equityReturn\":" + format("%.2f", change * 100) + ",\"unitMoney\":\"\"}";
    }
    page += "];\n/*累计净值走势*/var Data_ACWorthTrend = [";
    // The accumulated series draws fresh values and does not follow the unit worth.
    for (std::size_t i = 0; i < points; ++i) {
        page += (i == 0 ? "" : ",");
        page += "[" + std::to_string(firstDay + i * 86400000ULL) + "," +
                format("%.4f", random.between(1.0, 4.0)) + "]";
    }
    page += "];\n</script>\n";
}

void appendFundInfo(std::string& page, const Fund& fund, const std::string& host, const SiteData& data,
                    Random& random)
{
    // Only the first six funds of the data set are linked, the page's own fund among them if it is
    // one of those.
    page += "<div class=\"header\"><a href=\"http://" + host + "/\">示例基金网</a> 仅供演示，并非实时行情 |";
    // A few links to other funds, as the real site's navigation has them (before the holdings).
    for (std::size_t i = 0; i < data.funds.size() && i < 6; ++i)
        page +=
            " <a href=\"http://" + host + "/" + data.funds[i].code + ".html\">" + data.funds[i].name + "</a>";
    page += "</div>\n<div class=\"fundInfoItem\">\n<h1>" + fund.name + " (" + fund.code + ")</h1>\n";
    page += "<dl><dt>单位净值 (" + std::string(kReportDate) + ")</dt><dd class=\"dataNums\">" +
            format("%.4f", random.between(0.8, 6.0)) + "</dd>";
    page += "<dt>累计净值</dt><dd class=\"dataNums\">" + format("%.4f", random.between(1.0, 8.0)) + "</dd>";
    page += "<dt>近1年</dt><dd>" + format("%.2f", random.between(-30.0, 40.0)) + "%</dd></dl>\n";
    page += "<table class=\"infoOfFund\"><tr><td>类型：混合型-偏股</td><td>规模：" +
            format("%.2f", random.between(5.0, 400.0)) +
            "亿元</td><td>基金经理：示例经理</td></tr></table>\n</div>\n";
}

// A long net worth history table with percentage cells, which stands before the holdings on big pages.
void appendHistoryTable(std::string& page, Random& random, int rows)
{
    page += "<div class=\"historyNav\"><h4>历史净值</h4><table class=\"w782 comm lsjz\">\n"
            "<tr><th>净值日期</th><th>单位净值</th><th>累计净值</th><th>日增长率</th></tr>\n";
    for (int i = 0; i < rows; ++i) {
        // change is drawn first, then the two worths; the colour class follows the sign, green for
        // a loss.
        const double change = random.between(-3.0, 3.0);
        page += "<tr><td>" + dateOfDay(i) + "</td><td class=\"alignRight bold\">" +
                format("%.4f", random.between(1.0, 3.0)) + "</td><td class=\"alignRight bold\">" +
                format("%.4f", random.between(1.0, 5.0)) + "</td><td class=\"" +
                (change < 0 ? "ui-color-green" : "ui-color-red") + "\">" + format("%.2f", change) +
                "%</td></tr>\n";
    }
    page += "</table></div>\n";
}

void appendBondTable(std::string& page, Random& random)
{
    page += "<div class=\"position_bonds\"><h4>债券持仓</h4><table class=\"ui-table-hover\">\n"
            "<tr><th>序号</th><th>债券名称</th><th>占净值比</th></tr>\n";
    static const char* const kBonds[] = {"26国债01", "26国开05", "25进出10", "26农发03", "25国债12"};
    int number = 1;
    // The bond names are fixed; only their weights are drawn.
    for (const char* bond : kBonds)
        page += "<tr><td>" + std::to_string(number++) + "</td><td>" + bond +
                "</td><td class=\"alignRight\">" + format("%.2f", random.between(0.5, 6.0)) + "%</td></tr>\n";
    page += "</table></div>\n";
}

void appendDateLine(std::string& page, const Fund& fund)
{
    page +=
        "<div class=\"sourceRow\">持仓截止日期:" + fund.asOfDate + " <span>来源：基金季度报告</span></div>\n";
}

void appendHoldingsTable(std::string& page, const Fund& fund, const SiteData& data, const std::string& host,
                         Random& random)
{
    page += "<div class=\"position_shares\"><h4>股票持仓</h4>\n<table class=\"ui-table-hover\">\n"
            "<tr><th>序号</th><th class=\"alignLeft\">股票名称</th><th class=\"alignRight\">持仓占比</th>"
            "<th class=\"alignRight\">涨跌幅</th></tr>\n";
    int number = 1;
    for (const Holding& holding : fund.holdings) {
        // Holdings appear in the fund's order; the link form comes from fund.links.
        const Stock& stock = *data.findStock(holding.market, holding.code);
        const double change = random.between(-5.0, 5.0);
        page += "<tr><td>" + std::to_string(number++) + "</td><td class=\"alignLeft\"><a href=\"" +
                holdingLink(stock, fund.links, host) + "\"";
        // Only holdings marked hasTitle carry a title attribute.
        if (holding.hasTitle)
            page += " title=\"" + stock.name + "\"";
        page += ">" + stock.name + "</a></td><td class=\"alignRight bold\">" + holding.percentCell +
                "</td><td class=\"alignRight bold\"><span class=\"" +
                (change < 0 ? "ui-color-green" : "ui-color-red") + "\">" + format("%+.2f", change) +
                "%</span></td></tr>\n";
    }
    page += "</table>\n";
    // A DateFirst page shows its date as a notice above the holdings instead, so it gets no date
    // line here.
    if (fund.page != PageKind::DateFirst)
        appendDateLine(page, fund);
    page += "</div>\n";
}

}  // namespace

std::string renderFundPage(const Fund& fund, const SiteData& data, std::string_view hostView)
{
    // Copied once because the helpers join host to std::string.
    const std::string host(hostView);
    // Seeded by the fund code; every helper draws from this one generator in call order, so adding
    // or reordering a draw changes every later figure on the page.
    Random random(fund.code);
    const bool large = fund.page == PageKind::Large;
    std::string page;
    // A Large page reserves its target size plus 64 KiB for the last filler entry and the footer.
    page.reserve(large ? kLargePageBytes + std::size_t{64} * 1024 : std::size_t{16} * 1024);

    appendHead(page, fund);
    // Large pages carry a 2200-point script in the head and a 900-row history table before the
    // holdings.
    if (large)
        appendTrendScript(page, random, 2200);
    page += "</head>\n<body>\n";
    appendFundInfo(page, fund, host, data, random);
    if (fund.page == PageKind::DateFirst)
        page += "<div class=\"notice\">持仓截止日期:" + fund.asOfDate + "<em>（季报数据更新中）</em></div>\n";
    if (large)
        appendHistoryTable(page, random, 900);
    // NoTable pages show a no-data notice, then bonds, then the date line, and no stock table.
    if (fund.page == PageKind::NoTable) {
        page += "<div class=\"position_shares\"><h4>股票持仓</h4><p "
                "class=\"nodata\">暂无股票持仓数据</p></div>\n";
        appendBondTable(page, random);
        appendDateLine(page, fund);
    } else {
        appendHoldingsTable(page, fund, data, host, random);
    }
    if (large) {
        appendBondTable(page, random);
        // Fill the rest of the page's size with a trailing script, as real pages end with analytics data.
        page += "<script type=\"text/javascript\">/*同类排名走势*/var Data_rateInSimilarType = [";
        bool first = true;
        // Entries are added until the page reaches kLargePageBytes, so the last one may carry it a
        // little past that size.
        while (page.size() < kLargePageBytes) {
            page += first ? "" : ",";
            first = false;
            // x stays below 1700000000000 and y below 3000, each from its own draw.
            page += "{\"x\":" + std::to_string(random.next() % 1700000000000ULL) +
                    ",\"y\":" + std::to_string(random.next() % 3000) + ",\"sc\":\"3120\"}";
        }
        page += "];</script>\n";
    }
    page += "<div "
            "class=\"footer\">本站数据仅为演示用途，并非实时行情，不构成投资建议。</div>\n</body>\n</html>\n";
    return page;
}

}  // namespace corvelle::samplesite
