/*
 * Builds the measurement panel for slices and passes input and results between its controls and
 * the CrossSectionTool behind it. The constructor creates three frames in one column
 * (measurements, progress, invalid mask), fills in captions and placeholders and connects the
 * signals last. From then on user input goes from a slot here to the tool, and the tool hands
 * finished strings back through showExtremes, showCurrent and setDimensionCaptions; no measurement
 * is calculated here. Signals of the tool switch the frames when a run starts or ends or the input
 * cannot be used. The handle slots tell their controls apart by sender(), so they rely on being
 * called through a connection.
 */
#include "tools/analysis/ui/CrossSectionToolWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "tools/analysis/ui/CrossSectionTool.h"
#include "tools/analysis/ui/PanelParts.h"

namespace {

// Looks the text up in the translation context named after the class, the one a tr() call inside
// the class would use, so all captions share one context. Without a matching translation Qt
// returns the source text.
QString panelTr(const char* text)
{
    return QCoreApplication::translate("CrossSectionToolWidget", text);
}

template <typename W>
W* named(const char* name, QWidget* parent)
{
    // The parent owns the new widget, so nothing here has to delete it. The object name lets style
    // sheets and findChild address it.
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A caption and its value side by side.
QHBoxLayout* row(const char* name, QWidget* caption, QWidget* value, int captionWidth)
{
    // The layout has no parent yet; the addLayout call that receives it takes it over. Equal
    // minimum caption widths line up the values of a group: the slice rows pass 160, the area and
    // diameter rows 120.
    auto* l = new QHBoxLayout;
    l->setObjectName(QString::fromLatin1(name));
    caption->setMinimumWidth(captionWidth);
    l->addWidget(caption);
    l->addWidget(value);
    return l;
}

}  // namespace

// Most widgets are created first and put into the column afterwards, so the add calls further down
// decide the order on screen, while Qt's default Tab order follows the order of creation.
CrossSectionToolWidget::CrossSectionToolWidget(CrossSectionTool* tool, QWidget* parent) : ToolWidget(tool, parent)
{
    setObjectName(QStringLiteral("CrossSectionToolWidget"));
    resize(285, 1017);
    setProperty("LayoutType", "ControlsButtonPanel");
    auto* top = new QVBoxLayout(this);
    top->setObjectName(QStringLiteral("verticalLayout_3"));

    frameContent = panelFrame(QStringLiteral("frameContent"), this);
    frameContent->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* c = new QVBoxLayout(frameContent);
    c->setObjectName(QStringLiteral("verticalLayout_4"));
    c->setContentsMargins(0, 0, 0, 0);
    QWidget* f = frameContent;
    labelAnalyse = panelHeading(QStringLiteral("labelAnalyse"), f);
    labelPlane = named<QLabel>("labelPlane", f);
    radioButtonPlaneXY = named<QRadioButton>("radioButtonPlaneXY", f);
    radioButtonPlaneXZ = named<QRadioButton>("radioButtonPlaneXZ", f);
    radioButtonPlaneYZ = named<QRadioButton>("radioButtonPlaneYZ", f);
    // Checked while nothing is connected, so handleRadioButtonChange does not run for it. The
    // three buttons exclude each other because they share one parent; giving one of them another
    // parent would end that.
    radioButtonPlaneXY->setChecked(true);
    auto* planes = new QHBoxLayout;
    planes->setObjectName(QStringLiteral("horizontalLayout_4"));
    labelPlane->setMinimumWidth(90);
    planes->addWidget(labelPlane);
    planes->addWidget(radioButtonPlaneXY);
    planes->addWidget(radioButtonPlaneXZ);
    planes->addWidget(radioButtonPlaneYZ);
    labelView = panelHeading(QStringLiteral("labelView"), f);
    checkBoxArea = named<QCheckBox>("checkBoxArea", f);
    checkBoxDiameterCur = named<QCheckBox>("checkBoxDiameterCur", f);
    checkBoxDiameterMin = named<QCheckBox>("checkBoxDiameterMin", f);
    checkBoxDiameterMax = named<QCheckBox>("checkBoxDiameterMax", f);
    // All four start on, which matches the four ids the tool's selectedResults starts with. No
    // signal reaches the tool at this point, so a different default here needs the same change
    // there.
    for (QCheckBox* b : {checkBoxArea, checkBoxDiameterCur, checkBoxDiameterMin, checkBoxDiameterMax})
        b->setChecked(true);
    labelInformation = panelHeading(QStringLiteral("labelInformation"), f);
    labelSliceCur = named<QLabel>("labelSliceCur", f);
    labelSliceCurResult = named<QLabel>("labelSliceCurResult", f);
    labelSliceCurResult->setMinimumHeight(23);
    labelSliceCurResult->setAlignment(Qt::AlignCenter);
    labelSliceMinArea = named<QLabel>("labelSliceMinArea", f);
    labelSliceMaxArea = named<QLabel>("labelSliceMaxArea", f);
    labelSliceMinDiameter = named<QLabel>("labelSliceMinDiameter", f);
    labelSliceMaxDiameter = named<QLabel>("labelSliceMaxDiameter", f);
    // Buttons rather than labels, because a click on the slice number leads to that slice; see
    // handleSliceButtonClick.
    buttonSliceMinAreaResult = named<QPushButton>("buttonSliceMinAreaResult", f);
    buttonSliceMaxAreaResult = named<QPushButton>("buttonSliceMaxAreaResult", f);
    buttonSliceMinDiameterResult = named<QPushButton>("buttonSliceMinDiameterResult", f);
    buttonSliceMaxDiameterResult = named<QPushButton>("buttonSliceMaxDiameterResult", f);
    labelArea = panelHeading(QStringLiteral("labelArea"), f);
    labelAreaCur = named<QLabel>("labelAreaCur", f);
    labelAreaCurResult = named<QLabel>("labelAreaCurResult", f);
    labelAreaMin = named<QLabel>("labelAreaMin", f);
    labelAreaMinResult = named<QLabel>("labelAreaMinResult", f);
    labelAreaMax = named<QLabel>("labelAreaMax", f);
    labelAreaMaxResult = named<QLabel>("labelAreaMaxResult", f);
    labelDiameter = panelHeading(QStringLiteral("labelDiameter"), f);
    labelDiameterCur = named<QLabel>("labelDiameterCur", f);
    labelDiameterCurResult = named<QLabel>("labelDiameterCurResult", f);
    labelDiameterMin = named<QLabel>("labelDiameterMin", f);
    labelDiameterMinResult = named<QLabel>("labelDiameterMinResult", f);
    labelDiameterMax = named<QLabel>("labelDiameterMax", f);
    labelDiameterMaxResult = named<QLabel>("labelDiameterMaxResult", f);
    labelDimension = panelHeading(QStringLiteral("labelDimension"), f);
    labelDimensionCur = named<QLabel>("labelDimensionCur", f);
    labelDimensionCurResult = named<QLabel>("labelDimensionCurResult", f);
    labelDimensionMin = named<QLabel>("labelDimensionMin", f);
    labelDimensionMinResult = named<QLabel>("labelDimensionMinResult", f);
    labelDimensionMax = named<QLabel>("labelDimensionMax", f);
    labelDimensionMaxResult = named<QLabel>("labelDimensionMaxResult", f);
    closeButton = named<QToolButton>("closeButton", f);
    closeButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Apply and Cancel belong to frameContent and vanish with it while an analysis runs. The
    // progress frame has its own button for that time.
    QFrame* frameAnnotation = panelFrame(QStringLiteral("frameAnnotation"), f);
    auto* applyRow = new QHBoxLayout(frameAnnotation);
    applyRow->setObjectName(QStringLiteral("horizontalLayout_19"));
    applyRow->setContentsMargins(0, 0, 0, 0);
    pushButtonApply = named<QPushButton>("pushButtonApply", frameAnnotation);
    pushButtonCancel = named<QPushButton>("pushButtonCancel", frameAnnotation);
    applyRow->addWidget(pushButtonApply);
    applyRow->addWidget(pushButtonCancel);

    // Wraps one widget in a layout so that it can have a left margin of its own. Like the result
    // of row(), the layout is unowned until addLayout takes it.
    auto single = [](const char* name, QWidget* w, int leftMargin = 0) {
        auto* l = new QHBoxLayout;
        l->setObjectName(QString::fromLatin1(name));
        l->setContentsMargins(leftMargin, 0, 0, 0);
        l->addWidget(w);
        return l;
    };
    for (QLabel* v : {labelAreaCur, labelAreaCurResult})
        v->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    c->addWidget(labelAnalyse);
    c->addLayout(planes);
    c->addWidget(panelLine(QStringLiteral("frameLine0"), f));
    c->addWidget(labelView);
    c->addLayout(single("horizontalLayout_6", checkBoxArea));
    c->addLayout(single("horizontalLayout_2", checkBoxDiameterCur));
    c->addLayout(single("horizontalLayout", checkBoxDiameterMin));
    c->addLayout(single("horizontalLayout_3", checkBoxDiameterMax));
    c->addWidget(panelLine(QStringLiteral("frameLine1"), f));
    c->addWidget(labelInformation);
    c->addLayout(row("horizontalLayout_12", labelSliceCur, labelSliceCurResult, 160));
    c->addLayout(row("horizontalLayout_18", labelSliceMinArea, buttonSliceMinAreaResult, 160));
    c->addLayout(row("horizontalLayout_20", labelSliceMaxArea, buttonSliceMaxAreaResult, 160));
    c->addLayout(row("horizontalLayout_16", labelSliceMinDiameter, buttonSliceMinDiameterResult, 160));
    c->addLayout(row("horizontalLayout_17", labelSliceMaxDiameter, buttonSliceMaxDiameterResult, 160));
    c->addWidget(panelLine(QStringLiteral("frameLine5"), f));
    c->addWidget(labelArea);
    c->addLayout(row("horizontalLayout_14", labelAreaCur, labelAreaCurResult, 120));
    c->addLayout(row("horizontalLayout_13", labelAreaMin, labelAreaMinResult, 120));
    c->addLayout(row("horizontalLayout_15", labelAreaMax, labelAreaMaxResult, 120));
    c->addWidget(panelLine(QStringLiteral("frameLine3"), f));
    c->addWidget(labelDiameter);
    c->addLayout(row("horizontalLayout_5", labelDiameterCur, labelDiameterCurResult, 120));
    c->addLayout(row("horizontalLayout_7", labelDiameterMin, labelDiameterMinResult, 120));
    c->addLayout(row("horizontalLayout_10", labelDiameterMax, labelDiameterMaxResult, 120));
    c->addWidget(panelLine(QStringLiteral("frameLine4"), f, "Background"));
    c->addWidget(labelDimension);
    // Unlike the rows above, a dimension's value stands below its caption, indented by 12.
    c->addWidget(labelDimensionCur);
    c->addLayout(single("horizontalLayout_9", labelDimensionCurResult, 12));
    c->addWidget(labelDimensionMin);
    c->addLayout(single("horizontalLayout_8", labelDimensionMinResult, 12));
    c->addWidget(labelDimensionMax);
    c->addLayout(single("horizontalLayout_11", labelDimensionMaxResult, 12));
    c->addWidget(panelLine(QStringLiteral("frameLine2"), f));
    c->addWidget(closeButton);
    c->addWidget(frameAnnotation);

    // A sibling of frameContent, as is frameInvalid, so each of them can be visible while the
    // measurements are hidden.
    frameProgressBar = panelFrame(QStringLiteral("frameProgressBar"), this);
    frameProgressBar->setMinimumSize(0, 0);
    auto* p = new QVBoxLayout(frameProgressBar);
    p->setObjectName(QStringLiteral("verticalLayout"));
    p->setSpacing(12);
    p->setContentsMargins(0, 0, 0, 8);
    bar = named<QProgressBar>("progressBar", frameProgressBar);
    bar->setTextVisible(true);
    bar->setAlignment(Qt::AlignCenter);
    abordButton = named<QPushButton>("abordButton", frameProgressBar);
    p->addWidget(bar);
    p->addWidget(panelLine(QStringLiteral("frameLineProgress"), frameProgressBar));
    p->addWidget(abordButton);

    frameInvalid = panelFrame(QStringLiteral("frameInvalid"), this);
    auto* inv = new QVBoxLayout(frameInvalid);
    inv->setObjectName(QStringLiteral("verticalLayout_2"));
    labelInvalid = named<QLabel>("labelInvalid", frameInvalid);
    labelInvalid->setAlignment(Qt::AlignCenter);
    labelInvalid->setWordWrap(true);
    inv->addWidget(labelInvalid);

    top->addWidget(frameContent);
    top->addWidget(frameProgressBar);
    top->addWidget(frameInvalid);

    // Fills the captions only, so the value labels get their placeholder separately. That
    // placeholder must not begin with a digit: retranslateButtons recognises a label without a
    // measurement by its first character.
    retranslateTexts();
    for (QLabel* v : {labelSliceCurResult, labelAreaCurResult, labelAreaMinResult, labelAreaMaxResult,
                      labelDiameterCurResult, labelDiameterMinResult, labelDiameterMaxResult, labelDimensionCurResult,
                      labelDimensionMinResult, labelDimensionMaxResult})
        v->setText(QStringLiteral("n/a"));
    for (QPushButton* b : {buttonSliceMinAreaResult, buttonSliceMaxAreaResult, buttonSliceMinDiameterResult,
                           buttonSliceMaxDiameterResult})
        b->setText(QStringLiteral("n/a"));
    // The panel opens as if a run were in progress; the measurements stay hidden until the tool
    // emits analysisFinished.
    bar->setValue(0);
    frameProgressBar->show();
    frameContent->hide();
    // Hidden widgets take no room in the column. showExtremes goes on writing the minimum and
    // maximum dimensions into their labels even though they are not displayed.
    for (QWidget* w : {static_cast<QWidget*>(labelDimensionMax), static_cast<QWidget*>(labelDimensionMaxResult),
                       static_cast<QWidget*>(labelDimensionMin), static_cast<QWidget*>(labelDimensionMinResult),
                       static_cast<QWidget*>(frameInvalid), static_cast<QWidget*>(closeButton)})
        w->hide();
    // Must stay last: it uses widgets created above, and the setChecked calls before it would
    // otherwise reach the slots. Called from a constructor, the virtual function runs in this
    // class's version, not in that of a derived class.
    connectToTool();
}

CrossSectionTool* CrossSectionToolWidget::crossSectionTool() const
{
    // The cast needs no check, because the constructor accepts nothing but a CrossSectionTool and
    // hands that object to ToolWidget.
    return static_cast<CrossSectionTool*>(tool());
}

// Writes the fixed captions and none of the measured values. The dimension captions go back to "X
// x Y" whatever plane is selected, so a caller that runs later must let the tool set them again,
// as retranslateButtons does.
void CrossSectionToolWidget::retranslateTexts()
{
    labelAnalyse->setText(panelTr("Analyse Section"));
    labelPlane->setText(panelTr("Plane:"));
    radioButtonPlaneXY->setText(panelTr("XY"));
    radioButtonPlaneXZ->setText(panelTr("XZ"));
    radioButtonPlaneYZ->setText(panelTr("YZ"));
    labelView->setText(panelTr("View"));
    checkBoxArea->setText(panelTr("Area (current)"));
    checkBoxDiameterCur->setText(panelTr("Diameter (current)"));
    checkBoxDiameterMin->setText(panelTr("Diameter (minimal)"));
    checkBoxDiameterMax->setText(panelTr("Diameter (maximum)"));
    labelInformation->setText(panelTr("Information"));
    labelSliceCur->setText(panelTr("Slice (current section):"));
    labelSliceMinArea->setText(panelTr("Slice (minimal area):"));
    labelSliceMaxArea->setText(panelTr("Slice (maximum area):"));
    // "Section" in these two captions means the diameter: the buttons beside them lead to
    // minDiameterSlice and maxDiameterSlice, not to the area's extremes.
    labelSliceMinDiameter->setText(panelTr("Slice (minimal section):"));
    labelSliceMaxDiameter->setText(panelTr("Slice (maximum section):"));
    labelArea->setText(panelTr("Area"));
    labelAreaCur->setText(panelTr("Area (current):"));
    labelAreaMin->setText(panelTr("Area (minimal):"));
    labelAreaMax->setText(panelTr("Area (maximum):"));
    labelDiameter->setText(panelTr("Diameter"));
    labelDiameterCur->setText(panelTr("Diameter (current):"));
    labelDiameterMin->setText(panelTr("Diameter (minimal):"));
    labelDiameterMax->setText(panelTr("Diameter (maximum):"));
    labelDimension->setText(panelTr("Dimension"));
    labelDimensionCur->setText(panelTr("Dimension (X x Y) (current):"));
    labelDimensionMin->setText(panelTr("Dimension (X x Y) (minimal):"));
    labelDimensionMax->setText(panelTr("Dimension (X x Y) (maximum):"));
    closeButton->setText(panelTr("Close"));
    pushButtonApply->setText(panelTr("Apply"));
    // Two buttons read "Cancel": this one asks for the panel to be closed, abordButton stops the
    // running computation.
    pushButtonCancel->setText(panelTr("Cancel"));
    abordButton->setText(panelTr("Cancel"));
    labelInvalid->setText(panelTr("No measurement possible. Input mask is undefined."));
}

// Needs every widget to exist. Qt does not merge repeated connections, so a second call would make
// each handler run twice per signal.
void CrossSectionToolWidget::connectToTool()
{
    CrossSectionTool* t = crossSectionTool();
    connect(pushButtonApply, &QPushButton::clicked, t, &Tool::rewriteMaskToCaseRecord);
    connect(pushButtonCancel, &QPushButton::clicked, this, &ToolWidget::closeRequest);
    // A change of plane fires this slot twice, once for the button going off and once for the one
    // going on; the slot sorts that out.
    for (QRadioButton* b : {radioButtonPlaneXY, radioButtonPlaneXZ, radioButtonPlaneYZ})
        connect(b, &QRadioButton::toggled, this, &CrossSectionToolWidget::handleRadioButtonChange);
    for (QCheckBox* b : {checkBoxDiameterCur, checkBoxDiameterMax, checkBoxDiameterMin, checkBoxArea})
        connect(b, &QCheckBox::toggled, this, &CrossSectionToolWidget::handleCheckBoxChange);
    for (QPushButton* b : {buttonSliceMinDiameterResult, buttonSliceMaxDiameterResult, buttonSliceMinAreaResult,
                           buttonSliceMaxAreaResult})
        connect(b, &QPushButton::clicked, this, &CrossSectionToolWidget::handleSliceButtonClick);
    connect(t, &CrossSectionTool::analysisStarted, this, &CrossSectionToolWidget::showAnalysisStarted);
    connect(t, &CrossSectionTool::analysisFinished, this, &CrossSectionToolWidget::showAnalysisFinished);
    connect(t, &CrossSectionTool::noInputAvailable, this, &CrossSectionToolWidget::disableToolUse);
    connect(t, &CrossSectionTool::progressBarChanged, bar, &QProgressBar::setValue);
    connect(t, &CrossSectionTool::closeRequest, this, &ToolWidget::closeRequest);
    connect(t, &CrossSectionTool::showInvalidFrame, this, &CrossSectionToolWidget::showInvalidFrame);
    // The click changes no frame by itself; the panel switches only when the tool answers with one
    // of its signals.
    connect(abordButton, &QPushButton::clicked, t, &CrossSectionTool::cancelComputation);
    ToolWidget::connectToTool();
}

// Reads the boxes themselves, so the answer does not depend on the tool's own selection. It
// expects ids of CrossSectionTool::Result, not of Actor: 0 is the current diameter here but the
// minimum arrow there. An unknown id counts as not shown.
bool CrossSectionToolWidget::isResultShown(int result) const
{
    switch (result) {
    case CrossSectionTool::CurrentDiameter: return checkBoxDiameterCur->isChecked();
    case CrossSectionTool::MaximumDiameter: return checkBoxDiameterMax->isChecked();
    case CrossSectionTool::MinimumDiameter: return checkBoxDiameterMin->isChecked();
    case CrossSectionTool::CurrentArea: return checkBoxArea->isChecked();
    default: return false;
    }
}

// Shows the strings as they come, without formatting. All fields are QString, so two swapped ones
// still compile and show up only as wrong text on the panel.
void CrossSectionToolWidget::showExtremes(const Extremes& e)
{
    labelDiameterMinResult->setText(e.minDiameter);
    labelDiameterMaxResult->setText(e.maxDiameter);
    labelAreaMinResult->setText(e.minArea);
    labelAreaMaxResult->setText(e.maxArea);
    labelDimensionMinResult->setText(e.minDimension);
    labelDimensionMaxResult->setText(e.maxDimension);
    buttonSliceMinDiameterResult->setText(e.minDiameterSlice);
    buttonSliceMaxDiameterResult->setText(e.maxDiameterSlice);
    buttonSliceMinAreaResult->setText(e.minAreaSlice);
    buttonSliceMaxAreaResult->setText(e.maxAreaSlice);
}

// Four parameters of the same type: the compiler does not notice a call that confuses diameter,
// area, dimension and slice.
void CrossSectionToolWidget::showCurrent(const QString& diameter, const QString& area, const QString& dimension,
                                         const QString& slice)
{
    labelDiameterCurResult->setText(diameter);
    labelAreaCurResult->setText(area);
    labelDimensionCurResult->setText(dimension);
    labelSliceCurResult->setText(slice);
}

// Replaces the "X x Y" captions that retranslateTexts writes; the next retranslateTexts overwrites
// them again.
void CrossSectionToolWidget::setDimensionCaptions(const QString& current, const QString& minimum,
                                                  const QString& maximum)
{
    labelDimensionCur->setText(current);
    labelDimensionMin->setText(minimum);
    labelDimensionMax->setText(maximum);
}

void CrossSectionToolWidget::showAnalysisStarted()
{
    frameContent->hide();
    // Reset before the frame appears, so the last value of the previous run does not flash up.
    bar->setValue(0);
    frameProgressBar->show();
}

// Swaps the frames and nothing else. Values not written by then appear with their old text or
// placeholder.
void CrossSectionToolWidget::showAnalysisFinished()
{
    frameProgressBar->hide();
    frameContent->show();
}

// With both frames hidden, none of their controls can be used while there is no input. The next
// pair of showAnalysisStarted and showAnalysisFinished brings them back.
void CrossSectionToolWidget::disableToolUse()
{
    frameContent->hide();
    frameProgressBar->hide();
}

// Differs from disableToolUse in giving the user a reason: labelInvalid says that the mask is
// undefined.
void CrossSectionToolWidget::showInvalidFrame()
{
    frameContent->hide();
    frameProgressBar->hide();
    frameInvalid->show();
}

void CrossSectionToolWidget::handleRadioButtonChange()
{
    auto* b = qobject_cast<QRadioButton*>(sender());
    // Drops the signal of the button that went off, so the tool hears of a change of plane once.
    if (!b || !b->isChecked())
        return;
    // The numbers do not follow the order of the buttons: XY is 0, YZ is 1 and XZ is 2. The tool's
    // currentPlane() turns these perspectives into planes 2, 0 and 1; for XZ that is (2 + 2) % 3 =
    // 1.
    crossSectionTool()->setPerspective(b == radioButtonPlaneXY ? 0 : b == radioButtonPlaneXZ ? 2 : 1);
}

// Each box controls two things, the drawing in the views and what Apply keeps. Their ids differ:
// the minimum diameter is actor 0 but result 2, the current one actor 2 but result 0. One id used
// for both would switch the wrong item.
void CrossSectionToolWidget::handleCheckBoxChange()
{
    auto* b = qobject_cast<QCheckBox*>(sender());
    CrossSectionTool* t = crossSectionTool();
    if (b) {
        const bool on = b->isChecked();
        if (b == checkBoxDiameterCur) {
            t->showCurArrow(on);
            t->setResultSelected(CrossSectionTool::CurrentDiameter, on);
        } else if (b == checkBoxDiameterMax) {
            t->showMaxArrow(on);
            t->setResultSelected(CrossSectionTool::MaximumDiameter, on);
        } else if (b == checkBoxDiameterMin) {
            t->showMinArrow(on);
            t->setResultSelected(CrossSectionTool::MinimumDiameter, on);
        } else if (b == checkBoxArea) {
            t->showAreaText(on);
            t->setResultSelected(CrossSectionTool::CurrentArea, on);
        }
    }
    // Stands outside the sender check, so it is refreshed on every call. Apply goes grey only when
    // all four boxes are off, since nothing would be left to keep.
    pushButtonApply->setEnabled(checkBoxDiameterCur->isChecked() || checkBoxDiameterMax->isChecked() ||
                                checkBoxDiameterMin->isChecked() || checkBoxArea->isChecked());
}

void CrossSectionToolWidget::handleSliceButtonClick()
{
    CrossSectionTool* t = crossSectionTool();
    QObject* s = sender();
    // The number comes from the tool, not from the button's text, which may be a placeholder. A
    // sender other than these four buttons leads to slice 0.
    const int slice = s == buttonSliceMaxAreaResult       ? t->maxAreaSlice()
                      : s == buttonSliceMaxDiameterResult ? t->maxDiameterSlice()
                      : s == buttonSliceMinAreaResult     ? t->minAreaSlice()
                      : s == buttonSliceMinDiameterResult ? t->minDiameterSlice()
                                                          : 0;
    // Turns the plane back into a perspective. The plane is (p + 2) % 3, so one more gives p % 3:
    // the tool's initial perspective 5 has plane 1 and yields (1 + 1) % 3 = 2.
    emit requestSliceChange(slice, (t->currentPlane() + 1) % 3);
}

void CrossSectionToolWidget::retranslateButtons()
{
    // Has to come before updateLabelCaptions, because it resets the dimension captions that the
    // tool then sets again.
    retranslateTexts();
    crossSectionTool()->updateLabelCaptions();
    // A measurement begins with a digit and stays, so "12.5" is kept, while "n/a" or the phrase of
    // the previous language is replaced. The empty test comes first because at(0) needs at least
    // one character.
    for (QLabel* v : {labelAreaCurResult, labelAreaMaxResult, labelAreaMinResult, labelDiameterCurResult,
                      labelDiameterMaxResult, labelDiameterMinResult, labelDimensionCurResult,
                      labelDimensionMaxResult, labelDimensionMinResult})
        if (v->text().isEmpty() || !v->text().at(0).isDigit())
            v->setText(panelTr("not available"));
}

#include "moc_CrossSectionToolWidget.cpp"
