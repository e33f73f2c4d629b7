/*
 * Small factories for the analysis panels; a non-null parent owns the widget they return, and the
 * separator line is a styled frame squeezed to one pixel.
 */
#include "tools/analysis/ui/PanelParts.h"

#include <QFrame>
#include <QLabel>

QFrame* panelFrame(const QString& objectName, QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setObjectName(objectName);
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    return f;
}

QFrame* panelLine(const QString& objectName, QWidget* parent, const char* layoutType)
{
    QFrame* f = panelFrame(objectName, parent);
    f->setMinimumSize(0, 1);
    // 16777215 is Qt's largest widget size: the width stays free while the height is held at one
    // pixel.
    f->setMaximumSize(16777215, 1);
    f->setProperty("LayoutType", layoutType);
    return f;
}

QLabel* panelHeading(const QString& objectName, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(objectName);
    QFont font = l->font();
    font.setBold(true);
    l->setFont(font);
    return l;
}
