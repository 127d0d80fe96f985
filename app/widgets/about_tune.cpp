// The tune flag and the player the About window's tune goes to.
#include "app/widgets/about_tune.h"

#include "app/widgets/about_window.h"

#include <utility>

namespace corvelle::app {

AboutTune::AboutTune(PlayerFactory makePlayer) : m_makePlayer(std::move(makePlayer)) {}

AboutTune::PlayerFactory AboutTune::defaultPlayer()
{
    return [] { return std::make_unique<FluidSynthTunePlayer>(); };
}

TunePlayer& AboutTune::player()
{
    if (!m_player)
        m_player = m_makePlayer();
    return *m_player;
}

void AboutTune::startTune()
{
    if (m_flag)
        return;
    player().play(aboutTune());
    m_flag = true;
}

void AboutTune::stopTune()
{
    player().stop();
}

void AboutTune::aboutClosing()
{
    player().stop();
    m_flag = false;
}

bool AboutTune::stopTuneBeforeExit(int timeoutMs)
{
    // Never makes a player just to stop it: without a tune there is nothing to wait for.
    return !m_player || m_player->stopAndWait(timeoutMs);
}

}  // namespace corvelle::app
