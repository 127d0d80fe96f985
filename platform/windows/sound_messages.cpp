// Windows' sound drivers print nothing to a terminal: only FluidSynth's own log needs quieting, which the
// tune module does itself.
#include "platform/sound_messages.h"

namespace corvelle::platform {

void silenceSoundSystemMessages() {}

}  // namespace corvelle::platform
