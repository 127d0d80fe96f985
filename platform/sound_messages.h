// Quieting what the sound system below FluidSynth prints on its own (ALSA's complaints on Linux).
#pragma once

namespace corvelle::platform {

// Stops the sound system's own messages to the terminal, where it has any; asks only for libraries
// already loaded and never loads one. Call it once FluidSynth has been loaded.
void silenceSoundSystemMessages();

}  // namespace corvelle::platform
