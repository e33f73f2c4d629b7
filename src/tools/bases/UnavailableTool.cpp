/*
 * Builds a placeholder panel with one message and a Close button, and a plain ToolView for
 * whatever view kind is asked for. The texts are set in retranslateButtons, which the constructor
 * calls last, and a click on Close is only passed on as closeRequest.
 */
#include "tools/bases/UnavailableTool.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "tools/framework/ToolView.h"

ToolWidget* UnavailableTool::createWidget(QWidget* parent)
{
    return new UnavailableToolWidget(this, parent);
}

ToolView* UnavailableTool::createView(int)
{
    return new ToolView(this);
}

UnavailableToolWidget::UnavailableToolWidget(Tool* tool, QWidget* parent)
    : ToolWidget(tool, parent), label(new QLabel(this)), closeButton(new QToolButton(this))
{
    setProperty("LayoutType", "ControlsButtonPanel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 9, 11, 9);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    closeButton->setProperty("LayoutType", "ControlButton");
    closeButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(label);
    layout->addWidget(closeButton);
    connect(closeButton, &QToolButton::clicked, this, &ToolWidget::closeRequest);
    // Needs both the label and the button to exist, so it stays after their creation.
    retranslateButtons();
}

void UnavailableToolWidget::retranslateButtons()
{
    label->setText(tr("This tool is not available in this version."));
    closeButton->setText(tr("Close"));
}

QString UnavailableToolWidget::message() const
{
    return label->text();
}

#include "moc_UnavailableTool.cpp"
