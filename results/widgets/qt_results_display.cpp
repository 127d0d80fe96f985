// The report list's model and the progress label written through the windowing helpers.
#include "results/widgets/qt_results_display.h"

#include "results/results_snapshot.h"
#include "results/widgets/results_list_model.h"
#include "shell/widgets/windowing.h"

#include <QLabel>
#include <QTreeView>

#include <utility>

namespace corvelle::results {

// With a null list no model is attached, so showRows drops every snapshot and rowCount reports 0,
// while the progress label can still be written.
QtResultsDisplay::QtResultsDisplay(QTreeView* list, QLabel* progressLabel)
    : m_model(list ? ResultsListModel::attachTo(list) : nullptr), m_progressLabel(progressLabel)
{
}

void QtResultsDisplay::showRows(std::shared_ptr<const results::ResultsSnapshot> snapshot)
{
    // m_model is a QPointer: once the model goes away with its list this reads null and the
    // snapshot is released unshown.
    if (m_model)
        m_model->show(std::move(snapshot));
}

int QtResultsDisplay::rowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

void QtResultsDisplay::setProgressToolTip(const std::string& gbkText)
{
    // The tooltip is converted to QString here, while the caption goes to setControlText as GBK
    // text.
    if (m_progressLabel)
        shell::setPlainToolTip(m_progressLabel, shell::toQString(gbkText));
}

void QtResultsDisplay::setProgressText(const std::string& gbkText)
{
    if (m_progressLabel)
        shell::setControlText(m_progressLabel, gbkText);
}

}  // namespace corvelle::results
