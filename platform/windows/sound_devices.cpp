// Windows sound: WASAPI, then DirectSound for older systems. Windows installs no General MIDI SoundFont
// of its own, so there is none to look for.
#include "platform/sound_devices.h"

namespace corvelle::platform {

std::vector<std::string> audioDrivers()
{
    return {"wasapi", "dsound"};
}

std::vector<std::filesystem::path> soundFontCandidates()
{
    return {};
}

}  // namespace corvelle::platform
