// ClickLabel's mouse handling.
#include "shell/widgets/click_label.h"

#include <QMouseEvent>

namespace corvelle::shell {

// A left press is taken here and reported as pressed; any other button goes on to QLabel's own
// handling.
void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit pressed();
        return;
    }
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        // Released is emitted only while the pointer is still inside the label, so dragging off
        // before letting go reports nothing.
        if (rect().contains(event->position().toPoint()))
            emit released();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

// Qt sends the second press of a double-click here rather than to mousePressEvent, so pressed is
// emitted before doubleClicked.
void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit pressed();
        emit doubleClicked();
        return;
    }
    QLabel::mouseDoubleClickEvent(event);
}

}  // namespace corvelle::shell
