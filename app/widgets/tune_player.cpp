// The FluidSynth tune player: a worker thread per tune that loads the FluidSynth module at the first tune
// and lets it drive the synthesiser and the sound device.
#include "app/widgets/tune_player.h"

#include "app/tune_module.h"
#include "platform/directories.h"
#include "platform/paths.h"

#include <QLibrary>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

namespace corvelle::app {

namespace {

// How long the destructor gives the workers to close their device before leaving them to finish alone.
constexpr int kShutdownGraceMs = 2000;

// The module's entry points; null when it or FluidSynth below it could not be loaded.
struct TuneModule {
    PlayTuneFunction play = nullptr;
    RenderTuneFunction render = nullptr;
};

TuneModule loadTuneModule(const std::filesystem::path& file)
{
    // Only by its absolute path: QLibrary, like the system's loader, searches elsewhere for a bare name.
    std::error_code error;
    if (!file.is_absolute() || !std::filesystem::is_regular_file(file, error))
        return {};
    // Never unloaded (no unload() call, and QLibrary's destructor keeps it): a worker left to finish alone
    // may still be inside it when everything else has gone.
    QLibrary library(QString::fromStdString(platform::utf8FromPath(file)));
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load())
        return {};
    TuneModule module;
    module.play = reinterpret_cast<PlayTuneFunction>(library.resolve(kPlayTuneSymbol));
    module.render = reinterpret_cast<RenderTuneFunction>(library.resolve(kRenderTuneSymbol));
    return module;
}

// Loads a module at the first call for its path, from whichever thread makes it; FluidSynth and the ~50
// libraries it pulls in are only needed once a tune is played, so the program starts without them.
TuneModule tuneModule(const std::filesystem::path& file)
{
    static std::mutex mutex;
    static std::map<std::filesystem::path, TuneModule> loaded;
    std::lock_guard lock(mutex);
    auto found = loaded.find(file);
    if (found == loaded.end())
        found = loaded.emplace(file, loadTuneModule(file)).first;
    return found->second;
}

}  // namespace

std::filesystem::path tuneModuleFile()
{
    const std::string folder = platform::executableDirectory();
    if (folder.empty())
        return {};
    return platform::programFolders(platform::pathFromUtf8(folder)).modules / kTuneModuleFile;
}

std::string findSoundFont()
{
    for (const std::filesystem::path& candidate : platform::soundFontCandidates()) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return platform::utf8FromPath(candidate);
    }
    return {};
}

FluidSynthTunePlayer::FluidSynthTunePlayer(FluidSynthOptions options) : m_options(std::move(options)) {}

FluidSynthTunePlayer::~FluidSynthTunePlayer()
{
    // A worker that has not ended by then is left to finish alone (it holds its own session); the
    // program's exit checks stopAndWait first, so this only happens to a player destroyed before exit.
    if (!stopAndJoinUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(kShutdownGraceMs))) {
        for (Worker& worker : m_workers)
            worker.thread.detach();
    }
}

void FluidSynthTunePlayer::play(std::string midi)
{
    // Earlier tunes stop; those that have already ended are joined, the others are kept until they do.
    (void)stopAndJoinUntil(std::chrono::steady_clock::now());
    auto session = std::make_shared<TuneSession>();
    try {
        std::thread thread([session, midi = std::move(midi), options = m_options] {
            // Loading the module can take a while the first time: it happens here, never on the caller's
            // thread. Without it the tune stays silent.
            if (PlayTuneFunction playTune = tuneModule(options.module).play)
                playTune(*session, midi, options);
            std::lock_guard lock(session->mutex);
            session->finished = true;
            session->changed.notify_all();
        });
        m_workers.push_back(Worker{std::move(thread), std::move(session)});
    } catch (const std::system_error&) {
        // No thread, no tune: failing to play stays silent.
    }
}

bool FluidSynthTunePlayer::canPlay() const
{
    std::error_code error;
    return m_options.module.is_absolute() && std::filesystem::is_regular_file(m_options.module, error);
}

void FluidSynthTunePlayer::stop()
{
    for (const Worker& worker : m_workers) {
        std::lock_guard lock(worker.session->mutex);
        worker.session->stopRequested = true;
        worker.session->changed.notify_all();
    }
}

bool FluidSynthTunePlayer::stopAndWait(int timeoutMs)
{
    return stopAndJoinUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs));
}

bool FluidSynthTunePlayer::waitUntilIdle(int timeoutMs)
{
    if (m_workers.empty())
        return true;
    const std::shared_ptr<TuneSession>& session = m_workers.back().session;
    std::unique_lock lock(session->mutex);
    return session->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [&session] { return session->finished; });
}

bool FluidSynthTunePlayer::stopAndJoinUntil(std::chrono::steady_clock::time_point deadline)
{
    stop();
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        bool finished = false;
        {
            std::unique_lock lock(it->session->mutex);
            finished =
                it->session->changed.wait_until(lock, deadline, [&it] { return it->session->finished; });
        }
        if (finished) {
            it->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
    return m_workers.empty();
}

RenderedTune renderTune(std::string_view midi, const std::string& soundFont, int sampleRate,
                        double maxSeconds, const std::filesystem::path& module)
{
    RenderedTune tune;
    if (RenderTuneFunction render = tuneModule(module).render)
        render(midi, soundFont, sampleRate, maxSeconds, tune);
    return tune;
}

}  // namespace corvelle::app
