// Renders the sample site's archive replies from the funds' holdings.
#include "tools/sample-site/fund_archive.h"

#include "tools/sample-site/site_pages.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

namespace corvelle::samplesite {

namespace {

struct QuarterEnd {
    int year = 0;
    int quarter = 0;  // 1 to 4
};

// The quarter a "YYYY-MM-DD" date falls in.
QuarterEnd quarterOf(std::string_view date)
{
    QuarterEnd end;
    int month = 0;
    // The year comes from the first four characters and the month from the two after the first
    // dash; a field that does not parse stays 0. "2026-09-30" gives month 9, so (9 + 2) / 3 =
    // quarter 3.
    std::from_chars(date.data(), date.data() + std::min<std::size_t>(4, date.size()), end.year);
    if (date.size() >= 7)
        std::from_chars(date.data() + 5, date.data() + 7, month);
    // A missing or zero month gives (0 + 2) / 3 = 0, clamped to quarter 1; a month above 12 is
    // clamped to 4.
    end.quarter = std::clamp((month + 2) / 3, 1, 4);
    return end;
}

QuarterEnd previousQuarter(QuarterEnd end)
{
    // Quarter 1 steps back to quarter 4 of the year before: 2026 Q1 gives 2025 Q4.
    return end.quarter == 1 ? QuarterEnd{end.year - 1, 4} : QuarterEnd{end.year, end.quarter - 1};
}

std::string dateText(QuarterEnd end)
{
    // Indexed by quarter - 1, so quarter must be 1 to 4, as quarterOf and previousQuarter keep it.
    static const char* const kDays[] = {"-03-31", "-06-30", "-09-30", "-12-31"};
    return std::to_string(end.year) + kDays[end.quarter - 1];
}

// A percentage cell ("9.85%", "-%", "-") in hundredths of a percent; 0 when it is no number.
int hundredthsOf(std::string_view cell)
{
    const std::size_t point = cell.find('.');
    int whole = 0;
    int fraction = 0;
    // With no point the whole cell is parsed, and from_chars stops at the first non-digit, so
    // "10%" gives 10 and then 1000 hundredths. "-" and "-%" hold no digits and give 0.
    if (std::from_chars(cell.data(), cell.data() + std::min(point, cell.size()), whole).ec != std::errc())
        return 0;
    // Exactly the two bytes after the point are read: "9.85%" gives 9 * 100 + 85 = 985.
    if (point != std::string_view::npos && point + 3 <= cell.size())
        std::from_chars(cell.data() + point + 1, cell.data() + point + 3, fraction);
    return whole * 100 + fraction;
}

std::string percentText(int hundredths)
{
    // 985 gives "9.85%"; a fraction below 10 gets the zero pad, so 905 gives "9.05%".
    const int fraction = hundredths % 100;
    return std::to_string(hundredths / 100) + (fraction < 10 ? ".0" : ".") + std::to_string(fraction) + "%";
}

// A table row: a stock of the data set and its weight in hundredths of a percent.
struct Row {
    const Stock* stock;
    int hundredths;
};

std::string blockHtml(const Fund& fund, QuarterEnd end, const std::vector<Row>& rows, bool newest,
                      std::string_view host)
{
    // Attributes use single quotes throughout, so the block can sit inside the reply's
    // double-quoted content string.
    std::string html =
        "<div class='box'><div class='boxitem w790'><h4 class='t'><label class='left'><a "
        "href='http://" +
        std::string(host) + "/" + fund.code + ".html'>" + fund.name + "</a>&nbsp;&nbsp;" +
        std::to_string(end.year) + "年" + std::to_string(end.quarter) +
        "季度股票投资明细</label><label class='right lab2 xq505'>&nbsp;&nbsp;&nbsp;&nbsp;来源："
        "示例基金档案&nbsp;&nbsp;&nbsp;&nbsp;截止至：<font class='px12'>" +
        dateText(end) + "</font>&nbsp;&nbsp;&nbsp;&nbsp;</label></h4><div class='space0'></div>";
    html += "<table class='w782 comm tzxq'><thead><tr><th class='first'>序号</th><th>股票代码</th>"
            "<th>股票名称</th>";
    // Only the newest quarter has the price and change columns, filled by empty spans whose ids
    // carry the stock code: nine columns against seven.
    if (newest)
        html += "<th>最新价</th><th>涨跌幅</th>";
    html += "<th class='xglj'>相关资讯</th><th class='tor'>占净值<br />比例</th><th class='tor'>持股数<br />"
            "（万股）</th><th class='tor'>持仓市值<br />（万元）</th></tr></thead><tbody>";
    int number = 1;
    for (const Row& row : rows) {
        const std::string link = holdingLink(*row.stock, newest ? LinkStyle::Unify : LinkStyle::Page, host);
        html += "<tr><td>" + std::to_string(number++) + "</td><td><a href='" + link + "'>" + row.stock->code +
                "</a></td><td class='tol'><a href='" + link + "'>" + row.stock->name + "</a></td>";
        if (newest)
            html += "<td class='tor'><span id='dq" + row.stock->code +
                    "'></span></td><td class='tor'><span id='zd" + row.stock->code + "'></span></td>";
        // number is already incremented here, so the first row's made-up figures are 100 + 2 * 7 =
        // 114.00 and 1000 + 2 * 13 = 1026.00.
        html += "<td class='xglj'><a href='http://" + std::string(host) +
                "/'>变动详情</a></td><td class='tor'>" + percentText(row.hundredths) +
                "</td><td class='tor'>" + std::to_string(100 + number * 7) + ".00</td><td class='tor'>" +
                std::to_string(1000 + number * 13) + ".00</td></tr>";
    }
    html += "</tbody></table><div class='tfoot'><font class='px12'><a href='http://" + std::string(host) +
            "/'>显示全部持仓明细&gt;&gt;</a></font></div></div></div>";
    // The public service leaves a closing tag too many behind some blocks.
    if (!newest)
        html += "</div>";
    return html;
}

}  // namespace

std::string renderArchiveReply(const Fund& fund, const SiteData& data, std::string_view host, int year)
{
    // Holdings whose stock the data set lacks are dropped; the rest keep the fund's order.
    std::vector<Row> held;
    for (const Holding& holding : fund.holdings)
        if (const Stock* stock = data.findStock(holding.market, holding.code))
            held.push_back({stock, hundredthsOf(holding.percentCell)});
    // Stocks the fund no longer holds: the data set's Chinese stocks outside its holdings.
    std::vector<const Stock*> others;
    for (const Stock& stock : data.stocks) {
        const bool isHeld =
            std::any_of(held.begin(), held.end(), [&](const Row& row) { return row.stock == &stock; });
        if (!isHeld && (stock.market == kShanghai || stock.market == kShenzhen))
            others.push_back(&stock);
    }
    // The fund's index in data.funds; a fund not listed there gets data.funds.size().
    const auto place = static_cast<std::size_t>(
        std::max<std::ptrdiff_t>(0, std::find_if(data.funds.begin(), data.funds.end(), [&](const Fund& f) {
                                        return f.code == fund.code;
                                    }) - data.funds.begin()));
    // Places 0, 1 and 2 give 2, 3 and 4 quarters, repeating every three funds.
    const std::size_t quarters = fund.code == kSingleQuarterFund ? 1 : 2 + place % 3;

    std::vector<std::pair<int, std::string>> blocks;  // each quarter's year and block, newest first
    std::vector<int> years;
    QuarterEnd end = quarterOf(fund.asOfDate);
    // q 0 is the newest quarter, at the fund's as-of date; each step goes one quarter back.
    for (std::size_t q = 0; q < quarters; ++q, end = previousQuarter(end)) {
        std::vector<Row> rows;
        for (std::size_t i = 0; i < held.size(); ++i) {
            // Quarter q leaves out held[(q - 1) % size]: quarter 1 lacks the first holding,
            // quarter 2 the second.
            if (q > 0 && i == (q - 1) % held.size())  // held is not empty inside this loop
                continue;                             // taken in only in a later quarter
            int hundredths = held[i].hundredths;
            // Only the newest quarter is cut: 985 becomes 98.
            if (q == 0 && fund.code == kFeederLikeFund)
                hundredths /= 10;
            // The offset is -37q, 0 or +37q as (i + q) % 3 is 0, 1 or 2, floored at 10: for q 1
            // and a weight of 985, i 0 keeps 985, i 1 gives 1022, i 2 gives 948.
            if (q > 0)
                hundredths =
                    std::max(10, hundredths + static_cast<int>((i + q) % 3) * 37 * static_cast<int>(q) -
                                     37 * static_cast<int>(q));
            rows.push_back({held[i].stock, hundredths});
        }
        // The stock no longer held rotates with place and q, at 150 + 10q hundredths: 1.60% in
        // quarter 1.
        if (q > 0 && !others.empty())
            rows.push_back({others[(place + q) % others.size()], 150 + 10 * static_cast<int>(q)});
        blocks.emplace_back(end.year, blockHtml(fund, end, rows, q == 0, host));
        // years keeps the order of first appearance, newest first, since the quarters run from
        // newest back.
        if (std::find(years.begin(), years.end(), end.year) == years.end())
            years.push_back(end.year);
    }
    // One year's quarters a reply, the newest year's unless another is asked for.
    const int shown = year > 0 ? year : (years.empty() ? 0 : years.front());
    std::string content;
    for (const auto& [blockYear, html] : blocks)
        if (blockYear == shown)
            content += html;
    std::string yearList;
    for (int listed : years)
        yearList += (yearList.empty() ? "" : ",") + std::to_string(listed);
    return "var apidata={ content:\"" + content + "\",arryear:[" + yearList +
           "],curyear:" + std::to_string(shown) + "};";
}

std::string emptyArchiveReply()
{
    return "var apidata={ content:\"\",arryear:[],curyear:0};";
}

}  // namespace corvelle::samplesite
