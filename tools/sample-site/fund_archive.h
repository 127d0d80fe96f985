// A fund's holdings archive on the sample site: the script reply of the archive service, with every
// quarter's top holdings of the fund, newest first, shaped like the public service's.
#pragma once

#include "tools/sample-site/site_data.h"

#include <string>
#include <string_view>

namespace corvelle::samplesite {

// The fund that has published a single quarter so far, the fund whose latest quarter looks like a
// feeder fund's that moved its money into its exchange-traded fund (top-ten weights a tenth of before),
// and the fund whose latest quarter is the first of its year, so that its newest year's reply holds that
// quarter alone and the one before it is the earlier year's.
inline constexpr std::string_view kSingleQuarterFund = "002264";
inline constexpr std::string_view kFeederLikeFund = "050025";
inline constexpr std::string_view kYearsFirstQuarterFund = "163402";

// The UTF-8 archive reply for fund, written from its holdings: of its 2 to 4 quarters by the fund's place
// in the data set (one for kSingleQuarterFund), those of one year, the newest year's when year is 0 (with
// `arryear` listing every year it has quarters of and `curyear` the year shown). The newest quarter has
// nine columns and links of the unify form, older ones seven columns and page links. Each older quarter
// lacks one stock the next quarter holds and holds one stock the fund no longer does, with weights moved
// a little.
[[nodiscard]] std::string renderArchiveReply(const Fund& fund, const SiteData& data, std::string_view host,
                                             int year = 0);

// The reply when there is nothing to say: an unknown fund, or a request without the fund's holdings page
// as its Referer or without "X-Requested-With: XMLHttpRequest".
[[nodiscard]] std::string emptyArchiveReply();

}  // namespace corvelle::samplesite
