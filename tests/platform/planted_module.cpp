// A module as someone might plant it in a shared working folder; the library search test loads it by name.
#include "platform/module_export.h"

extern "C" CORVELLE_MODULE_EXPORT int corvelle_planted_module()
{
    return 1;
}
