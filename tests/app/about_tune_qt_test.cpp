// The embedded tune: its MIDI structure, FluidSynth rendering it without a sound device, and the live
// player's start and stop.
#include "app/widgets/about_window.h"
#include "app/widgets/tune_player.h"
#include "tests/support/open_files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace corvelle::app {
namespace {

// A standard MIDI file read strictly: every chunk and every event must be well formed.
struct MidiTrack {
    // The chunk's data length as its header states it.
    std::uint32_t length = 0;
    std::uint32_t endTick = 0;  // tick of the end-of-track event
    bool endsWithEndOfTrack = false;
    // Counts note-on events with a non-zero velocity. A note-on with velocity 0 acts as a
    // note-off, so it is not counted.
    int noteOns = 0;
};

struct MidiFile {
    // Left at -1 when the header is refused, so a failed read never looks like format 0 or zero
    // tracks.
    int format = -1;
    int trackCount = -1;
    int division = -1;
    std::vector<MidiTrack> tracks;
    // A later tempo event at the same tick, even from another track, overwrites the earlier one.
    std::map<std::uint32_t, std::uint32_t> tempos;  // tick -> microseconds per quarter note
    std::string error;                              // empty when the file read cleanly
};

// Reads `width` bytes from `at`, most significant first. The caller checks the bounds first.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at, int width)
{
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Reads one track's events from [at, end); returns an error text or "".
std::string readTrackEvents(const std::string& bytes, std::size_t at, std::size_t end, MidiTrack& track,
                            std::map<std::uint32_t, std::uint32_t>& tempos)
{
    // tick is the running sum of delta times. running holds the running-status byte, or -1 while
    // none is in force.
    std::uint32_t tick = 0;
    int running = -1;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Reads a MIDI variable-length number: up to four bytes of seven bits each, with the high bit
    // set on every byte but the last. For example, 81 00 gives 128. Fails if the chunk ends first
    // or if a fourth byte still has its high bit set.
    auto varlen = [&](std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            if (at >= end)
                return false;
            unsigned char b = byte(at++);
            value = value << 7 | (b & 0x7FU);
            if (!(b & 0x80U))
                return true;
        }
        return false;
    };
    while (at < end) {
        // The end-of-track event must be the chunk's last event, so any bytes after it make the
        // track an error.
        if (track.endsWithEndOfTrack)
            return "events after end of track";
        std::uint32_t delta = 0;
        if (!varlen(delta))
            return "bad delta time";
        tick += delta;
        if (at >= end)
            return "event cut off";
        unsigned char status = byte(at);
        if (status == 0xFF) {
            // The FF byte and the type byte must both fit before the length is read.
            if (at + 2 > end)
                return "meta event cut off";
            unsigned char type = byte(at + 1);
            at += 2;
            std::uint32_t length = 0;
            if (!varlen(length) || at + length > end)
                return "meta event length runs past the chunk";
            if (type == 0x2F) {
                if (length != 0)
                    return "end of track with data";
                track.endsWithEndOfTrack = true;
                track.endTick = tick;
            }
            if (type == 0x51) {
                if (length != 3)
                    return "tempo event of wrong length";
                tempos[tick] = bigEndian(bytes, at, 3);
            }
            at += length;
            // Meta and sysex events cancel running status, so a data byte right after one has no
            // status to reuse.
            running = -1;
            continue;
        }
        // Sysex events, F0 or F7, followed by a variable-length size and that many bytes, which
        // are skipped.
        if (status == 0xF0 || status == 0xF7) {
            ++at;
            std::uint32_t length = 0;
            if (!varlen(length) || at + length > end)
                return "sysex runs past the chunk";
            at += length;
            running = -1;
            continue;
        }
        // A status byte sets a new running status. A byte below 0x80 reuses the previous status
        // and is taken as that event's first data byte.
        if (status & 0x80U) {
            running = status;
            ++at;
        } else if (running < 0) {
            return "data byte without running status";
        }
        int kind = running & 0xF0;
        // Program change (C0) and channel pressure (D0) carry one data byte; every other channel
        // message carries two.
        std::size_t dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (at + dataBytes > end)
            return "channel event cut off";
        for (std::size_t i = 0; i < dataBytes; ++i)
            if (byte(at + i) & 0x80U)
                return "data byte with the high bit set";
        // For a note-on, the second data byte is the velocity.
        if (kind == 0x90 && byte(at + 1) != 0)
            ++track.noteOns;
        at += dataBytes;
    }
    // A track whose events are all well formed is still an error if it does not close with FF 2F
    // 00.
    return track.endsWithEndOfTrack ? "" : "track does not end with FF 2F 00";
}

MidiFile readMidi(const std::string& bytes)
{
    MidiFile midi;
    // The header must be "MThd" with length 6. Format, track count and division follow as 16-bit
    // numbers at offsets 8, 10 and 12, and the first chunk starts at 14.
    if (bytes.size() < 14 || bytes.compare(0, 4, "MThd") != 0 || bigEndian(bytes, 4, 4) != 6) {
        midi.error = "no MThd header of length 6";
        return midi;
    }
    midi.format = static_cast<int>(bigEndian(bytes, 8, 2));
    midi.trackCount = static_cast<int>(bigEndian(bytes, 10, 2));
    midi.division = static_cast<int>(bigEndian(bytes, 12, 2));
    std::size_t at = 14;
    while (at < bytes.size()) {
        // Every chunk after the header must be MTrk; a chunk of any other type is refused, not
        // skipped.
        if (at + 8 > bytes.size() || bytes.compare(at, 4, "MTrk") != 0) {
            midi.error = "chunk " + std::to_string(midi.tracks.size() + 1) + " is not MTrk";
            return midi;
        }
        MidiTrack track;
        track.length = bigEndian(bytes, at + 4, 4);
        std::size_t end = at + 8 + track.length;
        if (end > bytes.size()) {
            midi.error = "track length runs past the file";
            return midi;
        }
        // All tracks write into one tempo map, so a tempo event in any track counts.
        std::string error = readTrackEvents(bytes, at + 8, end, track, midi.tempos);
        if (!error.empty()) {
            midi.error = "track " + std::to_string(midi.tracks.size() + 1) + ": " + error;
            return midi;
        }
        midi.tracks.push_back(track);
        at = end;
    }
    return midi;
}

// The playing time from the first tick to the last end of track, through the tempo map.
double durationSeconds(const MidiFile& midi)
{
    // The tune ends at the latest end-of-track tick over all tracks.
    std::uint32_t endTick = 0;
    for (const MidiTrack& track : midi.tracks)
        endTick = std::max(endTick, track.endTick);
    double seconds = 0.0;
    std::uint32_t tick = 0;
    std::uint32_t tempo = 500000;  // 120 beats per minute until the file says otherwise
    // Walks the tempo changes in tick order. Each stretch lasts ticks × microseconds per quarter /
    // 1e6 / ticks per quarter. With division 120 and tempo 500000, 240 ticks give 240 × 500000 /
    // 1e6 / 120 = 1 second.
    for (auto [changeTick, newTempo] : midi.tempos) {
        // Changes at or after the end tick cannot lengthen the tune.
        if (changeTick >= endTick)
            break;
        seconds += (changeTick - tick) * tempo / 1e6 / midi.division;
        tick = changeTick;
        tempo = newTempo;
    }
    return seconds + (endTick - tick) * tempo / 1e6 / midi.division;
}

struct Loudness {
    float peak = 0.0F;
    double rms = 0.0;
};

// Peak absolute value and RMS over samples [from, to), with `to` clamped to the vector's size. An
// empty range leaves both at zero.
Loudness loudness(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    Loudness result;
    double sum = 0.0;
    to = std::min(to, samples.size());
    for (std::size_t i = from; i < to; ++i) {
        result.peak = std::max(result.peak, std::abs(samples[i]));
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    if (to > from)
        result.rms = std::sqrt(sum / static_cast<double>(to - from));
    return result;
}

std::filesystem::path sourceTune()
{
    return std::filesystem::path(CORVELLE_TEST_SOURCE_DIR) / "resources" / "tune.mid";
}

TEST(AboutTuneFile, IsTheCommittedFileByteForByte)
{
    // An assertion, so that the byte comparison never runs against a missing tune.
    ASSERT_EQ(aboutTune().size(), 3952U) << "the tune is missing from the resources or has the wrong size";
    EXPECT_EQ(aboutTune(), testing::readFileBytes(sourceTune()));
}

TEST(AboutTuneFile, IsAWellFormedFormatOneFileOfSeventeenTracks)
{
    MidiFile midi = readMidi(aboutTune());
    ASSERT_EQ(midi.error, "");
    EXPECT_EQ(midi.format, 1);
    EXPECT_EQ(midi.trackCount, 17);
    // The header's track count and the number of MTrk chunks actually read are checked separately.
    EXPECT_EQ(midi.tracks.size(), 17U) << "the header's track count must match the chunks that follow";
    // 120 ticks per quarter note.
    EXPECT_EQ(midi.division, 120);
    EXPECT_FALSE(midi.tempos.empty());
    int tracksWithNotes = 0;
    for (const MidiTrack& track : midi.tracks)
        tracksWithNotes += track.noteOns > 0 ? 1 : 0;
    EXPECT_GE(tracksWithNotes, 3) << "a tune, not a single line";
    double seconds = durationSeconds(midi);
    EXPECT_GT(seconds, 5.0);
    EXPECT_LT(seconds, 90.0) << "a short tune";
}

TEST(AboutTuneFile, ReaderRejectsBrokenFiles)
{
    // The reader above decides the tune is well formed, so it must see these faults.
    const std::string& tune = aboutTune();
    ASSERT_FALSE(tune.empty());
    // Dropping the last byte makes the final chunk's declared length run one byte past the file.
    std::string truncated = tune.substr(0, tune.size() - 1);
    EXPECT_NE(readMidi(truncated).error, "");
    std::string noEnd = tune;
    noEnd[noEnd.size() - 2] = 0x01;  // FF 2F 00 becomes FF 01 00, a text event
    EXPECT_NE(readMidi(noEnd).error, "");
    std::string badChunk = tune;
    // Byte 14 is the first byte of the first chunk's MTrk tag, so that chunk is no longer a track.
    badChunk[14] = 'X';
    EXPECT_NE(readMidi(badChunk).error, "");
}

// Where the tune module is not built, nothing plays: the tests of what it plays have nothing to hear.
constexpr const char* kNoTuneModule = "the tune module is not built here (FluidSynth is optional on Windows)";

TEST(AboutTuneRendering, SoundsForAsLongAsTheFileSays)
{
    // A build-time flag. Without the module there is no renderer, so the test is skipped.
    if (!CORVELLE_TUNE_MODULE_BUILT)
        GTEST_SKIP() << kNoTuneModule;
    std::string soundFont = findSoundFont();
    ASSERT_FALSE(soundFont.empty()) << "the General MIDI SoundFont (timgm6mb-soundfont) is not installed";
    constexpr int kRate = 22050;
    RenderedTune tune = renderTune(aboutTune(), soundFont, kRate);
    ASSERT_FALSE(tune.samples.empty());
    EXPECT_EQ(tune.sampleRate, kRate);
    // The samples are stereo and interleaved, two per frame.
    const std::size_t frames = tune.samples.size() / 2;
    ASSERT_LE(tune.endOfFileFrame, frames);
    // FluidSynth's own clock through the tempo changes against ours; it counts in blocks of 512 frames.
    double fileSeconds = static_cast<double>(tune.endOfFileFrame) / kRate;
    // The tolerance is 0.05 s. One 512-frame block at 22050 Hz is about 23 ms, so the two clocks
    // may differ by a block or two.
    EXPECT_NEAR(fileSeconds, durationSeconds(readMidi(aboutTune())), 0.05);

    // The sample index of the file's end: twice the frame, since each frame holds two samples.
    const std::size_t fileEnd = 2 * tune.endOfFileFrame;
    Loudness whole = loudness(tune.samples, 0, fileEnd);
    EXPECT_GT(whole.peak, 0.05F);
    EXPECT_GT(whole.rms, 0.005);
    EXPECT_LE(whole.peak, 1.0F) << "clipping";
    // Sound throughout: every fifth of the tune is audible, not just a burst at the start.
    for (std::size_t part = 0; part < 5; ++part) {
        // Splits [0, fileEnd) into fifths. Part 3, for example, runs from fileEnd × 2 / 5 to
        // fileEnd × 3 / 5.
        EXPECT_GT(loudness(tune.samples, fileEnd * part / 5, fileEnd * (part + 1) / 5).rms, 0.002)
            << "part " << part + 1 << " of 5 is silent";
    }
    // The last chord rings out after the file's end and then fades.
    if (frames > tune.endOfFileFrame + kRate) {
        // Only when more than a second was rendered past the file's end. The last kRate / 5 = 4410
        // samples, that is 2205 frames or a tenth of a second, must be quieter than the tune's
        // average.
        EXPECT_LT(loudness(tune.samples, tune.samples.size() - kRate / 5, tune.samples.size()).rms,
                  whole.rms);
    }
}

TEST(AboutTuneRendering, GivesNothingWithoutASoundFontOrMidiData)
{
    // Each faulty input gives no samples at all: a missing SoundFont, an empty path, bytes that
    // are not MIDI, and a sample rate of zero.
    EXPECT_TRUE(renderTune(aboutTune(), "/nonexistent/none.sf2", 22050).samples.empty());
    EXPECT_TRUE(renderTune(aboutTune(), "", 22050).samples.empty());
    EXPECT_TRUE(renderTune("not a midi file at all", findSoundFont(), 22050).samples.empty());
    EXPECT_TRUE(renderTune(aboutTune(), findSoundFont(), 0).samples.empty());
}

// Waits until pred holds, at most timeout; the tests' own guard against a hang, not a speed check.
template <typename Pred>
bool eventually(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    // steady_clock is used so that changes to the system clock cannot stretch or cut the wait.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Polls every 20 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Reads the raw file as little-endian signed 16-bit samples and reports sound at the first one
// whose magnitude exceeds 200. For example, bytes 10 01 give 0x0110, which is 272.
bool hasSound(const std::filesystem::path& rawFile)
{
    std::string bytes = testing::readFileBytes(rawFile);
    // A trailing odd byte is skipped, since the file may still be partly written.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (std::abs(sample) > 200)
            return true;
    }
    return false;
}

TEST(FluidSynthTunePlayer, PlaysInTheBackgroundAndStopsOnRequest)
{
    if (!CORVELLE_TUNE_MODULE_BUILT)
        GTEST_SKIP() << kNoTuneModule;
    // FluidSynth's "file" driver stands in for a sound card: it pulls samples like a device does.
    testing::TempDir dir;
    std::filesystem::path output = dir.file("tune.raw");
    FluidSynthTunePlayer player(
        {.soundFont = findSoundFont(), .audioDrivers = {"file"}, .outputFile = output.string()});
    player.play(aboutTune());
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(output) && hasSound(output); }))
        << "the player produced no sound";
    EXPECT_FALSE(player.waitUntilIdle(0)) << "a 37-second tune is still playing";
    // openInThisProcess gives no value where the system cannot tell. Comparing against false
    // therefore accepts both "open" and "unknown".
    const std::optional<bool> openWhilePlaying = testing::openInThisProcess(output);
    EXPECT_NE(openWhilePlaying, std::optional<bool>(false)) << "the driver writes through no open file";
    player.stop();
    // Waits at most 10000 ms for the player to go idle.
    ASSERT_TRUE(player.waitUntilIdle(10000)) << "stop did not end the tune";
    // Idle means the device is closed: the driver has let go of its file, so nothing more can be written.
    const std::optional<bool> open = testing::openInThisProcess(output);
    if (!open.has_value())
        GTEST_SKIP() << "this system does not list a process's open files";
    EXPECT_FALSE(*open) << "the driver still holds its output file after stop";
}

TEST(FluidSynthTunePlayer, StaysSilentWithoutDeviceOrSoundFont)
{
    struct Case {
        const char* name;
        FluidSynthOptions options;
        std::string midi;
    };
    const Case cases[] = {
        {"no usable driver",
         {.soundFont = findSoundFont(), .audioDrivers = {"no-such-driver"}, .outputFile = {}},
         aboutTune()},
        {"no driver at all",
         {.soundFont = findSoundFont(), .audioDrivers = {}, .outputFile = {}},
         aboutTune()},
        {"no SoundFont",
         {.soundFont = "/nonexistent/none.sf2", .audioDrivers = {"file"}, .outputFile = "/dev/null"},
         aboutTune()},
        {"not a MIDI file",
         {.soundFont = findSoundFont(), .audioDrivers = {"file"}, .outputFile = "/dev/null"},
         "garbage"},
    };
    for (const Case& c : cases) {
        FluidSynthTunePlayer player(c.options);
        // Per the case names, a driver that cannot be opened, no driver at all, a missing
        // SoundFont and bytes that are not MIDI. In each one, play must end by itself.
        player.stop();  // nothing plays yet: nothing happens
        player.play(c.midi);
        // No stop is requested before this wait, so each failure must end the player's work on its
        // own, within 20 seconds.
        EXPECT_TRUE(player.waitUntilIdle(20000)) << c.name << ": the player did not give up";
        player.stop();
        player.play(c.midi);  // a second start after a failed one is just as quiet
    }
}

}  // namespace
}  // namespace corvelle::app
