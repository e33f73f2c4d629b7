#include "tools/measure/MeasuringForm.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace measuringform {

QFrame* separatorLine(const char* objectName, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(objectName));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setProperty("LayoutType", "background");
    return line;
}

QLabel* label(const char* objectName, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(objectName));
    return l;
}

QPushButton* button(const char* objectName, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(objectName));
    return b;
}

QFrame* mainFrame(QWidget* panel)
{
    panel->setProperty("LayoutType", "ControlsButtonPanel");
    auto* outer = new QVBoxLayout(panel);
    auto* frame = new QFrame(panel);
    frame->setObjectName(QStringLiteral("mainFrame"));
    frame->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(frame);
    outer->addStretch(1);
    return frame;
}

}  // namespace measuringform
