// The 持有基金 dialog: for one stock of the results list, each fund of the last run holding it.
#pragma once

#include "results/ui_ports.h"
#include "windows/menu_rows.h"

#include <QDialog>

#include <string>
#include <vector>

namespace corvelle::windows {

// A small modal dialog titled "持有基金": the stock's code and name, and its industry line when the quote
// named one, above a table of its funds (code, name, ratio, as-of date) in analysis order, and a close
// button. objectNames: the dialog "对话框_持有基金", its caption "标签_持有基金_股票", the industry line
// "标签_持有基金_行业" (absent without an industry), its table "表格_持有基金".
class FundHoldersDialog final : public QDialog {
    Q_OBJECT

public:
    // gbkIndustryLine: the stock's industry line (results::industryLine), empty when it has none.
    FundHoldersDialog(const results::CellRow& stockCells, const std::string& gbkIndustryLine,
                      const std::vector<FundHolder>& holders, QWidget* parent = nullptr);
};

}  // namespace corvelle::windows
