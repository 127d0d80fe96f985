// The source tree's data folder, known to the tests and benchmarks only.
#include "tools/sample-site/site_data.h"

namespace corvelle::samplesite {

std::filesystem::path sourceDataFolder()
{
    return CORVELLE_SAMPLE_SITE_SOURCE_DATA;
}

}  // namespace corvelle::samplesite
