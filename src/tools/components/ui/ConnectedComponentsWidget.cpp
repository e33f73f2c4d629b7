/*
 * Builds the tool's panel and wires it to the tool in both directions. User actions go straight
 * from the controls to the tool's slots; range steps update the size limits, and the end of an
 * interaction starts the preview. The tool's signals come back to refill the histogram, refresh
 * Undo and Redo, or swap the form for the progress bar. The constructor sets the order: controls
 * are built, then connected, then given their texts. The panel keeps no copy of the range or the
 * undo history, but reads them from the histogram widget and the labelling object.
 */
#include "tools/components/ui/ConnectedComponentsWidget.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "tools/components/ui/ConnectedComponentsAnalysisTool.h"
#include "tools/components/ui/ConnectedComponentsHistogramWidget.h"
#include "tools/components/ConnectedComponentsTwoPass.h"

namespace {

// Changes a copy of the label's current font, so the family and size it already has are kept.
QLabel* boldLabel(const char* name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setBold(true);
    f.setWeight(75);
    l->setFont(f);
    return l;
}

QFrame* line(const char* name, QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    // Equal minimum and maximum heights fix the separator at one pixel, whatever space the layout
    // has to give.
    f->setMinimumHeight(1);
    f->setMaximumHeight(1);
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    return f;
}

}  // namespace

ConnectedComponentsWidget::ConnectedComponentsWidget(ConnectedComponentsAnalysisTool* tool, QWidget* parent)
    : SegmentationParameterWidget(tool, parent), ccTool(tool)
{
    setupButtonPanel(tool);
    // Must precede retranslateButtons, which writes to the labels and buttons created here. ccTool
    // is already set by the initialiser list, as the connections need it.
    buildControls();
    retranslateButtons();
}

void ConnectedComponentsWidget::buildControls()
{
    container = new QWidget(this);
    if (container->objectName().isEmpty())
        container->setObjectName(QStringLiteral("ConnectedComponentsWidget"));
    container->resize(291, 284);
    container->setWindowTitle(QStringLiteral("Form"));
    container->setProperty("LayoutType", "ControlsButtonPanel");
    auto* outer = new QVBoxLayout(container);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frameMain = new QFrame(container);
    frameMain->setObjectName(QStringLiteral("frameMain"));
    frameMain->setFrameShape(QFrame::StyledPanel);
    frameMain->setFrameShadow(QFrame::Raised);
    auto* v = new QVBoxLayout(frameMain);
    v->setObjectName(QStringLiteral("verticalLayout_2"));
    v->setContentsMargins(0, 0, 0, 0);

    labelScope = boldLabel("labelScope", frameMain);
    v->addWidget(labelScope);
    auto* scope = new QHBoxLayout;
    scope->setObjectName(QStringLiteral("horizontalLayout"));
    // Both radio buttons share the parent frameMain, which makes them exclusive; checking one
    // clears the other, so switchMode needs to test only one of them.
    radioButtonComponents = new QRadioButton(frameMain);
    radioButtonComponents->setObjectName(QStringLiteral("radioButtonComponents"));
    radioButtonComponents->setChecked(true);
    radioButtonHoles = new QRadioButton(frameMain);
    radioButtonHoles->setObjectName(QStringLiteral("radioButtonHoles"));
    scope->addWidget(radioButtonComponents);
    scope->addWidget(radioButtonHoles);
    v->addLayout(scope);
    labelSettings = boldLabel("labelSettings", frameMain);
    v->addWidget(labelSettings);
    checkBoxSeparateComponents = new QCheckBox(frameMain);
    checkBoxSeparateComponents->setObjectName(QStringLiteral("checkBoxSeparateComponents"));
    v->addWidget(checkBoxSeparateComponents);
    QFrame* frameLine = line("frameLine", frameMain);
    frameLine->setProperty("LayoutType", "background");
    v->addWidget(frameLine);
    labelSizeDistribution = boldLabel("labelSizeDistribution", frameMain);
    v->addWidget(labelSizeDistribution);
    widgetHistogram = new ConnectedComponentsHistogramWidget(frameMain);
    widgetHistogram->setObjectName(QStringLiteral("widgetHistogram"));
    v->addWidget(widgetHistogram);

    auto* selection = new QHBoxLayout;
    selection->setObjectName(QStringLiteral("horizontalLayout_3"));
    // Reads the margins first so that only the bottom one is changed.
    const QMargins m = selection->contentsMargins();
    selection->setContentsMargins(m.left(), m.top(), m.right(), 0);
    labelSelection = new QLabel(frameMain);
    labelSelection->setObjectName(QStringLiteral("labelSelection"));
    labelSelectionValue = new QLabel(frameMain);
    labelSelectionValue->setObjectName(QStringLiteral("labelSelectionValue"));
    labelSelectionValue->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    labelSelectionValue->setLayoutDirection(Qt::LeftToRight);
    labelSelectionValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    selection->addWidget(labelSelection);
    selection->addWidget(labelSelectionValue);
    v->addLayout(selection);
    buttonKeepSelection = new QPushButton(frameMain);
    buttonKeepSelection->setObjectName(QStringLiteral("buttonKeepSelection"));
    v->addWidget(buttonKeepSelection);
    buttonKeepLargest = new QPushButton(frameMain);
    buttonKeepLargest->setObjectName(QStringLiteral("buttonKeepLargest"));
    v->addWidget(buttonKeepLargest);
    v->addWidget(line("frameLine3", frameMain));
    auto* history = new QHBoxLayout;
    history->setObjectName(QStringLiteral("horizontalLayout_2"));
    const QMargins hm = history->contentsMargins();
    history->setContentsMargins(hm.left(), hm.top(), 0, 0);
    buttonUndo = new QPushButton(frameMain);
    buttonUndo->setObjectName(QStringLiteral("buttonUndo"));
    buttonRedo = new QPushButton(frameMain);
    buttonRedo->setObjectName(QStringLiteral("buttonRedo"));
    history->addWidget(buttonUndo);
    history->addWidget(buttonRedo);
    v->addLayout(history);
    // The expanding spacer takes up spare height and keeps the controls together at the top.
    v->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    outer->addWidget(frameMain);

    // The form goes into the panel's grid only if the layout really is one; otherwise it stays a
    // plain child that no layout places.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(container, 0, 0);
    // Has to wait until every control exists, since the connections use the member pointers. In
    // the constructor this call resolves to this class's version.
    connectToTool();
    // Nothing to undo or redo before the first refresh.
    buttonUndo->setEnabled(false);
    buttonRedo->setEnabled(false);
}

// Calls must alternate between on and off: connecting twice would make the tool's threshold slots
// run twice per step, and one disconnect removes all matching connections.
void ConnectedComponentsWidget::connectRange(bool on)
{
    if (on) {
        connect(widgetHistogram, &ConnectedComponentsHistogramWidget::highValueChanged, ccTool,
                &ConnectedComponentsAnalysisTool::setUpperSizeThreshold);
        connect(widgetHistogram, &ConnectedComponentsHistogramWidget::lowValueChanged, ccTool,
                &ConnectedComponentsAnalysisTool::setLowerSizeThreshold);
    } else {
        disconnect(widgetHistogram, &ConnectedComponentsHistogramWidget::highValueChanged, ccTool,
                   &ConnectedComponentsAnalysisTool::setUpperSizeThreshold);
        disconnect(widgetHistogram, &ConnectedComponentsHistogramWidget::lowValueChanged, ccTool,
                   &ConnectedComponentsAnalysisTool::setLowerSizeThreshold);
    }
}

// The connections are not made unique, so a second call would run every slot below twice per
// signal.
void ConnectedComponentsWidget::connectToTool()
{
    ToolWidget::connectToTool();
    connectRange(true);
    // The size limits have already reached the tool through the range signals when this one
    // arrives, so the preview is updated once per interaction rather than on every step.
    connect(widgetHistogram, &ConnectedComponentsHistogramWidget::editingFinished, ccTool,
            &ConnectedComponentsAnalysisTool::updatePreview);
    connect(widgetHistogram, &ConnectedComponentsHistogramWidget::highValueChanged, this,
            &ConnectedComponentsWidget::updateSelectionLabel);
    connect(widgetHistogram, &ConnectedComponentsHistogramWidget::lowValueChanged, this,
            &ConnectedComponentsWidget::updateSelectionLabel);
    connect(widgetHistogram, &ConnectedComponentsHistogramWidget::editingFinished, this,
            &ConnectedComponentsWidget::updateSelectionLabel);
    connect(ccTool, &SegmentationTool::segmentationAvailable, this, &ConnectedComponentsWidget::enableGUI);
    connect(ccTool, &ConnectedComponentsAnalysisTool::histogramChanged, this,
            &ConnectedComponentsWidget::updateHistogram);
    // Slots run in the order they were connected, so the button text changes before the tool
    // starts to switch. clicked reports user clicks only; setChecked from code would not reach the
    // tool.
    connect(radioButtonComponents, &QRadioButton::clicked, this, &ConnectedComponentsWidget::switchMode);
    connect(radioButtonHoles, &QRadioButton::clicked, this, &ConnectedComponentsWidget::switchMode);
    connect(radioButtonComponents, &QRadioButton::clicked, ccTool,
            &ConnectedComponentsAnalysisTool::switchToComponents);
    connect(radioButtonHoles, &QRadioButton::clicked, ccTool, &ConnectedComponentsAnalysisTool::switchToHoles);
    connect(buttonRedo, &QPushButton::clicked, ccTool, &ConnectedComponentsAnalysisTool::redo);
    connect(buttonUndo, &QPushButton::clicked, ccTool, &ConnectedComponentsAnalysisTool::undo);
    connect(buttonKeepSelection, &QPushButton::clicked, ccTool, &ConnectedComponentsAnalysisTool::applySelection);
    connect(buttonKeepLargest, &QPushButton::clicked, ccTool, &ConnectedComponentsAnalysisTool::applyDefault);
    connect(ccTool, &ConnectedComponentsAnalysisTool::showGUI, this, &ConnectedComponentsWidget::setGUIvisible);
    connect(ccTool, &ConnectedComponentsAnalysisTool::hideGUI, this, &ConnectedComponentsWidget::setGUIinvisible);
    // Undo and Redo depend on the labelling history, so they are looked up again after each result
    // instead of being tracked here.
    connect(ccTool, &ConnectedComponentsAnalysisTool::resultComputed, this,
            &ConnectedComponentsWidget::handleRedoUndoButtons);
    connect(checkBoxSeparateComponents, &QCheckBox::stateChanged, ccTool,
            &ConnectedComponentsAnalysisTool::setSeparatedMasks);
}

void ConnectedComponentsWidget::retranslateButtons()
{
    SegmentationParameterWidget::retranslateButtons();
    // container is null until buildControls has started, so an earlier call sets only the base
    // class's texts.
    if (!container)
        return;
    labelScope->setText(tr("Scope"));
    radioButtonComponents->setText(tr("Components"));
    radioButtonHoles->setText(tr("Holes"));
    labelSettings->setText(tr("Settings"));
    checkBoxSeparateComponents->setText(tr("Separate Components"));
    labelSizeDistribution->setText(tr("Size Distribution"));
    labelSelection->setText(tr("Selection:"));
    buttonKeepSelection->setText(tr("Keep Selection"));
    buttonUndo->setText(tr("Undo"));
    buttonRedo->setText(tr("Redo"));
    // A button's new text replaces its shortcut by the text's mnemonic.
    buttonUndo->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Z));
    buttonRedo->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Y));
    // Reads the shortcut back in the platform's own notation, for example Ctrl+Z on Windows, so
    // the tooltip follows the shortcut set above.
    buttonUndo->setToolTip(buttonUndo->shortcut().toString(QKeySequence::NativeText));
    buttonRedo->setToolTip(buttonRedo->shortcut().toString(QKeySequence::NativeText));
    widgetHistogram->retranslate();
    // The default button's text depends on the chosen scope and the selection text contains a
    // translated word, so both are rebuilt here by the methods that normally update them.
    switchMode();
    updateSelectionLabel();
}

void ConnectedComponentsWidget::enableGUI(bool enable)
{
    radioButtonComponents->setEnabled(enable);
    radioButtonHoles->setEnabled(enable);
    buttonKeepLargest->setEnabled(enable);
    widgetHistogram->setEnabled(enable);
    // Enabling the panel is not enough for these two: with an empty history they stay grey even
    // when enable is true.
    buttonRedo->setEnabled(enable && ccTool->labelling().canRedo());
    buttonUndo->setEnabled(enable && ccTool->labelling().canUndo());
}

void ConnectedComponentsWidget::updateHistogram(double minval, double maxval, std::vector<double> histogram)
{
    // An empty histogram leaves the previous bars and range in place.
    if (histogram.empty())
        return;
    // A new histogram must not feed its range back into the tool.
    connectRange(false);
    widgetHistogram->setHistogram(histogram, minval, maxval);
    // setHistogram leaves the ends at rounded voxel counts: a minimum of 300 shows as 2 voxels and
    // would be stored as 256. Setting both ends again restores the exact axis values.
    widgetHistogram->setLowValue(minval);
    widgetHistogram->setHighValue(maxval);
    widgetHistogram->show();
    connectRange(true);
    // The label's own connections stay active during the refill and may show passing counts; this
    // last call shows the final ones.
    updateSelectionLabel();
}

void ConnectedComponentsWidget::handleRedoUndoButtons()
{
    // Reads the labelling object directly, so it must not run while a job is working on it.
    buttonUndo->setEnabled(ccTool->labelling().canUndo());
    buttonRedo->setEnabled(ccTool->labelling().canRedo());
}

void ConnectedComponentsWidget::setGUIinvisible()
{
    container->hide();
    // Reset before the bar is shown, so it does not appear with the previous job's progress.
    updateProgressBar(0);
    setProgressBarVisible(true);
    // Tells the parent layout that the size needed has changed, now that the form is hidden.
    updateGeometry();
}

void ConnectedComponentsWidget::setGUIvisible()
{
    // The reverse of setGUIinvisible: the bar goes first, so the form and the bar are not shown
    // together.
    setProgressBarVisible(false);
    container->show();
}

void ConnectedComponentsWidget::switchMode()
{
    // The same button serves both scopes and stays connected to applyDefault; only its text
    // changes here.
    buttonKeepLargest->setText(radioButtonHoles->isChecked() ? tr("Fill All") : tr("Keep Largest"));
}

void ConnectedComponentsWidget::updateSelectionLabel()
{
    // Gives texts such as "12 of 40", or "0 of 0" before the first histogram. The spaces around
    // the word belong to the translated string, so a translation has to keep them.
    labelSelectionValue->setText(QString::number(widgetHistogram->countInRange()) + tr(" of ") +
                                 QString::number(widgetHistogram->totalCount()));
}

void ConnectedComponentsWidget::applyClicked()
{
    // Only passes the request on; the tool does both the edit and the saving.
    ccTool->applySelectionAndSave();
}

#include "moc_ConnectedComponentsWidget.cpp"
