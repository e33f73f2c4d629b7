#include "tools/framework/ToolWidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QToolButton>

#include "tools/framework/Tool.h"

ToolWidget::ToolWidget(Tool* tool, QWidget* parent) : QFrame(parent), toolObject(tool)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    if (tool)
        connect(tool, &Tool::toolReset, this, [this] { reset(); });
}

ToolWidget::~ToolWidget()
{
    delete progress;
}

void ToolWidget::addProgressBar(Tool*, QGridLayout* layout)
{
    if (progress)
        return;
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progressBar"));
    progress->setValue(0);
    progress->setAlignment(Qt::AlignCenter);
    progress->hide();
    if (layout)
        layout->addWidget(progress, 1, 0);
}

QHBoxLayout* ToolWidget::createButtonRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 5, 0, 0);
    apply = new QToolButton(this);
    apply->setText(tr("Apply"));
    cancel = new QToolButton;
    cancel->setText(tr("Cancel"));
    for (QToolButton* b : {apply, cancel}) {
        b->setProperty("LayoutType", "ControlButton");
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(b);
    }
    connect(apply, &QToolButton::clicked, this, [this] { applyClicked(); });
    connect(cancel, &QToolButton::clicked, this, [this] { cancelClicked(); });
    cancel->setEnabled(true);
    return row;
}

void ToolWidget::setApplyEnabled(bool enabled)
{
    if (apply)
        apply->setEnabled(enabled);
}

void ToolWidget::retranslateButtons()
{
    if (apply)
        apply->setText(tr("Apply", "Button text to apply tool results"));
    if (cancel)
        cancel->setText(tr("Cancel", "Button text to close/cancel a tool"));
}

void ToolWidget::connectToTool()
{
    if (!toolObject)
        return;
    connect(toolObject, &Tool::changeProgressBar, this, &ToolWidget::updateProgressBar);
    connect(toolObject, &Tool::setProgressBarVisible, this, [this](bool v) { setProgressBarVisible(v); });
    connect(this, &ToolWidget::requestSliceChange, toolObject, &Tool::requestSliceChange);
}

void ToolWidget::setProgressBarVisible(bool visible)
{
    if (!progress)
        return;
    progress->setVisible(visible);
    if (apply)
        apply->setVisible(!visible);
}

void ToolWidget::updateProgressBar(int value)
{
    if (progress)
        progress->setValue(value);
}

void ToolWidget::applyClicked()
{
    if (toolObject)
        toolObject->rewriteMaskToCaseRecord();
}

void ToolWidget::cancelClicked()
{
    emit closeRequest();
}

#include "moc_ToolWidget.cpp"
