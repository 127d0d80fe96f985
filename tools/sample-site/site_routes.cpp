// Serves the sample site's pages and quote replies at the addresses the program asks for, with the
// host the request came to written into the links.
#include "tools/sample-site/site_routes.h"

#include "tools/sample-site/fund_archive.h"
#include "tools/sample-site/fund_page.h"
#include "tools/sample-site/site_pages.h"

#include <charconv>
#include <regex>
#include <string>
#include <string_view>
#include <thread>

namespace corvelle::samplesite {

namespace {

constexpr std::string_view kHtmlType = "text/html; charset=utf-8";
constexpr std::string_view kJsonType = "application/json; charset=utf-8";
constexpr std::string_view kScriptType = "application/javascript; charset=utf-8";

// The host and port to write into links: the Host header the request came with, when it is a plain
// host[:port]; otherwise the local address the request reached.
std::string linkHost(const httplib::Request& request)
{
    static const std::regex kPlainHost(R"(([A-Za-z0-9.-]+|\[[0-9A-Fa-f:.]+\])(:[0-9]{1,5})?)");
    std::string host = request.get_header_value("Host");
    if (!host.empty() && host.size() < 256 && std::regex_match(host, kPlainHost))
        return host;
    const bool ipv6 = request.local_addr.find(':') != std::string::npos;
    return (ipv6 ? "[" + request.local_addr + "]" : request.local_addr) + ":" +
           std::to_string(request.local_port);
}

void sendPage(httplib::Response& response, const std::string& body)
{
    response.set_content(body, kHtmlType.data());
}

void sendNotFound(httplib::Response& response)
{
    response.status = 404;
    sendPage(response, renderNotFoundPage());
}

}  // namespace

void registerSampleSite(httplib::Server& server, const std::shared_ptr<const SiteData>& data,
                        ServeOptions options)
{
    if (options.latency.count() > 0) {
        server.set_pre_routing_handler(
            [latency = options.latency](const httplib::Request&, httplib::Response&) {
                std::this_thread::sleep_for(latency);
                return httplib::Server::HandlerResponse::Unhandled;
            });
    }
    server.Get(R"(/)", [data](const httplib::Request& request, httplib::Response& response) {
        sendPage(response, renderIndexPage(*data, linkHost(request)));
    });
    server.Get(R"(/([0-9]{6})\.html)", [data](const httplib::Request& request, httplib::Response& response) {
        const Fund* fund = data->findFund(request.matches[1].str());
        if (fund == nullptr)
            return sendNotFound(response);
        sendPage(response, renderFundPage(*fund, *data, linkHost(request)));
    });
    server.Get(R"(/(sh|sz)([0-9]{6})\.html)",
               [data](const httplib::Request& request, httplib::Response& response) {
                   const std::string_view market = request.matches[1].str() == "sh" ? kShanghai : kShenzhen;
                   const Stock* stock = data->findStock(market, request.matches[2].str());
                   if (stock == nullptr)
                       return sendNotFound(response);
                   sendPage(response, renderStockPage(*stock));
               });
    server.Get(R"(/hk/([0-9]{5})\.html)",
               [data](const httplib::Request& request, httplib::Response& response) {
                   const Stock* stock = data->findStock(kHongKong, request.matches[1].str());
                   if (stock == nullptr)
                       return sendNotFound(response);
                   sendPage(response, renderStockPage(*stock));
               });
    server.Get(R"(/us/([A-Z]{1,5})\.html)",
               [data](const httplib::Request& request, httplib::Response& response) {
                   const Stock* stock = data->findStockByCode(request.matches[1].str());
                   if (stock == nullptr || !stock->isUs())
                       return sendNotFound(response);
                   sendPage(response, renderStockPage(*stock));
               });
    server.Get(R"(/unify/r/([0-9]{1,3})\.([0-9A-Z]{1,6}))",
               [data](const httplib::Request& request, httplib::Response& response) {
                   const Stock* stock = data->findStock(request.matches[1].str(), request.matches[2].str());
                   if (stock == nullptr)
                       return sendNotFound(response);
                   sendPage(response, renderStockPage(*stock));
               });
    server.Get(R"(/api/qt/stock/get)", [data](const httplib::Request& request, httplib::Response& response) {
        response.set_content(
            quoteReply(*data, request.get_param_value("secid"), request.get_param_value("fields")),
            kJsonType.data());
    });
    // The archive service answers only requests asked as the fund's own holdings page asks them, as the
    // public one is reported to: from that page (the Referer) and by its script (X-Requested-With).
    server.Get(
        R"(/FundArchivesDatas\.aspx)", [data](const httplib::Request& request, httplib::Response& response) {
            const std::string code = request.get_param_value("code");
            const Fund* fund = data->findFund(code);
            const bool asked = request.get_param_value("type") == "jjcc" &&
                               request.get_header_value("Referer").ends_with("/ccmx_" + code + ".html") &&
                               request.get_header_value("X-Requested-With") == "XMLHttpRequest";
            // year= empty asks for the newest year, as it does of the public service.
            const std::string yearText = request.get_param_value("year");
            int year = 0;
            if (yearText.size() == 4)
                std::from_chars(yearText.data(), yearText.data() + yearText.size(), year);
            response.set_content(asked && fund != nullptr
                                     ? renderArchiveReply(*fund, *data, linkHost(request), year)
                                     : emptyArchiveReply(),
                                 kScriptType.data());
        });
    // Everything else, and any error status without a body of its own, gets the plain 404 page.
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
            if (!response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            if (response.status == 404)
                sendPage(response, renderNotFoundPage());
            else
                sendPage(response, "<!DOCTYPE html>\n<html><body><h1>" + std::to_string(response.status) +
                                       "</h1></body></html>\n");
            return httplib::Server::HandlerResponse::Handled;
        }));
}

}  // namespace corvelle::samplesite
