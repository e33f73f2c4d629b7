/*
 * Builds the separation panel and ties it to the tool. The constructor creates the controls,
 * connects them, and then sets the texts and start values. From then on the tool's signals fill
 * the count labels, set the button states and switch between controls and progress bar, while
 * clicks go straight to the tool's slots and the area box goes through currentAreaTypeChanged.
 * Controls must exist before they are connected or given texts, so both overrides stop early while
 * separateBtn is null. The panel keeps no state of the separation itself.
 */
#include "tools/separation/ui/SegmentationSeparationParameterWidget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/EnumClassListModel.h"

namespace krv {

namespace {

using AreaType = SegmentationSeparationTool::AreaType;
using AreaModel = EnumClassListModel<AreaType>;

// Qt's translate gives the source text back when the catalogue has no entry, and that is the sign
// to use the English text: an untranslated "XXXUndo" shows as "Undo". The key itself therefore
// does not reach the user.
QString panelText(const char* source, const char* english)
{
    const QString t = QCoreApplication::translate("krv::SegmentationSeparationParameterWidget", source);
    return t == QLatin1String(source) ? QString::fromUtf8(english) : t;
}

// The row has no parent when it is returned; the caller must add it to another layout, which then
// takes ownership.
QHBoxLayout* buttonRow()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 5, 0, 0);
    return row;
}

}  // namespace

SegmentationSeparationParameterWidget::SegmentationSeparationParameterWidget(SegmentationSeparationTool* tool,
                                                                             QWidget* parent)
    : SegmentationParameterWidget(tool, parent), separationTool(tool)
{
    setupButtonPanel(tool);
    buildControls();
    // Has to follow buildControls: with no buttons yet, connectToTool returns before it makes this
    // panel's connections.
    connectToTool();
    retranslateButtons();
    componentsLabel->setText(QStringLiteral("0"));
    totalLabel->setText(QStringLiteral("0"));
    currentLabel->setText(QStringLiteral("0"));
    // The box is connected by now, so a change of index here also hands the polygon type to the
    // tool through currentAreaTypeChanged.
    areaCombo->setCurrentIndex(int(AreaType::Polygon));
}

void SegmentationSeparationParameterWidget::buildControls()
{
    // The controls are children of this one frame, so setControlsVisible can hide or show them in
    // a single call and Qt deletes them along with it.
    controlsFrame = new QFrame(this);
    controlsFrame->setMinimumWidth(235);
    auto* column = new QVBoxLayout(controlsFrame);
    column->setContentsMargins(0, 0, 0, 0);

    auto* form = new QFormLayout;
    form->setContentsMargins(0, 5, 0, 0);
    componentsCaption = new QLabel(controlsFrame);
    componentsLabel = new QLabel(controlsFrame);
    totalCaption = new QLabel(controlsFrame);
    totalLabel = new QLabel(controlsFrame);
    currentCaption = new QLabel(controlsFrame);
    currentLabel = new QLabel(controlsFrame);
    areaCaption = new QLabel(controlsFrame);
    areaCombo = new QComboBox(controlsFrame);
    // setModel does not take ownership, so the model is given the panel as its parent and lives as
    // long as the panel does.
    areaCombo->setModel(new AreaModel(this));
    form->addRow(componentsCaption, componentsLabel);
    form->addRow(totalCaption, totalLabel);
    form->addRow(currentCaption, currentLabel);
    form->addRow(areaCaption, areaCombo);
    column->addLayout(form);

    QHBoxLayout* separateRow = buttonRow();
    separateBtn = new QToolButton(controlsFrame);
    separateBtn->setProperty("LayoutType", "Control Button");
    separateBtn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Stays disabled until the tool reports through voxelAandBset that both seeds are placed.
    separateBtn->setEnabled(false);
    separateRow->addWidget(separateBtn);
    column->addLayout(separateRow);

    auto* separator = new QFrame(controlsFrame);
    separator->setMinimumWidth(235);
    separator->setMinimumHeight(1);
    separator->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    separator->setProperty("LayoutType", "background");
    column->addWidget(separator);

    QHBoxLayout* historyRow = buttonRow();
    undoBtn = new QToolButton(controlsFrame);
    undoBtn->setProperty("LayoutType", "undoButton");
    undoBtn->setProperty("Name", "undoButton");
    undoBtn->setProperty("Type", "ButtonGroup");
    undoBtn->setProperty("RoundBorderLeft", true);
    undoBtn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Undo and redo start disabled; updateRedoUndoButtons turns them on when the tool's list of
    // steps allows it.
    undoBtn->setEnabled(false);
    redoBtn = new QToolButton(controlsFrame);
    redoBtn->setProperty("LayoutType", "redoButton");
    redoBtn->setProperty("Name", "redoButton");
    redoBtn->setProperty("Type", "ButtonGroup");
    redoBtn->setProperty("RoundBorderRight", true);
    redoBtn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    redoBtn->setEnabled(false);
    historyRow->addWidget(undoBtn);
    historyRow->addWidget(redoBtn);
    column->addLayout(historyRow);

    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(controlsFrame, 0, 0);
}

// Can run again after a change of language, since it sets texts on existing widgets and creates
// nothing.
void SegmentationSeparationParameterWidget::retranslateButtons()
{
    ToolWidget::retranslateButtons();
    if (!separateBtn)
        return;
    separateBtn->setText(panelText("XXXSeparate", "Separate"));
    // A button's text sets its shortcut to the text's mnemonic: the key
    // sequences follow the texts.
    redoBtn->setText(panelText("XXXRedo", "Redo"));
    redoBtn->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Y));
    // Read back from the button after the shortcut is set, so the tooltip shows the key in the
    // platform's own notation, such as Ctrl+Y on Windows.
    redoBtn->setToolTip(redoBtn->shortcut().toString(QKeySequence::NativeText));
    undoBtn->setText(panelText("XXXUndo", "Undo"));
    undoBtn->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Z));
    undoBtn->setToolTip(undoBtn->shortcut().toString(QKeySequence::NativeText));
    componentsCaption->setText(panelText("XXXNumber of components: ", "No. components: "));
    totalCaption->setText(panelText("XXXNumber of areas: ", "No. Separation Areas (total): "));
    currentCaption->setText(panelText("XXXNumber of areas (Current): ", "No. Separation Areas (current): "));
    areaCaption->setText(panelText("XXXArea type:", "Separation area:"));
}

void SegmentationSeparationParameterWidget::connectToTool()
{
    ToolWidget::connectToTool();
    if (!separateBtn)
        return;
    using T = SegmentationSeparationTool;
    using W = SegmentationSeparationParameterWidget;
    T* t = separationTool;
    connect(t, &T::closeRequest, this, &ToolWidget::closeRequest);
    connect(t, &T::voxelAandBset, this, &W::setSeparationEnabled);
    connect(t, &T::numberOfComponentsChanged, this, &W::setComponentCount);
    connect(t, &T::currentNumberOfPlanesChanged, this, &W::setCurrentAreaCount);
    connect(t, &T::totalNumberOfPlanesChanged, this, &W::setTotalAreaCount);
    connect(t, &T::controlsVisibilityChanged, this, &W::setControlsVisible);
    connect(t, &T::progressBarChanged, this, &ToolWidget::updateProgressBar);
    connect(t, &T::undoRedoAvailableChanged, this, &W::updateRedoUndoButtons);
    connect(areaCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &W::currentAreaTypeChanged);
    // These three slots return without effect while the tool is computing, so a click that arrives
    // late does not start a second run.
    connect(separateBtn, &QToolButton::clicked, t, &T::separate);
    connect(redoBtn, &QToolButton::clicked, t, &T::redo);
    connect(undoBtn, &QToolButton::clicked, t, &T::undo);
}

void SegmentationSeparationParameterWidget::currentAreaTypeChanged()
{
    // The signal's index is not used: the value is read from the box through its model, so the
    // slot can also be called directly.
    separationTool->setOutputAreaType(AreaModel::currentValue(areaCombo));
}

void SegmentationSeparationParameterWidget::setSeparationEnabled(bool enabled)
{
    separateBtn->setEnabled(enabled);
}

// Swaps the controls for the progress bar while the tool computes and back again afterwards, so
// one of the two is shown at a time.
void SegmentationSeparationParameterWidget::setControlsVisible(bool visible)
{
    if (visible) {
        setProgressBarVisible(false);
        controlsFrame->show();
        return;
    }
    controlsFrame->hide();
    // Set back to 0 before the bar appears, or it would briefly show where the previous run ended.
    updateProgressBar(0);
    setProgressBarVisible(true);
    // Tells the surrounding layout that the size hint may have changed, now that the frame is
    // hidden.
    updateGeometry();
}

void SegmentationSeparationParameterWidget::setComponentCount(int count)
{
    componentsLabel->setText(QString::number(count));
}

void SegmentationSeparationParameterWidget::setTotalAreaCount(int count)
{
    totalLabel->setText(QString::number(count));
}

void SegmentationSeparationParameterWidget::setCurrentAreaCount(int count)
{
    currentLabel->setText(QString::number(count));
}

void SegmentationSeparationParameterWidget::updateRedoUndoButtons()
{
    // The signal carries no state, so both answers are asked of the tool anew.
    redoBtn->setEnabled(separationTool->isRedoPossible());
    undoBtn->setEnabled(separationTool->isUndoPossible());
}

}  // namespace krv

#include "moc_SegmentationSeparationParameterWidget.cpp"
