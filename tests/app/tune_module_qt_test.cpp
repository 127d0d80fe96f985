// Where the tune module is loaded from: only by its absolute path in the program's module folder, never
// from the working folder, where a module under its name may have been planted (a real module built by the
// tests that tells when it runs); without the module the tune stays silent and the About window says so.
#include "app/tune_module.h"
#include "app/widgets/about_tune.h"
#include "app/widgets/about_window.h"
#include "app/widgets/tune_player.h"
#include "platform/directories.h"
#include "shell/widgets/windowing.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace corvelle::app {
namespace {

constexpr int kRate = 22050;

FluidSynthOptions silentOptions(const std::filesystem::path& module)
{
    FluidSynthOptions options;
    options.audioDrivers = {};  // no device: a real module would stay silent, the planted one still tells
    options.module = module;
    return options;
}

TEST(TuneModule, LiesInTheProgramsOwnFolderByAbsolutePath)
{
    const std::filesystem::path module = tuneModuleFile();
    EXPECT_TRUE(module.is_absolute()) << module;
    EXPECT_EQ(module.filename(), std::filesystem::path(kTuneModuleFile));
    EXPECT_EQ(module.parent_path(),
              platform::programFolders(platform::pathFromUtf8(platform::executableDirectory())).modules);
}

TEST(TuneModule, IsLoadedOnlyFromWhereTheProgramShipsIt)
{
    testing::TempDir shared;  // a working folder others can write to, holding a module under the tune's name
    testing::TempDir program;
    std::filesystem::copy_file(CORVELLE_PLANTED_TUNE_MODULE, shared.file(kTuneModuleFile));
    testing::WorkingDirectory inShared(shared.path());

    struct Case {
        const char* name;
        std::filesystem::path module;
        bool plantedRuns;
    };
    const Case cases[] = {
        // Where the program looks by default: its own folder, which holds the real module or (as the
        // Windows package) none; either way not the planted one that the system's loader would find in
        // the working folder by the bare name.
        {"the program's own", FluidSynthOptions{}.module, false},
        // The program's folder lacks the module: nothing is loaded.
        {"not shipped", program.file(kTuneModuleFile), false},
        {"the bare name", std::filesystem::path(kTuneModuleFile), false},
        {"a relative path", std::filesystem::path(".") / kTuneModuleFile, false},
        // By its absolute path the same file loads: what kept it out above was where it lay.
        {"by absolute path", shared.file(kTuneModuleFile), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(shared.file(CORVELLE_PLANTED_MARK));
        const RenderedTune rendered = renderTune(aboutTune(), "no-sound-font.sf2", kRate, 1.0, c.module);
        EXPECT_EQ(rendered.sampleRate == CORVELLE_PLANTED_RATE, c.plantedRuns);

        FluidSynthTunePlayer player(silentOptions(c.module));
        player.play(aboutTune());
        ASSERT_TRUE(player.waitUntilIdle(60000));
        EXPECT_EQ(std::filesystem::exists(shared.file(CORVELLE_PLANTED_MARK)), c.plantedRuns);
    }
    // Only a module that is there can play, and the About window says when none is.
    EXPECT_EQ(FluidSynthTunePlayer(silentOptions(tuneModuleFile())).canPlay(),
              CORVELLE_TUNE_MODULE_BUILT == 1);
    EXPECT_FALSE(FluidSynthTunePlayer(silentOptions(program.file(kTuneModuleFile))).canPlay());
    EXPECT_FALSE(FluidSynthTunePlayer(silentOptions(kTuneModuleFile)).canPlay());
    EXPECT_TRUE(FluidSynthTunePlayer(silentOptions(shared.file(kTuneModuleFile))).canPlay());
}

TEST(TuneModule, TheAboutWindowSaysWhenTheProgramHasNoTune)
{
    testing::TempDir folder;
    std::filesystem::copy_file(CORVELLE_PLANTED_TUNE_MODULE, folder.file(kTuneModuleFile));
    struct Case {
        const char* name;
        std::filesystem::path module;
        bool note;
    };
    const Case cases[] = {
        {"not shipped", folder.file("missing") / kTuneModuleFile, true},
        {"shipped", folder.file(kTuneModuleFile), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AboutTune tune(
            [module = c.module] { return std::make_unique<FluidSynthTunePlayer>(silentOptions(module)); });
        AboutWindow window({tune, {}});
        window.show();
        const auto* note = window.findChild<QLabel*>(QString::fromUtf8("标签_乐曲"));
        ASSERT_EQ(note != nullptr, c.note);
        if (note == nullptr)
            continue;
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), QString::fromUtf8("本版本不带乐曲播放模块，点击徽章不会播放乐曲"));
        EXPECT_EQ(shell::toGbk(note->text()), noTuneNote());
        // The note stands clear of the pictures and the links around it.
        for (const char* other : {"图片框1", "图片框2", "超级链接框4", "标签_2"})
            EXPECT_FALSE(
                note->geometry().intersects(window.findChild<QWidget*>(QString::fromUtf8(other))->geometry()))
                << other;
    }
}

}  // namespace
}  // namespace corvelle::app
