// The results list and the progress label of the main window as the core's ResultsDisplay.
#pragma once

#include "results/ui_ports.h"

#include <QPointer>

#include <memory>

#include <string>

class QLabel;
class QTreeView;

namespace corvelle::results {

class ResultsListModel;

// Shows the session's snapshots in the report list, through a ResultsListModel it attaches to the list,
// and captions in the progress label, with their tooltips. UI thread only; a widget that has gone away is
// no longer written to.
class QtResultsDisplay final : public results::ResultsDisplay {
public:
    QtResultsDisplay(QTreeView* list, QLabel* progressLabel);

    void showRows(std::shared_ptr<const results::ResultsSnapshot> snapshot) override;
    [[nodiscard]] int rowCount() const override;
    void setProgressText(const std::string& gbkText) override;
    void setProgressToolTip(const std::string& gbkText) override;

private:
    QPointer<ResultsListModel> m_model;
    QPointer<QLabel> m_progressLabel;
};

}  // namespace corvelle::results
