/*
 * Builds the panel and wires it to the tool, which does the actual work; the widget keeps no
 * labelling state of its own. Clicks and shortcuts go to the tool's slots. In the other direction,
 * segmentationAvailable runs updateControls(), which enables the controls and reads the undo and
 * redo state from the labelling, while hideGUI and showGUI switch the whole panel off and on.
 */
#include "tools/components/ConnectedComponentsWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "tools/components/ConnectedComponentsAnalysisTool.h"
#include "tools/components/ConnectedComponentsTwoPass.h"

ConnectedComponentsWidget::ConnectedComponentsWidget(ConnectedComponentsAnalysisTool* tool, QWidget* parent)
    : ToolWidget(tool, parent), ccTool(tool)
{
    auto* grid = new QGridLayout;
    components = new QRadioButton(tr("Components"), this);
    holes = new QRadioButton(tr("Holes"), this);
    // Checked before toggled is connected, so building the panel does not call
    // switchToComponents().
    components->setChecked(true);
    defaultAction = new QPushButton(tr("Keep Largest"), this);
    undoAction = new QPushButton(tr("Undo"), this);
    redoAction = new QPushButton(tr("Redo"), this);
    separate = new QCheckBox(tr("Separate Components"), this);
    grid->addWidget(components, 0, 0);
    grid->addWidget(holes, 0, 1);
    grid->addWidget(defaultAction, 1, 0, 1, 2);
    grid->addWidget(undoAction, 2, 0);
    grid->addWidget(redoAction, 2, 1);
    grid->addWidget(separate, 3, 0, 1, 2);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    auto* progressRow = new QGridLayout;
    addProgressBar(tool, progressRow);
    column->addLayout(progressRow);
    column->addLayout(createButtonRow());

    // A change of mode toggles both radio buttons, one off and one on; testing `on` makes only the
    // newly chosen mode act.
    connect(components, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            ccTool->switchToComponents();
            defaultAction->setText(tr("Keep Largest"));
        }
    });
    connect(holes, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            ccTool->switchToHoles();
            defaultAction->setText(tr("Fill All"));
        }
    });
    connect(defaultAction, &QPushButton::clicked, tool, &ConnectedComponentsAnalysisTool::applyDefault);
    connect(undoAction, &QPushButton::clicked, tool, &ConnectedComponentsAnalysisTool::undo);
    connect(redoAction, &QPushButton::clicked, tool, &ConnectedComponentsAnalysisTool::redo);
    // The signal carries a Qt::CheckState as int: 0 when unchecked, 2 when checked.
    connect(separate, &QCheckBox::stateChanged, tool, &ConnectedComponentsAnalysisTool::setSeparatedMasks);
    connect(new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_Z), this), &QShortcut::activated, tool,
            &ConnectedComponentsAnalysisTool::undo);
    connect(new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_Y), this), &QShortcut::activated, tool,
            &ConnectedComponentsAnalysisTool::redo);
    connect(tool, &SegmentationTool::segmentationAvailable, this, &ConnectedComponentsWidget::updateControls);
    // The panel is disabled, not hidden. Qt keeps a child's own disabled setting meanwhile, so
    // showGUI does not enable a button that updateControls() turned off.
    connect(tool, &ConnectedComponentsAnalysisTool::hideGUI, this, [this] { setEnabled(false); });
    connect(tool, &ConnectedComponentsAnalysisTool::showGUI, this, [this] { setEnabled(true); });
    // Everything starts disabled until the tool reports a segmentation.
    updateControls(false);
}

void ConnectedComponentsWidget::updateControls(bool available)
{
    for (QWidget* w : {static_cast<QWidget*>(components), static_cast<QWidget*>(holes),
                       static_cast<QWidget*>(defaultAction), static_cast<QWidget*>(separate)})
        w->setEnabled(available);
    // The labelling is asked only when a segmentation is available, as && stops at a false left
    // side.
    undoAction->setEnabled(available && ccTool->labelling().canUndo());
    redoAction->setEnabled(available && ccTool->labelling().canRedo());
    setApplyEnabled(available);
}

void ConnectedComponentsWidget::applyClicked()
{
    ccTool->applySelectionAndSave();
}
