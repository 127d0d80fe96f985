// The results list's Qt view read as a ListSource.
#include "export/widgets/qt_list_source.h"

#include "export/list_view_exporter.h"
#include "shell/widgets/windowing.h"

#include <QTreeView>

namespace corvelle::exporting {

// m_list stays null unless the control is a QTreeView or derived from one. qobject_cast also gives
// null for a null control.
QtListSource::QtListSource(const QWidget* control)
    : m_control(control), m_list(qobject_cast<const QTreeView*>(control))
{
}

int QtListSource::rowCount() const
{
    return m_list ? shell::rowCount(m_list) : 0;
}

int QtListSource::columnCount() const
{
    return m_list ? shell::columnCount(m_list) : 0;
}

std::string QtListSource::cellText(int row, int column) const
{
    // Indices are checked against the current counts, so negative or out-of-range cells give the
    // empty text without reaching shell::cellText.
    if (!m_list || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return shell::cellText(m_list, row, column);
}

std::string QtListSource::columnTitle(int column) const
{
    if (!m_list || column < 0 || column >= columnCount())
        return {};
    return shell::columnTitle(m_list, column);
}

std::string QtListSource::kind() const
{
    // A tree view reports the report-list kind whatever its class. Other controls give their class
    // name, and a null control gives the empty text, so bindToList's default kind accepts only
    // tree views.
    if (m_list)
        return std::string(kResultsListKind);
    return m_control ? m_control->metaObject()->className() : std::string();
}

}  // namespace corvelle::exporting
