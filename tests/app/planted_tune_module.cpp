// A stand-in for the tune module, as someone might plant it in a shared folder under the module's name. It
// tells when it runs: its render reports a sample rate no synthesiser uses, its play leaves a file in the
// working folder.
#include "app/tune_module.h"
#include "platform/module_export.h"

#include <fstream>
#include <string>
#include <string_view>

extern "C" {

CORVELLE_MODULE_EXPORT void corvelle_tune_play(corvelle::app::TuneSession& /*session*/,
                                               const std::string& /*midi*/,
                                               const corvelle::app::FluidSynthOptions& /*options*/)
{
    std::ofstream(CORVELLE_PLANTED_MARK) << "ran\n";
}

CORVELLE_MODULE_EXPORT void corvelle_tune_render(std::string_view /*midi*/, const std::string& /*soundFont*/,
                                                 int /*sampleRate*/, double /*maxSeconds*/,
                                                 corvelle::app::RenderedTune& out)
{
    out.sampleRate = CORVELLE_PLANTED_RATE;
    out.samples = {0.5F, 0.5F};
}

}  // extern "C"
