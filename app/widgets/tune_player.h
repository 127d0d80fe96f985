// Playing the About window's tune: the player the window talks to, and the FluidSynth one, whose synthesiser
// lives in a module loaded at the first tune.
#pragma once

#include "platform/sound_devices.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace corvelle::app {

struct TuneSession;

// Plays a standard MIDI file in the background. Failing to play is silent: no error, no message.
class TunePlayer {
public:
    TunePlayer() = default;
    virtual ~TunePlayer() = default;
    TunePlayer(const TunePlayer&) = delete;
    TunePlayer& operator=(const TunePlayer&) = delete;

    // Starts playing the file once and returns at once; a tune still playing is stopped first.
    virtual void play(std::string midi) = 0;
    // Stops what is playing; nothing happens when nothing plays.
    virtual void stop() = 0;
    // Whether the player can sound at all; the About window says so when it cannot.
    [[nodiscard]] virtual bool canPlay() const { return true; }
    // Stops what is playing and waits at most timeoutMs for every piece of the player's background work to
    // end; false when some of it still runs (the process must then not unload what it runs in).
    virtual bool stopAndWait(int /*timeoutMs*/)
    {
        stop();
        return true;
    }
};

// The first General MIDI SoundFont of the system's that is there (platform/sound_devices.h); empty when
// none is.
[[nodiscard]] std::string findSoundFont();

// The tune module's absolute path: in the program's module folder (beside the executable in a build tree
// or an unzipped folder, lib/<triplet>/corvelle when installed). The module is loaded from there or not at
// all, never by its bare name: the system's loader would look in the working folder too (Windows does),
// where anyone who shares that folder could plant a module of that name. A package without the module
// (the Windows one) has no tune.
[[nodiscard]] std::filesystem::path tuneModuleFile();

struct FluidSynthOptions {
    std::string soundFont = findSoundFont();
    // FluidSynth audio drivers to try, in order; when none opens a device the tune stays silent.
    std::vector<std::string> audioDrivers = platform::audioDrivers();
    // Where the "file" driver writes its raw samples; unused by the other drivers.
    std::string outputFile;
    // The module to load, by absolute path; the tune stays silent when it is not there.
    std::filesystem::path module = tuneModuleFile();
};

// Plays through FluidSynth. Everything that can take time (loading the FluidSynth module at the first tune,
// loading the SoundFont, opening the sound device) happens on a worker thread, so neither play() nor stop()
// waits for it. Without the module the tune stays silent.
class FluidSynthTunePlayer : public TunePlayer {
public:
    explicit FluidSynthTunePlayer(FluidSynthOptions options = {});
    ~FluidSynthTunePlayer() override;

    void play(std::string midi) override;
    void stop() override;
    // True when the module is there to be loaded.
    [[nodiscard]] bool canPlay() const override;
    // Also waits for the workers of earlier tunes still closing their device.
    bool stopAndWait(int timeoutMs) override;

    // Waits until the current tune has ended or was stopped and its device is closed, at most
    // timeoutMs; true when nothing plays any more.
    bool waitUntilIdle(int timeoutMs);

private:
    // A tune's thread and the state it shares with the player.
    struct Worker {
        std::thread thread;
        std::shared_ptr<TuneSession> session;
    };

    // Stops every worker and joins those that end by the deadline; the others stay in m_workers.
    bool stopAndJoinUntil(std::chrono::steady_clock::time_point deadline);

    FluidSynthOptions m_options;
    // The current tune last; earlier ones may still be closing their device. None is ever left running
    // unknown to the player, so the program can tell at exit whether one still runs.
    std::vector<Worker> m_workers;
};

// A tune rendered without a sound device.
struct RenderedTune {
    std::vector<float> samples;  // interleaved stereo
    int sampleRate = 0;
    // Where the file's last event falls; the samples go on while the last notes ring out.
    std::size_t endOfFileFrame = 0;
};

// Renders the file through the same synthesiser set-up the player uses, as FluidSynth's player plays
// it: to the file's end and on through the ringing out of the last notes. No samples when the SoundFont
// or the MIDI data (or the FluidSynth module, loaded from module) cannot be loaded; stops after
// maxSeconds whatever the file says.
[[nodiscard]] RenderedTune renderTune(std::string_view midi, const std::string& soundFont, int sampleRate,
                                      double maxSeconds = 600.0,
                                      const std::filesystem::path& module = tuneModuleFile());

}  // namespace corvelle::app
