// AnalysisSession owns the ResultTable, its one lock and every worker thread: analysis runs, header
// sorts and list refills. The one rule that keeps it free of deadlocks: nobody holds the table lock
// while waiting for the UI thread; workers only post to it.
#pragma once

#include "collect/fund_scraper.h"
#include "collect/holding_record.h"
#include "collect/http_client.h"
#include "collect/quote_refresh.h"
#include "results/column_sort.h"
#include "results/random_source.h"
#include "results/results_snapshot.h"
#include "results/ui_ports.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace corvelle::results {

class AnalysisSession {
public:
    // limits.reachableServices unset: each run finds them from the addresses (see endpointsOfServices).
    // sortSeed starts the generator the sorts draw their pivots from; records with equal keys end in
    // an order that follows from it.
    AnalysisSession(UiDispatcher& dispatcher, ResultsDisplay& display, collect::ServiceAddresses addresses,
                    collect::FetchLimits limits = {}, unsigned int sortSeed = std::mt19937::default_seed);
    // Stops a run in progress (the transfer under way is aborted) and joins every worker.
    ~AnalysisSession();
    AnalysisSession(const AnalysisSession&) = delete;
    AnalysisSession& operator=(const AnalysisSession&) = delete;

    // UI thread, on the release over the Analyse label. Empties the list and starts a run on a worker
    // over the code box's text (read by the caller, CR LF between lines). Refused (false, nothing
    // happens) while a run is active and after shutdown.
    bool startAnalysis(const std::string& codeBoxText);

    // UI thread, on a press of a sort label: sorts the table descending by column and starts a refill on a
    // worker. Refused (false) while a run is active: the list stays empty until the run's own refill.
    // A table of more than kUiThreadSortLimit records is sorted on the worker too, and only the latest
    // press is applied and shown; one that finds a run started or the table replaced when done is dropped.
    bool sortAndShow(results::SortColumn column);

    static constexpr std::size_t kUiThreadSortLimit = 2000;

    // Any thread: snapshots the table's rows under the lock and posts them to the display in one task.
    // A newer refill supersedes an older one not yet shown. Does nothing while a run is active, which
    // ends with a refill of its own.
    void refillResultsList();

    // The record at a 0-based table row, its contributing funds (sources) included, together with the
    // facts of the funds of the run that made the table: read under one lock, so both always come from
    // the same run. Nothing when the row has no record.
    struct RowDetails {
        collect::HoldingRecord record;
        std::vector<collect::FundInfo> funds;
    };
    [[nodiscard]] std::optional<RowDetails> detailsAtRow(int row) const;
    // The same for a row of a snapshot the list shows: nothing when the table has been replaced or
    // reordered since the snapshot was made at tableVersion, so a row always gives the record it shows.
    [[nodiscard]] std::optional<RowDetails> detailsAtRow(int row, std::uint64_t tableVersion) const;

    // What the last completed run learnt of each fund it analysed, in analysis order: code, name, as-of
    // date, outcome and the fund's own rows. Empty before the first run; replaced as a whole by each run
    // that completes (a run stopped by shutdown leaves it, like the table, as it was).
    [[nodiscard]] std::vector<collect::FundInfo> lastRunFunds() const;

    // The table together with the facts of the funds of the run that made it, read under one lock so a
    // run that completes meanwhile cannot pair one run's table with another's funds.
    struct RunResult {
        collect::RecordList table;
        std::vector<collect::FundInfo> funds;
        // Counts the completed runs (0 before the first), so that what was learnt of one run's table is
        // never written into another's.
        std::uint64_t run = 0;
        // When the table's prices and changes were taken: the end of the run's requests.
        std::chrono::system_clock::time_point quotesTaken{};
    };
    [[nodiscard]] RunResult lastRunResult() const;

    // UI thread, when quotes were asked again for the table of run (RunResult::run): writes them into the
    // table's records as collect::applyQuotes does, notes when they were taken and refills the list on a
    // worker. Refused (false, nothing changes) while a run is active, when a later run has replaced that
    // table, and after shutdown.
    bool applyQuotes(std::uint64_t run, const collect::RefreshedQuotes& quotes,
                     std::chrono::system_clock::time_point taken);

    [[nodiscard]] std::size_t tableSize() const;
    [[nodiscard]] collect::RecordList tableSnapshot() const;
    [[nodiscard]] bool isRunning() const { return m_running.load(); }
    [[nodiscard]] const collect::ServiceAddresses& addresses() const { return m_addresses; }
    // The limits every run's requests start from, as made.
    [[nodiscard]] const collect::FetchLimits& limits() const { return m_limits; }

    // Tells a run to stop and joins all workers. Safe to call more than once. Tasks already posted to
    // the display are dropped; nothing starts afterwards.
    void shutdown();
    // Joins every worker started so far (tests and benchmarks).
    void waitForWorkers();

private:
    // What posted tasks reach. Shared with them, so a task that runs after the session is gone finds
    // the channel closed instead of a dangling session.
    struct DisplayChannel {
        explicit DisplayChannel(ResultsDisplay& target) : display(target) {}
        ResultsDisplay& display;
        std::atomic<std::uint64_t> shownGeneration{0};  // the newest refill; older ones are dropped
        std::atomic<bool> closed{false};
    };

    void runAnalysis(const std::string& codeBoxText);
    // Takes the next refill generation and makes it the one the display shows, so rows of every older
    // refill are dropped from now on; the caller holds m_tableMutex.
    [[nodiscard]] std::uint64_t nextGenerationLocked();
    // The rows of table (the caller holds m_tableMutex when it is m_table); false when stop was found true
    // on the way.
    static bool rowsOf(const collect::RecordList& table, std::vector<ShownRow>& rows,
                       const std::atomic<bool>* stop);
    // A press's sort of a long table: orders keys (read from the table at version) without the lock,
    // then applies the order and refills, unless a newer press or a change of the table came between.
    void sortInBackground(const std::vector<double>& keys, std::uint64_t request, std::uint64_t version);
    // How many rows a snapshot makes between two looks at the stop flag.
    static constexpr std::size_t kStopCheckInterval = 4096;
    // One task that hands the display the whole snapshot, unless a newer refill was taken meanwhile.
    void postSnapshot(std::uint64_t generation, ResultsSnapshot snapshot);
    void postProgress(std::string text);
    void postProgressToolTip(std::string text);
    // Starts work on an owned thread; false when refused (after shutdown) or the thread cannot start.
    bool startWorker(std::function<void()> work);
    void joinFinishedWorkersLocked();

    UiDispatcher& m_dispatcher;
    std::shared_ptr<DisplayChannel> m_channel;
    collect::ServiceAddresses m_addresses;
    collect::FetchLimits m_limits;

    mutable std::mutex m_tableMutex;
    collect::RecordList m_table;                    // guarded by m_tableMutex
    std::vector<collect::FundInfo> m_lastRunFunds;  // guarded by m_tableMutex; the run that made m_table
    std::uint64_t m_runNumber = 0;                  // guarded by m_tableMutex; completed runs
    std::chrono::system_clock::time_point m_quotesTaken{};  // guarded by m_tableMutex
    std::uint64_t m_refillGeneration = 0;  // guarded by m_tableMutex; taken with each snapshot
    std::uint64_t m_tableVersion = 0;      // guarded by m_tableMutex; counts replacements and reorders
    std::uint64_t m_sortRequest = 0;       // guarded by m_tableMutex; the latest press sorted on a worker
    std::atomic<bool> m_running{false};    // changed only under m_tableMutex
    RandomSource m_sortRandom;             // drawn from by the sorts, which run under m_tableMutex

    // Lock order: m_tableMutex, then m_workersMutex; never the other way.

    std::atomic<bool> m_abort{false};  // set once, by shutdown; also stops the transfer under way

    std::mutex m_workersMutex;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::list<Worker> m_workers;   // guarded by m_workersMutex
    bool m_workersClosed = false;  // guarded by m_workersMutex
};

}  // namespace corvelle::results
