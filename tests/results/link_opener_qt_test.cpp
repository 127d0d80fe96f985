// The double-click on the results list: only http(s) addresses reach the browser, taken from the
// record at the selected row at the moment of the click.
#include "results/widgets/link_opener.h"

#include "results/analysis_session.h"
#include "results/widgets/qt_results_display.h"
#include "results/widgets/qt_ui_dispatcher.h"
#include "shell/widgets/windowing.h"
#include "tests/results/analysis_fixtures.h"
#include "tests/results/results_qt_support.h"

#include <QLabel>
#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvelle::results {
namespace {

// `link` is the raw link a record carries, and `base` is the fund site address it is resolved
// against. `opened` is the address expected at the browser, or `std::nullopt` when the link must
// be refused.
struct AddressCase {
    const char* name;
    const char* link;
    const char* base;
    std::optional<std::string> opened;
};

// Absolute http and https links pass unchanged. A protocol-relative link takes only the base's
// scheme: in the 8080 case the base's port is not carried over, because the host comes from the
// link. A root-relative link joins the base's scheme, host and port. Every other form is refused,
// including a plain relative path that could have been resolved against the base.
const AddressCase kAddressCases[] = {
    {"HttpOpensAsIs", "http://quote.example/sh600519.html", "http://fund.example/",
     "http://quote.example/sh600519.html"},
    {"HttpsOpensAsIs", "https://quote.example/sz000001.html", "http://fund.example/",
     "https://quote.example/sz000001.html"},
    {"ProtocolRelativeTakesTheFundSiteScheme", "//quote.example/unify/r/1.600519", "https://fund.example/",
     "https://quote.example/unify/r/1.600519"},
    {"ProtocolRelativeOnAnHttpSite", "//quote.example/unify/r/0.000001", "http://fund.example:8080/",
     "http://quote.example/unify/r/0.000001"},
    {"RootRelativeOpensOnTheFundSite", "/sh600519.html", "http://fund.example:8080/",
     "http://fund.example:8080/sh600519.html"},
    {"FileAddressIgnored", "file:///etc/passwd", "http://fund.example/", std::nullopt},
    {"JavascriptIgnored", "javascript:alert(1)", "http://fund.example/", std::nullopt},
    {"WindowsPathIgnored", "C:\\Windows\\System32\\calc.exe", "http://fund.example/", std::nullopt},
    {"BareFileNameIgnored", "calc.exe", "http://fund.example/", std::nullopt},
    {"RelativePathIgnored", "stocks/600519.html", "http://fund.example/", std::nullopt},
    {"CommandLineIgnored", "xdg-open /etc/passwd", "http://fund.example/", std::nullopt},
    {"EmptyLinkIgnored", "", "http://fund.example/", std::nullopt},
    {"OtherSchemeIgnored", "ftp://quote.example/x", "http://fund.example/", std::nullopt},
};

// This fixture holds no state; each row of `kAddressCases` becomes one test.
class OpenableAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(OpenableAddress, OnlyWebAddresses)
{
    EXPECT_EQ(openableAddress(GetParam().link, GetParam().base), GetParam().opened);
}

// Row names become suffixes, so a failing case reads, for example,
// `Cases/OpenableAddress.JavascriptIgnored`.
INSTANTIATE_TEST_SUITE_P(Cases, OpenableAddress, ::testing::ValuesIn(kAddressCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A fund whose holdings carry every kind of link a page could give, analysed into a real list.
class OpenSelectedLinkTest : public ::testing::Test {
protected:
    // The fund page 777777 lists eight stocks, each with a different kind of link and a distinct
    // ratio. The test below expects the `{base}` link as `server.baseUrl()` followed by
    // `/sh600519.html`.
    OpenSelectedLinkTest()
    {
        server.get("/777777.html", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(testing::fundPage({{"{base}/sh600519.html", "甲", "9"},
                                                    {"https://quote.example/sz000001.html", "乙", "8"},
                                                    {"//quote.example/unify/r/1.600036", "丙", "7"},
                                                    {"/sh601318.html", "丁", "6"},
                                                    {"file:///etc/passwd", "戊", "5"},
                                                    {"javascript:alert(1)", "己", "4"},
                                                    {"C:\\Windows\\System32\\calc.exe", "庚", "3"},
                                                    {"xdg-open /etc/passwd", "辛", "2"}},
                                                   server.baseUrl(), server.port()),
                                 "text/html; charset=utf-8");
        });
        // Every stock gets the same quote, 1.0, so price cannot tell the rows apart; the tests
        // find rows by name instead.
        server.get("/api/qt/stock/get", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(testing::quoteReply("1.0"), "application/json");
        });
        server.start();
        makeSession(std::mt19937::default_seed);
    }

    // The session whose sorts draw their pivots from a generator started from seed.
    void makeSession(unsigned int seed)
    {
        // The old session is destroyed before the new one is built. Two sessions therefore never
        // hold the same dispatcher and display at once.
        session.reset();
        session = std::make_unique<results::AnalysisSession>(
            dispatcher, display, collect::ServiceAddresses{server.baseUrl() + "/", server.baseUrl()},
            collect::FetchLimits{}, seed);
    }

    // An `ASSERT` failing in this void helper returns from the helper only, not from the calling
    // test. Callers that go on after a failure will report further errors.
    void analyse()
    {
        ASSERT_TRUE(session->startAnalysis("777777"));
        ASSERT_TRUE(testing::waitUntil([&] { return !session->isRunning(); }));
        session->waitForWorkers();
        // Posted UI work must run before the list holds rows; otherwise the row count would still
        // show the list before the run.
        testing::processPosted();
        ASSERT_EQ(shell::rowCount(&list), 8);
    }

    void selectRowNamed(const char* nameUtf8)
    {
        for (int row = 0; row < shell::rowCount(&list); ++row) {
            // The list shows names in GBK, so the UTF-8 name from the test is converted before
            // comparing.
            if (shell::cellText(&list, row, 1) == testing::gbk(nameUtf8)) {
                list.setCurrentIndex(list.model()->index(row, 0));
                return;
            }
        }
        FAIL() << "no row " << nameUtf8;
    }

    testing::TestServer server;
    QTreeView list;
    QLabel label;
    QtUiDispatcher dispatcher;
    QtResultsDisplay display{&list, &label};
    std::unique_ptr<results::AnalysisSession> session;
    std::vector<std::string> opened;
    const shell::WebAddressOpener browser = [this](const std::string& address) { opened.push_back(address); };
};

TEST_F(OpenSelectedLinkTest, WebLinksOpenResolvedAndEverythingElseIsIgnored)
{
    analyse();
    const std::string base = server.baseUrl();
    struct Expected {
        const char* name;
        std::vector<std::string> opened;
    };
    // The four web links resolve as in the address table, against the test server for the `{base}`
    // and root-relative ones. The other four must open nothing: an empty list, not just a
    // different address.
    const Expected rows[] = {
        {"甲", {base + "/sh600519.html"}},
        {"乙", {"https://quote.example/sz000001.html"}},
        {"丙", {"http://quote.example/unify/r/1.600036"}},
        {"丁", {base + "/sh601318.html"}},
        {"戊", {}},
        {"己", {}},
        {"庚", {}},
        {"辛", {}},
    };
    for (const Expected& row : rows) {
        opened.clear();
        selectRowNamed(row.name);
        openSelectedLink(&list, *session, browser);
        EXPECT_EQ(opened, row.opened) << row.name;
    }
}

TEST_F(OpenSelectedLinkTest, TheRecordAtTheSelectedRowIsOpened)
{
    // Every stock is held once, so the run's sort by count leaves them in the order its pivot draws
    // give; a fixed seed fixes that order.
    makeSession(11);
    analyse();
    struct Selected {
        int row;
        const char* name;
        std::vector<std::string> opened;
    };
    const Selected selections[] = {
        {0, "乙", {"https://quote.example/sz000001.html"}},
        {2, "丙", {"http://quote.example/unify/r/1.600036"}},
        {4, "己", {}},  // javascript:alert(1)
    };
    for (const Selected& selected : selections) {
        opened.clear();
        // The name check runs before the click, so a change in pivot draws reports as a moved row
        // rather than as a wrong link.
        ASSERT_EQ(shell::cellText(&list, selected.row, 1), testing::gbk(selected.name))
            << "row " << selected.row << ": the sort drew other pivots";
        list.setCurrentIndex(list.model()->index(selected.row, 0));
        openSelectedLink(&list, *session, browser);
        EXPECT_EQ(opened, selected.opened) << "row " << selected.row;
    }
}

TEST_F(OpenSelectedLinkTest, NoSelectionOpensNothing)
{
    analyse();
    list.clearSelection();
    // This confirms `clearSelection` really left no current row before the click is simulated.
    ASSERT_EQ(shell::currentSelection(&list), -1);
    openSelectedLink(&list, *session, browser);
    EXPECT_TRUE(opened.empty());
}

// Only the rows of a results snapshot carry links: a selected row of another list, even one whose cells
// look like a record's, opens nothing.
TEST_F(OpenSelectedLinkTest, ARowOfAListWithoutResultsOpensNothing)
{
    // The session holds real results. The other list's model is filled by hand with cells that
    // match a record, yet with this list passed in, `openSelectedLink` must open nothing.
    analyse();
    QTreeView other;
    QStandardItemModel rows(1, 5);
    rows.setItem(0, 0, new QStandardItem(QStringLiteral("600519")));  // owned by the model
    rows.setItem(0, 1, new QStandardItem(QString::fromUtf8("甲")));   // owned by the model
    other.setModel(&rows);
    other.setCurrentIndex(rows.index(0, 0));
    ASSERT_EQ(shell::currentSelection(&other), 0);
    openSelectedLink(&other, *session, browser);
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace corvelle::results
