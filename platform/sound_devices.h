// What the tune player needs to know of the system's sound: the FluidSynth audio drivers that reach its
// sound device, and where the system keeps General MIDI SoundFonts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvelle::platform {

// FluidSynth audio drivers to try, in order, for the system's sound device.
[[nodiscard]] std::vector<std::string> audioDrivers();

// The General MIDI SoundFonts the system's packages install, the preferred one first; they need not
// exist.
[[nodiscard]] std::vector<std::filesystem::path> soundFontCandidates();

}  // namespace corvelle::platform
