// Converting and parsing one real-size fund page (about 500 KB of UTF-8) beside the bare iconv floor, and
// quote requests per second against the sample site with no latency. After the benchmarks it measures the
// floor and the three pipeline steps side by side, round by round, and prints their ratio with its spread.
#include "collect/fund_scraper.h"
#include "collect/http_client.h"
#include "text/charset.h"
#include "tools/sample-site/sample_site.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using corvelle::collect::FundScraper;

// The largest fund page the sample site renders, as UTF-8.
const std::string& largePage()
{
    static const std::string page = [] {
        auto loaded = corvelle::samplesite::loadSiteData(corvelle::samplesite::sourceDataFolder());
        std::string largest;
        for (const auto& fund : loaded.data->funds) {
            std::string html = corvelle::samplesite::renderFundPage(fund, *loaded.data, "127.0.0.1:18731");
            if (html.size() > largest.size())
                largest = std::move(html);
        }
        return largest;
    }();
    return page;
}

const char* kQuoteReply = "{\"rc\":0,\"data\":{\"f43\":1528.80,\"f57\":\"600519\",\"f58\":\"x\"}}";

// A page of Chinese text only (every character of the large page that is not ASCII, repeated to the same
// size): the worst case for the encoder, which copies ASCII runs in bulk.
const std::string& denseChinesePage()
{
    static const std::string page = [] {
        const std::string& source = largePage();
        std::string chinese;
        for (std::size_t at = 0; at < source.size(); ++at)
            if (static_cast<unsigned char>(source[at]) >= 0x80)
                chinese += source[at];
        std::string dense;
        while (!chinese.empty() && dense.size() < source.size())
            dense += chinese;
        return dense;
    }();
    return page;
}

// The floor: one plain iconv conversion of the bytes, UTF-8 to GBK, into a buffer made beforehand; a
// character GBK lacks is stepped over. Nothing else: no check of the input, no "?", no string.
class BareIconv {
public:
    BareIconv() : m_converter(iconv_open("GBK", "UTF-8")), m_buffer(std::size_t{4} << 20) {}
    ~BareIconv() { iconv_close(m_converter); }
    BareIconv(const BareIconv&) = delete;
    BareIconv& operator=(const BareIconv&) = delete;

    std::size_t convert(const std::string& input)
    {
        iconv(m_converter, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char* out = m_buffer.data();
        std::size_t outLeft = m_buffer.size();
        while (inLeft > 0 &&
               iconv(m_converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
            if (errno != EILSEQ)
                break;
            ++in;
            --inLeft;
        }
        return m_buffer.size() - outLeft;
    }

private:
    iconv_t m_converter;
    std::vector<char> m_buffer;
};

// What the analysis does with a fund page once its bytes are in: cut the holdings section, note the
// fund's facts, read the rows (quotes stubbed). page is the GBK text as fetchText hands it over.
std::size_t cutAndParse(const std::function<std::string()>& page)
{
    FundScraper scraper({"http://127.0.0.1:18731/", "http://127.0.0.1:18731"}, [&](const std::string& url) {
        return url.ends_with(".html") ? page() : std::string(kQuoteReply);
    });
    if (scraper.fetchFund("005827"))
        scraper.parseHoldings();
    return scraper.holdings().size();
}

void floorIconv(benchmark::State& state)
{
    const std::string& page = largePage();
    BareIconv iconv;
    for (auto _ : state)
        benchmark::DoNotOptimize(iconv.convert(page));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(floorIconv)->Unit(benchmark::kMicrosecond);

void convertPage(benchmark::State& state)
{
    const std::string& page = largePage();
    for (auto _ : state)
        benchmark::DoNotOptimize(corvelle::text::utf8ToGbk(page));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
    state.counters["page_bytes"] = static_cast<double>(page.size());
}
BENCHMARK(convertPage)->Unit(benchmark::kMicrosecond);

void cutAndParsePage(benchmark::State& state)
{
    const std::string gbk = corvelle::text::utf8ToGbk(largePage());
    for (auto _ : state)
        benchmark::DoNotOptimize(cutAndParse([&] { return gbk; }));
}
BENCHMARK(cutAndParsePage)->Unit(benchmark::kMicrosecond);

void convertCutAndParsePage(benchmark::State& state)
{
    const std::string& page = largePage();
    for (auto _ : state)
        benchmark::DoNotOptimize(cutAndParse([&] { return corvelle::text::utf8ToGbk(page); }));
}
BENCHMARK(convertCutAndParsePage)->Unit(benchmark::kMicrosecond);

void floorIconvDenseChinese(benchmark::State& state)
{
    const std::string& page = denseChinesePage();
    BareIconv iconv;
    for (auto _ : state)
        benchmark::DoNotOptimize(iconv.convert(page));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(floorIconvDenseChinese)->Unit(benchmark::kMicrosecond);

void convertDenseChinese(benchmark::State& state)
{
    const std::string& page = denseChinesePage();
    for (auto _ : state)
        benchmark::DoNotOptimize(corvelle::text::utf8ToGbk(page));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(convertDenseChinese)->Unit(benchmark::kMicrosecond);

void quoteRequests(benchmark::State& state)
{
    auto loaded = corvelle::samplesite::loadSiteData(corvelle::samplesite::sourceDataFolder());
    httplib::Server server;
    corvelle::samplesite::registerSampleSite(server,
                                             std::make_shared<corvelle::samplesite::SiteData>(*loaded.data));
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();
    const std::string url =
        "http://127.0.0.1:" + std::to_string(port) +
        "/api/qt/stock/get?ut=3e9b0c71d2a84f56b1e07c9d4a2f6e83&fltt=2&fields=f43,f57,f58,f127,f170"
        "&secid=1.600519";
    for (auto _ : state)
        benchmark::DoNotOptimize(corvelle::collect::fetchText(url));
    state.SetItemsProcessed(state.iterations());
    server.stop();
    thread.join();
}
BENCHMARK(quoteRequests)->Unit(benchmark::kMicrosecond)->UseRealTime();

// This thread's CPU time now, in microseconds: on a shared machine the wall clock also counts the time
// other processes held the core.
double threadMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// CPU microseconds per call of work, over a batch of calls.
double microsecondsPerCall(const std::function<void()>& work, int calls)
{
    const double start = threadMicroseconds();
    for (int i = 0; i < calls; ++i)
        work();
    return (threadMicroseconds() - start) / calls;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The floor and the pipeline's steps measured in turn within each round, so a busy moment of the shared
// machine hits all of them alike; the ratio is taken per round.
void printSideBySide()
{
    constexpr int kRounds = 21;
    constexpr int kCallsPerRound = 40;
    const std::string& page = largePage();
    const std::string gbk = corvelle::text::utf8ToGbk(page);
    BareIconv bare;
    std::size_t sink = 0;
    std::vector<double> floor, reference, convert, cut, all, ratio;
    for (int round = 0; round < kRounds; ++round) {
        floor.push_back(microsecondsPerCall([&] { sink += bare.convert(page); }, kCallsPerRound));
        reference.push_back(microsecondsPerCall(
            [&] { sink += corvelle::text::convertThroughSystem(page, "utf-8", "gbk").size(); },
            kCallsPerRound));
        convert.push_back(
            microsecondsPerCall([&] { sink += corvelle::text::utf8ToGbk(page).size(); }, kCallsPerRound));
        cut.push_back(microsecondsPerCall([&] { sink += cutAndParse([&] { return gbk; }); }, kCallsPerRound));
        all.push_back(microsecondsPerCall(
            [&] { sink += cutAndParse([&] { return corvelle::text::utf8ToGbk(page); }); }, kCallsPerRound));
        ratio.push_back(all.back() / floor.back());
    }
    std::printf(
        "\nside by side, %d rounds of %d calls, page %zu bytes, CPU time (median, min-max over rounds):\n",
        kRounds, kCallsPerRound, page.size());
    const auto line = [](const char* what, const std::vector<double>& values) {
        std::printf("  %-28s %8.1f us  (%.1f-%.1f)\n", what, median(values),
                    *std::min_element(values.begin(), values.end()),
                    *std::max_element(values.begin(), values.end()));
    };
    line("floor: bare iconv", floor);
    line("piecewise iconv (before)", reference);
    line("convert", convert);
    line("cut + parse", cut);
    line("convert + cut + parse", all);
    std::printf("  ratio (convert + cut + parse) / floor: %.3f  (%.3f-%.3f)%s\n", median(ratio),
                *std::min_element(ratio.begin(), ratio.end()), *std::max_element(ratio.begin(), ratio.end()),
                sink == 0 ? " (nothing converted?)" : "");
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSideBySide();
    return 0;
}
