// What the results list's context menu makes of one row: the funds holding its stock, whether the list
// still shows the record's own cells, and the row as copied. No toolkit here; the widgets only show them.
#pragma once

#include "collect/fund_scraper.h"
#include "collect/holding_record.h"
#include "results/ui_ports.h"

#include <string>
#include <vector>

namespace corvelle::windows {

// One fund holding a stock, as the 持有基金 dialog lists it.
struct FundHolder {
    std::string code;
    std::string name;      // empty when the fund's page had none
    std::string ratio;     // the fund's percentage of the stock as the list writes floats, with "%"
    std::string asOfDate;  // empty when the fund's page had none

    friend bool operator==(const FundHolder&, const FundHolder&) = default;
};

// The funds behind a record, one per source in analysis order (a fund that lists the stock in two rows
// appears twice), with name and as-of date from the run's facts of that fund when there are any.
[[nodiscard]] std::vector<FundHolder> fundHolders(const collect::HoldingRecord& record,
                                                  const std::vector<collect::FundInfo>& funds);

// The five cell texts joined with TAB, as the 复制 entry puts a row on the clipboard.
[[nodiscard]] std::string copyText(const results::CellRow& cells);

}  // namespace corvelle::windows
