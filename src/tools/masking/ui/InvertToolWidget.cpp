/*
 * Builds a panel with two buttons and a hidden message line, and starts the tool's inversion on
 * Apply. The panel locks itself for the run and is unlocked by showStopped, which the tool's stop
 * signal calls.
 */
#include "tools/masking/ui/InvertToolWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include "tools/masking/ui/InvertTool.h"

InvertToolWidget::InvertToolWidget(InvertTool* tool, QWidget* parent) : ToolWidget(tool, parent), invertTool(tool)
{
    setProperty("LayoutType", "ControlsButtonPanel");
    auto* outer = new QGridLayout(this);
    outer->setSpacing(0);
    auto* row = new QGridLayout;
    row->setSpacing(5);
    applyButtonControl = new QToolButton(this);
    cancelButtonControl = new QToolButton(this);
    for (QToolButton* b : {applyButtonControl, cancelButtonControl}) {
        b->setProperty("LayoutType", "Control Button");
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The grid has six columns: each button spans three, and the message spans all six below them.
    row->addWidget(applyButtonControl, 0, 0, 1, 3);
    row->addWidget(cancelButtonControl, 0, 3, 1, 3);
    message = new QLabel(this);
    message->setWordWrap(true);
    message->hide();
    row->addWidget(message, 1, 0, 1, 6);
    outer->addLayout(row, 0, 0);
    connect(applyButtonControl, &QToolButton::clicked, this, &InvertToolWidget::applyInvert);
    connect(cancelButtonControl, &QToolButton::clicked, this, &ToolWidget::closeRequest);
    if (tool)
        connect(tool, &InvertTool::invertingStopped, this, &InvertToolWidget::showStopped);
    retranslateButtons();
    connectToTool();
}

void InvertToolWidget::retranslateButtons()
{
    applyButtonControl->setText(tr("Apply"));
    cancelButtonControl->setText(tr("Cancel"));
}

void InvertToolWidget::applyInvert()
{
    message->hide();
    // Locking has to come before the call: a refusal emits invertingStopped inside
    // performInverting, so showStopped may already have unlocked the panel when the call returns.
    // The lock covers Cancel too, since child widgets follow their parent.
    setEnabled(false);
    if (invertTool)
        invertTool->performInverting();
}

void InvertToolWidget::showStopped(const QString& text)
{
    setEnabled(true);
    message->setText(text);
    // An empty text leaves the line hidden, so it takes no space.
    message->setVisible(!text.isEmpty());
}

#include "moc_InvertToolWidget.cpp"
