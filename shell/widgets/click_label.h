// ClickLabel: a label that reports the left mouse button, as the program's labels act as buttons. Like
// every label of the program it shows its text as it is, never as markup.
#pragma once

#include <QLabel>

namespace corvelle::shell {

class ClickLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickLabel(QWidget* parent = nullptr) : QLabel(parent) { setTextFormat(Qt::PlainText); }

signals:
    // The left button went down over the label. The second press of a double-click counts too.
    void pressed();
    // The left button came up over the label (not when the pointer was dragged off it first).
    void released();
    // A double-click of the left button, reported after the press it also counts as.
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace corvelle::shell
