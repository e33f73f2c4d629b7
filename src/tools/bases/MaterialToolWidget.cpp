/*
 * Lays out the bottom of a material tool's panel and wires its two buttons. Construction leaves
 * both buttons null; setupButtonPanel() creates them, connects them and then labels them.
 */
#include "tools/bases/MaterialToolWidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>

#include "tools/bases/MaterialTool.h"

MaterialToolWidget::MaterialToolWidget(Tool* tool, QWidget* parent) : ToolWidget(tool, parent) {}

// Meant to run once per panel, since Qt does not replace a layout that is already installed.
void MaterialToolWidget::setupButtonPanel(Tool* tool)
{
    setProperty("LayoutType", "ControlsButtonPanel");
    auto* grid = new QGridLayout;
    grid->setContentsMargins(10, 9, 11, 9);
    // A virtual call that adds nothing in this class, so row 0 stays free unless a subclass fills
    // it.
    addProgressBar(tool, grid);
    auto* separator = new QFrame(this);
    separator->setMinimumSize(235, 1);
    separator->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    separator->setProperty("LayoutType", "background");
    applyButton = new QToolButton(this);
    cancelButton = new QToolButton(this);
    for (QToolButton* b : {applyButton, cancelButton}) {
        b->setProperty("LayoutType", "ControlButton");
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setEnabled(true);
    }
    // With any other kind of tool, or none, Apply is not connected to saveMaterial().
    if (auto* materialTool = qobject_cast<MaterialTool*>(tool))
        connect(applyButton, &QToolButton::clicked, materialTool, &MaterialTool::saveMaterial);
    connect(cancelButton, &QToolButton::clicked, this, &ToolWidget::closeRequest);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 5, 0, 0);
    row->addWidget(applyButton);
    row->addWidget(cancelButton);
    grid->addWidget(separator, 1, 0);
    grid->addLayout(row, 2, 0);
    setLayout(grid);
    retranslateButtons();
    connectToTool();
}

void MaterialToolWidget::retranslateButtons()
{
    // The buttons are null until the panel is set up, and a call before that must do nothing.
    if (applyButton)
        applyButton->setText(tr("Apply"));
    if (cancelButton)
        cancelButton->setText(tr("Cancel"));
}

#include "moc_MaterialToolWidget.cpp"
