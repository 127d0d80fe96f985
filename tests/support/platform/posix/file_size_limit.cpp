// The file-size limit through setrlimit(RLIMIT_FSIZE).
#include "tests/support/file_size_limit.h"

#include <sys/resource.h>

namespace corvelle::testing {

const bool FileSizeLimit::kSupported = true;

FileSizeLimit::FileSizeLimit(unsigned long long bytes)
{
    rlimit previous{};
    if (::getrlimit(RLIMIT_FSIZE, &previous) != 0)
        return;
    m_previousSoft = previous.rlim_cur;
    m_previousHard = previous.rlim_max;
    // Only the soft limit is lowered and the hard limit is kept, so the destructor can raise the
    // soft limit back to its saved value.
    rlimit lowered = previous;
    lowered.rlim_cur = bytes;
    m_active = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    // Restores the saved soft and hard limits only when this object's own lowering succeeded.
    if (!m_active)
        return;
    rlimit previous{};
    previous.rlim_cur = m_previousSoft;
    previous.rlim_max = m_previousHard;
    ::setrlimit(RLIMIT_FSIZE, &previous);
}

}  // namespace corvelle::testing
