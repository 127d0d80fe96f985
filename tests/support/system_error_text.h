// The system's own words for the failures the tests provoke, as the program's windows show them after
// the failed step's name (GBK): strerror on POSIX (the tests run in the C locale, so ASCII), the system's
// message table on Windows (in code page 936). Windows has one error for both a missing folder and a file
// standing where a folder should be; POSIX tells them apart.
#pragma once

#include <string>

namespace corvelle::testing {

std::string missingFolderText();  // a path through a folder that does not exist
std::string fileAsFolderText();   // a path through a plain file, as if it were a folder

}  // namespace corvelle::testing
