// A fund page in the shape the scraper reads, for the benchmarks' local fund sites.
#pragma once

#include <functional>
#include <string>

namespace corvelle::bench {

// Ten rows of stocks numbered from firstCode, each holding the percentage ratioOf(row) gives ("12.25").
inline std::string fundPage(int firstCode, const std::function<std::string(int row)>& ratioOf)
{
    std::string page = "<html><body><table><tr><th>股票名称</th><th>持仓占比</th></tr>";
    for (int row = 0; row < 10; ++row) {
        const std::string code = std::to_string(firstCode + row);
        page += "<tr><td><a href=\"/sh" + code + ".html\" title=\"股票" + code + "\">股票" + code +
                "</a></td><td>" + ratioOf(row) + "%</td></tr>";
    }
    return page + "</table><p>持仓截止日期:2026-09-30</p></body></html>";
}

}  // namespace corvelle::bench
