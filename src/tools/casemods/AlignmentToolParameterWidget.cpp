/*
 * Lays out the Paraxial box, a hidden status line and the two buttons, then wires them to the
 * tool. The box drives setParaxial, Apply starts the tool's rewriteMaskToCaseRecord and Cancel
 * sends closeRequest. Messages the tool sends through showErrorMessage come back into the status
 * line.
 */
#include "tools/casemods/AlignmentToolParameterWidget.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include "tools/casemods/AlignmentTool.h"

AlignmentToolParameterWidget::AlignmentToolParameterWidget(AlignmentTool* tool, QWidget* parent)
    : ToolWidget(tool, parent), alignmentTool(tool)
{
    setProperty("LayoutType", "ControlsButtonPanel");
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    auto* content = new QFrame(this);
    content->setMinimumWidth(235);
    grid->addWidget(content, 0, 0);
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(5);
    layout->setContentsMargins(0, 0, 0, 0);
    settingsLabel = new QLabel(content);
    QFont bold = settingsLabel->font();
    bold.setWeight(75);
    settingsLabel->setFont(bold);
    layout->addWidget(settingsLabel);
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    paraxialLabel = new QLabel(content);
    paraxialCheckBox = new QCheckBox(content);
    // Set before the signal is connected, so the tool isn't told: this value must agree with the
    // tool's own initial paraxial, which is true.
    paraxialCheckBox->setChecked(true);
    row->addWidget(paraxialLabel);
    row->addWidget(paraxialCheckBox);
    row->addStretch();
    layout->addLayout(row);
    statusText = new QLabel(content);
    statusText->setWordWrap(true);
    statusText->hide();
    layout->addWidget(statusText);
    // The expanding spacer takes up spare height and keeps the separator and buttons at the
    // bottom.
    layout->addItem(new QSpacerItem(5, 5, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* line = new QFrame(content);
    line->setMinimumSize(235, 1);
    line->setMaximumHeight(1);
    line->setProperty("LayoutType", "background");
    layout->addWidget(line);
    auto* buttons = new QGridLayout;
    buttons->setSpacing(5);
    applyButton = new QToolButton(content);
    closeButton = new QToolButton(content);
    for (QToolButton* b : {applyButton, closeButton}) {
        b->setProperty("LayoutType", "Control Button");
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Each button spans three of six columns, which gives the two equal shares of the row.
    buttons->addWidget(applyButton, 0, 0, 1, 3);
    buttons->addWidget(closeButton, 0, 3, 1, 3);
    layout->addLayout(buttons);
    retranslateButtons();
    connectToTool();
    // The line stays visible once shown; a later message replaces the text.
    connect(tool, &Tool::showErrorMessage, this, [this](const QString& message) {
        statusText->setText(message);
        statusText->show();
    });
}

void AlignmentToolParameterWidget::connectToTool()
{
    // The constructor already calls this method, and a repeated connection would make one click on
    // Apply run the tool twice.
    if (connected)
        return;
    connected = true;
    connect(paraxialCheckBox, &QCheckBox::toggled, alignmentTool, &AlignmentTool::setParaxial);
    connect(applyButton, &QToolButton::clicked, alignmentTool, &Tool::rewriteMaskToCaseRecord);
    connect(closeButton, &QToolButton::clicked, this, &ToolWidget::closeRequest);
}

void AlignmentToolParameterWidget::retranslateButtons()
{
    settingsLabel->setText(tr("Settings"));
    paraxialLabel->setText(tr("Paraxial: "));
    applyButton->setText(tr("Apply"));
    closeButton->setText(tr("Cancel"));
}

#include "moc_AlignmentToolParameterWidget.cpp"
