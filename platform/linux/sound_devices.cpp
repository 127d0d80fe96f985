// Linux sound: PulseAudio (or PipeWire's PulseAudio server) first, then ALSA straight to the card; the
// SoundFonts of Debian's fluid-soundfont-gm and timgm6mb-soundfont packages.
#include "platform/sound_devices.h"

namespace corvelle::platform {

std::vector<std::string> audioDrivers()
{
    return {"pulseaudio", "alsa"};
}

std::vector<std::filesystem::path> soundFontCandidates()
{
    return {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"};
}

}  // namespace corvelle::platform
