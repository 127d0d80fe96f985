// The tune flag: one start per opening of the About window, driven by mouse events on the real window.
#include "app/widgets/about_window.h"
#include "app/widgets/tune_player.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace corvelle::app {
namespace {

// What the window asked of its player, in order.
struct PlayerLog {
    // Each count is incremented by the matching call on any player the tune created, so one log
    // covers all of them.
    int plays = 0;
    int stops = 0;
    std::string lastTune;
    std::string calls;  // "p" for play, "s" for stop
};

// A TunePlayer that plays nothing and writes each call into a log it shares with the fixture. The
// log therefore outlives every player that AboutTune creates and discards.
class RecordingPlayer : public TunePlayer {
public:
    explicit RecordingPlayer(std::shared_ptr<PlayerLog> log) : m_log(std::move(log)) {}

    // Keeps the bytes exactly as passed, so a test can compare them with the embedded tune.
    void play(std::string midi) override
    {
        ++m_log->plays;
        m_log->lastTune = std::move(midi);
        m_log->calls += 'p';
    }
    void stop() override
    {
        ++m_log->stops;
        m_log->calls += 's';
    }

private:
    std::shared_ptr<PlayerLog> m_log;
};

// Each test gets a fresh log. Its AboutTune makes RecordingPlayers that all write into that one
// log.
class TuneFlag : public ::testing::Test {
protected:
    std::shared_ptr<PlayerLog> m_log = std::make_shared<PlayerLog>();
    AboutTune m_tune{[log = m_log] { return std::make_unique<RecordingPlayer>(log); }};
    // The second member, the web address opener, is left empty; per the windowing header, an empty
    // opener opens nothing.
    AboutServices m_services{m_tune, {}};
};

// Finds a control by its object name, which is its layout name; gives null when no such label
// exists.
QLabel* control(QWidget& window, const char* layoutName)
{
    return window.findChild<QLabel*>(QString::fromUtf8(layoutName));
}

// A press followed by a release on the badge picture, the gesture that asks for the tune to start.
void pressBadge(QWidget& window)
{
    QTest::mousePress(control(window, "图片框2"), Qt::LeftButton);
    QTest::mouseRelease(control(window, "图片框2"), Qt::LeftButton);
}

TEST_F(TuneFlag, FirstPressStartsTheTuneOnceAndLaterPressesDoNothing)
{
    AboutWindow window(m_services);
    window.show();
    EXPECT_FALSE(m_tune.tuneFlag());
    pressBadge(window);
    EXPECT_TRUE(m_tune.tuneFlag());
    EXPECT_EQ(m_log->plays, 1);
    EXPECT_EQ(m_log->lastTune, aboutTune()) << "the embedded file goes to the player unchanged";
    // 3952 bytes is the committed tune's size, the same figure the tune file tests check.
    EXPECT_EQ(m_log->lastTune.size(), 3952U);

    pressBadge(window);  // while it plays
    EXPECT_EQ(m_log->plays, 1);

    // Only a double-click on the instructions label stops the tune; a single click there does
    // nothing.
    QTest::mouseDClick(control(window, "标签_说明"), Qt::LeftButton);
    EXPECT_EQ(m_log->stops, 1) << "a double-click on the instructions stops the tune";
    EXPECT_TRUE(m_tune.tuneFlag()) << "stopping leaves the flag set";

    pressBadge(window);  // after the stop
    EXPECT_EQ(m_log->plays, 1);
    EXPECT_EQ(m_log->calls, "ps");
}

TEST_F(TuneFlag, ClicksElsewhereNeitherStartNorStop)
{
    AboutWindow window(m_services);
    window.show();
    QTest::mouseClick(control(window, "标签_说明"), Qt::LeftButton);  // a single press on the instructions
    QTest::mouseClick(control(window, "图片框1"), Qt::LeftButton);
    QTest::mouseDClick(control(window, "标签_2"), Qt::LeftButton);
    // The right button on the badge must not start the tune either.
    QTest::mouseClick(control(window, "图片框2"), Qt::RightButton);
    EXPECT_EQ(m_log->calls, "");
    EXPECT_FALSE(m_tune.tuneFlag());
}

// The window is never shown, yet the direct mouse events still reach its handlers.
TEST_F(TuneFlag, StoppingWhenNothingPlaysIsHarmless)
{
    AboutWindow window(m_services);
    QTest::mouseDClick(control(window, "标签_说明"), Qt::LeftButton);
    EXPECT_EQ(m_log->calls, "s");
    EXPECT_FALSE(m_tune.tuneFlag()) << "a stop does not count as a start";
    pressBadge(window);
    EXPECT_EQ(m_log->calls, "sp");
}

TEST_F(TuneFlag, ClosingStopsAndTheNextOpeningMayStartOnceMore)
{
    // openAbout blocks in its modal loop. The presses therefore run from a zero-delay timer that
    // fires inside that loop, and close() ends the loop.
    auto openAndPress = [this](int presses) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            QWidget* about = QApplication::activeModalWidget();
            ASSERT_NE(about, nullptr);
            ran = true;
            for (int i = 0; i < presses; ++i)
                pressBadge(*about);
            about->close();
        });
        // Returns only after the timer's lambda has closed the window.
        openAbout(nullptr, m_services);
        EXPECT_TRUE(ran);
    };

    openAndPress(2);
    EXPECT_EQ(m_log->calls, "ps") << "one start, then the closing window stops it";
    EXPECT_FALSE(m_tune.tuneFlag()) << "closing clears the flag";

    openAndPress(1);
    EXPECT_EQ(m_log->calls, "psps") << "the next opening plays the tune again";

    openAndPress(0);
    EXPECT_EQ(m_log->calls, "pspss") << "closing stops even when nothing was started";
    EXPECT_FALSE(m_tune.tuneFlag());
}

// Drives AboutTune directly. A second start while the flag is set does nothing, and stopTune keeps
// the flag set. Only aboutClosing clears the flag, and it also calls stop, which gives "pss"
// before the next "p".
TEST_F(TuneFlag, HandlersFollowTheFlagWithoutAWindow)
{
    m_tune.startTune();
    m_tune.startTune();
    m_tune.stopTune();
    m_tune.startTune();
    EXPECT_EQ(m_log->calls, "ps");
    m_tune.aboutClosing();
    EXPECT_FALSE(m_tune.tuneFlag());
    m_tune.startTune();
    EXPECT_EQ(m_log->calls, "pssp");
    // Stops the started tune, so no player is left playing when the fixture goes.
    m_tune.aboutClosing();
}

}  // namespace
}  // namespace corvelle::app
