/*
 * Builds the distance panel in code and keeps its controls in step with the tool. User actions go
 * out to DistanceAnalysisTool, and the tool's signals come back to slots that switch between the
 * main, progress and message frames or fill the result field. resultValid records whether that
 * field shows a computed distance and, with the arrow switch and the tool's arrow id, decides
 * whether Apply is enabled. loaded decides whether cancelling closes the panel or only drops the
 * measurement. The constructor creates the widgets before connectToTool wires them; the choosers
 * are wired later, once updateInputFields has filled them.
 */
#include "tools/analysis/ui/DistanceAnalysisToolWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "annotations/AnnotationsData.h"
#include "kernel/CRAnnotationLeaf.h"
#include "tools/analysis/ui/DistanceAnalysisTool.h"
#include "tools/analysis/ui/PanelParts.h"
#include "tools/bases/AnnotationInputField.h"
#include "tools/bases/StructureInputField.h"

namespace {

// Uses one fixed translation context, so a text is found under the same key whichever function
// asks for it. A text without a translation comes back unchanged.
QString distanceTr(const char* text)
{
    return QCoreApplication::translate("DistanceAnalysisToolWidget", text);
}

const QKeySequence resetKeys(Qt::CTRL | Qt::Key_R);
const QKeySequence nextKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_N);

}  // namespace

// The tool must not be null, because its signals are connected here. Every widget and layout gets
// a parent, directly or when it is added to another layout, so Qt deletes them together with the
// panel.
DistanceAnalysisToolWidget::DistanceAnalysisToolWidget(DistanceAnalysisTool* t, QWidget* parent)
    : ToolWidget(t, parent), tool(t)
{
    // The slot uses the choosers created further down, so neither signal may be emitted before
    // this constructor has built them.
    connect(t, &Tool::allStructuresChanged, this, &DistanceAnalysisToolWidget::updateInputFields);
    connect(t, &Tool::allAnnotationsChanged, this, &DistanceAnalysisToolWidget::updateInputFields);
    // Keeps a name that has already been set by the time this body runs.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DistanceAnalysisToolWidget"));
    resize(234, 662);
    // A vertical policy of Maximum makes the size hint the upper limit, so spare height in the
    // surrounding layout does not stretch the panel.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setMinimumSize(234, 0);
    setProperty("LayoutType", "ControlsButtonPanel");

    auto* top = new QVBoxLayout(this);
    top->setObjectName(QStringLiteral("verticalLayout"));
    // Only the left margin is fixed; the other three are read back first so that they keep the
    // values the style gave them.
    int l, tp, r, b;
    top->getContentsMargins(&l, &tp, &r, &b);
    top->setContentsMargins(9, tp, r, b);

    frameMain = panelFrame(QStringLiteral("frameMain"), this);
    auto* main = new QVBoxLayout(frameMain);
    main->setObjectName(QStringLiteral("verticalLayout_3"));
    main->setContentsMargins(0, 0, 0, 0);
    viewLabel = panelHeading(QStringLiteral("viewlabel"), frameMain);
    checkBoxDistance = new QCheckBox(frameMain);
    checkBoxDistance->setObjectName(QStringLiteral("checkBoxDistance"));
    // Matches the tool's arrowEnabled, which starts true. The toggled signal is not connected yet,
    // so the tool is not told of this.
    checkBoxDistance->setChecked(true);
    targetLabel = panelHeading(QStringLiteral("targetLabel"), frameMain);
    // Starts without a parent, like the chooser and distance rows below; main->addLayout adopts
    // all three.
    auto* radios = new QVBoxLayout;
    radios->setObjectName(QStringLiteral("verticalLayout_6"));
    // Radio buttons with the same parent exclude each other by default, so sharing frameMain is
    // enough and no button group is needed.
    radioButtonPoint = new QRadioButton(frameMain);
    radioButtonMask = new QRadioButton(frameMain);
    radioButtonMesh = new QRadioButton(frameMain);
    radioButtonAnnotation = new QRadioButton(frameMain);
    radioButtonPoint->setObjectName(QStringLiteral("radioButtonPoint"));
    radioButtonMask->setObjectName(QStringLiteral("radioButtonMask"));
    radioButtonMesh->setObjectName(QStringLiteral("radioButtonMesh"));
    radioButtonAnnotation->setObjectName(QStringLiteral("radioButtonAnnotation"));
    for (QRadioButton* rb : {radioButtonPoint, radioButtonMask, radioButtonMesh, radioButtonAnnotation})
        radios->addWidget(rb);
    auto* choosers = new QHBoxLayout;
    choosers->setObjectName(QStringLiteral("horizontalLayout_3"));
    // The three choosers share one row because at most one of them is shown at a time, as
    // radioButtonChanged decides.
    comboBoxMask = new StructureInputField(frameMain);
    comboBoxMesh = new StructureInputField(frameMain);
    comboBoxAnnotation = new AnnotationInputField(frameMain);
    comboBoxMask->setObjectName(QStringLiteral("comboBoxMask"));
    comboBoxMesh->setObjectName(QStringLiteral("comboBoxMesh"));
    comboBoxAnnotation->setObjectName(QStringLiteral("comboBoxAnnotation"));
    choosers->addWidget(comboBoxMask);
    choosers->addWidget(comboBoxMesh);
    choosers->addWidget(comboBoxAnnotation);
    labelDistance = panelHeading(QStringLiteral("labelDistance"), frameMain);
    auto* distanceRow = new QHBoxLayout;
    distanceRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    labelDistanceMM = new QLabel(frameMain);
    labelDistanceMM->setObjectName(QStringLiteral("labelDistanceMM"));
    result = new QLabel(frameMain);
    result->setObjectName(QStringLiteral("resultField"));
    result->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    result->setLayoutDirection(Qt::LeftToRight);
    result->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    distanceRow->addWidget(labelDistanceMM);
    distanceRow->addWidget(result);
    buttonReset = new QPushButton(frameMain);
    buttonReset->setObjectName(QStringLiteral("buttonReset"));
    buttonReset->setShortcut(resetKeys);
    buttonNewMeasurement = new QPushButton(frameMain);
    buttonNewMeasurement->setObjectName(QStringLiteral("buttonNewMeasurement"));
    buttonNewMeasurement->setShortcut(nextKeys);
    buttonClose = new QPushButton(frameMain);
    buttonClose->setObjectName(QStringLiteral("buttonClose"));
    QFrame* frameAnnotation = panelFrame(QStringLiteral("frameAnnotation"), frameMain);
    auto* applyRow = new QHBoxLayout(frameAnnotation);
    applyRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    applyRow->setContentsMargins(0, 0, 0, 0);
    pushButtonApply = new QPushButton(frameAnnotation);
    pushButtonApply->setObjectName(QStringLiteral("pushButtonApply"));
    pushButtonCancel = new QPushButton(frameAnnotation);
    pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    applyRow->addWidget(pushButtonApply);
    applyRow->addWidget(pushButtonCancel);

    main->addWidget(viewLabel);
    main->addWidget(checkBoxDistance);
    main->addWidget(panelLine(QStringLiteral("frameLine0"), frameMain));
    main->addWidget(targetLabel);
    main->addLayout(radios);
    main->addLayout(choosers);
    main->addWidget(panelLine(QStringLiteral("frameLine1"), frameMain));
    main->addWidget(labelDistance);
    main->addLayout(distanceRow);
    main->addWidget(buttonReset);
    main->addWidget(panelLine(QStringLiteral("frameLine2"), frameMain));
    main->addWidget(buttonNewMeasurement);
    main->addWidget(panelLine(QStringLiteral("frameLine4"), frameMain));
    main->addWidget(buttonClose);
    main->addWidget(frameAnnotation);

    frameProgressBar = panelFrame(QStringLiteral("frameProgressBar"), this);
    auto* progressLayout = new QVBoxLayout(frameProgressBar);
    progressLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    progressLayout->setSpacing(12);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    bar = new QProgressBar(frameProgressBar);
    bar->setObjectName(QStringLiteral("progressBar"));
    bar->setTextVisible(true);
    bar->setAlignment(Qt::AlignCenter);
    bar->setValue(0);
    // A child of the progress frame, so a run that cannot be interrupted can show the bar without
    // the button, while hiding the progress frame hides both.
    frameCancel = panelFrame(QStringLiteral("frameCancel"), frameProgressBar);
    auto* cancelLayout = new QVBoxLayout(frameCancel);
    cancelLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    cancelLayout->setSpacing(8);
    cancelLayout->setContentsMargins(0, 0, 0, 0);
    buttonCancel = new QPushButton(frameCancel);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    cancelLayout->addWidget(panelLine(QStringLiteral("frameLine3"), frameCancel));
    cancelLayout->addWidget(buttonCancel);
    progressLayout->addWidget(bar);
    progressLayout->addWidget(frameCancel);

    frameInvalid = panelFrame(QStringLiteral("frameInvalid"), this);
    auto* invalidLayout = new QVBoxLayout(frameInvalid);
    invalidLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    labelInvalid = new QLabel(frameInvalid);
    labelInvalid->setObjectName(QStringLiteral("labelInvalid"));
    labelInvalid->setAlignment(Qt::AlignCenter);
    labelInvalid->setWordWrap(true);
    invalidLayout->addWidget(labelInvalid);

    top->addWidget(frameMain);
    top->addWidget(frameProgressBar);
    top->addWidget(frameInvalid);

    // The result field is left out of this call because its text depends on state; it is set
    // separately below.
    retranslateTexts();
    frameProgressBar->hide();
    comboBoxMask->hide();
    comboBoxMesh->hide();
    comboBoxAnnotation->hide();
    frameCancel->hide();
    // Matches the tool's initial mode, Point. setChecked does not emit clicked, so
    // radioButtonChanged does not run for it.
    radioButtonPoint->setChecked(true);
    result->setText(distanceTr("Not Computed"));
    pushButtonApply->setEnabled(false);
    frameInvalid->hide();
    buttonClose->hide();
    // Comes last because it connects widgets that must exist by now. A virtual call in a
    // constructor reaches this class's version, even if a subclass overrides it.
    connectToTool();
}

// Sets the texts that do not depend on state, so it can run again after a language change without
// disturbing a shown distance.
void DistanceAnalysisToolWidget::retranslateTexts()
{
    viewLabel->setText(distanceTr("View"));
    checkBoxDistance->setText(distanceTr("Distance"));
    targetLabel->setText(distanceTr("Target"));
    radioButtonPoint->setText(distanceTr("Point"));
    radioButtonMask->setText(distanceTr("Mask"));
    radioButtonMesh->setText(distanceTr("Mesh"));
    radioButtonAnnotation->setText(distanceTr("Annotation"));
    labelDistance->setText(distanceTr("Distance"));
    labelDistanceMM->setText(distanceTr("Distance:"));
    buttonReset->setText(distanceTr("Reset"));
    buttonNewMeasurement->setText(distanceTr("Additional Measurement"));
    buttonClose->setText(distanceTr("Close"));
    pushButtonApply->setText(distanceTr("Apply"));
    pushButtonCancel->setText(distanceTr("Cancel"));
    buttonCancel->setText(distanceTr("Cancel"));
    labelInvalid->setText(distanceTr("No measurement possible. Input mask is undefined."));
    buttonReset->setToolTip(resetKeys.toString(QKeySequence::NativeText));
    buttonNewMeasurement->setToolTip(nextKeys.toString(QKeySequence::NativeText));
    // Set beside a figure between voxel centres it would read a voxel short.
    const QString measured = distanceTr("The shortest distance between the surfaces of the two structures: for a "
                                        "mask the outer faces of its voxel boxes, for a mesh its triangles. Between "
                                        "voxel centres it reads about one voxel longer.");
    // Both the caption and the value carry the explanation, so it appears whichever of the two the
    // pointer rests on.
    for (QLabel* l : {labelDistanceMM, result})
        l->setToolTip(measured);
}

// Must run once per panel: a second call would add every connection again, and one click would
// then act twice.
void DistanceAnalysisToolWidget::connectToTool()
{
    connect(pushButtonApply, &QPushButton::clicked, tool, &Tool::rewriteMaskToCaseRecord);
    // Passes the click on as the panel's own closeRequest signal; the panel does not close itself
    // here.
    connect(pushButtonCancel, &QPushButton::clicked, this, &ToolWidget::closeRequest);
    connect(buttonReset, &QPushButton::clicked, this, &DistanceAnalysisToolWidget::resetDistancePoint);
    connect(buttonCancel, &QPushButton::clicked, this, &DistanceAnalysisToolWidget::cancelAnalysis);
    // Uses clicked rather than toggled: changing the choice toggles two buttons, one off and one
    // on, but clicks only one, so the mode is changed once.
    for (QRadioButton* rb : {radioButtonMask, radioButtonMesh, radioButtonPoint, radioButtonAnnotation})
        connect(rb, &QRadioButton::clicked, this, &DistanceAnalysisToolWidget::radioButtonChanged);
    connect(tool, &DistanceAnalysisTool::analysisStarted, this, &DistanceAnalysisToolWidget::showAnalysisStarted);
    connect(tool, &DistanceAnalysisTool::analysisFinished, this, &DistanceAnalysisToolWidget::showAnalysisFinished);
    // The signal has no argument to supply the slot's parameter, and default arguments do not
    // apply through a member pointer, hence the lambda. Passing this as context ends the
    // connection with the panel.
    connect(tool, &DistanceAnalysisTool::noInputAvailable, this, [this] { disableToolUse(true); });
    connect(tool, &AnalysisTool::analysisImpossible, this, &DistanceAnalysisToolWidget::setInvalidDistanceResult);
    connect(tool, &DistanceAnalysisTool::progressBarChanged, this, &DistanceAnalysisToolWidget::setCurrentProgress);
    connect(tool, &DistanceAnalysisTool::distanceResultComputed, this,
            &DistanceAnalysisToolWidget::updateDistanceResult);
    // Reacts to pressed, so the next measurement begins when the button goes down, not when it is
    // released.
    connect(buttonNewMeasurement, &QPushButton::pressed, this, &DistanceAnalysisToolWidget::increaseMeasurementId);
    connect(checkBoxDistance, &QCheckBox::toggled, tool, &DistanceAnalysisTool::setShowArrow);
    // A second connection on the same switch, needed because Apply depends on its state as well as
    // on the result.
    connect(checkBoxDistance, &QCheckBox::toggled, this, &DistanceAnalysisToolWidget::updateApplyAvailability);
    connect(tool, &DistanceAnalysisTool::initialConversionFinished, this, &DistanceAnalysisToolWidget::finishLoading);
    connect(tool, &DistanceAnalysisTool::showInvalidFrame, this, &DistanceAnalysisToolWidget::showInvalidFrame);
}

// Renews the fixed texts, then the placeholder in the result field. A computed distance is left
// alone, because rewriting it here would lose the number.
void DistanceAnalysisToolWidget::retranslateButtons()
{
    retranslateTexts();
    if (!resultValid)
        result->setText(distanceTr("Not Computed"));
}

// Resets the flag together with the text, so that the two agree. Apply is not refreshed here;
// updateApplyAvailability does that.
void DistanceAnalysisToolWidget::clearResultField()
{
    resultValid = false;
    result->setText(distanceTr("Not Computed"));
}

// Apply needs a valid distance with the arrow switched on, or a nonzero arrow id. With the switch
// off and a valid result it is disabled at id 0 but enabled at id 1, whatever the current result
// is.
void DistanceAnalysisToolWidget::updateApplyAvailability()
{
    pushButtonApply->setEnabled((checkBoxDistance->isChecked() && resultValid) || tool->getArrowId() != 0);
}

// Hides every control that belongs to a single target kind, then shows the one for the checked
// button and tells the tool the new mode and target. The old distance belonged to the previous
// target, so it is cleared first.
void DistanceAnalysisToolWidget::radioButtonChanged()
{
    comboBoxMask->hide();
    buttonReset->hide();
    comboBoxMesh->hide();
    comboBoxAnnotation->hide();
    clearResultField();
    if (radioButtonPoint->isChecked()) {
        buttonReset->show();
        tool->changeDistanceMode(DistanceAnalysis::Point);
        // No point has been picked yet in this mode, so the tool starts without a target.
        tool->clearTargetStructure();
    } else if (radioButtonMask->isChecked()) {
        comboBoxMask->show();
        comboBoxMask->setCurrentIndex(0);
        tool->changeDistanceMode(DistanceAnalysis::Mask);
        // An empty chooser has no current data to read, so -1 is passed in its place. The mode is
        // set before the target.
        tool->setTargetMask(comboBoxMask->count() ? comboBoxMask->currentData().toInt() : -1);
    } else if (radioButtonAnnotation->isChecked()) {
        comboBoxAnnotation->show();
        comboBoxAnnotation->setCurrentIndex(0);
        tool->changeDistanceMode(DistanceAnalysis::Annotation);
        // Unlike mask and mesh, no entry is forwarded here; a target follows when
        // annotationInputChanged reports one.
        tool->clearTargetStructure();
    } else {
        comboBoxMesh->show();
        comboBoxMesh->setCurrentIndex(0);
        tool->changeDistanceMode(DistanceAnalysis::Mesh);
        tool->setTargetMesh(comboBoxMesh->count() ? comboBoxMesh->currentData().toInt() : -1);
    }
    updateApplyAvailability();
}

// Serves both structure choosers. An id of -1 clears the shown distance but is still passed on, so
// the tool learns of the change too.
void DistanceAnalysisToolWidget::structureInputChanged(int dbId)
{
    if (dbId == -1)
        clearResultField();
    // Only the sender tells a mask id from a mesh id. A plain call, without a signal from
    // comboBoxMask, would be taken as a mesh.
    if (sender() == comboBoxMask)
        tool->setTargetMask(dbId);
    else
        tool->setTargetMesh(dbId);
}

// An annotation is measured as a point, so the choice ends in setTargetPoint rather than in a
// target of its own kind. Choosing the empty entry removes the target and returns before any
// coordinates are read.
void DistanceAnalysisToolWidget::annotationInputChanged(AnnotationsData data)
{
    if (data.type == NoAnnotation) {
        clearResultField();
        tool->clearTargetStructure();
        return;
    }
    // The end point supplies the position: an endPoint of (10, 20, 30) becomes the coordinates
    // (10, 20, 30, 0).
    tool->setTargetPoint(vorl::WorldCoordinates(data.endPoint[0], data.endPoint[1], data.endPoint[2], 0.0));
}

// Clears the field before calling the tool, so that a result announced during the call would not
// be wiped afterwards.
void DistanceAnalysisToolWidget::resetDistancePoint()
{
    clearResultField();
    tool->resetDistancePoint();
    updateApplyAvailability();
}

// Moves the tool on to its next arrow and returns the mask or mesh chooser in use to its first
// entry, so the new measurement does not start with the old target selected.
void DistanceAnalysisToolWidget::increaseMeasurementId()
{
    clearResultField();
    tool->increaseArrowId();
    if (radioButtonMask->isChecked())
        comboBoxMask->setCurrentIndex(0);
    else if (radioButtonMesh->isChecked())
        comboBoxMesh->setCurrentIndex(0);
    // Has to follow increaseArrowId, because the check reads the tool's current arrow id.
    updateApplyAvailability();
}

// Has two outcomes, depending on loaded. Before the input is converted it ends the run and asks
// for the panel to be closed; afterwards it drops the current measurement and keeps the panel open
// for another target.
void DistanceAnalysisToolWidget::cancelAnalysis()
{
    if (!loaded) {
        // Without the input converted there is nothing to measure: close.
        tool->cancelAnalysis();
        // Waits after the cancel request and before closeRequest, so the panel does not ask to be
        // closed while the worker is still running.
        tool->waitForFinishedThread();
        emit closeRequest();
        return;
    }
    clearResultField();
    tool->cancelAnalysis();
    if (radioButtonMask->isChecked())
        comboBoxMask->setCurrentIndex(0);
    else if (radioButtonMesh->isChecked())
        comboBoxMesh->setCurrentIndex(0);
    updateApplyAvailability();
}

// Replaces the controls with the progress frame. The target controls are also disabled, not just
// hidden with their frame, and disableToolUse(false) restores them when the run ends.
void DistanceAnalysisToolWidget::showAnalysisStarted(bool interruptible)
{
    radioButtonMask->hide();
    radioButtonMesh->hide();
    for (QWidget* w : {static_cast<QWidget*>(radioButtonPoint), static_cast<QWidget*>(comboBoxMask),
                       static_cast<QWidget*>(buttonReset), static_cast<QWidget*>(comboBoxMesh)})
        w->setEnabled(false);
    frameMain->hide();
    frameProgressBar->show();
    // Without this the Cancel button would also be offered for a run started as not interruptible.
    frameCancel->setVisible(interruptible);
}

void DistanceAnalysisToolWidget::showAnalysisFinished()
{
    // Brings back the mask and mesh buttons by what their choosers hold, so a kind without entries
    // stays hidden.
    disableToolUse(false);
    frameMain->show();
    frameProgressBar->hide();
    frameCancel->hide();
}

// Turns the target controls off or on together. The annotation button and its chooser are not
// touched here.
void DistanceAnalysisToolWidget::disableToolUse(bool disabled)
{
    // The empty entry is no target, so it is discounted. A chooser holding it and two masks counts
    // 3 against 1 and shows the button; with the empty entry alone, 1 equals 1 and the button
    // stays hidden.
    const int maskEntries = comboBoxMask->hasEmptyEntry() ? 1 : 0;
    const int meshEntries = comboBoxMesh->hasEmptyEntry() ? 1 : 0;
    radioButtonMask->setVisible(!disabled && comboBoxMask->count() != maskEntries);
    radioButtonMesh->setVisible(!disabled && comboBoxMesh->count() != meshEntries);
    for (QWidget* w : {static_cast<QWidget*>(radioButtonPoint), static_cast<QWidget*>(comboBoxMask),
                       static_cast<QWidget*>(buttonReset), static_cast<QWidget*>(comboBoxMesh)})
        w->setEnabled(!disabled);
}

// Refills the choosers whenever the tool's structures or annotations change, and offers a target
// kind only if it has at least one candidate.
void DistanceAnalysisToolWidget::updateInputFields()
{
    const QList<kernel::CRSegmentedStructure*> masks = tool->selectMaskStructures();
    const QList<kernel::CRSegmentedStructure*> meshes = tool->selectMeshStructures();
    QList<kernel::InformationTreeNode*> annotations;
    // Null leaves are skipped, as are annotations other than points. The unqualified Point is an
    // annotation type; the mode of the same name would need its DistanceAnalysis qualifier.
    for (kernel::CRAnnotationLeaf* a : tool->allAnnotations())
        if (a && annotationsDataFromCaseRecord(*a).type == Point)
            annotations.append(a);
    {
        // Filling announces the empty entry; that is no user's choice yet.
        const QSignalBlocker b1(comboBoxMask), b2(comboBoxMesh), b3(comboBoxAnnotation);
        comboBoxMask->setMaskStructures(masks, true, QString(), false, true);
        comboBoxMesh->setMeshStructures(meshes, true, QString(), false, true);
        comboBoxAnnotation->setAnnotations(annotations, true, QString(), false, true);
    }
    radioButtonMask->setVisible(!masks.isEmpty());
    radioButtonMesh->setVisible(!meshes.isEmpty());
    radioButtonAnnotation->setVisible(!annotations.isEmpty());
    // This method runs on every change, so the flag keeps the connections from piling up and
    // reporting one choice several times. They are made after the first filling.
    if (!choosersConnected) {
        choosersConnected = true;
        connect(comboBoxMask, &StructureInputField::inputStructureChanged, this,
                &DistanceAnalysisToolWidget::structureInputChanged);
        connect(comboBoxMesh, &StructureInputField::inputStructureChanged, this,
                &DistanceAnalysisToolWidget::structureInputChanged);
        connect(comboBoxAnnotation, &AnnotationInputField::inputAnnotationChanged, this,
                &DistanceAnalysisToolWidget::annotationInputChanged);
    }
}

void DistanceAnalysisToolWidget::setCurrentProgress(int progress)
{
    bar->setValue(progress);
}

// Takes the distance in millimetres and shows three decimals: 12.34567 reads "12.346 mm", and a
// negative value keeps its sign.
void DistanceAnalysisToolWidget::updateDistanceResult(double value)
{
    result->setText(QString::number(value, 'f', 3) + distanceTr(" mm"));
    // Set before the Apply check, which reads it.
    resultValid = true;
    updateApplyAvailability();
}

// Counts as no result, so Apply stays available only if the tool's arrow id is not 0.
void DistanceAnalysisToolWidget::setInvalidDistanceResult()
{
    resultValid = false;
    result->setText(distanceTr("Computation Not Possible"));
    updateApplyAvailability();
}

// Leaves only the message visible. frameInvalid is hidden in the constructor and nowhere else, so
// once shown it stays for the life of the panel.
void DistanceAnalysisToolWidget::showInvalidFrame()
{
    frameProgressBar->hide();
    frameCancel->hide();
    frameMain->hide();
    frameInvalid->show();
}

// From here on, cancelAnalysis keeps the panel open. Nothing sets the flag back.
void DistanceAnalysisToolWidget::finishLoading()
{
    loaded = true;
}

#include "moc_DistanceAnalysisToolWidget.cpp"
