// The report list's model and the progress label written through the windowing helpers.
#include "view/widgets/qt_results_display.h"

#include "shell/widgets/windowing.h"
#include "view/results_snapshot.h"
#include "view/widgets/results_list_model.h"

#include <QLabel>
#include <QTreeView>

#include <utility>

namespace corvelle::view {

// The model is attached only when a list is given; with a null list, showRows does nothing and
// rowCount reports 0.
QtResultsDisplay::QtResultsDisplay(QTreeView* list, QLabel* progressLabel)
    : m_model(list ? ResultsListModel::attachTo(list) : nullptr), m_progressLabel(progressLabel)
{
}

// The rows arrive as one shared snapshot that is handed to the model whole, not row by row.
void QtResultsDisplay::showRows(std::shared_ptr<const collect::ResultsSnapshot> snapshot)
{
    if (m_model)
        m_model->show(std::move(snapshot));
}

int QtResultsDisplay::rowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

// Both progress setters leave a null label alone. The tooltip goes through toQString, while the
// caption is passed to setControlText still as GBK.
void QtResultsDisplay::setProgressToolTip(const std::string& gbkText)
{
    if (m_progressLabel)
        app::setPlainToolTip(m_progressLabel, app::toQString(gbkText));
}

void QtResultsDisplay::setProgressText(const std::string& gbkText)
{
    if (m_progressLabel)
        app::setControlText(m_progressLabel, gbkText);
}

}  // namespace corvelle::view
