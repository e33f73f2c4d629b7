/*
 * Connects the manual crop engine to the tool framework and builds its parameter panel. The tool
 * passes input, structure and range to the engine and forwards the engine's signals as its own.
 * The panel's buttons call the engine directly, and its signals switch the controls and the undo
 * buttons. The panel's constructor needs the controls built before it connects them.
 */
#include "tools/manualcrop/ManualCropTool.h"
#include "tools/manualcrop/ManualCropRegistration.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QToolButton>
#include <QVariant>
#include <QVBoxLayout>

#include "dataset/ImageDataset.h"
#include "dataset/TImageDataset.h"
#include "tools/manualcrop/ManualCropToolImplementation.h"
#include "tools/manualcrop/ManualCropToolView.h"
#include "tools/segmentation/StructureMask.h"

namespace krv {

QString ManualCropToolInfo::displayName() const { return QCoreApplication::translate("Tool", "ManualCrop"); }

// Not translated, unlike the display name, so it stays the same in every language.
QString ManualCropToolInfo::identifier() const { return QStringLiteral("man_crop"); }

ManualCropTool::ManualCropTool(QObject* parent)
    : SegmentationTool(parent), implementation(new ManualCropToolImplementation(progress(), this))
{
    materialMode = 1;
    implementation->setRestrictor(getRestrictor());
    using E = ManualCropToolImplementation;
    connect(implementation, &E::segmentationAvailable, this, &SegmentationTool::segmentationAvailable);
    connect(implementation, &E::previewMaskChanged, this,
            [this](vorl::ImageDataset* mask) { emit previewMaskChanged(mask); });
    connect(implementation, &E::previewVolumeChanged, this, &Tool::previewVolumeChanged);
    connect(implementation, &E::finishedLoading, this, &Tool::finishedLoading);
    connect(implementation, &E::volumeRendererTypeChanged, this, &Tool::changeVolumeRendererType);
    connect(implementation, &E::thresholdChanged, this, &ManualCropTool::thresholdChanged);
    // Qt calls directly connected slots in the order of connection, so listeners to the forwarded
    // signal run before the views are updated. The same holds for the preview mask below.
    connect(implementation, &E::thresholdChanged, this, &Tool::updateViews);
    connect(implementation, &E::previewMaskChanged, this, &Tool::updateViews);
}

ManualCropTool::~ManualCropTool()
{
    // Deleted here, before the base class destructors run, so the engine does not outlive the
    // progress object and restrictor it was given.
    delete implementation;
}

ToolWidget* ManualCropTool::createWidget(QWidget* parent) { return new ManualCropToolParameterWidget(this, parent); }

// The view gets the engine rather than the tool, and the view number is not used.
ToolView* ManualCropTool::createView(int) { return new ManualCropToolView(implementation, this); }

void ManualCropTool::setInputDataset(const vorl::ImageDataset* ds)
{
    // Setting the same dataset again does not hand it to the engine a second time, but renderer
    // type 1 is requested either way.
    if (ds != getInputDataset()) {
        SegmentationTool::setInputDataset(ds);
        implementation->setInputDataset(vorl::ImageDatasetPtr::share(const_cast<vorl::ImageDataset*>(ds)));
    }
    emit changeVolumeRendererType(1);
}

void ManualCropTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    // A null structure becomes a null mask, which still goes to the engine and replaces the
    // earlier input mask.
    vorl::ImageDatasetPtr mask =
        structure ? segtools::structureMaskDataset(resourceManager, structure) : vorl::ImageDatasetPtr();
    implementation->setInputMask(mask);
    // If no mask came back for the structure, the base class gets null, so that it and the engine
    // agree on having no structure.
    SegmentationTool::setInputStructure(mask ? structure : nullptr);
}

void ManualCropTool::reset()
{
    // Setting the current structure again fetches its mask anew and hands it to the engine before
    // the base class resets.
    setInputStructure(getInputStructure());
    SegmentationTool::reset();
}

void ManualCropTool::computeSegmentation()
{
    vorl::ImageDatasetPtr result = implementation->computeSegmentationResult();
    // release() hands the pointer over to segmentation. The cast is not checked at run time, so
    // the engine's result has to be a MaskDataset.
    segmentation.reset(static_cast<MaskDataset*>(result.release()));
}

void ManualCropTool::setThreshold(double lower, double upper) { implementation->setThreshold({lower, upper}); }

ManualCropToolParameterWidget::ManualCropToolParameterWidget(ManualCropTool* tool, QWidget* parent)
    : SegmentationParameterWidget(tool, parent), cropTool(tool)
{
    // Has to come first: the texts and connections below use the controls made in
    // addProgressBar().
    setupButtonPanel(tool);
    setProgressBarVisible(false);
    retranslateButtons();
    // Without a tool the panel keeps its texts but connects nothing.
    if (!tool)
        return;
    ManualCropToolImplementation* engine = tool->engine();
    exchangeThresholdRange(tool);
    // The histogram's range becomes the tool's first range, provided there are both a histogram
    // and a dataset to take it from.
    if (histogramWidget && tool->getInputDataset())
        tool->setThreshold(histogramWidget->getLowValue(), histogramWidget->getHighValue());
    // False crops to the clip box, true cuts the box out. With the engine as context object, Qt
    // drops the connection when the engine is destroyed, so the captured pointer is not used after
    // that.
    connect(cropButton, &QToolButton::clicked, engine, [engine] { engine->stampOutClipBox(false); });
    connect(cutOutButton, &QToolButton::clicked, engine, [engine] { engine->stampOutClipBox(true); });
    // The button's index is the engine's display number and is captured by value, so each button
    // keeps its own.
    for (int i = 0; i < 4; ++i)
        connect(displayButtons[i], &QToolButton::clicked, engine, [engine, i] { engine->setRendererType(i); });
    connect(lowButton, &QToolButton::clicked, engine, [engine] { engine->setOtsuThreshold(true); });
    connect(highButton, &QToolButton::clicked, engine, [engine] { engine->setOtsuThreshold(false); });
    connect(innerButton, &QToolButton::clicked, engine, &ManualCropToolImplementation::autoEstimateThreshold);
    connect(rangeOnly, &QCheckBox::toggled, engine, &ManualCropToolImplementation::setVolumeThresholdVisible);
    connect(undoButton, &QToolButton::clicked, engine, &ManualCropToolImplementation::undo);
    connect(redoButton, &QToolButton::clicked, engine, &ManualCropToolImplementation::redo);
    // The engine's signal, not the click, updates the two buttons, because the engine knows which
    // moves remain.
    connect(engine, &ManualCropToolImplementation::requestUndoRedoUpdate, this,
            &ManualCropToolParameterWidget::updateUndoRedoButtons);
    connect(engine, &ManualCropToolImplementation::segmentationAvailable, this, &ManualCropToolParameterWidget::enableGUI);
}

void ManualCropToolParameterWidget::addProgressBar(Tool*, QGridLayout* layout)
{
    // A second call would build another set of controls over the first.
    if (controls)
        return;
    controls = new QFrame(this);
    controls->setMinimumWidth(235);
    auto* box = new QVBoxLayout(controls);
    box->setSpacing(5);
    box->setContentsMargins(0, 0, 0, 0);
    // The buttons are children of the controls frame, so hiding or deleting the frame takes them
    // along.
    const auto button = [this](const char* layoutType, const char* name) {
        auto* b = new QToolButton(controls);
        b->setProperty("LayoutType", layoutType);
        b->setProperty("Type", "ButtonGroup");
        b->setProperty("Name", name);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return b;
    };
    displayLabel = new QLabel(controls);
    displayLabel->setStyleSheet("font-weight:bold");
    box->addWidget(displayLabel);
    // Buttons in the order of the engine's display numbers 0 to 3.
    static const char* const names[4] = {"grayscaleRendererButton", "materialRendererButton",
                                         "previewRendererButton", "inverseGrayscaleRendererButton"};
    // Row and column of each display number: the inverse display, number 3, sits beside number 0
    // in the top row, with 1 and 2 below.
    static const int cells[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto* displayGrid = new QGridLayout;
    displayGrid->setSpacing(0);
    // A button group is exclusive by default, so checking one display button unchecks the others.
    auto* group = new QButtonGroup(controls);
    for (int i = 0; i < 4; ++i) {
        displayButtons[i] = button("ParamWidButton", names[i]);
        displayButtons[i]->setCheckable(true);
        group->addButton(displayButtons[i], i);
        displayGrid->addWidget(displayButtons[i], cells[i][0], cells[i][1]);
    }
    // Sends nothing to the engine: setChecked() does not emit clicked(), the signal the
    // constructor connects.
    displayButtons[0]->setChecked(true);
    box->addLayout(displayGrid);
    rangeLabel = new QLabel(controls);
    rangeLabel->setStyleSheet("font-weight:bold");
    box->addWidget(rangeLabel);
    // With no histogram widget the panel is built without it, and the constructor then leaves the
    // range alone.
    if (ToolHistogram* h = createHistogramWidget()) {
        histogramWidget = h;
        box->addWidget(h);
    }
    auto* otsuRow = new QHBoxLayout;
    otsuRow->setSpacing(0);
    lowButton = button("ControlButton", "lowerOtsuThresholdButton");
    highButton = button("ControlButton", "upperOtsuThresholdButton");
    otsuRow->addWidget(lowButton);
    otsuRow->addWidget(highButton);
    box->addLayout(otsuRow);
    innerButton = button("ControlButton", "autoThresholdButton");
    box->addWidget(innerButton);
    rangeOnly = new QCheckBox(controls);
    box->addWidget(rangeOnly);
    clipLabel = new QLabel(controls);
    clipLabel->setStyleSheet("font-weight:bold");
    box->addWidget(clipLabel);
    auto* clipRow = new QHBoxLayout;
    clipRow->setSpacing(0);
    cropButton = button("ParamWidButton", "cropButton");
    cutOutButton = button("ParamWidButton", "cutOutButton");
    clipRow->addWidget(cropButton);
    clipRow->addWidget(cutOutButton);
    box->addLayout(clipRow);
    auto* undoRow = new QHBoxLayout;
    undoRow->setSpacing(0);
    undoButton = button("undoButton", "undoButton");
    redoButton = button("redoButton", "redoButton");
    undoButton->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Z));
    redoButton->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Y));
    // The native text shows the shortcut in the platform's own notation.
    undoButton->setToolTip(undoButton->shortcut().toString(QKeySequence::NativeText));
    redoButton->setToolTip(redoButton->shortcut().toString(QKeySequence::NativeText));
    // Both stay disabled until the engine's first requestUndoRedoUpdate.
    undoButton->setEnabled(false);
    redoButton->setEnabled(false);
    undoRow->addWidget(undoButton);
    undoRow->addWidget(redoButton);
    box->addLayout(undoRow);
    layout->addWidget(controls, 0, 0);
}

void ManualCropToolParameterWidget::retranslateButtons()
{
    SegmentationParameterWidget::retranslateButtons();
    // There is nothing to label before addProgressBar() has run, so an early call stops after the
    // base class.
    if (!controls)
        return;
    rangeLabel->setText(tr("Intensity Range"));
    rangeOnly->setText(tr("Only Intensity Range"));
    clipLabel->setText(tr("Clipping Box"));
    displayLabel->setText(tr("3D Display"));
    displayButtons[0]->setText(tr("Intensity"));
    displayButtons[1]->setText(tr("Material"));
    displayButtons[2]->setText(tr("Preview"));
    displayButtons[3]->setText(tr("Intensity (inverse)"));
    lowButton->setText(tr("Low"));
    highButton->setText(tr("High"));
    innerButton->setText(tr("Inner Range"));
    cropButton->setText(tr("Crop"));
    cutOutButton->setText(tr("Cut Out"));
    undoButton->setText(tr("Undo"));
    redoButton->setText(tr("Redo"));
    // A button's new text replaces its shortcut by the text's mnemonic.
    undoButton->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Z));
    redoButton->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Y));
}

void ManualCropToolParameterWidget::enableGUI(bool enable)
{
    // The controls and the progress bar take turns: while no segmentation is available, the bar
    // shows and the controls are hidden.
    controls->setVisible(enable);
    setProgressBarVisible(!enable);
}

void ManualCropToolParameterWidget::updateUndoRedoButtons()
{
    // A panel made without a tool has no engine to ask.
    if (!cropTool)
        return;
    undoButton->setEnabled(cropTool->engine()->isUndoPossible());
    redoButton->setEnabled(cropTool->engine()->isRedoPossible());
}

}  // namespace krv

void registerManualCropTool(ToolRegistry& registry)
{
    // Registers factories, so no tool is created here. Both calls need the same id for the
    // descriptor to belong to the tool.
    registry.registerTool(28, [] { return new krv::ManualCropTool; });
    registry.registerToolInfo(28, [] { return new krv::ManualCropToolInfo; });
}

#include "moc_ManualCropTool.cpp"
