// corvelle-service-addresses: prints the fund site's, the quote service's and the archive service's
// addresses, one a line, as the program reads them from 配置.ini in the current working directory (its
// defaults where nothing is given; an empty line for a default that only stands in beside given values,
// which the program never reaches). run.sh asks it, so the script
// never reads the file by rules of its own.
#include "shell/settings_file.h"

#include <cstdio>
#include <string>

int main()
{
    const corvelle::collect::ServiceAddresses addresses =
        corvelle::shell::readServiceAddresses(corvelle::shell::settingsFilePath());
    // A default that only stands in beside given values is never reached: an empty line says so.
    const auto chosen = [](const std::string& address, bool isChosen) {
        return isChosen ? address : std::string();
    };
    std::printf("%s\n%s\n%s\n", chosen(addresses.fundSiteBase, addresses.fundSiteChosen).c_str(),
                chosen(addresses.quoteService, addresses.quoteServiceChosen).c_str(),
                chosen(addresses.archiveService, addresses.archiveServiceChosen).c_str());
    return 0;
}
