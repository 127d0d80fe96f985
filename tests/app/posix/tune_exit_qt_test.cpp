// Exit while the tune's sound device takes its time: the player knows every worker it started, and the
// program learns within the grace period whether one still runs inside FluidSynth. A FIFO without a
// reader stands in for a device that does not open: FluidSynth's "file" driver blocks opening it.
#include "app/widgets/about_window.h"
#include "app/widgets/tune_player.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvelle::app {
namespace {

// How many threads of this process wait in the kernel for the other end of a FIFO.
int threadsWaitingForAFifoPartner()
{
    int waiting = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream file(task.path() / "wchan");
        std::string where;
        std::getline(file, where);
        waiting += where == "wait_for_partner" ? 1 : 0;
    }
    return waiting;
}

// Whether this system says where a thread waits: a helper thread blocked on a FIFO must show up.
bool kernelShowsWaitingThreads(const std::filesystem::path& probe)
{
    if (::mkfifo(probe.c_str(), 0600) != 0)
        return false;
    std::thread blocked([&probe] {
        const int fd = ::open(probe.c_str(), O_RDONLY | O_CLOEXEC);  // waits for a writer
        if (fd >= 0)
            ::close(fd);
    });
    bool seen = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!seen && std::chrono::steady_clock::now() < deadline) {
        seen = threadsWaitingForAFifoPartner() > 0;
        std::this_thread::yield();
    }
    // Release the helper whatever was seen: a writer that does not wait frees it.
    const int writer = ::open(probe.c_str(), O_WRONLY | O_CLOEXEC);
    if (writer >= 0)
        ::close(writer);
    blocked.join();
    return seen;
}

// Waits for the condition itself, not for a time: true once count threads are blocked opening the FIFO.
bool waitUntilBlockedOnFifo(int count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (threadsWaitingForAFifoPartner() >= count)
            return true;
        std::this_thread::yield();
    }
    return false;
}

// Reads the FIFO to its end on a thread of its own, so the stuck driver can open, play and close.
class FifoDrain {
public:
    explicit FifoDrain(const std::filesystem::path& fifo)
        : m_thread([path = fifo.string()] {
              const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
              if (fd < 0)
                  return;
              char buffer[65536];
              while (::read(fd, buffer, sizeof buffer) > 0) {
              }
              ::close(fd);
          })
    {
    }
    ~FifoDrain() { m_thread.join(); }
    FifoDrain(const FifoDrain&) = delete;
    FifoDrain& operator=(const FifoDrain&) = delete;

private:
    std::thread m_thread;
};

class TuneExitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (findSoundFont().empty())
            GTEST_SKIP() << "no General MIDI SoundFont installed";
        if (!kernelShowsWaitingThreads(dir.file("probe")))
            GTEST_SKIP() << "this system does not tell where threads wait";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    }
    void TearDown() override { tune.aboutClosing(); }

    testing::TempDir dir;
    std::filesystem::path fifo = dir.file("device.raw");
    // The tune as the program holds it, playing into fifo through FluidSynth's "file" driver.
    AboutTune tune{[this] {
        return std::make_unique<FluidSynthTunePlayer>(FluidSynthOptions{
            .soundFont = findSoundFont(), .audioDrivers = {"file"}, .outputFile = fifo.string()});
    }};
};

TEST_F(TuneExitTest, ExitLearnsInTimeThatTheTuneStillRunsAndLaterThatItEnded)
{
    tune.startTune();
    ASSERT_TRUE(waitUntilBlockedOnFifo(1)) << "the player never reached its device";

    // The device does not open: exit must hear so within its grace period, not wait for it.
    EXPECT_FALSE(tune.stopTuneBeforeExit(200));

    // Once the device opens, the stopped tune ends and its worker is joined.
    const FifoDrain drain(fifo);
    EXPECT_TRUE(tune.stopTuneBeforeExit(30000));
}

TEST_F(TuneExitTest, AnEarlierTuneStillOpeningItsDeviceIsWaitedFor)
{
    FluidSynthTunePlayer player(
        {.soundFont = findSoundFont(), .audioDrivers = {"file"}, .outputFile = fifo.string()});
    player.play(aboutTune());
    ASSERT_TRUE(waitUntilBlockedOnFifo(1));
    // A second tune starts while the first still waits for its device: the first is not forgotten.
    player.play(aboutTune());
    ASSERT_TRUE(waitUntilBlockedOnFifo(2));
    EXPECT_FALSE(player.stopAndWait(200)) << "both workers still wait for the device";
    const FifoDrain drain(fifo);
    EXPECT_TRUE(player.stopAndWait(30000));
}

TEST(StopTuneBeforeExit, WithoutATuneThereIsNothingToWaitFor)
{
    bool playerMade = false;
    AboutTune tune([&playerMade] {
        playerMade = true;
        return std::make_unique<FluidSynthTunePlayer>();
    });
    EXPECT_TRUE(tune.stopTuneBeforeExit(0));
    EXPECT_FALSE(playerMade) << "no player is made just to be stopped";
}

}  // namespace
}  // namespace corvelle::app
