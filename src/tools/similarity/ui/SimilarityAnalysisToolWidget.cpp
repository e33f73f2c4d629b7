/*
 * Builds the panel in which a target mask is chosen and turns the tool's signals into what the
 * panel shows. Three frames share it: the main one with chooser and values, the progress one
 * during a run, and the invalid one when the input mask cannot be used. A choice goes to the tool,
 * whose start, progress, end and result signals come back to slots that switch frames and fill
 * labels. The flag resultShown links these paths, since it decides whether a cancel also closes
 * the panel. The form has to be built before texts are set or signals connected, because both use
 * its widgets.
 */
#include "tools/similarity/ui/SimilarityAnalysisToolWidget.h"

#include <cmath>

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "tools/bases/StructureInputField.h"
#include "tools/similarity/ui/SimilarityAnalysisTool.h"

namespace {

// The parent owns the frame, so no caller deletes it. Each caller still has to put it into a
// layout, or it would stay unplaced at its parent's origin.
QFrame* panelFrame(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

}  // namespace

// The order is fixed: buildForm creates the widgets that the later steps dereference, and the
// connections come last, so no signal of the tool can meet a half-built panel.
SimilarityAnalysisToolWidget::SimilarityAnalysisToolWidget(SimilarityAnalysisTool* tool, QWidget* parent)
    : ToolWidget(tool, parent), similarityTool(tool)
{
    buildForm();
    retranslateButtons();
    resultShown = false;
    // Qt shows children together with their parent unless they were hidden explicitly. These calls
    // therefore leave the main frame as the one to appear when the panel is first shown.
    frameProgressBar->hide();
    frameCancel->hide();
    tableFrame->hide();
    frameInvalid->hide();
    // The six table cells get no text here: their frame is hidden, and updateResults fills every
    // one of them when it shows the table.
    for (QLabel* l : {labelVolumeDifferenceStatus, labelHausdorffDistanceValue, labelBorderDistanceValue,
                      labelTanimotoCoefficientValue, labelDiceCoefficientValue})
        l->setText(tr("not measured"));
    connectToTool();
}

// Nothing is deleted by hand: every widget and layout made in buildForm ends up below this panel
// in Qt's ownership tree and goes with it.
SimilarityAnalysisToolWidget::~SimilarityAnalysisToolWidget() = default;

// Needs frameMain to exist already, as it becomes the label's parent. The expanding width policy
// gives the spare room of a row to the value, not to its caption.
QLabel* SimilarityAnalysisToolWidget::valueLabel(const char* name)
{
    auto* label = new QLabel(frameMain);
    label->setObjectName(QString::fromLatin1(name));
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

// Equal minimum and maximum heights pin the line to one pixel. It starts as a child of the panel,
// and the layout it is added to moves it under that layout's own frame, so it hides along with
// that frame.
QFrame* SimilarityAnalysisToolWidget::separatorLine(const char* name)
{
    auto* line = new QFrame(this);
    line->setObjectName(QString::fromLatin1(name));
    line->setMinimumHeight(1);
    line->setMaximumHeight(1);
    line->setMaximumWidth(16777215);
    line->setProperty("LayoutType", QStringLiteral("background"));
    return line;
}

// Runs once, from the constructor; a second call would create a second set of widgets. Layouts
// made without a parent (results, row, grid) get their owner when they are added to another
// layout, so each of them must be added somewhere.
void SimilarityAnalysisToolWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SimilarityAnalysisToolWidget"));
    setProperty("LayoutType", QStringLiteral("ControlsButtonPanel"));
    resize(190, 536);
    auto* layout = new QVBoxLayout(this);

    frameMain = panelFrame(this, "frameMain");
    auto* mainLayout = new QVBoxLayout(frameMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    labelTarget = new QLabel(frameMain);
    labelTarget->setObjectName(QStringLiteral("labelTarget"));
    QFont bold = labelTarget->font();
    bold.setBold(true);
    labelTarget->setFont(bold);
    comboBoxMask = new StructureInputField(frameMain);
    comboBoxMask->setObjectName(QStringLiteral("comboBoxMask"));
    mainLayout->addWidget(labelTarget);
    mainLayout->addWidget(comboBoxMask);
    mainLayout->addWidget(separatorLine("frameLine"));

    auto* results = new QVBoxLayout;
    // Each value beside its caption in one grid, so that a caption that
    // wraps keeps its value's row.
    auto* row = new QGridLayout;
    // Qt sets the four margins together, so the present ones are read first and only the bottom is
    // changed to 0.
    for (QLayout* l : {static_cast<QLayout*>(results), static_cast<QLayout*>(row)}) {
        QMargins m = l->contentsMargins();
        m.setBottom(0);
        l->setContentsMargins(m);
    }
    auto caption = [this](const char* name) {
        auto* label = new QLabel(frameMain);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    };
    labelHausdorffDistance = caption("labelHausdorffDistance");
    labelBorderDistance = caption("labelBorderDistance");
    labelBorderDistance->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    labelTanimotoCoefficient = caption("labelTanimotoCoefficient");
    labelDiceCoefficient = caption("labelDiceCoefficient");
    labelVolumeDifference = caption("labelVolumeDifference");
    labelVolumeDifference->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    labelHausdorffDistanceValue = valueLabel("labelHausdorffDistanceValue");
    labelBorderDistanceValue = valueLabel("labelBorderDistanceValue");
    labelTanimotoCoefficientValue = valueLabel("labelTanimotoCoefficientValue");
    labelDiceCoefficientValue = valueLabel("labelDiceCoefficientValue");
    labelVolumeDifferenceStatus = valueLabel("labelVolumeDifferenceStatus");
    // It may also say why nothing was measured: a sentence, not a value.
    labelVolumeDifferenceStatus->setWordWrap(true);
    // The two arrays are paired by index: entry i of both lands in grid row i. A new figure has to
    // go into both at the same position, and the loop bound has to grow with them.
    QLabel* const captionColumn[5] = {labelHausdorffDistance, labelBorderDistance, labelTanimotoCoefficient,
                                      labelDiceCoefficient, labelVolumeDifference};
    QLabel* const valueColumn[5] = {labelHausdorffDistanceValue, labelBorderDistanceValue,
                                    labelTanimotoCoefficientValue, labelDiceCoefficientValue,
                                    labelVolumeDifferenceStatus};
    for (int i = 0; i < 5; ++i) {
        // In a narrow panel a caption takes two lines; a value keeps its one.
        captionColumn[i]->setWordWrap(true);
        row->addWidget(captionColumn[i], i, 0);
        row->addWidget(valueColumn[i], i, 1);
    }
    results->addLayout(row);

    tableFrame = panelFrame(frameMain, "tableFrame");
    auto* tableLayout = new QVBoxLayout(tableFrame);
    tableLayout->setSpacing(8);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("tableGrid"));
    QMargins gm = grid->contentsMargins();
    gm.setBottom(0);
    grid->setContentsMargins(gm);
    // Headers 0 to 2 are the column heads (0 is the empty corner), 3 to 5 the row captions. Cells
    // are stored row by row, absolute before relative, and updateResults relies on that order.
    const char* headerNames[6] = {"tabelLabelHeader", "tableLableAbsoluteHeader", "tableLableRelativeHeader",
                                  "tableLableOverallHeader", "tableLablePositiveHeader", "tableLableNegativeHeader"};
    const char* cellNames[6] = {"overallVolumeDifferenceAbsoluteLabel", "overallVolumeDifferenceRelativeLabel",
                                "positiveVolumeDifferenceAbsoluteLabel", "positiveVolumeDifferenceRelativeLabel",
                                "negativeVolumeDifferenceAbsoluteLabel", "negativeVolumeDifferenceRelativeLabel"};
    for (int i = 0; i < 6; ++i) {
        tableHeaders[i] = new QLabel(tableFrame);
        tableHeaders[i]->setObjectName(QString::fromLatin1(headerNames[i]));
        tableCells[i] = new QLabel(tableFrame);
        tableCells[i]->setObjectName(QString::fromLatin1(cellNames[i]));
    }
    grid->addWidget(tableHeaders[0], 0, 0);
    grid->addWidget(tableHeaders[1], 0, 1);
    grid->addWidget(tableHeaders[2], 0, 2);
    // For r = 1, header 4 ("positive") goes into grid row 2 with cell 2 (absolute) and cell 3
    // (relative) beside it. Grid row 0 is taken by the column heads, hence r + 1.
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(tableHeaders[3 + r], r + 1, 0);
        grid->addWidget(tableCells[2 * r], r + 1, 1);
        grid->addWidget(tableCells[2 * r + 1], r + 1, 2);
    }
    tableLayout->addLayout(grid);
    results->addWidget(tableFrame);
    mainLayout->addLayout(results);
    mainLayout->addWidget(separatorLine("frameLine2"));
    buttonClose = new QPushButton(frameMain);
    buttonClose->setObjectName(QStringLiteral("buttonClose"));
    mainLayout->addWidget(buttonClose);
    layout->addWidget(frameMain);

    frameProgressBar = panelFrame(this, "frameProgressBar");
    auto* progressLayout = new QVBoxLayout(frameProgressBar);
    progressLayout->setSpacing(6);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressBarWidget = new QProgressBar(frameProgressBar);
    progressBarWidget->setObjectName(QStringLiteral("progressBar"));
    progressBarWidget->setTextVisible(true);
    progressBarWidget->setAlignment(Qt::AlignCenter);
    progressLayout->addWidget(progressBarWidget);
    // Lies inside the progress frame, so it can be hidden separately for a run that cannot be
    // interrupted, yet disappears with the progress frame in any case.
    frameCancel = panelFrame(frameProgressBar, "frameCancel");
    auto* cancelLayout = new QVBoxLayout(frameCancel);
    cancelLayout->setSpacing(6);
    cancelLayout->setContentsMargins(0, 0, 0, 0);
    cancelLayout->addWidget(separatorLine("frameLine3"));
    buttonCancel = new QPushButton(frameCancel);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    cancelLayout->addWidget(buttonCancel);
    progressLayout->addWidget(frameCancel);
    layout->addWidget(frameProgressBar);

    frameInvalid = panelFrame(this, "frameInvalid");
    auto* invalidLayout = new QVBoxLayout(frameInvalid);
    labelInvalid = new QLabel(frameInvalid);
    labelInvalid->setObjectName(QStringLiteral("labelInvalid"));
    labelInvalid->setAlignment(Qt::AlignCenter);
    labelInvalid->setWordWrap(true);
    invalidLayout->addWidget(labelInvalid);
    invalidLayout->addWidget(separatorLine("frameLine4"));
    // A second close button is needed because buttonClose sits in the main frame, which is hidden
    // while this frame is shown.
    closeButton = new QPushButton(frameInvalid);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    invalidLayout->addWidget(closeButton);
    layout->addWidget(frameInvalid);
}

// Sets the fixed texts only and touches no state, so it can run again after a change of language.
// Each explanation is put on the caption and on its value, so that either one shows it.
void SimilarityAnalysisToolWidget::retranslateButtons()
{
    setWindowTitle(tr("Form"));
    labelTarget->setText(tr("Target"));
    labelHausdorffDistance->setText(tr("Hausdorff Distance:"));
    labelBorderDistance->setText(tr("Border Distance:"));
    labelTanimotoCoefficient->setText(tr("Tanimoto Coefficient:"));
    labelDiceCoefficient->setText(tr("Dice Coefficient:"));
    // What each figure counts, so that it can be set beside another program's.
    const QString hausdorff = tr("Largest distance from a border voxel of either mask to the nearest border voxel "
                                 "of the other, between voxel centres.");
    const QString border = tr("Mean distance from the border voxels of both masks to the nearest border voxel of "
                              "the other, between voxel centres.");
    // With a = 30, b = c = 10 and d = 950 this formula gives 980 / 1020, about 0.961, while
    // Jaccard gives 30 / 50 = 0.6 and Dice 60 / 80 = 0.75. A larger box with d = 9950 lifts it to
    // about 0.996 with the masks unchanged, and the other two stay as they are.
    const QString tanimoto =
        tr("Rogers-Tanimoto coefficient (a + d) / (a + d + 2 (b + c)) over every voxel of the box spanning both "
           "masks: a voxels in both, d in neither, b and c in one only. It counts the background voxels of the box "
           "as agreement; the Jaccard index a / (a + b + c) does not and is smaller.");
    const QString dice = tr("Dice coefficient 2 a / (2 a + b + c): a voxels in both masks, b and c in one only.");
    for (QLabel* l : {labelHausdorffDistance, labelHausdorffDistanceValue})
        l->setToolTip(hausdorff);
    for (QLabel* l : {labelBorderDistance, labelBorderDistanceValue})
        l->setToolTip(border);
    for (QLabel* l : {labelTanimotoCoefficient, labelTanimotoCoefficientValue})
        l->setToolTip(tanimoto);
    for (QLabel* l : {labelDiceCoefficient, labelDiceCoefficientValue})
        l->setToolTip(dice);
    labelVolumeDifference->setText(tr("Volume Difference:"));
    tableHeaders[0]->clear();
    tableHeaders[1]->setText(tr("absolute"));
    tableHeaders[2]->setText(tr("relative"));
    tableHeaders[3]->setText(tr("overall"));
    tableHeaders[4]->setText(tr("positive"));
    tableHeaders[5]->setText(tr("negative"));
    buttonClose->setText(tr("Close"));
    buttonCancel->setText(tr("Cancel"));
    closeButton->setText(tr("Close"));
    labelInvalid->setText(tr("No measurement possible. Input mask is undefined."));
    // The values keep what they show: a retranslation does not forget them.
}

// Qt can recognise a duplicate connection only between member functions. A lambda added here would
// not be covered by the unique flag and would be connected again on each call.
void SimilarityAnalysisToolWidget::connectToTool()
{
    // Every connection once, however often this runs.
    const auto unique = Qt::UniqueConnection;
    connect(buttonClose, &QPushButton::pressed, this, &ToolWidget::closeRequest, unique);
    connect(closeButton, &QPushButton::pressed, this, &ToolWidget::closeRequest, unique);
    connect(similarityTool, &Tool::allStructuresChanged, this, &SimilarityAnalysisToolWidget::updateInputFields,
            unique);
    connect(buttonCancel, &QPushButton::clicked, this, &SimilarityAnalysisToolWidget::cancelAnalysis, unique);
    connect(similarityTool, &SimilarityAnalysisTool::analysisStarted, this,
            &SimilarityAnalysisToolWidget::showAnalysisStarted, unique);
    // The tool connected its own finalizeAnalysis to this signal in its constructor, and Qt calls
    // slots in the order of connection. The values are therefore already updated when
    // showAnalysisFinished brings the main frame back.
    connect(similarityTool, &SimilarityAnalysisTool::analysisFinished, this,
            &SimilarityAnalysisToolWidget::showAnalysisFinished, unique);
    connect(similarityTool, &AnalysisTool::analysisImpossible, this,
            &SimilarityAnalysisToolWidget::setInvalidAnalysisResult, unique);
    connect(similarityTool, &SimilarityAnalysisTool::noInputAvailable, this, &SimilarityAnalysisToolWidget::resetWidget,
            unique);
    connect(similarityTool, &SimilarityAnalysisTool::showInvalidFrame, this,
            &SimilarityAnalysisToolWidget::showInvalidFrame, unique);
    connect(similarityTool, &SimilarityAnalysisTool::progressBarChanged, this,
            &SimilarityAnalysisToolWidget::setCurrentProgress, unique);
    connect(similarityTool, &SimilarityAnalysisTool::analysisResultsComputed, this,
            &SimilarityAnalysisToolWidget::updateResults, unique);
}

void SimilarityAnalysisToolWidget::showAnalysisStarted(bool interruptible)
{
    frameMain->hide();
    frameProgressBar->show();
    frameCancel->setVisible(interruptible);
}

void SimilarityAnalysisToolWidget::showAnalysisFinished()
{
    frameMain->show();
    frameProgressBar->hide();
    frameCancel->hide();
}

// The bar keeps Qt's default range of 0 to 100, and QProgressBar ignores a value outside its
// range. The tool sends 0 before it announces a start, so a new run does not begin with the last
// one's reading.
void SimilarityAnalysisToolWidget::setCurrentProgress(int progress)
{
    progressBarWidget->setValue(progress);
}

// Called through finalizeAnalysis for every announced end, including cancelled and refused
// attempts, so an invalid record is an ordinary case here.
void SimilarityAnalysisToolWidget::updateResults(const SimilarityAnalysisThread::SimilarityResults& r)
{
    // A record that is no complete comparison (cancelled, refused, never
    // run) is no result: nothing of it is shown as a value.
    if (!r.valid) {
        // Has to come before the reason is written, because it clears the status label that
        // carries the reason.
        setInvalidAnalysisResult();
        if (r.tooLarge)
            labelVolumeDifferenceStatus->setText(
                tr("The common grid of both masks (%1 voxels) does not fit into memory.").arg(r.commonGridVoxels));
        else if (r.otherGrids)
            labelVolumeDifferenceStatus->setText(tr("The masks lie on grids of different voxel spacing or "
                                                    "orientation and cannot be compared voxel by voxel."));
        return;
    }
    labelVolumeDifferenceStatus->clear();
    tableFrame->show();
    const QString mm = tr(" mm");
    const QString mm3 = tr(" mm3");
    const QString percent = QStringLiteral(" %");
    // NaN and infinity become "not measured"; the Hausdorff distance, for one, is NaN when just
    // one mask has border voxels. Finite values get three decimals and the unit, so 2.34567 reads
    // "2.346 mm". Nothing is scaled here: the record has to hold millimetres and percent already.
    auto show = [this](QLabel* label, double value, const QString& unit) {
        label->setText(std::isfinite(value) ? QString::number(value, 'f', 3) + unit : tr("not measured"));
    };
    show(labelHausdorffDistanceValue, r.hausdorffDistance, mm);
    show(labelBorderDistanceValue, r.borderDistance, mm);
    show(labelTanimotoCoefficientValue, r.tanimotoCoefficient, QString());
    show(labelDiceCoefficientValue, r.diceCoefficient, QString());
    // Odd cells take the relative figures and even cells the absolute ones, as laid out in
    // buildForm.
    show(tableCells[1], r.overallVolumeDifferenceRelative, percent);
    show(tableCells[0], r.overallVolumeDifferenceAbsolute, mm3);
    show(tableCells[3], r.positiveVolumeDifferenceRelative, percent);
    show(tableCells[2], r.positiveVolumeDifferenceAbsolute, mm3);
    show(tableCells[5], r.negativeVolumeDifferenceRelative, percent);
    show(tableCells[4], r.negativeVolumeDifferenceAbsolute, mm3);
    resultShown = true;
}

// Leaves the table's visibility and resultShown alone, so a table that is already open stays open
// with its cells blanked. The status label is emptied, not set to "not measured", which leaves it
// free for a reason.
void SimilarityAnalysisToolWidget::setInvalidAnalysisResult()
{
    labelVolumeDifferenceStatus->clear();
    for (QLabel* l : {labelHausdorffDistanceValue, labelBorderDistanceValue, labelTanimotoCoefficientValue,
                      labelDiceCoefficientValue})
        l->setText(tr("not measured"));
    for (QLabel* l : tableCells)
        l->setText(tr("not measured"));
}

// Answers the tool's noInputAvailable, which setTargetMask emits for the id -1. The cells may keep
// old numbers, as their table is hidden here and is refilled when it is next shown.
void SimilarityAnalysisToolWidget::resetWidget()
{
    frameProgressBar->hide();
    frameCancel->hide();
    tableFrame->hide();
    for (QLabel* l : {labelVolumeDifferenceStatus, labelHausdorffDistanceValue, labelBorderDistanceValue,
                      labelTanimotoCoefficientValue, labelDiceCoefficientValue})
        l->setText(tr("not measured"));
}

// Follows setInputStructure finding no usable input mask. The chooser disappears with the main
// frame, so no target can be picked for an input that cannot be compared.
void SimilarityAnalysisToolWidget::showInvalidFrame()
{
    frameProgressBar->hide();
    frameCancel->hide();
    frameMain->hide();
    frameInvalid->show();
}

void SimilarityAnalysisToolWidget::structureInputChanged(int dbId)
{
    // Accepts the change only as a signal from the chooser; a call from elsewhere has another
    // sender or none and is ignored.
    if (sender() != comboBoxMask)
        return;
    // Cleared before the tool starts, so that a cancel during the new run takes the closing branch
    // of cancelAnalysis.
    resultShown = false;
    similarityTool->setTargetMask(dbId);
}

void SimilarityAnalysisToolWidget::updateInputFields()
{
    // The first call fills the chooser before connecting it, so the filling itself triggers no
    // comparison. The flag keeps later calls from connecting again, which would start each
    // comparison twice.
    if (!chooserConnected) {
        comboBoxMask->setMaskStructures(similarityTool->selectMaskStructures(), true, QString(), false, true);
        chooserConnected = true;
        connect(comboBoxMask, &StructureInputField::inputStructureChanged, this,
                &SimilarityAnalysisToolWidget::structureInputChanged);
        return;
    }
    // The entries a refill passes through are no choice of the user's: only
    // its end, the empty entry, reaches the tool (and resets the panel).
    {
        const QSignalBlocker quiet(comboBoxMask);
        comboBoxMask->setMaskStructures(similarityTool->selectMaskStructures(), true, QString(), false, true);
    }
    resultShown = false;
    // Called directly because the blocked chooser reported nothing. By the end of the block above
    // its signals are on again, so the user's next choice is heard.
    similarityTool->setTargetMask(comboBoxMask->emptyEntryId());
}

// During a run resultShown is false, so the second half applies: the comparison is stopped and the
// panel asks to be closed.
void SimilarityAnalysisToolWidget::cancelAnalysis()
{
    if (resultShown) {
        resultShown = false;
        setInvalidAnalysisResult();
        similarityTool->cancelAnalysis();
        return;
    }
    // The cancel comes before the wait, otherwise the wait would block the interface until the
    // whole comparison is done. It also announces the end at once, with an invalid record because
    // the worker's own has not arrived. The close request goes out only after the worker has
    // ended.
    similarityTool->cancelAnalysis();
    similarityTool->waitForFinishedThread();
    emit closeRequest();
}

// Sets the same flag as a valid record does, so a following cancel takes the branch that leaves
// the panel open.
void SimilarityAnalysisToolWidget::finishLoading()
{
    resultShown = true;
}

#include "moc_SimilarityAnalysisToolWidget.cpp"
