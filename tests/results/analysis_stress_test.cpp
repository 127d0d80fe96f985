// Runs, sorts, refills and table reads fired at random from several threads against a slow server:
// the list must always end showing the final table once, in order, and nothing may race or deadlock.
#include "results/analysis_session.h"

#include "results/cell_texts.h"
#include "tests/results/analysis_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace corvelle::results {
namespace {

using namespace std::chrono_literals;

constexpr int kThreads = 4;
constexpr int kOperationsPerThread = 40;
// Every this many operations the storm threads meet and the storm stands still for the export check.
constexpr int kOperationsBetweenQuietPoints = 10;

const std::vector<std::string> kBoxes{
    "481010\r\n002264",           "abcdef\r\n110011", "002264", "481010\r\n002264\r\nabcdef\r\n110011", "",
    "000404\r\n481010\r\n481010", "110011\r\n002264"};
// The most rows any of these boxes gives: five shared stocks and 110011's ten.
constexpr std::size_t kLargestTable = 15;

collect::FetchLimits stressLimits()
{
    collect::FetchLimits limits;
    limits.connectTimeout = 2s;
    limits.totalTimeout = 10s;
    return limits;
}

// What the storm did, so a test can tell that runs and sorts really collided and that the export was
// really checked against a filled table.
struct StormCounts {
    std::atomic<int> runsStarted{0};
    std::atomic<int> refusedDuringRun{0};
    std::atomic<int> operationsDone{0};
    std::atomic<int> threadsFinished{0};
    int exportChecks = 0;          // quiet points with a non-empty table; written on the UI thread
    std::string firstExportFault;  // written on the UI thread
    int rowsFound = 0;             // shown rows whose record was found; written on the UI thread
    std::string firstRowFault;     // written on the UI thread
};

// A quiet point: the storm threads wait, every worker has ended and every posted task has run. The
// export runs on the UI thread and goes on when the list holds at least as many rows as the table, so
// a list that long must then be the table, row for row, or the file would hold something else.
void checkExportAtQuietPoint(AnalysisSession& session, testing::PlainThreadDispatcher& ui,
                             const testing::RecordingDisplay& display, StormCounts& counts)
{
    session.waitForWorkers();
    ui.runOnUi([&] {
        const std::vector<CellRow> table = testing::tableRows(session);
        if (!table.empty())
            ++counts.exportChecks;
        if (!counts.firstExportFault.empty())
            return;
        if (display.rows.size() < table.size()) {
            counts.firstExportFault = "a quiet list of " + std::to_string(display.rows.size()) +
                                      " rows is shorter than the table of " + std::to_string(table.size()) +
                                      ": the export would wait for ever";
        } else if (display.rows != table) {
            counts.firstExportFault = "the export would write " + std::to_string(display.rows.size()) +
                                      " rows that are not the table's " + std::to_string(table.size());
        }
    });
}

// One thread's share of the storm. Case 5 reads what the export's guard reads, where the export runs, on
// the UI thread, while the storm goes on, so the thread sanitizer sees those reads race with everything
// else; what an export would write is checked at the quiet points, where it is defined.
void fireOperations(AnalysisSession& session, testing::PlainThreadDispatcher& ui,
                    testing::RecordingDisplay& display, unsigned seed, StormCounts& counts,
                    const std::function<void()>& quietPoint)
{
    std::mt19937 random(seed);
    const auto pick = [&random](int count) {
        return std::uniform_int_distribution<int>(0, count - 1)(random);
    };
    for (int i = 0; i < kOperationsPerThread; ++i) {
        switch (pick(7)) {
        case 0:
            if (session.startAnalysis(
                    kBoxes[static_cast<std::size_t>(pick(static_cast<int>(kBoxes.size())))]))
                counts.runsStarted.fetch_add(1);
            else
                counts.refusedDuringRun.fetch_add(1);
            break;
        case 1:
            if (!session.sortAndShow(static_cast<results::SortColumn>(pick(3))))
                counts.refusedDuringRun.fetch_add(1);
            break;
        case 2:
        case 3:
            session.refillResultsList();
            break;
        case 4:
            // What the context menu does on the UI thread: the record behind a shown row, asked for by
            // the table version of the rows shown. When one comes back, it is the record the row shows.
            ui.post([&session, &display, &counts, row = pick(8) - 1] {
                if (!display.shown)
                    return;
                const auto details = session.detailsAtRow(row, display.shown->tableVersion);
                if (details && counts.firstRowFault.empty() &&
                    results::cellTexts(details->record) != display.rows[static_cast<std::size_t>(row)])
                    counts.firstRowFault = "row " + std::to_string(row) + " found another record";
                if (details)
                    ++counts.rowsFound;
            });
            break;
        case 5:
            ui.post([&session, &display] {
                (void)(static_cast<std::size_t>(display.rowCount()) >= session.tableSize());
            });
            break;
        default:
            (void)session.tableSnapshot();
            break;
        }
        counts.operationsDone.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds(pick(1500)));
        if (quietPoint && (i + 1) % kOperationsBetweenQuietPoints == 0)
            quietPoint();
    }
    counts.threadsFinished.fetch_add(1);
}

TEST(AnalysisSessionStress, RandomOperationsEndWithTheFinalTableShownOnceInOrder)
{
    testing::FixtureFundSite site(2ms);
    testing::PlainThreadDispatcher ui(true);
    testing::RecordingDisplay display(ui);
    StormCounts counts;
    for (unsigned round = 0; round < 8; ++round) {
        AnalysisSession session(ui, display, site.addresses(), stressLimits());
        session.refillResultsList();
        // The last thread to arrive runs the check while the others wait.
        const auto check = [&]() noexcept { checkExportAtQuietPoint(session, ui, display, counts); };
        std::barrier quietPoints(kThreads, check);
        const std::function<void()> meet = [&quietPoints] { quietPoints.arrive_and_wait(); };
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < kThreads; ++t) {
            threads.emplace_back(fireOperations, std::ref(session), std::ref(ui), std::ref(display),
                                 round * 100 + t, std::ref(counts), std::cref(meet));
        }
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_EQ(counts.firstExportFault, "") << "round " << round;
        session.waitForWorkers();
        ui.drain();
        ASSERT_EQ(counts.firstRowFault, "") << "round " << round;
        ASSERT_FALSE(session.isRunning());
        ui.drain();

        ASSERT_EQ(display.rows, testing::tableRows(session)) << "round " << round;
        ASSERT_FALSE(display.duplicateRowSeen) << "two refills were mixed in round " << round;
        ASSERT_LE(display.maxRowCount, kLargestTable) << "more rows than any table held, round " << round;
        ASSERT_FALSE(display.calledOffUiThread);
    }
    // The storm must really have collided: runs started, and starts and sorts came during runs.
    EXPECT_GT(counts.runsStarted.load(), 8);
    EXPECT_GT(counts.refusedDuringRun.load(), 0);
    // And the export was checked against filled tables, not only against empty ones, and shown rows
    // found their records.
    EXPECT_GT(counts.exportChecks, 16);
    EXPECT_GT(counts.rowsFound, 0);
}

TEST(AnalysisSessionStress, ShutdownInTheMiddleOfTheStormStopsEverything)
{
    testing::FixtureFundSite site(2ms);
    testing::PlainThreadDispatcher ui(true);
    testing::RecordingDisplay display(ui);
    StormCounts counts;
    int stoppedDuringARun = 0;
    for (unsigned round = 0; round < 6; ++round) {
        AnalysisSession session(ui, display, site.addresses(), stressLimits());
        counts.operationsDone = 0;
        counts.threadsFinished = 0;
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < kThreads; ++t) {
            threads.emplace_back(fireOperations, std::ref(session), std::ref(ui), std::ref(display),
                                 round * 100 + t + 7, std::ref(counts), std::function<void()>());
        }
        // Shut down at a later point of the storm each round, during a run where one comes.
        const int shutdownAfter = 8 + 24 * static_cast<int>(round);
        while (counts.threadsFinished.load() < kThreads &&
               (counts.operationsDone.load() < shutdownAfter || !session.isRunning()))
            std::this_thread::sleep_for(100us);
        if (session.isRunning())
            ++stoppedDuringARun;
        session.shutdown();
        EXPECT_FALSE(session.isRunning()) << "round " << round;
        EXPECT_FALSE(session.startAnalysis(kBoxes[0]));
        for (std::thread& thread : threads)
            thread.join();
        session.waitForWorkers();
        ui.drain();
        ASSERT_FALSE(display.duplicateRowSeen) << "round " << round;
        ASSERT_FALSE(display.calledOffUiThread);
        ASSERT_EQ(counts.firstRowFault, "") << "round " << round;
    }
    EXPECT_GT(stoppedDuringARun, 0) << "no shutdown met a run under way";
}

}  // namespace
}  // namespace corvelle::results
