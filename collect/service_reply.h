// The three services a run asks, what each request expects back, and what became of a request: the
// words the pacing, the scraper, the records and the texts share.
#pragma once

#include <cstddef>
#include <string>

namespace corvelle::collect {

// The services a run asks; each is paced and counted on its own.
enum class Service {
    FundSite,  // the fund pages
    Quotes,    // the quote service, and the stock pages a US stock's market number is read from
    Archive,   // the quarters of the 持仓变化 window
};
inline constexpr std::size_t kServiceCount = 3;

// The kind of reply a request asks for; another kind is the service pushing back.
enum class ExpectedReply {
    Page,    // an HTML page
    Json,    // the quote service's JSON
    Script,  // the archive service's "var apidata=..." script
};

// What became of a request.
enum class ReplyState {
    Received,  // the service answered, with data or without
    Refused,   // the service refused: no reply, 403, 429, 5xx, the wrong kind of reply, or an error reply
    NotAsked,  // the run had stopped asking the service (refused too often in a row, or its time spent)
};

// The text of one paced request (GBK, as fetchText gives it: the body even when refused) and its fate.
struct ServiceText {
    std::string text;
    ReplyState state = ReplyState::Received;
};

}  // namespace corvelle::collect
