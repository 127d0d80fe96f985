// Where the system looks for the libraries the program loads once it runs.
#pragma once

namespace corvelle::platform {

// Limits the search for libraries loaded from now on to the system's own folder and the program's: never
// the working folder, where the program keeps 配置.ini and which users share, nor the folders of PATH. A
// library found there by its bare name would run with the user's rights. Called first thing at start.
// Linux's loader never looks in the working folder unless told to, so there it does nothing.
void restrictLibrarySearch();

}  // namespace corvelle::platform
