// corvelle-service-addresses: prints the fund site's, the quote service's and the archive service's
// addresses, one a line, as the program reads them from 配置.ini in the current working directory (its
// defaults where a value is missing or not an address it may fetch from). run.sh asks it, so the script
// never reads the file by rules of its own.
#include "shell/settings_file.h"

#include <cstdio>

int main()
{
    const corvelle::collect::ServiceAddresses addresses =
        corvelle::app::readServiceAddresses(corvelle::app::settingsFilePath());
    std::printf("%s\n%s\n%s\n", addresses.fundSiteBase.c_str(), addresses.quoteService.c_str(),
                addresses.archiveService.c_str());
    return 0;
}
