// Windows has no per-process file-size limit: the limit is never active.
#include "tests/support/file_size_limit.h"

namespace corvelle::testing {

const bool FileSizeLimit::kSupported = false;

FileSizeLimit::FileSizeLimit(unsigned long long /*bytes*/) {}

FileSizeLimit::~FileSizeLimit() = default;

}  // namespace corvelle::testing
