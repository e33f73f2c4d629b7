/*
 * Ties the shared crop engine to the tool framework so that a drawn region can trim the image
 * dataset itself. The tool hands its input to the engine, relays the engine's signals as its own,
 * and on Apply turns the engine's cropped dataset into one case modifier. The panel bypasses the
 * tool for its crop, undo and background controls: their clicks call the engine directly, and the
 * engine's signals update the panel. Undo state, busy state and the region therefore live in the
 * engine, and the panel asks for them again whenever it refreshes.
 */
#include "tools/manualcrop/ManualDatasetCropTool.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "dataset/ImageDataset.h"
#include "datasetops/VoxelTypeTable.h"
#include "tools/bases/CaseModifierToolOutput.h"
#include "tools/crop/CropModifiers.h"
#include "tools/manualcrop/ManualCropRegistration.h"
#include "tools/manualcrop/ManualCropToolImplementation.h"
#include "tools/manualcrop/ManualCropToolView.h"

namespace krv {

QString ManualDatasetCropToolInfo::displayName() const
{
    // The text is a lookup key in the translation context "Tool"; Qt returns the key itself when
    // no translation is installed.
    return QCoreApplication::translate("Tool", "DatasetCropTool");
}

QString ManualDatasetCropToolInfo::identifier() const { return QStringLiteral("man_crop"); }

ManualDatasetCropTool::ManualDatasetCropTool(QObject* parent)
    : Tool(parent), implementation(new ManualCropToolImplementation(progress(), this))
{
    // The engine gets the tool's restrictor before any dataset can reach it through
    // setInputDataset.
    implementation->setRestrictor(getRestrictor());
    using E = ManualCropToolImplementation;
    // Signal-to-signal connections: whoever listens to the tool hears the engine without knowing
    // it. The panel does not depend on these relays, it connects to the engine itself.
    connect(implementation, &E::previewVolumeChanged, this, &Tool::previewVolumeChanged);
    connect(implementation, &E::inputDatasetChanged, this, &Tool::inputDatasetChanged);
    connect(implementation, &E::finishedLoading, this, &Tool::finishedLoading);
    connect(implementation, &E::volumeRendererTypeChanged, this, &Tool::changeVolumeRendererType);
    connect(implementation, &E::requestUndoRedoUpdate, this, &ManualDatasetCropTool::updateUndoRedoButtons);
    connect(implementation, &E::segmentationAvailable, this, &ManualDatasetCropTool::segmentationAvailable);
}

ManualDatasetCropTool::~ManualDatasetCropTool()
{
    // Runs before the Tool base is destroyed, so the engine goes first while the progress object
    // it got from progress() can still be reached.
    delete implementation;
}

void ManualDatasetCropTool::setInputDataset(const vorl::ImageDataset* ds)
{
    // The same dataset pointer is not handed over twice, but the steps after this block run on
    // every call, so setting the same dataset again still restarts the region.
    if (ds != getInputDataset()) {
        Tool::setInputDataset(ds);
        // The engine's shared pointer type takes a non-const dataset, hence the cast.
        implementation->setInputDataset(vorl::ImageDatasetPtr::share(const_cast<vorl::ImageDataset*>(ds)));
    }
    // The dataset crop always starts from the whole dataset.
    implementation->setInputMask(nullptr);
    emit changeVolumeRendererType(1);
}

// Gives an empty result when there is no input, when the region is empty, or when the crop yields
// no voxels. The cheap checks come first because computing the cropped dataset works through the
// images.
OwnerResult ManualDatasetCropTool::ownerResult()
{
    const vorl::ImageDataset* source = implementation->inputDataset();
    if (!source || implementation->hasEmptyRegion())
        return {};
    vorl::ImageDatasetPtr cropped = implementation->computeCroppedDataset();
    if (!cropped || cropped->isEmpty())
        return {};
    // The modifier gets the source dataset and its world embedding next to the cropped one,
    // because the result covers just the region's box and no longer has the source's grid.
    auto modifier = std::make_shared<DatasetCropMaskModifier>(cropped, source->worldEmbedding, source);
    return caseModifierResult(modifier, tr("Trimming Structures ..."));
}

ToolWidget* ManualDatasetCropTool::createWidget(QWidget* parent)
{
    return new ManualDatasetCropToolParameterWidget(this, parent);
}

// The viewport kind is ignored: one view class serves them all, and every view of this tool works
// on the same engine.
ToolView* ManualDatasetCropTool::createView(int) { return new ManualCropToolView(implementation, this); }

namespace {

QFrame* separatorLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setMinimumWidth(235);
    line->setFixedHeight(1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    line->setProperty("LayoutType", "background");
    return line;
}

QLabel* boldLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setStyleSheet("font-weight:bold");
    return l;
}

}  // namespace

ManualDatasetCropToolParameterWidget::ManualDatasetCropToolParameterWidget(ManualDatasetCropTool* tool, QWidget* parent)
    : ToolWidget(tool, parent), engine(tool->engine())
{
    setProperty("LayoutType", "ControlsButtonPanel");
    auto* grid = new QGridLayout(this);
    controls = new QFrame(this);
    controls->setMinimumWidth(235);
    controls->setContentsMargins(0, 0, 0, 0);
    auto* box = new QVBoxLayout(controls);
    box->setSpacing(5);
    box->setContentsMargins(0, 0, 0, 0);
    title = boldLabel(controls);
    box->addWidget(title);

    // Builds one styled button. The last argument is the name of a property that is set to true,
    // which tells which corners or side of the button are rounded, so neighbours look like one
    // block.
    const auto button = [this](const char* layoutType, const char* name, const char* border) {
        auto* b = new QToolButton(controls);
        b->setProperty("LayoutType", layoutType);
        b->setProperty("Type", "ButtonGroup");
        b->setProperty("Name", name);
        b->setProperty(border, true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return b;
    };
    // In the order of the engine's display numbers 0, 3 and 1.
    auto* displayGrid = new QGridLayout;
    displayGrid->setSpacing(0);
    auto* group = new QButtonGroup(controls);
    displayButtons[0] = button("ParamWidButton", "grayscaleRendererButton", "RoundBorderTopLeft");
    displayButtons[1] = button("ParamWidButton", "inverseGrayscaleRendererButton", "RoundBorderTopRight");
    displayButtons[2] = button("ParamWidButton", "materialRendererButton", "RoundBorderBottomLeft");
    displayButtons[2]->setProperty("RoundBorderBottomRight", true);
    // Maps button position to engine number: the second button sends 3 and the third sends 1.
    // Being static, the array needs no capture and outlives this constructor, which the click
    // handlers rely on.
    static const int types[3] = {0, 3, 1};
    for (int i = 0; i < 3; ++i) {
        displayButtons[i]->setCheckable(true);
        // A QButtonGroup is exclusive by default, so checking one display button releases the
        // other two.
        group->addButton(displayButtons[i], types[i]);
        connect(displayButtons[i], &QToolButton::clicked, engine, [this, i] { engine->setRendererType(types[i]); });
    }
    // Checking a button from code does not emit clicked, so this leaves the engine's renderer as
    // it is.
    displayButtons[0]->setChecked(true);
    displayGrid->addWidget(displayButtons[0], 0, 0);
    displayGrid->addWidget(displayButtons[1], 0, 1);
    displayGrid->addWidget(displayButtons[2], 1, 0, 1, 2);
    box->addLayout(displayGrid);
    box->addSpacerItem(new QSpacerItem(3, 5));
    box->addWidget(separatorLine(controls));

    auto* settings = new QVBoxLayout;
    settings->setContentsMargins(0, 5, 0, 5);
    settingsLabel = boldLabel(controls);
    settings->addWidget(settingsLabel);
    auto* backgroundRow = new QHBoxLayout;
    backgroundLabel = new QLabel(controls);
    backgroundLabel->setContentsMargins(0, 0, 5, 0);
    background = new QDoubleSpinBox(controls);
    background->setDecimals(0);
    // A provisional range until a dataset is known; the engine's signals or the end of this
    // constructor replace it.
    background->setRange(0, 255);
    background->setSingleStep(1);
    background->setValue(0);
    backgroundRow->addWidget(backgroundLabel);
    backgroundRow->addWidget(background);
    settings->addLayout(backgroundRow);
    box->addLayout(settings);
    box->addWidget(separatorLine(controls));

    auto* clip = new QVBoxLayout;
    clip->setContentsMargins(0, 5, 0, 5);
    clipLabel = boldLabel(controls);
    clipLabel->setText(tr("Clipping Box"));
    clip->addWidget(clipLabel);
    auto* clipRow = new QHBoxLayout;
    clipRow->setSpacing(0);
    cropButton = button("ParamWidButton", "cropButton", "RoundBorderLeft");
    cutOutButton = button("ParamWidButton", "cutOutButton", "RoundBorderRight");
    clipRow->addWidget(cropButton);
    clipRow->addWidget(cutOutButton);
    clip->addLayout(clipRow);
    box->addLayout(clip);
    box->addWidget(separatorLine(controls));

    auto* undoRow = new QHBoxLayout;
    undoRow->setSpacing(0);
    undoRow->setContentsMargins(0, 5, 0, 0);
    undoButton = button("undoButton", "undoButton", "RoundBorderLeft");
    redoButton = button("redoButton", "redoButton", "RoundBorderRight");
    undoButton->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Z));
    redoButton->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Y));
    undoButton->setEnabled(false);
    redoButton->setEnabled(false);
    undoRow->addWidget(undoButton);
    undoRow->addWidget(redoButton);
    box->addLayout(undoRow);
    grid->addWidget(controls, 0, 0);
    addProgressBar(tool, grid);

    auto* buttonBlock = new QVBoxLayout;
    buttonBlock->setSpacing(11);
    buttonBlock->setContentsMargins(0, 7, 0, 0);
    buttonBlock->addWidget(separatorLine(this), 132);
    buttonBlock->addLayout(createButtonRow());
    grid->addLayout(buttonBlock, 2, 0);

    using E = ManualCropToolImplementation;
    // With the engine as context object, the connection ends with the engine as well as with the
    // button.
    connect(cropButton, &QToolButton::clicked, engine, [this] { engine->stampOutClipBox(false); });
    connect(cutOutButton, &QToolButton::clicked, engine, [this] { engine->stampOutClipBox(true); });
    connect(undoButton, &QToolButton::clicked, engine, &E::undo);
    connect(redoButton, &QToolButton::clicked, engine, &E::redo);
    connect(engine, &E::requestUndoRedoUpdate, this, &ManualDatasetCropToolParameterWidget::updateUndoRedoButtons);
    connect(engine, &E::segmentationAvailable, this, &ManualDatasetCropToolParameterWidget::enableGUI);
    // The limits and the value come from the engine and the value goes back to it through the last
    // connection. The circle ends by itself, since the spin box emits valueChanged just when its
    // value differs.
    connect(engine, &E::backgroundValueMinChanged, background, &QDoubleSpinBox::setMinimum);
    connect(engine, &E::backgroundValueMaxChanged, background, &QDoubleSpinBox::setMaximum);
    connect(engine, &E::backgroundValueChanged, background, &QDoubleSpinBox::setValue);
    connect(background, QOverload<double>::of(&QDoubleSpinBox::valueChanged), engine, &E::setFinalBackgroundValue);
    connectToTool();
    // Has to follow the creation of all the labels and buttons it writes to.
    retranslateButtons();
    // A panel made after the dataset arrived shows its values at once.
    if (const vorl::ImageDataset* ds = engine->inputDataset()) {
        // The range goes first because setValue clamps to it: with 0 to 255 still in force, a
        // background of -1000 would be shown as 0.
        background->setRange(ImageDatasetOps::typeMinValue(ds->type_id()), ImageDatasetOps::typeMaxValue(ds->type_id()));
        background->setValue(engine->finalBackground());
    }
    // No signal may come until the next change, so the panel reads the engine's present state once
    // by hand.
    updateUndoRedoButtons();
    enableGUI(!engine->isBusy());
}

void ManualDatasetCropToolParameterWidget::retranslateButtons()
{
    ToolWidget::retranslateButtons();
    title->setText(tr("3D Display"));
    displayButtons[0]->setText(tr("Intensity"));
    displayButtons[1]->setText(tr("Intensity (inverse)"));
    displayButtons[2]->setText(tr("Material"));
    settingsLabel->setText(tr("Settings"));
    backgroundLabel->setText(tr("Background Value:"));
    undoButton->setText(tr("Undo"));
    redoButton->setText(tr("Redo"));
    // A button's new text replaces its shortcut by the text's mnemonic.
    undoButton->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Z));
    redoButton->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Y));
    // Read after the shortcuts are set again, otherwise the tooltip would show what the new text
    // left behind. The native form follows the platform, for example Ctrl+Z on Windows.
    undoButton->setToolTip(undoButton->shortcut().toString(QKeySequence::NativeText));
    redoButton->setToolTip(redoButton->shortcut().toString(QKeySequence::NativeText));
    cropButton->setText(tr("Crop"));
    cutOutButton->setText(tr("Cut Out"));
}

// Switches between two states: controls and Apply while the engine is idle, the progress bar while
// it works.
void ManualDatasetCropToolParameterWidget::enableGUI(bool enable)
{
    controls->setVisible(enable);
    // Apply stays off while the region is empty: there is nothing to keep.
    if (applyButton()) {
        applyButton()->setVisible(enable);
        setApplyEnabled(enable && !engine->hasEmptyRegion());
    }
    setProgressBarVisible(!enable);
    // Back to zero once the work is over, so the next run does not start with the old bar.
    if (enable && progressBar())
        progressBar()->setValue(0);
}

void ManualDatasetCropToolParameterWidget::updateUndoRedoButtons()
{
    undoButton->setEnabled(engine->isUndoPossible());
    redoButton->setEnabled(engine->isRedoPossible());
    // Apply is refreshed here too, because undo and redo can make the region empty or bring it
    // back.
    setApplyEnabled(!engine->isBusy() && !engine->hasEmptyRegion());
}

}  // namespace krv

void registerManualDatasetCropTool(ToolRegistry& registry)
{
    // Tool and info share the number 5, which pairs them in the registry. Both are factories, so
    // each call makes a new object.
    registry.registerTool(5, [] { return new krv::ManualDatasetCropTool; });
    registry.registerToolInfo(5, [] { return new krv::ManualDatasetCropToolInfo; });
}

#include "moc_ManualDatasetCropTool.cpp"
