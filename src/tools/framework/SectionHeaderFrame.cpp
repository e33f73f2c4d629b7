/*
 * Emits leftMBClicked on the press, not the release, then runs QFrame's handling.
 */
#include "tools/framework/SectionHeaderFrame.h"

#include <QMouseEvent>

void SectionHeaderFrame::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit leftMBClicked();
    QFrame::mousePressEvent(e);
}

#include "moc_SectionHeaderFrame.cpp"
