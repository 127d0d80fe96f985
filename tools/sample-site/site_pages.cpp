// Renders the sample site's stock pages, index and 404 page, and the quote service's replies.
#include "tools/sample-site/site_pages.h"

#include <algorithm>

namespace corvelle::samplesite {

namespace {

// Members of a quote reply that the program does not read; kept so replies look like the real service's.
constexpr std::string_view kQuoteEnvelope = R"({"rc":0,"rt":4,"svr":182482649,"lt":1,"full":1,"dlmkts":"",)";

// True when the comma-separated fields of a quote request name member.
bool asksFor(std::string_view fields, std::string_view member)
{
    // The end of each piece is the next comma, or the end when there is none, so the last piece is
    // checked. For fields "f43,f127" and member "f127", the first piece is "f43", then start is 4
    // and "f127" matches. Matching is exact, so "f1270" does not match.
    for (std::size_t start = 0; start <= fields.size();) {
        const std::size_t comma = std::min(fields.find(',', start), fields.size());
        if (fields.substr(start, comma - start) == member)
            return true;
        start = comma + 1;
    }
    return false;
}

std::string marketLetters(const Stock& stock)
{
    // Any market other than Shanghai gives "sz"; only stockPagePath's Shanghai/Shenzhen branch
    // calls this.
    return stock.market == kShanghai ? "sh" : "sz";
}

}  // namespace

std::string stockPagePath(const Stock& stock)
{
    // Market "1" with code "600519" gives "/sh600519.html", "116" with "00700" gives
    // "/hk/00700.html", and any other market gives "/us/CODE.html".
    if (stock.market == kShanghai || stock.market == kShenzhen)
        return "/" + marketLetters(stock) + stock.code + ".html";
    if (stock.market == kHongKong)
        return "/hk/" + stock.code + ".html";
    return "/us/" + stock.code + ".html";
}

std::string holdingLink(const Stock& stock, LinkStyle style, std::string_view host)
{
    if (style == LinkStyle::Unify)
        return "//" + std::string(host) + "/unify/r/" + stock.market + "." + stock.code;
    return "http://" + std::string(host) + stockPagePath(stock);
}

std::string renderStockPage(const Stock& stock)
{
    std::string page = "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    page += stock.name + "(" + stock.code + ")股票价格_行情_走势图—示例行情</title>\n";
    // Name and code go into the page and a script string unescaped; the loader's checks keep
    // quotes, angle brackets and backslashes out of them.
    page += "<script type=\"text/javascript\">var market = \"" + stock.market + "\"; var code = \"" +
            stock.code + "\"; var name = \"" + stock.name + "\";</script>\n</head>\n<body>\n";
    page += "<h1>" + stock.name + " (" + stock.code + ")</h1>\n<p>最新价：" + stock.price + "</p>\n";
    page += "<p>示例数据，仅供演示，并非实时行情。</p>\n</body>\n</html>\n";
    return page;
}

std::string renderIndexPage(const SiteData& data, std::string_view hostView)
{
    const std::string host(hostView);
    std::string page = "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>示例基金网</title>\n</head>\n<body>\n<h1>示例基金网</h1>\n"
                       "<p>Illustrative data for trying the program out; not live market data.</p>\n<ul>\n";
    for (const Fund& fund : data.funds)
        page += "<li><a href=\"http://" + host + "/" + fund.code + ".html\">" + fund.code + " " + fund.name +
                "</a></li>\n";
    page += "</ul>\n</body>\n</html>\n";
    return page;
}

std::string renderNotFoundPage()
{
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>404 Not "
           "Found</title>\n</head>\n"
           "<body>\n<h1>404 Not Found</h1>\n<p>您访问的页面不存在。</p>\n</body>\n</html>\n";
}

std::string quoteReply(const SiteData& data, std::string_view secid, std::string_view fields)
{
    // Without a dot no lookup is made, so the reply carries "data":null just like an unknown
    // stock.
    const std::size_t dot = secid.find('.');
    const Stock* stock = nullptr;
    if (dot != std::string_view::npos) {
        const std::string_view market = secid.substr(0, dot);
        const std::string_view code = secid.substr(dot + 1);
        stock = data.findStock(market, code);
    }
    std::string reply(kQuoteEnvelope);
    if (stock == nullptr)
        return reply + "\"data\":null}";
    // A price of "-" is written as the JSON string "-"; a number is written bare, as in
    // "f43":1688.00.
    const std::string price = stock->price == "-" ? "\"-\"" : stock->price;
    reply +=
        "\"data\":{\"f43\":" + price + ",\"f57\":\"" + stock->code + "\",\"f58\":\"" + stock->name + "\"";
    // f127 is included only when the stock has an industry and the request asks for it; an empty
    // industry leaves the member out entirely.
    if (!stock->industry.empty() && asksFor(fields, "f127"))
        reply += ",\"f127\":\"" + stock->industry + "\"";
    if (!stock->change.empty() && asksFor(fields, "f170"))
        reply += ",\"f170\":" + (stock->change == "-" ? std::string("\"-\"") : stock->change);
    // Closes the data object and then the envelope object.
    return reply + "}}";
}

}  // namespace corvelle::samplesite
