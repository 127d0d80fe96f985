// The About window's tune for the program's whole life: the player it goes to and the tune flag.
#pragma once

#include "app/widgets/tune_player.h"

#include <functional>
#include <memory>

namespace corvelle::app {

class AboutTune {
public:
    using PlayerFactory = std::function<std::unique_ptr<TunePlayer>()>;

    // The player is made by makePlayer when it is first needed, so a program that never plays the tune
    // never loads a synthesiser. By default: the FluidSynth player.
    explicit AboutTune(PlayerFactory makePlayer = defaultPlayer());
    AboutTune(const AboutTune&) = delete;
    AboutTune& operator=(const AboutTune&) = delete;

    // Handler of the left button going down on 图片框2: starts the tune once per opening of the window.
    void startTune();
    // Handler of a double-click on 标签_说明: stops the tune; the tune flag stays as it is.
    void stopTune();
    // Handler of the About window going away: stops the tune and clears the tune flag.
    void aboutClosing();

    // Whether the tune can sound at all (the program was shipped with what plays it).
    [[nodiscard]] bool canPlay() { return player().canPlay(); }

    // True from the moment the tune was started until the About window is destroyed.
    [[nodiscard]] bool tuneFlag() const { return m_flag; }

    // At program exit: stops the tune and waits at most timeoutMs for the player's background work (a
    // sound device may take its time to close). False when some of it still runs inside the
    // synthesiser: the process must then end without unloading anything under it. True when no tune was
    // ever played.
    [[nodiscard]] bool stopTuneBeforeExit(int timeoutMs);

    [[nodiscard]] static PlayerFactory defaultPlayer();

private:
    TunePlayer& player();

    PlayerFactory m_makePlayer;
    std::unique_ptr<TunePlayer> m_player;
    bool m_flag = false;
};

}  // namespace corvelle::app
