/*
 * Turns left presses and double clicks into signals once the base class has handled the event;
 * clicked() comes with the press, not the release.
 */
#include "trees/QLabelButton.h"

#include <QMouseEvent>

QLabelButton::QLabelButton(const QString& text, QWidget* parent, Qt::WindowFlags flags)
    : QLabel(text, parent, flags)
{
}

QLabelButton::QLabelButton(QWidget* parent, Qt::WindowFlags flags)
    : QLabel(parent, flags)
{
}

void QLabelButton::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void QLabelButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // QWidget's handler calls mousePressEvent, so a left double click emits clicked() again before
    // doubleClicked().
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

#include "moc_QLabelButton.cpp"
