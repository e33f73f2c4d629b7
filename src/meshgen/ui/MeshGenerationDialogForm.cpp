/*
 * Builds the widget tree of the mesh generation dialog and moves settings between those widgets
 * and a MeshCreatorParameters record. setupUi must run first, since the other methods use the
 * widget pointers it fills in; small local helpers create and name the widgets, and their Qt
 * parents own them. retranslateUi sets only captions, tooltips and suffixes, so it can run again
 * on a language change without disturbing values. readMeshCreatorParameters turns the widget state
 * into the record, deriving iteration counts and smoothing factors from the sliders' ranges, and
 * writeMeshCreatorParameters puts a stored record back into the widgets.
 */
#include "meshgen/ui/MeshGenerationDialogForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include "resources/MeshCreatorParameters.h"

namespace Ui {
namespace {

// All texts of the form go through this one translation context. The context string has to match
// the one in the translation catalogues; after a change on one side only, the lookup falls back to
// the source text.
QString trForm(const char* text)
{
    return QCoreApplication::translate("MeshGenerationDialog", text);
}

// The new frame belongs to parent, so callers keep plain pointers and delete nothing. A minHeight
// of 0 means that Qt's own minimum height is left alone.
QFrame* panel(QWidget* parent, const char* name, bool framed, int minHeight = 0)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(framed ? QFrame::StyledPanel : QFrame::NoFrame);
    f->setLineWidth(0);
    // The dynamic property lets a style sheet select the framed panels only. It is set at
    // creation, before the frame is first shown, because a later property change does not restyle
    // a widget by itself.
    if (framed)
        f->setProperty("FrameType", QStringLiteral("MeshGeneration"));
    if (minHeight > 0)
        f->setMinimumHeight(minHeight);
    return f;
}

// The separator keeps a height of exactly one pixel in whatever layout it is put, since
// setFixedHeight sets both the minimum and the maximum.
QFrame* line(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Raised);
    f->setFixedHeight(1);
    f->setProperty("LayoutType", QStringLiteral("background"));
    return f;
}

// W needs a constructor that takes just a parent widget. The object name equals the name of the
// form's pointer at the call sites, which keeps findChild lookups and style sheet selectors in
// step with the code; rename both together.
template <class W>
W* make(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// An empty alignment means that the caller has no wish, and the label then keeps QLabel's default
// instead of having its alignment cleared.
QLabel* makeLabel(QWidget* parent, const char* name, Qt::Alignment align = Qt::Alignment())
{
    auto* l = make<QLabel>(parent, name);
    if (align)
        l->setAlignment(align);
    return l;
}

QLabel* levelLabel(QWidget* parent, const char* name, int minWidth)
{
    auto* l = makeLabel(parent, name, Qt::AlignRight | Qt::AlignVCenter);
    // The font is copied, changed and set again because font() gives read-only access. Starting
    // from the label's own font keeps the inherited family and size.
    QFont f = l->font();
    f.setItalic(true);
    l->setFont(f);
    l->setMargin(3);
    l->setIndent(0);
    // The minimum width reserves room for the text, so the slider beside it changes length less
    // when the caption goes from a short to a longer one.
    l->setMinimumWidth(minWidth);
    return l;
}

QSpinBox* spinBox(QWidget* parent, const char* name, int lo, int hi, int value, int minWidth)
{
    auto* s = make<QSpinBox>(parent, name);
    // The range has to come before the value. A new QSpinBox accepts 0 to 99, so setting 50000000
    // first would store 99, and the later setRange would not bring the lost number back.
    s->setRange(lo, hi);
    s->setValue(value);
    s->setMinimumWidth(minWidth);
    return s;
}

QDoubleSpinBox* doubleSpinBox(QWidget* parent, const char* name, double lo, double hi, double step, int decimals,
                              double value)
{
    auto* s = make<QDoubleSpinBox>(parent, name);
    // Decimals come first because QDoubleSpinBox rounds its limits and its value to the current
    // precision, which is two places by default. The range follows before the value for the same
    // reason as in spinBox: the default maximum is 99.99.
    s->setDecimals(decimals);
    s->setRange(lo, hi);
    s->setSingleStep(step);
    s->setValue(value);
    s->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return s;
}

QSlider* slider(QWidget* parent, const char* name, int lo, int hi, int page, int value)
{
    auto* s = make<QSlider>(parent, name);
    s->setOrientation(Qt::Horizontal);
    // The range is set before the value, as a new slider spans 0 to 99. The size slider's start
    // value of 600 would otherwise be cut to 99.
    s->setRange(lo, hi);
    s->setSingleStep(1);
    s->setPageStep(page);
    s->setValue(value);
    // This is a default for all sliders of the form; a caller that needs a narrower one overrides
    // it after the call, as the non-threshold slider does.
    s->setMinimumWidth(200);
    return s;
}

// The smoothing level row: a named holder with the level's label and box,
// pushed to the left by a spacer.
QWidget* levelBoxRow(QWidget* parent, const char* name, QLabel*& label, const char* labelName, QSpinBox*& box,
                     const char* boxName)
{
    // label and box are references to the form's member pointers and are filled in here; the
    // returned holder is the only thing the caller still has to place in a layout.
    auto* holder = make<QWidget>(parent, name);
    auto* grid = new QGridLayout(holder);
    label = makeLabel(holder, labelName);
    // The level starts at 10, the same start value as both smoothing sliders. The box's upper
    // limit lies far above either slider's maximum, and setupUi makes no connection between the
    // level boxes and the sliders.
    box = spinBox(holder, boxName, 1, 2000000000, 10, 80);
    grid->addWidget(label, 0, 0);
    grid->addWidget(box, 0, 1);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    return holder;
}

// The labels under a slider's two ends.
QHBoxLayout* sliderEnds(QWidget* parent, QLabel*& low, const char* lowName, QLabel*& high, const char* highName)
{
    // The layout is created without a parent, so the caller has to add it to another layout, which
    // then takes ownership. The two labels are already children of parent and do not depend on
    // that.
    auto* ends = new QHBoxLayout();
    low = makeLabel(parent, lowName);
    high = makeLabel(parent, highName, Qt::AlignRight | Qt::AlignVCenter);
    ends->addWidget(low);
    ends->addWidget(high);
    return ends;
}

QProgressBar* progress(QWidget* parent, const char* name)
{
    auto* p = make<QProgressBar>(parent, name);
    p->setValue(0);
    p->setAlignment(Qt::AlignCenter);
    // Qt replaces %p with the completed percentage; the space and the second percent sign are
    // printed as they stand. The bar keeps its default range of 0 to 100.
    p->setFormat(QStringLiteral("%p %"));
    return p;
}

} // namespace

// Fills the form's widget pointers and lays the widgets out in content, which ends up owning them
// all. Call it once per form object, before any other method. Panels are built from top to bottom;
// start values come first, then texts, and signal connections last, so that setting up the values
// triggers none of those connections.
void MeshGenerationDialog::setupUi(QWidget* content)
{
    // A name already given by the caller is kept, so lookups and style rules that rely on it go on
    // working.
    if (content->objectName().isEmpty())
        content->setObjectName(QStringLiteral("MeshGenerationDialog"));
    content->resize(406, 1059);
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // With click focus, a click on the empty background takes the keyboard focus away from a spin
    // box, which ends the editing of its text. The Tab key does not stop here.
    content->setFocusPolicy(Qt::ClickFocus);

    auto* grid = new QGridLayout(content);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(6);
    grid->setContentsMargins(8, 8, 8, 5);
    auto* main = new QVBoxLayout();
    main->setObjectName(QStringLiteral("MeshGenDiagMain"));
    main->setSpacing(2);
    main->setContentsMargins(0, 0, 0, 0);
    // The panels go into row 2 and the button box into row 3 of the outer grid; setupUi leaves
    // rows 0 and 1 empty.
    grid->addLayout(main, 2, 0);

    // Preview and size estimate.
    previewPanel = panel(content, "previewPanel", true, 37);
    // The estimate takes both columns of row 0 and the computing label has row 1. In row 2 the
    // preview check box shares the line with the progress bar's holder, so the bar can be hidden
    // through previewSubPanel without moving the box.
    auto* previewGrid = new QGridLayout(previewPanel);
    sizeEstimatePanel = make<QWidget>(previewPanel, "sizeEstimatePanel");
    sizeEstimatePanel->setMinimumWidth(300);
    sizeEstimatePanel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* sizeRow = new QHBoxLayout(sizeEstimatePanel);
    sizeRow->setContentsMargins(0, 0, 0, 0);
    label_7 = makeLabel(sizeEstimatePanel, "label_7");
    triangleEstimate = makeLabel(sizeEstimatePanel, "triangleEstimate", Qt::AlignRight | Qt::AlignVCenter);
    label_8 = makeLabel(sizeEstimatePanel, "label_8", Qt::AlignLeft | Qt::AlignVCenter);
    kbEstimate = makeLabel(sizeEstimatePanel, "kbEstimate", Qt::AlignRight | Qt::AlignVCenter);
    sizeRow->addWidget(label_7);
    sizeRow->addWidget(triangleEstimate);
    sizeRow->addWidget(label_8);
    sizeRow->addWidget(kbEstimate);
    // The expanding spacer absorbs spare width, so the four labels stay together at the left.
    sizeRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    previewGrid->addWidget(sizeEstimatePanel, 0, 0, 1, 2);
    computingLabel = makeLabel(previewPanel, "computingLabel");
    previewGrid->addWidget(computingLabel, 1, 0);
    checkBoxPreview = make<QCheckBox>(previewPanel, "checkBoxPreview");
    previewGrid->addWidget(checkBoxPreview, 2, 0);
    previewSubPanel = make<QWidget>(previewPanel, "previewSubPanel");
    previewSubPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* previewSub = new QVBoxLayout(previewSubPanel);
    previewSub->setSpacing(0);
    previewSub->setContentsMargins(0, 0, 0, 0);
    progressBar = progress(previewSubPanel, "progressBar");
    previewSub->addWidget(progressBar);
    previewGrid->addWidget(previewSubPanel, 2, 1);
    main->addWidget(previewPanel);

    // This frame holds the three groups of settings, border enhancement, model size and smoothing,
    // in rows 1 to 3 of its grid.
    frame_2 = panel(content, "frame_2", true);
    frame_2->setFrameShadow(QFrame::Raised);
    auto* frameGrid = new QGridLayout(frame_2);
    frameGrid->setContentsMargins(0, 0, 0, 0);
    main->addWidget(frame_2);

    // Border enhancement.
    borderEnhancementMainPanel = panel(frame_2, "borderEnhancementMainPanel", true, 37);
    auto* border = new QVBoxLayout(borderEnhancementMainPanel);
    border->setContentsMargins(8, 0, 0, 0);
    thresholdSubPanel = panel(borderEnhancementMainPanel, "thresholdSubPanel", false);
    auto* thresholdRow = new QVBoxLayout(thresholdSubPanel);
    checkBoxuse_iso_values = make<QCheckBox>(thresholdSubPanel, "checkBoxuse_iso_values");
    checkBoxuse_iso_values->setAutoExclusive(true);
    thresholdRow->addWidget(checkBoxuse_iso_values);
    border->addWidget(thresholdSubPanel);
    histogramSubPanel = panel(borderEnhancementMainPanel, "histogramSubPanel", true);
    histogramSubPanel->setEnabled(false);
    histogramSubPanel->setMinimumSize(345, 100);
    // The pointer is not kept because the panel owns its layout, which can be reached through
    // histogramSubPanel->layout(). The layout is still empty at this point, and the panel's
    // minimum size keeps its place visible.
    new QVBoxLayout(histogramSubPanel);
    border->addWidget(histogramSubPanel);

    use_iso_valuesSubPanel = panel(borderEnhancementMainPanel, "use_iso_valuesSubPanel", true);
    use_iso_valuesSubPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* isoGrid = new QGridLayout(use_iso_valuesSubPanel);
    isoGrid->setVerticalSpacing(1);
    isoGrid->setContentsMargins(12, 4, 12, 3);
    checkBoxIsoValueLevel = make<QCheckBox>(use_iso_valuesSubPanel, "checkBoxIsoValueLevel");
    isoGrid->addWidget(checkBoxIsoValueLevel, 0, 1);
    use_iso_valuesSliderSubPanel = panel(use_iso_valuesSubPanel, "use_iso_valuesSliderSubPanel", true);
    auto* nonIsoGrid = new QGridLayout(use_iso_valuesSliderSubPanel);
    nonIsoGrid->setContentsMargins(0, 3, 0, 3);
    widget_2 = levelBoxRow(use_iso_valuesSliderSubPanel, "widget_2", nonIsoSmoothingLevelLabel,
                           "nonIsoSmoothingLevelLabel", meshSmoothingNonIsoSpinBox, "meshSmoothingNonIsoSpinBox");
    nonIsoGrid->addWidget(widget_2, 0, 0, 1, 2);
    meshSmothingNonIsoSlider = slider(use_iso_valuesSliderSubPanel, "meshSmothingNonIsoSlider", 1, 20, 2, 10);
    // Replaces the 200 pixel minimum from the slider helper, since this slider sits inside three
    // nested panels with their own margins.
    meshSmothingNonIsoSlider->setMinimumWidth(0);
    meshSmothingNonIsoSlider->setTickPosition(QSlider::TicksBelow);
    meshSmothingNonIsoSlider->setTickInterval(1);
    nonIsoSmoothingPercentageLabel = levelLabel(use_iso_valuesSliderSubPanel, "nonIsoSmoothingPercentageLabel", 40);
    nonIsoSmoothingPercentageLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    nonIsoGrid->addWidget(meshSmothingNonIsoSlider, 1, 0);
    nonIsoGrid->addWidget(nonIsoSmoothingPercentageLabel, 1, 1);
    nonIsoGrid->addLayout(sliderEnds(use_iso_valuesSliderSubPanel, label_13, "label_13", label, "label"), 2, 0);
    isoGrid->addWidget(use_iso_valuesSliderSubPanel, 2, 1);
    maskSmoothingSubPanel = panel(use_iso_valuesSubPanel, "maskSmoothingSubPanel", true);
    // Disabling a panel disables its children for the user, but code can still set their values.
    // The derived smoothing factor and the mirrored slider position reach the boxes in this way.
    maskSmoothingSubPanel->setEnabled(false);
    auto* maskGrid = new QGridLayout(maskSmoothingSubPanel);
    maskGrid->setVerticalSpacing(3);
    label_10 = makeLabel(maskSmoothingSubPanel, "label_10");
    label_10->setMinimumWidth(165);
    label_10->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    spinBoxMaskSmoothingFactorPerIteration =
        doubleSpinBox(maskSmoothingSubPanel, "spinBoxMaskSmoothingFactorPerIteration", 0, 1, 0.01, 3, 0.01);
    // The box is also disabled on its own, so enabling the panel would make the iteration count
    // editable but leave the factor locked. The factor is a calculated value that
    // readMeshCreatorParameters overwrites.
    spinBoxMaskSmoothingFactorPerIteration->setEnabled(false);
    spinBoxMaskSmoothingFactorPerIteration->setMinimumWidth(65);
    label_11 = makeLabel(maskSmoothingSubPanel, "label_11");
    label_11->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    spinBoxMaskSmoothingIterationCount = spinBox(maskSmoothingSubPanel, "spinBoxMaskSmoothingIterationCount", 1, 999, 20, 65);
    spinBoxMaskSmoothingIterationCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    maskGrid->addWidget(label_10, 0, 0);
    maskGrid->addWidget(spinBoxMaskSmoothingFactorPerIteration, 0, 2);
    maskGrid->addWidget(label_11, 1, 0);
    maskGrid->addWidget(spinBoxMaskSmoothingIterationCount, 1, 2);
    isoGrid->addWidget(maskSmoothingSubPanel, 3, 1);
    border->addWidget(use_iso_valuesSubPanel);
    frameLine_2 = line(borderEnhancementMainPanel, "frameLine_2");
    border->addWidget(frameLine_2);
    cubifySubPanel = panel(borderEnhancementMainPanel, "cubifySubPanel", true);
    cubifySubPanel->setFrameShadow(QFrame::Raised);
    auto* cubifyRow = new QHBoxLayout(cubifySubPanel);
    cubifyRow->setContentsMargins(0, 14, 0, 0);
    checkBoxcubify = make<QCheckBox>(cubifySubPanel, "checkBoxcubify");
    checkBoxcubify->setChecked(true);
    checkBoxcubify->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    cubifyRow->addWidget(checkBoxcubify);
    border->addWidget(cubifySubPanel);
    frameGrid->addWidget(borderEnhancementMainPanel, 1, 0);

    // Model size.
    meshDecimationMainPanel = panel(frame_2, "meshDecimationMainPanel", true, 37);
    auto* decimation = new QVBoxLayout(meshDecimationMainPanel);
    decimation->setSpacing(4);
    decimation->setContentsMargins(8, 0, 0, 0);
    checkBoxMeshDecimation = make<QCheckBox>(meshDecimationMainPanel, "checkBoxMeshDecimation");
    checkBoxMeshDecimation->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    decimation->addWidget(checkBoxMeshDecimation);
    meshSizePanel = panel(meshDecimationMainPanel, "meshSizePanel", true);
    meshSizePanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* sizeGrid = new QGridLayout(meshSizePanel);
    sizeGrid->setContentsMargins(0, 0, 12, 0);
    label_15 = makeLabel(meshSizePanel, "label_15");
    // The target starts at the bottom of its range, 4, and any smaller number written to the box
    // is raised to 4.
    meshSizeSpinBox = spinBox(meshSizePanel, "meshSizeSpinBox", 4, 2000000000, 4, 80);
    meshSizeSpinBox->setSingleStep(100);
    meshSizeSpinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sizeGrid->addWidget(label_15, 0, 1);
    sizeGrid->addWidget(meshSizeSpinBox, 0, 2);
    sizeGrid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    meshSizeFrame = panel(meshSizePanel, "meshSizeFrame", true);
    meshSizeFrame->setFrameShadow(QFrame::Raised);
    auto* sizeFrameGrid = new QGridLayout(meshSizeFrame);
    // The start position 600 is the middle of 0 to 1200, which the dialog's relative scale maps to
    // 100 %, so the untouched slider stands for the estimated size itself.
    meshSizeSlider = slider(meshSizeFrame, "meshSizeSlider", 0, 1200, 24, 600);
    MeshSizeLabel = levelLabel(meshSizeFrame, "MeshSizeLabel", 40);
    MeshSizeLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    sizeFrameGrid->addWidget(meshSizeSlider, 1, 0, 1, 3);
    sizeFrameGrid->addWidget(MeshSizeLabel, 1, 3);
    meshSizeProgress = progress(meshSizeFrame, "meshSizeProgress");
    sizeFrameGrid->addWidget(meshSizeProgress, 2, 1, 1, 3);
    auto* sizeEnds = new QHBoxLayout();
    minimalRelativeTriangleNumberLabel = makeLabel(meshSizeFrame, "minimalRelativeTriangleNumberLabel");
    label_17 = makeLabel(meshSizeFrame, "label_17", Qt::AlignCenter);
    maximalRelativeTriangleNumberLabel =
        makeLabel(meshSizeFrame, "maximalRelativeTriangleNumberLabel", Qt::AlignRight | Qt::AlignVCenter);
    sizeEnds->addWidget(minimalRelativeTriangleNumberLabel);
    sizeEnds->addWidget(label_17);
    sizeEnds->addWidget(maximalRelativeTriangleNumberLabel);
    // The end labels span columns 0 to 2, exactly like the slider. They line up with its ends,
    // while the percentage label keeps column 3 to itself.
    sizeFrameGrid->addLayout(sizeEnds, 3, 0, 1, 3);
    sizeGrid->addWidget(meshSizeFrame, 1, 0, 1, 4);
    decimation->addWidget(meshSizePanel);
    frameLine = line(meshDecimationMainPanel, "frameLine");
    decimation->addWidget(frameLine);

    meshModificationSubPanel = panel(meshDecimationMainPanel, "meshModificationSubPanel", true, 80);
    auto* modification = new QVBoxLayout(meshModificationSubPanel);
    modification->setSpacing(0);
    modification->setContentsMargins(0, 0, 0, 0);
    frame = panel(meshModificationSubPanel, "frame", true);
    auto* modeRow = new QHBoxLayout(frame);
    radioButtonMeshDecimation = make<QRadioButton>(frame, "radioButtonMeshDecimation");
    radioButtonMeshDecimation->setChecked(true);
    radioButtonMeshDecimation->setEnabled(false);
    radioButtonMeshSubdivision = make<QRadioButton>(frame, "radioButtonMeshSubdivision");
    radioButtonMeshSubdivision->setEnabled(false);
    modeRow->addWidget(radioButtonMeshDecimation);
    modeRow->addWidget(radioButtonMeshSubdivision);
    modification->addWidget(frame);

    // Builds one panel with a relative and an absolute target and is used once for reduction and
    // once for expansion. The last six parameters are references to the form's own pointers, so
    // the call fills in the members directly. The panels stack in the order of the calls.
    auto targets = [&](const char* panelName, const char* relName, const char* relSpinName, double relLo,
                       double relHi, double relValue, const char* absName, const char* absSpinName, int absValue,
                       QFrame*& sub, QRadioButton*& rel, QDoubleSpinBox*& relSpin, QRadioButton*& abs,
                       QSpinBox*& absSpin, QButtonGroup*& group) {
        sub = panel(meshModificationSubPanel, panelName, true);
        auto* g = new QGridLayout(sub);
        g->setVerticalSpacing(3);
        // This spacer and the one in column 4 expand equally, which keeps the two target rows
        // centred in the panel.
        g->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
        rel = make<QRadioButton>(sub, relName);
        rel->setChecked(true);
        rel->setEnabled(false);
        rel->setMinimumWidth(165);
        relSpin = doubleSpinBox(sub, relSpinName, relLo, relHi, 1, 2, relValue);
        relSpin->setEnabled(false);
        relSpin->setMinimumWidth(80);
        abs = make<QRadioButton>(sub, absName);
        abs->setEnabled(false);
        absSpin = spinBox(sub, absSpinName, 500, 50000000, absValue, 80);
        // Both choices and both boxes start disabled one by one, so enabling the panel alone does
        // not unlock them.
        absSpin->setEnabled(false);
        absSpin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(rel, 0, 1);
        g->addWidget(relSpin, 0, 2);
        g->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 4);
        g->addWidget(abs, 1, 1);
        g->addWidget(absSpin, 1, 2);
        // The group makes the relative and the absolute choice exclude each other within this
        // panel only. It is not a widget and takes no place in a layout; content is its parent and
        // deletes it.
        group = new QButtonGroup(content);
        group->addButton(abs);
        group->addButton(rel);
        modification->addWidget(sub);
    };
    // Reduction offers 0 to 100 %, starting at 25 %, and its absolute target starts at 500, the
    // lower limit of the shared absolute range.
    targets("meshDecimationSubPanel", "radioButtonDeciRelTarget", "spinBoxDeciRelTarget", 0, 100, 25,
            "radioButtonDeciAbsTarget", "spinBoxDeciAbsTarget", 500, meshDecimationSubPanel, radioButtonDeciRelTarget,
            spinBoxDeciRelTarget, radioButtonDeciAbsTarget, spinBoxDeciAbsTarget, buttonGroupDecimation);
    // Expansion starts at 100 %, so it cannot shrink the mesh: 200 % stands for twice the
    // triangles. Its absolute target starts at 50000000, the upper limit of the shared range.
    targets("meshSubdivisionSubPanel", "radioButtonSubdiRelTarget", "spinBoxSubdiRelTarget", 100, 1000, 200,
            "radioButtonSubdiAbsTarget", "spinBoxSubdiAbsTarget", 50000000, meshSubdivisionSubPanel,
            radioButtonSubdiRelTarget, spinBoxSubdiRelTarget, radioButtonSubdiAbsTarget, spinBoxSubdiAbsTarget,
            buttonGroupSubdivision);
    // The groups get their names here because the lambda takes names only for widgets.
    buttonGroupDecimation->setObjectName(QStringLiteral("buttonGroupDecimation"));
    buttonGroupSubdivision->setObjectName(QStringLiteral("buttonGroupSubdivision"));
    decimation->addWidget(meshModificationSubPanel);
    frameGrid->addWidget(meshDecimationMainPanel, 2, 0);

    // Model smoothing.
    meshSmoothingMainPanel = panel(frame_2, "meshSmoothingMainPanel", true, 37);
    auto* smoothing = new QVBoxLayout(meshSmoothingMainPanel);
    checkBoxMeshSmoothing = make<QCheckBox>(meshSmoothingMainPanel, "checkBoxMeshSmoothing");
    checkBoxMeshSmoothing->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    smoothing->addWidget(checkBoxMeshSmoothing);
    meshSmoothingSliderPanel = panel(meshSmoothingMainPanel, "meshSmoothingSliderPanel", true);
    meshSmoothingSliderPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* smoothGrid = new QGridLayout(meshSmoothingSliderPanel);
    smoothGrid->setContentsMargins(24, 3, 24, 3);
    widget = levelBoxRow(meshSmoothingSliderPanel, "widget", smoothingLevelLable, "smoothingLevelLable",
                         meshSmoothingSpinBox, "meshSmoothingSpinBox");
    smoothGrid->addWidget(widget, 0, 0, 1, 2);
    meshSmoothingSlider = slider(meshSmoothingSliderPanel, "meshSmoothingSlider", 1, 100, 5, 10);
    meshSmoothingSlider->setTickPosition(QSlider::TicksBelow);
    meshSmoothingSlider->setTickInterval(5);
    smoothingPercentageLabel = levelLabel(meshSmoothingSliderPanel, "smoothingPercentageLabel", 55);
    smoothGrid->addWidget(meshSmoothingSlider, 1, 0);
    smoothGrid->addWidget(smoothingPercentageLabel, 1, 1);
    smoothGrid->addLayout(sliderEnds(meshSmoothingSliderPanel, label_6, "label_6", label_14, "label_14"), 2, 0);
    smoothing->addWidget(meshSmoothingSliderPanel);
    meshSmoothingSubPanel = panel(meshSmoothingMainPanel, "meshSmoothingSubPanel", true, 51);
    meshSmoothingSubPanel->setEnabled(false);
    auto* smoothSub = new QGridLayout(meshSmoothingSubPanel);
    smoothSub->setVerticalSpacing(3);
    label_4 = makeLabel(meshSmoothingSubPanel, "label_4");
    label_4->setMinimumWidth(165);
    label_4->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    doubleSpinBoxSmoothingFactorPerIteration = make<QDoubleSpinBox>(meshSmoothingSubPanel, "doubleSpinBoxSmoothingFactorPerIteration");
    doubleSpinBoxSmoothingFactorPerIteration->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    doubleSpinBoxSmoothingFactorPerIteration->setMinimumWidth(65);
    label_3 = makeLabel(meshSmoothingSubPanel, "label_3");
    label_3->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    spinBoxSmoothingIterationCount = spinBox(meshSmoothingSubPanel, "spinBoxSmoothingIterationCount", 1, 999, 20, 65);
    spinBoxSmoothingIterationCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    smoothSub->addWidget(label_4, 0, 0);
    smoothSub->addWidget(doubleSpinBoxSmoothingFactorPerIteration, 0, 1);
    smoothSub->addWidget(label_3, 1, 0);
    smoothSub->addWidget(spinBoxSmoothingIterationCount, 1, 1);
    smoothing->addWidget(meshSmoothingSubPanel);
    frameGrid->addWidget(meshSmoothingMainPanel, 3, 0);

    resetViewPanel = panel(content, "resetViewPanel", true);
    auto* reset = new QVBoxLayout(resetViewPanel);
    // The panel holds nothing but a vertically expanding spacer, which takes up spare height below
    // the settings.
    reset->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    main->addWidget(resetViewPanel);

    buttonBox = make<QDialogButtonBox>(content, "buttonBox");
    // The standard buttons are created by the box itself and are fetched with button(). Neither
    // setupUi nor retranslateUi connects them or changes their captions.
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttonBox->setCenterButtons(false);
    buttonBox->setProperty("Type", QStringLiteral("ButtonBox"));
    grid->addWidget(buttonBox, 3, 0);

    // Untranslated texts, set once.
    triangleEstimate->setText(QStringLiteral("-"));
    // These placeholders stay out of retranslateUi on purpose: a language change would otherwise
    // overwrite an estimate or a level that is on display with its start text.
    kbEstimate->setText(QStringLiteral("(- KB)"));
    MeshSizeLabel->setText(QStringLiteral("-"));
    minimalRelativeTriangleNumberLabel->setText(QStringLiteral("0 %"));
    label_17->setText(QStringLiteral("100 %"));
    maximalRelativeTriangleNumberLabel->setText(QStringLiteral("400 %"));
    // Both level texts repeat the start value 10 of their sliders, so change them together with
    // it.
    smoothingPercentageLabel->setText(QStringLiteral("Level 10"));
    nonIsoSmoothingPercentageLabel->setText(QStringLiteral("Level 10"));

    // This call needs every widget of the form to exist, so a new widget that has a caption must
    // be created above it.
    retranslateUi(content);

    // toggled reports changes only. Making these connections does not itself show or hide a panel;
    // that happens at the next change of the box, whether by the user or by
    // writeMeshCreatorParameters.
    QObject::connect(checkBoxMeshSmoothing, &QCheckBox::toggled, meshSmoothingSliderPanel, &QWidget::setVisible);
    QObject::connect(checkBoxMeshDecimation, &QCheckBox::toggled, meshSizePanel, &QWidget::setVisible);
    // Switching the mode makes both radio buttons emit toggled, one with false and one with true,
    // so one target panel disappears as the other appears.
    QObject::connect(radioButtonMeshDecimation, &QRadioButton::toggled, meshDecimationSubPanel, &QWidget::setVisible);
    QObject::connect(radioButtonMeshSubdivision, &QRadioButton::toggled, meshSubdivisionSubPanel,
                     &QWidget::setVisible);
    // The link runs one way, from slider to box. The box shows the slider's position, and its
    // range of 1 to 999 covers the slider's 1 to 100, so nothing is cut off. The iteration count
    // handed to the mesh creator is not read from this box but calculated in
    // readMeshCreatorParameters.
    QObject::connect(meshSmoothingSlider, &QSlider::valueChanged, spinBoxSmoothingIterationCount, &QSpinBox::setValue);
    QObject::connect(meshSmothingNonIsoSlider, &QSlider::valueChanged, spinBoxMaskSmoothingIterationCount,
                     &QSpinBox::setValue);
    // The separator line follows the same check box as the size panel, so it does not remain on
    // its own when that panel is hidden.
    QObject::connect(checkBoxMeshDecimation, &QCheckBox::toggled, frameLine, &QWidget::setVisible);
    // Threshold optimisation is switched off only by the stored settings: a
    // box alone in its panel is not kept checked by Qt's auto-exclusivity.
    QCheckBox* thresholdBox = checkBoxuse_iso_values;
    // clicked comes from user action and not from setChecked, so the handler neither calls itself
    // nor undoes a cleared box from writeMeshCreatorParameters. It captures the widget rather than
    // this: the dialog destroys the form object before Qt deletes the child widgets, and the
    // connection ends with the box.
    QObject::connect(thresholdBox, &QCheckBox::clicked, thresholdBox, [thresholdBox](bool checked) {
        if (!checked)
            thresholdBox->setChecked(true);
    });
}

// Has to list every translated text of the form, because a caption set elsewhere would keep the
// old language after a switch. Check states, ranges and values are not touched.
void MeshGenerationDialog::retranslateUi(QWidget* content)
{
    content->setWindowTitle(QString());
    checkBoxPreview->setText(trForm("Generate Preview"));
    checkBoxPreview->setToolTip(QString());
    computingLabel->setText(trForm("Computing Size ..."));
    label_7->setText(trForm("Estimated model size:"));
    label_8->setText(trForm("triangles"));
    checkBoxuse_iso_values->setText(trForm("Threshold Based Optimization"));
    checkBoxuse_iso_values->setToolTip(QString());
    checkBoxcubify->setText(trForm("Reduce Slice Thickness Effects"));
    checkBoxcubify->setToolTip(QString());
    checkBoxMeshDecimation->setText(trForm("Adjust Model Size"));
    checkBoxMeshDecimation->setToolTip(QString());
    label_15->setText(trForm("Number of Triangles:"));
    checkBoxMeshSmoothing->setText(trForm("Model Smoothing"));
    checkBoxMeshSmoothing->setToolTip(QString());
    smoothingLevelLable->setText(trForm("Level:"));
    label_6->setText(trForm("easy"));
    label_14->setText(trForm("heavy"));
    checkBoxIsoValueLevel->setText(trForm("Smooth Non-Threshold Borders"));
    checkBoxIsoValueLevel->setToolTip(QString());
    nonIsoSmoothingLevelLabel->setText(trForm("Level:"));
    label_13->setText(trForm("easy"));
    label->setText(trForm("heavy"));
    label_10->setText(trForm("Smoothing factor per iteration"));
    label_11->setText(trForm("Smoothing Iteration Count"));
    radioButtonMeshDecimation->setText(trForm("Reduce to"));
    radioButtonMeshDecimation->setToolTip(trForm("Reduce detail and number of triangles to decrease model size."));
    radioButtonMeshSubdivision->setText(trForm("Expand to"));
    radioButtonMeshSubdivision->setToolTip(trForm("Increase number of triangles."));
    radioButtonDeciRelTarget->setText(trForm("relative number of triangles"));
    radioButtonDeciRelTarget->setToolTip(trForm("Relative number of triangles to achieve by reduction."));
    radioButtonDeciAbsTarget->setText(trForm("absolute number of triangles"));
    radioButtonDeciAbsTarget->setToolTip(trForm("Absolute number of triangles to achieve by reduction."));
    radioButtonSubdiRelTarget->setText(trForm("relative number of triangles"));
    radioButtonSubdiRelTarget->setToolTip(trForm("Relative number of triangles to reach by expansion."));
    radioButtonSubdiAbsTarget->setText(trForm("absolute number of triangles"));
    radioButtonSubdiAbsTarget->setToolTip(trForm("Absolute number of triangles to reach by expansion."));
    // The suffix is only part of the displayed text; value() still returns the bare number.
    spinBoxDeciRelTarget->setSuffix(trForm("%"));
    spinBoxSubdiRelTarget->setSuffix(trForm("%"));
    label_4->setText(trForm("Smoothing factor per iteration"));
    label_3->setText(trForm("Smoothing Iteration Count"));
}

// The caller has to put the triangle estimates into p beforehand, as they are read here to form
// the relative target. Fields not assigned below keep the caller's values. The method also changes
// the form: it shows the two calculated smoothing factors in their boxes.
void MeshGenerationDialog::readMeshCreatorParameters(MeshCreatorParameters& p)
{
    p.estimateIsoRange = false;
    p.useIsoValues = checkBoxuse_iso_values->isChecked();
    p.isoValueLevel = checkBoxIsoValueLevel->isChecked();
    p.cubify = checkBoxcubify->isChecked();

    // The non-threshold smoothing always runs at the slider's full strength.
    const int nonIsoMax = meshSmothingNonIsoSlider->maximum();
    // Splits a budget of 500 iterations evenly over the slider's levels: with a maximum of 20 each
    // level is worth 25. The division is in integers, so the maximum has to stay between 1 and
    // 500; above that the step would be 0, and so would the divisor of the factor below.
    const int nonIsoStep = 500 / nonIsoMax;
    p.nonIsoSmoothingLevel = nonIsoMax;
    // With the slider's maximum of 20 this gives 20 * 25 = 500 iterations, wherever the slider
    // stands.
    p.nonIsoSmoothingIterations = p.nonIsoSmoothingLevel * nonIsoStep;
    const double nonIsoSpan = double(nonIsoMax) * nonIsoStep;
    // For 500 iterations and a span of 20 * 25 = 500 the factor is 500 * 4 / 250000 = 0.008, which
    // fits the three decimals of the box that shows it.
    p.nonIsoSmoothingFactor = p.nonIsoSmoothingIterations * 4.0 / (nonIsoSpan * nonIsoSpan);
    spinBoxMaskSmoothingFactorPerIteration->setValue(p.nonIsoSmoothingFactor);

    DecimateSmoothParameters& ds = p.decimateSmooth;
    ds.decimationOn = checkBoxMeshDecimation->isChecked();
    ds.targetTriangles = meshSizeSpinBox->value();
    // A ratio is only formed against a known, non-zero estimate of the
    // chosen setting: an unknown (-1) or empty estimate would give a
    // negative or infinite target that the post-processing cannot meet.
    const int estimate = p.cubify ? p.triangleEstimateCubified : p.triangleEstimate;
    // A target of 25000 against an estimate of 100000 gives 0.25. The estimate has to be the one
    // for the chosen cubify state, since the two may differ; without a usable one the ratio is
    // 1.0, while the absolute target is still passed on.
    ds.relativeTarget = estimate > 0 ? double(ds.targetTriangles) / double(estimate) : 1.0;

    const int smoothMax = meshSmoothingSlider->maximum();
    // Same split as above: a slider maximum of 100 makes each level worth 5 iterations, and the
    // maximum is again limited to 1 to 500.
    const int smoothStep = 500 / smoothMax;
    ds.smoothingOn = checkBoxMeshSmoothing->isChecked();
    ds.smoothingLevel = meshSmoothingSpinBox->value();
    // Unlike the non-threshold smoothing, this follows the chosen level: level 10 gives 50
    // iterations and level 100 gives 500.
    ds.smoothingIterations = ds.smoothingLevel * smoothStep;
    const double smoothSpan = double(smoothMax) * smoothStep;
    // The level itself is the numerator here. With a span of 100 * 5 = 500, level 10 gives 10 * 4
    // / 250000 = 0.00016, so the factor grows in proportion to the level.
    ds.smoothingFactor = ds.smoothingLevel * 4.0 / (smoothSpan * smoothSpan);
    // The box only displays the factor, rounded to its own precision; the record keeps the full
    // value.
    doubleSpinBoxSmoothingFactorPerIteration->setValue(ds.smoothingFactor);
}

// Setters emit their change signals at once when a value differs, so connected slots can run while
// widgets further down still hold old values. Iteration counts are not restored from the record,
// because readMeshCreatorParameters derives them again.
void MeshGenerationDialog::writeMeshCreatorParameters(const MeshCreatorParameters& p)
{
    checkBoxcubify->setChecked(p.cubify);
    // An auto-exclusive box refuses to be unchecked; the record may clear it.
    checkBoxuse_iso_values->setAutoExclusive(false);
    checkBoxuse_iso_values->setChecked(p.useIsoValues);
    checkBoxuse_iso_values->setAutoExclusive(true);
    checkBoxIsoValueLevel->setChecked(p.isoValueLevel);
    // Values outside a box's range are clamped without notice, so a stored level of 0 appears as
    // 1.
    meshSmoothingNonIsoSpinBox->setValue(p.nonIsoSmoothingLevel);
    spinBoxMaskSmoothingFactorPerIteration->setValue(p.nonIsoSmoothingFactor);
    // A change here also shows or hides the size panel and its separator line through the
    // connections made in setupUi.
    checkBoxMeshDecimation->setChecked(p.decimateSmooth.decimationOn);
    radioButtonMeshDecimation->setChecked(p.decimateSmooth.decimationOn);
    meshSizeSpinBox->setValue(p.decimateSmooth.targetTriangles);
    checkBoxMeshSmoothing->setChecked(p.decimateSmooth.smoothingOn);
    meshSmoothingSpinBox->setValue(p.decimateSmooth.smoothingLevel);
    doubleSpinBoxSmoothingFactorPerIteration->setValue(p.decimateSmooth.smoothingFactor);
}

} // namespace Ui
