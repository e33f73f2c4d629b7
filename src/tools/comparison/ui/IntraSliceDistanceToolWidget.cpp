/*
 * Builds the tool's side panel in code and carries choices and state between its controls and the
 * tool. The constructor puts two frames into one column, a content face and a progress face, then
 * sets the texts and makes the connections. User actions reach the tool through the handlers here
 * or, for Cancel, by a direct connection; signals from the tool switch the faces and move the bar.
 * When the tool's structures change, both target boxes are refilled, and a choice in them goes
 * back to the tool as an id. The result fields only get placeholders here.
 */
#include "tools/comparison/ui/IntraSliceDistanceToolWidget.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "tools/bases/StructureInputField.h"
#include "tools/comparison/ui/IntraSliceDistanceTool.h"

namespace {

// Minimum and maximum height are both 1, so a layout can stretch the line in width but not in
// height.
QFrame* separatorLine(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::StyledPanel);
    line->setFrameShadow(QFrame::Raised);
    line->setMinimumSize(0, 1);
    line->setMaximumSize(16777215, 1);
    line->setProperty("LayoutType", "background");
    return line;
}

// Hands the same pointer back with its own type, so a widget can be created, named and stored in
// one expression. The pointer must not be null.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// font() gives read-only access, so a copy is made bold and set back; family and size stay as the
// label had them.
QLabel* boldLabel(QWidget* parent, const char* name)
{
    auto* l = named(new QLabel(parent), name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The new layout becomes a child of `into`, which owns it from then on. Rows and widgets stand in
// the panel in the order they are added, so the order of calls in the constructor is the order on
// screen.
QHBoxLayout* row(QVBoxLayout* into, const char* name, int leftMargin = 0)
{
    auto* r = new QHBoxLayout;
    r->setObjectName(QString::fromLatin1(name));
    r->setContentsMargins(leftMargin, 0, 0, 0);
    into->addLayout(r);
    return r;
}

// Tells a result from a placeholder: "3.2" passes, "n/a" and an empty text do not. A text that
// begins with a sign or a space counts as a placeholder too.
bool startsWithDigit(const QString& s)
{
    return !s.isEmpty() && s.at(0).isDigit();
}

}  // namespace

// The widget members are plain pointers without initial values, so each must be assigned here
// before retranslateButtons() and connectToTool() use it at the end. `owner` is kept as a plain
// pointer as well and has to stay valid as long as the handlers can run.
IntraSliceDistanceToolWidget::IntraSliceDistanceToolWidget(IntraSliceDistanceTool* tool, QWidget* parent)
    : ToolWidget(tool, parent), owner(tool)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("IntraSliceDistanceToolWidget"));
    resize(288, 1008);
    setProperty("LayoutType", "ControlsButtonPanel");
    connect(tool, &Tool::allStructuresChanged, this, &IntraSliceDistanceToolWidget::updateInputFields);

    auto* top = new QVBoxLayout(this);
    top->setObjectName(QStringLiteral("verticalLayout_3"));
    frameContent = named(new QFrame(this), "frameContent");
    frameContent->setFrameShape(QFrame::StyledPanel);
    frameContent->setFrameShadow(QFrame::Raised);
    frameContent->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* content = new QVBoxLayout(frameContent);
    content->setObjectName(QStringLiteral("verticalLayout_4"));
    content->setContentsMargins(0, 0, 0, 0);
    top->addWidget(frameContent);

    labelView = boldLabel(frameContent, "labelView");
    content->addWidget(labelView);
    checkBoxDistanceCur = named(new QCheckBox(frameContent), "checkBoxDistanceCur");
    row(content, "horizontalLayout_2")->addWidget(checkBoxDistanceCur);
    checkBoxDistanceMin = named(new QCheckBox(frameContent), "checkBoxDistanceMin");
    checkBoxDistanceMin->setChecked(true);
    row(content, "horizontalLayout")->addWidget(checkBoxDistanceMin);
    checkBoxDistanceMax = named(new QCheckBox(frameContent), "checkBoxDistanceMax");
    checkBoxDistanceMax->setChecked(true);
    row(content, "horizontalLayout_3")->addWidget(checkBoxDistanceMax);
    content->addWidget(separatorLine(frameContent, "frameLine0"));

    targetLabel = boldLabel(frameContent, "targetLabel");
    content->addWidget(targetLabel);
    // Radio buttons exclude each other among those with the same parent. The target buttons
    // therefore get a widget of their own; placed directly in frameContent together with the plane
    // buttons, choosing a plane would uncheck the target type.
    auto* targetType = named(new QWidget(frameContent), "targetTypeWidget");
    auto* typeRow = new QHBoxLayout(targetType);
    typeRow->setObjectName(QStringLiteral("horizontalLayout_21"));
    typeRow->setSpacing(0);
    typeRow->setContentsMargins(typeRow->contentsMargins().left(), 0, 0, 0);
    radioButtonPoint = named(new QRadioButton(targetType), "radioButtonPoint");
    radioButtonMask = named(new QRadioButton(targetType), "radioButtonMask");
    radioButtonMesh = named(new QRadioButton(targetType), "radioButtonMesh");
    typeRow->addWidget(radioButtonPoint);
    typeRow->addWidget(radioButtonMask);
    typeRow->addWidget(radioButtonMesh);
    content->addWidget(targetType);
    QHBoxLayout* comboRow = row(content, "horizontalLayout_19");
    comboBoxMask = named(new StructureInputField(frameContent), "comboBoxMask");
    comboBoxMesh = named(new StructureInputField(frameContent), "comboBoxMesh");
    comboRow->addWidget(comboBoxMask);
    comboRow->addWidget(comboBoxMesh);
    content->addWidget(separatorLine(frameContent, "frameLine5"));

    labelAnalyse = boldLabel(frameContent, "labelAnalyse");
    content->addWidget(labelAnalyse);
    // A separate parent again, so that the three planes form their own exclusive group beside the
    // target types.
    auto* planes = named(new QWidget(frameContent), "planeDirectionWidget");
    auto* planeRow = new QHBoxLayout(planes);
    planeRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    planeRow->setSpacing(0);
    planeRow->setContentsMargins(0, 0, 0, 0);
    labelPlane = named(new QLabel(planes), "labelPlane");
    labelPlane->setMinimumWidth(90);
    radioButtonPlaneXY = named(new QRadioButton(planes), "radioButtonPlaneXY");
    radioButtonPlaneXY->setChecked(true);
    radioButtonPlaneXZ = named(new QRadioButton(planes), "radioButtonPlaneXZ");
    radioButtonPlaneYZ = named(new QRadioButton(planes), "radioButtonPlaneYZ");
    for (QWidget* w : {static_cast<QWidget*>(labelPlane), static_cast<QWidget*>(radioButtonPlaneXY),
                       static_cast<QWidget*>(radioButtonPlaneXZ), static_cast<QWidget*>(radioButtonPlaneYZ)})
        planeRow->addWidget(w);
    content->addWidget(planes);
    content->addWidget(separatorLine(frameContent, "frameLine1"));

    labelInformation = boldLabel(frameContent, "labelInformation");
    content->addWidget(labelInformation);
    // Puts a caption and its value side by side. The caller creates the value widget first,
    // because it is a label for the current slice but a button for the minimum and maximum, which
    // can be clicked to go to that slice. The caption is passed by reference to the pointer, so
    // the lambda fills the member itself.
    auto slicePair = [&](const char* rowName, QLabel*& label, const char* labelName, QWidget* value) {
        QHBoxLayout* r = row(content, rowName);
        label = named(new QLabel(frameContent), labelName);
        label->setMinimumWidth(160);
        r->addWidget(label);
        r->addWidget(value);
    };
    labelSliceCurResult = named(new QLabel(QStringLiteral("n/a"), frameContent), "labelSliceCurResult");
    labelSliceCurResult->setMinimumHeight(23);
    labelSliceCurResult->setAlignment(Qt::AlignCenter);
    slicePair("horizontalLayout_12", labelSliceCur, "labelSliceCur", labelSliceCurResult);
    buttonSliceMinDistanceResult = named(new QPushButton(QStringLiteral("n/a"), frameContent), "buttonSliceMinDistanceResult");
    slicePair("horizontalLayout_16", labelSliceMinDistance, "labelSliceMinDistance", buttonSliceMinDistanceResult);
    buttonSliceMaxDistanceResult = named(new QPushButton(QStringLiteral("n/a"), frameContent), "buttonSliceMaxDistanceResult");
    slicePair("horizontalLayout_17", labelSliceMaxDistance, "labelSliceMaxDistance", buttonSliceMaxDistanceResult);
    content->addWidget(separatorLine(frameContent, "frameLine4"));

    labelDistance = boldLabel(frameContent, "labelDistance");
    content->addWidget(labelDistance);
    // Unlike slicePair, this stacks the two: the caption takes a line of its own and the value
    // goes into a row below it, indented by 12. Both members are filled through the references.
    auto distancePair = [&](QLabel*& caption, const char* captionName, QLabel*& value, const char* valueName,
                            const char* rowName) {
        caption = named(new QLabel(frameContent), captionName);
        content->addWidget(caption);
        value = named(new QLabel(QStringLiteral("n/a"), frameContent), valueName);
        row(content, rowName, 12)->addWidget(value);
    };
    distancePair(labelDistanceCur, "labelDistanceCur", labelDistanceCurResult, "labelDistanceCurResult", "horizontalLayout_9");
    distancePair(labelDistanceMin, "labelDistanceMin", labelDistanceMinResult, "labelDistanceMinResult", "horizontalLayout_8");
    distancePair(labelDistanceMax, "labelDistanceMax", labelDistanceMaxResult, "labelDistanceMaxResult", "horizontalLayout_11");
    content->addWidget(separatorLine(frameContent, "frameLine2"));
    closeButton = named(new QPushButton(frameContent), "closeButton");
    closeButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    content->addWidget(closeButton);

    frameProgressBar = named(new QFrame(this), "frameProgressBar");
    frameProgressBar->setFrameShape(QFrame::StyledPanel);
    frameProgressBar->setFrameShadow(QFrame::Raised);
    auto* progressColumn = new QVBoxLayout(frameProgressBar);
    progressColumn->setObjectName(QStringLiteral("verticalLayout"));
    progressColumn->setSpacing(12);
    progressColumn->setContentsMargins(0, 0, 0, 8);
    progressBarOwn = named(new QProgressBar(frameProgressBar), "progressBar");
    progressBarOwn->setAlignment(Qt::AlignCenter);
    progressBarOwn->setTextVisible(true);
    progressColumn->addWidget(progressBarOwn);
    progressColumn->addWidget(separatorLine(frameProgressBar, "frameLineProgress"));
    abordButton = named(new QPushButton(frameProgressBar), "abordButton");
    progressColumn->addWidget(abordButton);
    top->addWidget(frameProgressBar);
    setWindowTitle(QString());

    // Needs all the labels and buttons to exist, and replaces the "n/a" of the three distance
    // labels with the translated placeholder.
    retranslateButtons();
    progressBarOwn->setValue(0);
    // The panel opens on the progress face; the controls stay hidden until showAnalysisFinished()
    // brings them up.
    frameProgressBar->show();
    frameContent->hide();
    // Comes last so that the setChecked() calls above set the defaults without calling the tool.
    // Within a constructor the virtual call runs this class's version, even for an object of a
    // derived class.
    connectToTool();
}

IntraSliceDistanceToolWidget::~IntraSliceDistanceToolWidget() = default;

// Call this once per panel: a second call would make each connection again, and the handlers would
// then run twice per signal.
void IntraSliceDistanceToolWidget::connectToTool()
{
    comboBoxMask->show();
    comboBoxMesh->hide();
    radioButtonPoint->hide();
    radioButtonMesh->show();
    radioButtonMask->show();
    radioButtonMask->setChecked(true);
    // clicked comes from the user only, not from setChecked(), so code can preselect a target type
    // without giving the tool a new target. It also comes when the button was already checked.
    for (QRadioButton* b : {radioButtonMask, radioButtonMesh, radioButtonPoint})
        connect(b, &QRadioButton::clicked, this, &IntraSliceDistanceToolWidget::radioButtonChanged);
    connect(closeButton, &QPushButton::clicked, this, &ToolWidget::closeRequest);
    // toggled reports changes made by code as well, and one switch of plane emits it twice: from
    // the button that goes off and from the one that goes on. handleRadioButtonChange() sorts that
    // out.
    for (QRadioButton* b : {radioButtonPlaneXY, radioButtonPlaneXZ, radioButtonPlaneYZ})
        connect(b, &QRadioButton::toggled, this, &IntraSliceDistanceToolWidget::handleRadioButtonChange);
    for (QCheckBox* b : {checkBoxDistanceCur, checkBoxDistanceMin, checkBoxDistanceMax})
        connect(b, &QCheckBox::toggled, this, &IntraSliceDistanceToolWidget::handleCheckBoxChange);
    for (QPushButton* b : {buttonSliceMinDistanceResult, buttonSliceMaxDistanceResult})
        connect(b, &QPushButton::clicked, this, &IntraSliceDistanceToolWidget::handleSliceButtonClick);
    connect(owner, &IntraSliceDistanceTool::analysisStarted, this, &IntraSliceDistanceToolWidget::showAnalysisStarted);
    connect(owner, &IntraSliceDistanceTool::analysisFinished, this, &IntraSliceDistanceToolWidget::showAnalysisFinished);
    connect(owner, &IntraSliceDistanceTool::noInputAvailable, this, &IntraSliceDistanceToolWidget::disableToolUse);
    // The bar keeps Qt's default range of 0 to 100, so the percentage goes in unscaled;
    // QProgressBar ignores values outside its range.
    connect(owner, &IntraSliceDistanceTool::progressBarChanged, progressBarOwn, &QProgressBar::setValue);
    connect(owner, &IntraSliceDistanceTool::closeRequest, this, &ToolWidget::closeRequest);
    connect(abordButton, &QPushButton::clicked, owner, &IntraSliceDistanceTool::cancelComputation);
    ToolWidget::connectToTool();
}

void IntraSliceDistanceToolWidget::retranslateButtons()
{
    labelView->setText(tr("View"));
    checkBoxDistanceCur->setText(tr("Distance (current)"));
    checkBoxDistanceMin->setText(tr("Distance (minimal)"));
    checkBoxDistanceMax->setText(tr("Distance (maximum)"));
    targetLabel->setText(tr("Target"));
    radioButtonPoint->setText(tr("Point"));
    radioButtonMask->setText(tr("Mask"));
    radioButtonMesh->setText(tr("Mesh"));
    labelAnalyse->setText(tr("Analyse Section"));
    labelPlane->setText(tr("Plane:"));
    radioButtonPlaneXY->setText(tr("XY"));
    radioButtonPlaneXZ->setText(tr("XZ"));
    radioButtonPlaneYZ->setText(tr("YZ"));
    labelInformation->setText(tr("Information"));
    labelSliceCur->setText(tr("Slice (current distance):"));
    labelSliceMinDistance->setText(tr("Slice (minimal distance):"));
    labelSliceMaxDistance->setText(tr("Slice (maximum distance):"));
    labelDistance->setText(tr("Distance"));
    labelDistanceCur->setText(tr("Distance (XY) (current):"));
    labelDistanceMin->setText(tr("Distance (XY) (minimal):"));
    labelDistanceMax->setText(tr("Distance (XY) (maximum):"));
    closeButton->setText(tr("Close"));
    abordButton->setText(tr("Cancel"));
    // Only text without a leading digit is replaced, so a distance such as "3.2" survives a
    // language change, while an earlier placeholder is set again in the new language.
    for (QLabel* l : {labelDistanceCurResult, labelDistanceMaxResult, labelDistanceMinResult})
        if (!startsWithDigit(l->text()))
            l->setText(tr("not available"));
}

// The bar goes back to 0 before its frame is shown, so the end value of the previous run does not
// appear at the start of the next.
void IntraSliceDistanceToolWidget::showAnalysisStarted()
{
    frameContent->hide();
    progressBarOwn->setValue(0);
    frameProgressBar->show();
}

void IntraSliceDistanceToolWidget::showAnalysisFinished()
{
    frameProgressBar->hide();
    frameContent->show();
}

// Hides both faces, which leaves the panel empty until showAnalysisStarted() or
// showAnalysisFinished() shows one again.
void IntraSliceDistanceToolWidget::disableToolUse()
{
    frameContent->hide();
    frameProgressBar->hide();
}

// Refills both boxes from the tool's present lists, whichever of them is visible. A type without
// structures loses its radio button.
void IntraSliceDistanceToolWidget::updateInputFields()
{
    const QList<kernel::CRSegmentedStructure*> masks = owner->selectMaskStructures();
    const QList<kernel::CRSegmentedStructure*> meshes = owner->selectMeshStructures();
    comboBoxMask->setMaskStructures(masks, true, QString(), false, true);
    comboBoxMesh->setMeshStructures(meshes, true, QString(), false, true);
    if (masks.isEmpty())
        radioButtonMask->hide();
    if (meshes.isEmpty())
        radioButtonMesh->hide();
    // This slot runs on each change of the structures, so the flag keeps the connections from
    // piling up. They are made after the first filling, which therefore does not reach
    // structureInputChanged().
    if (!comboBoxesConnected) {
        comboBoxesConnected = true;
        connect(comboBoxMask, &StructureInputField::inputStructureChanged, this,
                &IntraSliceDistanceToolWidget::structureInputChanged);
        connect(comboBoxMesh, &StructureInputField::inputStructureChanged, this,
                &IntraSliceDistanceToolWidget::structureInputChanged);
    }
}

void IntraSliceDistanceToolWidget::handleRadioButtonChange()
{
    auto* b = qobject_cast<QRadioButton*>(sender());
    // Drops the signal of the button being switched off. Going from XY to XZ, only the XZ button
    // gets past this, so the tool is given one new plane rather than two.
    if (!b || !b->isChecked())
        return;
    if (b == radioButtonPlaneXY)
        owner->setAnalysisPlane(0);
    else if (b == radioButtonPlaneXZ)
        owner->setAnalysisPlane(2);
    else if (b == radioButtonPlaneYZ)
        owner->setAnalysisPlane(1);
}

// Relies on sender(), so it has to be run by a signal; called directly, the sender is null,
// matches no box and nothing happens.
void IntraSliceDistanceToolWidget::handleCheckBoxChange()
{
    auto* b = qobject_cast<QCheckBox*>(sender());
    if (b == checkBoxDistanceCur)
        owner->showCurArrow(b->isChecked());
    else if (b == checkBoxDistanceMax)
        owner->showMaxArrow(b->isChecked());
    else if (b == checkBoxDistanceMin)
        owner->showMinArrow(b->isChecked());
}

void IntraSliceDistanceToolWidget::handleSliceButtonClick()
{
    const int axis = owner->analysisAxis();
    int slice = 0;
    if (sender() == buttonSliceMaxDistanceResult)
        slice = owner->maximumSlice();
    else if (sender() == buttonSliceMinDistanceResult)
        slice = owner->minimumSlice();
    // The direction undoes the shift in analysisAxis(): perspective 0 gives axis (0 + 2) % 3 = 2
    // and direction (2 + 1) % 3 = 0, and perspective 1 gives axis 0 and direction 1. The slice
    // must be sent with this direction, not with the axis.
    emit requestSliceChange(slice, (axis + 1) % 3);
}

// Shows the box that belongs to the chosen type and gives the tool its first entry as the new
// target. An entry picked earlier is not restored, even when the user clicks the type already
// chosen.
void IntraSliceDistanceToolWidget::radioButtonChanged()
{
    comboBoxMask->hide();
    comboBoxMesh->hide();
    if (radioButtonPoint->isChecked()) {
        owner->clearTargetStructure();
        return;
    }
    StructureInputField* box = radioButtonMask->isChecked() ? comboBoxMask : comboBoxMesh;
    box->show();
    // Moving to the first entry must not report a change, since the tool is told explicitly below
    // and would otherwise get the target twice. The earlier blocking state is kept and put back,
    // so a block set by a caller stays in force.
    const bool blocked = box->blockSignals(true);
    box->setCurrentIndex(0);
    box->blockSignals(blocked);
    // An empty box gives -1 as the id, and the tool is still called with it, so its target setters
    // have to cope with that value.
    const int id = box->count() > 0 ? box->currentData().toInt() : -1;
    if (radioButtonMask->isChecked())
        owner->setTargetMask(id);
    else
        owner->setTargetMesh(id);
}

// Only the two target boxes are connected to this slot, so a sender other than the mask box is
// taken to be the mesh box.
void IntraSliceDistanceToolWidget::structureInputChanged(int dbId)
{
    if (sender() == comboBoxMask)
        owner->setTargetMask(dbId);
    else
        owner->setTargetMesh(dbId);
}

#include "moc_IntraSliceDistanceToolWidget.cpp"
