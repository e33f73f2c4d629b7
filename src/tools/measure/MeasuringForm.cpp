/*
 * Builds the frames, labels and buttons that measuring panels are assembled from. Each widget is
 * created under the parent passed in, which owns and deletes it. Labels and buttons come without
 * text, so the panel has to set it, finding them by object name.
 */
#include "tools/measure/MeasuringForm.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "tools/framework/Tool.h"
#include "tools/framework/ToolWidget.h"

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
    // The stretch takes the spare height, which keeps the frame at the top of a tall panel.
    outer->addStretch(1);
    return frame;
}

// Hands the two buttons back through the reference parameters, overwriting what the caller's
// pointers held.
QFrame* applyCancelRow(ToolWidget* panel, Tool* tool, QWidget* parent, QPushButton*& apply, QPushButton*& cancel,
                       int spacing)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("frameAnnotation"));
    auto* row = new QHBoxLayout(frame);
    if (spacing >= 0)
        row->setSpacing(spacing);
    apply = button("pushButtonApply", frame);
    cancel = button("pushButtonCancel", frame);
    row->addWidget(apply);
    row->addWidget(cancel);
    // Nothing here enables it again; the caller connects that, as the area panel does with
    // resultReady.
    apply->setEnabled(false);
    // Apply goes straight to the tool and does not ask the panel to close, unlike Cancel.
    QObject::connect(apply, &QPushButton::clicked, tool, &Tool::rewriteMaskToCaseRecord);
    QObject::connect(cancel, &QPushButton::clicked, panel, &ToolWidget::closeRequest);
    return frame;
}

QString notMeasured(const char* context)
{
    return QCoreApplication::translate(context, "not measured");
}

}  // namespace measuringform
