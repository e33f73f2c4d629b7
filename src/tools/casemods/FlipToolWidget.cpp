/*
 * Builds the flip panel in code and wires it to a FlipTool. Changes of axis and check box go
 * straight to the tool's setters, so Apply passes no values and only triggers performFlipping().
 * Errors and status messages from the tool share one text line.
 */
#include "tools/casemods/FlipToolWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "tools/casemods/FlipTool.h"

FlipToolWidget::FlipToolWidget(FlipTool* tool, QWidget* parent) : ToolWidget(tool, parent), flipTool(tool)
{
    // A name that is already set is kept.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FlipToolWidget"));
    setProperty("LayoutType", "ControlsButtonPanel");
    setMinimumWidth(228);
    resize(263, 156);
    auto* layout = new QVBoxLayout(this);
    labelSettings = new QLabel(this);
    labelSettings->setObjectName(QStringLiteral("labelSettings"));
    QFont bold = labelSettings->font();
    bold.setBold(true);
    labelSettings->setFont(bold);
    layout->addWidget(labelSettings);
    auto* planeRow = new QHBoxLayout;
    flipPlaneLabel = new QLabel(this);
    flipPlaneLabel->setObjectName(QStringLiteral("flipPlaneLabel"));
    flipPlaneLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    flipPlaneLabel->setMinimumHeight(16);
    flipPlaneComboBox = new QComboBox(this);
    flipPlaneComboBox->setObjectName(QStringLiteral("flipPlaneComboBox"));
    flipPlaneComboBox->setProperty("Type", "ToolCombo");
    // The item order is the axis number: index 0, 1 or 2 is passed unchanged to
    // setFlippingPlane().
    flipPlaneComboBox->addItems({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")});
    // Set before the connections exist, so the tool is not told; index 0 and the unchecked box
    // have to agree with the initial values in FlipTool.
    flipPlaneComboBox->setCurrentIndex(0);
    planeRow->addWidget(flipPlaneLabel);
    planeRow->addWidget(flipPlaneComboBox);
    layout->addLayout(planeRow);
    checkBoxWorldEmbedding = new QCheckBox(this);
    checkBoxWorldEmbedding->setObjectName(QStringLiteral("checkBoxWorldEmbedding"));
    layout->addWidget(checkBoxWorldEmbedding);
    statusText = new QLabel(this);
    statusText->setObjectName(QStringLiteral("statusText"));
    QFont italic = statusText->font();
    italic.setItalic(true);
    statusText->setFont(italic);
    statusText->setWordWrap(true);
    statusText->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    statusText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Hidden until showStatusMessage() has something to show.
    statusText->hide();
    layout->addWidget(statusText);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("frame"));
    line->setMinimumSize(235, 1);
    line->setProperty("LayoutType", "background");
    layout->addWidget(line);
    auto* buttons = new QHBoxLayout;
    applyButton = new QToolButton(this);
    applyButton->setObjectName(QStringLiteral("applyButton"));
    applyButton->setProperty("LayoutType", "ControlButton");
    closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    for (QToolButton* b : {applyButton, closeButton}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    auto* buttonWidget = new QWidget(this);
    buttonWidget->setObjectName(QStringLiteral("buttonWidget"));
    layout->addWidget(buttonWidget);
    // Needs the labels, check box and buttons to exist already, since it writes to them without
    // checking.
    retranslateButtons();

    connect(tool, &Tool::showErrorMessage, this, &FlipToolWidget::showStatusMessage);
    connect(tool, &FlipTool::showStatusMessage, this, &FlipToolWidget::showStatusMessage);
    // qOverload picks the int signal, as some Qt versions also have a QString one of the same
    // name.
    connect(flipPlaneComboBox, qOverload<int>(&QComboBox::currentIndexChanged), tool, &FlipTool::setFlippingPlane);
    connect(applyButton, &QToolButton::clicked, this, &FlipToolWidget::applyFlip);
    connect(closeButton, &QToolButton::clicked, this, &ToolWidget::closeRequest);
    connect(checkBoxWorldEmbedding, &QCheckBox::toggled, tool, &FlipTool::setFlipWorldSpace);
}

void FlipToolWidget::retranslateButtons()
{
    labelSettings->setText(tr("Settings"));
    flipPlaneLabel->setText(tr("Flip Axis:"));
    checkBoxWorldEmbedding->setText(tr("World Space Only"));
    // Only an empty line gets the placeholder, so a change of language does not wipe out a message
    // on display.
    if (statusText->text().isEmpty())
        statusText->setText(tr("Status"));
    applyButton->setText(tr("Apply"));
    closeButton->setText(tr("Cancel"));
}

void FlipToolWidget::applyFlip()
{
    // Disabled before the work is started, so a second click cannot start another flip; this
    // blocks Cancel as well. With a dataset present the panel is not enabled again here.
    setEnabled(false);
    flipTool->performFlipping();
    // Without a result the main window closes nothing: stay usable.
    if (!flipTool->getInputDataset())
        setEnabled(true);
}

void FlipToolWidget::showStatusMessage(QString message)
{
    qDebug() << message;
    // Once shown, the line stays visible; each new message replaces the last.
    statusText->show();
    statusText->setText(message);
}

#include "moc_FlipToolWidget.cpp"
