// The ResultTable with its one lock, the analysis runs and refills that work on it, and their threads.
#include "results/analysis_session.h"

#include "collect/analysis_run.h"
#include "collect/pushback_texts.h"
#include "collect/run_fetcher.h"
#include "results/cell_texts.h"
#include "results/column_sort.h"
#include "results/descending_order.h"

#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace corvelle::results {

AnalysisSession::AnalysisSession(UiDispatcher& dispatcher, ResultsDisplay& display,
                                 collect::ServiceAddresses addresses, collect::FetchLimits limits,
                                 unsigned int sortSeed)
    : m_dispatcher(dispatcher), m_channel(std::make_shared<DisplayChannel>(display)),
      m_addresses(std::move(addresses)), m_limits(std::move(limits)), m_sortRandom(sortSeed)
{
}

AnalysisSession::~AnalysisSession()
{
    shutdown();
}

bool AnalysisSession::startAnalysis(const std::string& codeBoxText)
{
    // All under the table lock, so that shutdown's pass through the lock finds a run either started
    // (and joins it) or refused, never half-way. Posting does not wait for the UI thread.
    const std::lock_guard lock(m_tableMutex);
    if (m_running.load() || m_abort.load())
        return false;
    // Supersedes every refill still queued, so the list stays empty until this run's own refill. The
    // list is emptied even if the worker cannot start: the run then just ends there.
    postSnapshot(nextGenerationLocked(), {});
    // The previous run's summary would describe codes that may no longer be in the box.
    postProgressToolTip({});
    if (!startWorker([this, codeBoxText] { runAnalysis(codeBoxText); }))
        return false;
    m_running.store(true);
    return true;
}

bool AnalysisSession::sortAndShow(results::SortColumn column)
{
    std::vector<double> keys;
    std::uint64_t request = 0;
    std::uint64_t version = 0;
    {
        const std::lock_guard lock(m_tableMutex);
        if (m_running.load() || m_abort.load())
            return false;
        if (m_table.size() <= kUiThreadSortLimit) {
            (void)results::sortWholeTable(m_table, column, m_sortRandom, nullptr);
            ++m_tableVersion;
        } else {
            // Only the keys are read here; the worker orders them without the lock, so neither this
            // thread nor a reader of the table waits for the sort.
            keys.reserve(m_table.size());
            for (const collect::HoldingRecord& record : m_table)
                keys.push_back(results::sortKeyOf(record, column));
            request = ++m_sortRequest;
            version = m_tableVersion;
        }
    }
    if (request == 0) {
        // A refill that cannot start leaves the list in the previous order, as a failed thread start
        // should.
        (void)startWorker([this] { refillResultsList(); });
        return true;
    }
    (void)startWorker(
        [this, keys = std::move(keys), request, version] { sortInBackground(keys, request, version); });
    return true;
}

void AnalysisSession::sortInBackground(const std::vector<double>& keys, std::uint64_t request,
                                       std::uint64_t version)
{
    const std::optional<std::vector<std::size_t>> order = results::descendingOrder(keys, &m_abort);
    if (!order)
        return;
    std::uint64_t generation = 0;
    ResultsSnapshot snapshot;
    {
        const std::lock_guard lock(m_tableMutex);
        // A later press supersedes this one; a run that started or replaced the table since makes the
        // order meaningless.
        if (request != m_sortRequest || version != m_tableVersion || m_running.load() || m_abort.load())
            return;
        results::applyOrder(m_table, 0, *order);
        ++m_tableVersion;
        generation = nextGenerationLocked();
        snapshot.tableVersion = m_tableVersion;
        if (!rowsOf(m_table, snapshot.rows, &m_abort))
            return;
    }
    postSnapshot(generation, std::move(snapshot));
}

void AnalysisSession::refillResultsList()
{
    std::uint64_t generation = 0;
    ResultsSnapshot snapshot;
    {
        const std::lock_guard lock(m_tableMutex);
        if (m_running.load() || m_abort.load())
            return;
        generation = nextGenerationLocked();
        snapshot.tableVersion = m_tableVersion;
        // A long table's texts take a while; closing the window does not wait for them.
        if (!rowsOf(m_table, snapshot.rows, &m_abort))
            return;
    }
    postSnapshot(generation, std::move(snapshot));
}

std::optional<AnalysisSession::RowDetails> AnalysisSession::detailsAtRow(int row) const
{
    const std::lock_guard lock(m_tableMutex);
    if (row < 0 || static_cast<std::size_t>(row) >= m_table.size())
        return std::nullopt;
    return RowDetails{m_table[static_cast<std::size_t>(row)], m_lastRunFunds};
}

std::optional<AnalysisSession::RowDetails> AnalysisSession::detailsAtRow(int row,
                                                                         std::uint64_t tableVersion) const
{
    const std::lock_guard lock(m_tableMutex);
    if (tableVersion != m_tableVersion || row < 0 || static_cast<std::size_t>(row) >= m_table.size())
        return std::nullopt;
    return RowDetails{m_table[static_cast<std::size_t>(row)], m_lastRunFunds};
}

std::vector<collect::FundInfo> AnalysisSession::lastRunFunds() const
{
    const std::lock_guard lock(m_tableMutex);
    return m_lastRunFunds;
}

AnalysisSession::RunResult AnalysisSession::lastRunResult() const
{
    const std::lock_guard lock(m_tableMutex);
    return {m_table, m_lastRunFunds, m_runNumber, m_quotesTaken};
}

bool AnalysisSession::applyQuotes(std::uint64_t run, const collect::RefreshedQuotes& quotes,
                                  std::chrono::system_clock::time_point taken)
{
    {
        const std::lock_guard lock(m_tableMutex);
        if (m_running.load() || m_abort.load() || run != m_runNumber)
            return false;
        (void)collect::applyQuotes(m_table, quotes);
        m_quotesTaken = taken;
    }
    // The rows keep their places: only prices changed, so a row still shows the record it showed.
    (void)startWorker([this] { refillResultsList(); });
    return true;
}

std::size_t AnalysisSession::tableSize() const
{
    const std::lock_guard lock(m_tableMutex);
    return m_table.size();
}

collect::RecordList AnalysisSession::tableSnapshot() const
{
    const std::lock_guard lock(m_tableMutex);
    return m_table;
}

void AnalysisSession::shutdown()
{
    std::list<Worker> workers;
    {
        const std::lock_guard lock(m_workersMutex);
        m_abort.store(true);
        m_workersClosed = true;
        workers.swap(m_workers);
    }
    {
        // A start that read the abort flag before it was set has finished or been refused once the
        // lock is free again.
        const std::lock_guard lock(m_tableMutex);
    }
    m_channel->closed.store(true);
    for (Worker& worker : workers)
        worker.thread.join();
}

void AnalysisSession::waitForWorkers()
{
    for (;;) {
        std::list<Worker> workers;
        {
            const std::lock_guard lock(m_workersMutex);
            if (m_workers.empty())
                return;
            workers.swap(m_workers);
        }
        for (Worker& worker : workers)
            worker.thread.join();
    }
}

void AnalysisSession::runAnalysis(const std::string& codeBoxText)
{
    // While the run waits for a service that refused, the progress label says so; then the fund's caption
    // comes back.
    std::string caption;
    collect::PacingEvents events;
    events.waitStarts = [this](collect::Service service, std::chrono::seconds wait) {
        postProgress(collect::serviceWaitText(service, wait));
    };
    events.waitEnds = [this, &caption](collect::Service) { postProgress(caption); };
    // Every request of the run shares the names already looked up and the TLS sessions already made, and
    // the pacing of its service.
    collect::RunFetcher fetcher(m_addresses, m_limits, m_abort, std::move(events));
    collect::FundScraper scraper(
        m_addresses,
        [&fetcher](collect::Service service, collect::ExpectedReply expected, const std::string& url) {
            return fetcher.fetchFrom(service, expected, url);
        });
    const bool complete = collect::collectHoldings(
        codeBoxText, scraper,
        [this, &caption](const std::string& text) {
            caption = text;
            postProgress(caption);
        },
        m_abort);
    const auto quotesTaken = std::chrono::system_clock::now();
    if (!complete) {
        // Stopped by shutdown: the window is going away, so the table is left as it was.
        const std::lock_guard lock(m_tableMutex);
        m_running.store(false);
        return;
    }
    // The merge, the sort and the cell texts are made on this run's own copy, without the lock: readers of
    // the table and closing the window never wait for them, and each of them gives up when the window
    // closes. The scraper goes with this function, so what it learnt of each fund is kept now.
    collect::RecordList table;
    std::vector<collect::FundInfo> funds = scraper.funds();
    ResultsSnapshot snapshot;
    const bool done =
        scraper.mergeInto(table, &m_abort) &&
        results::sortWholeTable(table, results::SortColumn::RepeatCount, m_sortRandom, &m_abort) &&
        rowsOf(table, snapshot.rows, &m_abort);
    if (!done) {
        const std::lock_guard lock(m_tableMutex);
        m_running.store(false);
        return;
    }
    // A service that refused is named, with what that did to the figures; otherwise the label empties.
    std::vector<std::string> pushback = collect::pushbackLines(
        collect::Service::FundSite, fetcher.tally(collect::Service::FundSite), fetcher.serviceBudget());
    for (std::string& line : pushbackLines(collect::Service::Quotes, fetcher.tally(collect::Service::Quotes),
                                           fetcher.serviceBudget()))
        pushback.push_back(std::move(line));
    postProgress(collect::pushbackStatusLine(pushback));
    postProgressToolTip(collect::runSummary(funds, pushback));
    std::uint64_t generation = 0;
    {
        const std::lock_guard lock(m_tableMutex);
        m_table.swap(table);
        m_lastRunFunds.swap(funds);
        ++m_runNumber;
        m_quotesTaken = quotesTaken;
        ++m_tableVersion;
        snapshot.tableVersion = m_tableVersion;
        generation = nextGenerationLocked();
        // From here on sorts and refills are taken again; any of them supersedes this refill.
        m_running.store(false);
    }
    // The previous table is freed here, after the lock.
    table.clear();
    postSnapshot(generation, std::move(snapshot));
}

std::uint64_t AnalysisSession::nextGenerationLocked()
{
    const std::uint64_t generation = ++m_refillGeneration;
    m_channel->shownGeneration.store(generation);
    return generation;
}

bool AnalysisSession::rowsOf(const collect::RecordList& table, std::vector<ShownRow>& rows,
                             const std::atomic<bool>* stop)
{
    rows.clear();
    rows.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (stop != nullptr && (i % kStopCheckInterval) == 0 && stop->load())
            return false;
        rows.push_back({results::cellTexts(table[i]), results::rowToolTipText(table[i]), table[i].link});
    }
    return true;
}

void AnalysisSession::postSnapshot(std::uint64_t generation, ResultsSnapshot snapshot)
{
    // The whole list in one task: the UI thread swaps it in at once, and a task of a superseded refill
    // finds a newer generation and does nothing.
    m_dispatcher.post([channel = m_channel, generation,
                       shown = std::make_shared<const ResultsSnapshot>(std::move(snapshot))]() mutable {
        if (!channel->closed.load() && channel->shownGeneration.load() == generation)
            channel->display.showRows(std::move(shown));
    });
}

void AnalysisSession::postProgress(std::string text)
{
    m_dispatcher.post([channel = m_channel, caption = std::move(text)] {
        if (!channel->closed.load())
            channel->display.setProgressText(caption);
    });
}

void AnalysisSession::postProgressToolTip(std::string text)
{
    m_dispatcher.post([channel = m_channel, summary = std::move(text)] {
        if (!channel->closed.load())
            channel->display.setProgressToolTip(summary);
    });
}

bool AnalysisSession::startWorker(std::function<void()> work)
{
    const std::lock_guard lock(m_workersMutex);
    if (m_workersClosed)
        return false;
    joinFinishedWorkersLocked();
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        std::thread thread([work = std::move(work), done] {
            work();
            done->store(true);
        });
        m_workers.push_back(Worker{std::move(thread), std::move(done)});
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void AnalysisSession::joinFinishedWorkersLocked()
{
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace corvelle::results
