// ALSA writes its complaints (no sound server, no sound card) straight to the terminal; a missing sound
// device is a normal condition here, so its error handler is replaced by one that ignores everything.
#include "platform/sound_messages.h"

#include <dlfcn.h>

namespace corvelle::platform {

namespace {

// ALSA's error handler type (alsa/error.h); the handler below ignores everything it is given.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA comes in with FluidSynth, local to the tune module, so it is not in the global scope: ask for the
// copy already loaded (never load one just for this).
void* findAlsaErrorHook()
{
    if (void* symbol = dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler"))
        return symbol;
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa)
        return nullptr;
    void* symbol = dlsym(alsa, "snd_lib_error_set_handler");
    dlclose(alsa);  // only drops the reference taken above: FluidSynth keeps ALSA loaded
    return symbol;
}

}  // namespace

void silenceSoundSystemMessages()
{
    if (void* symbol = findAlsaErrorHook()) {
        auto setHandler = reinterpret_cast<int (*)(AlsaErrorHandler)>(symbol);
        setHandler(&ignoreAlsaError);
    }
}

}  // namespace corvelle::platform
