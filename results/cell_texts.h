// The texts the results list shows for a record (both exports write these same texts), and its row's
// tooltip: the stock's industry and the funds behind it.
#pragma once

#include "collect/holding_record.h"
#include "results/ui_ports.h"

#include <string>

namespace corvelle::results {

// A single-precision value as the list shows it: the magnitude rounded to six significant digits,
// halves away from zero, with the value's sign, then written as printf's "%.6g" in the C locale. A
// float's representation error never shows (10.39f gives "10.39"). Zero of either sign gives "0".
[[nodiscard]] std::string floatToText(float value);

// Code, name, price, ratio and repeat count ("%d") of one record, in column order.
[[nodiscard]] results::CellRow cellTexts(const collect::HoldingRecord& record);

// The record's contributing funds, one line per source ("481010 9.87%", the ratio as the list writes
// floats), joined with "\n"; empty when the record has no sources.
[[nodiscard]] std::string contributingFundsText(const collect::HoldingRecord& record);

// The "行业：" line that names a record's industry, GBK; empty when it has none.
[[nodiscard]] std::string industryLine(const collect::HoldingRecord& record);

// The line that says a record's price is 0 because the quote service refused ("价格：行情服务拒绝了请求，
// 记为 0") or was no longer asked ("价格：本次已不再向行情服务请求，记为 0"), GBK; empty for a price that
// came.
[[nodiscard]] std::string priceNoteLine(const collect::HoldingRecord& record);

// The tooltip of a record's row in the list: its price note, its industry line and its contributing
// funds, each when it has one, in that order; empty when it has none.
[[nodiscard]] std::string rowToolTipText(const collect::HoldingRecord& record);

}  // namespace corvelle::results
