/*
 * Builds the panel shared by the whole-mesh tools from a Form record and wires its slider and
 * buttons to the tool. The controls sit in one frame and the abort panel in another, so
 * showProgress can swap them when a run starts or ends. The slider value of the last completed run
 * is remembered, and a cancelled run puts the slider back there. Derived widgets supply the texts,
 * call connectSlider and hide the abort panel at the start.
 */
#include "tools/meshtools/ui/DecimateSmoothToolWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include "tools/meshtools/ui/DecimateSmoothTool.h"

// Creates the widgets without texts, which the caller sets. The returned pointers do not own
// anything: the Qt parents delete the widgets.
MeshToolButtons addMeshToolButtons(QWidget* owner, QFrame* frame, QVBoxLayout* column)
{
    auto* line = new QFrame(frame);
    line->setObjectName(QStringLiteral("frameLine"));
    line->setMinimumSize(0, 1);
    // 16777215 is Qt's largest widget size, so the line may grow in width while its height is
    // fixed at one pixel.
    line->setMaximumSize(16777215, 1);
    line->setFrameShape(QFrame::StyledPanel);
    line->setFrameShadow(QFrame::Raised);
    line->setProperty("LayoutType", "background");
    column->addWidget(line);

    MeshToolButtons foot;
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    foot.apply = new QPushButton(frame);
    foot.apply->setObjectName(QStringLiteral("pushButtonApply"));
    foot.cancel = new QPushButton(frame);
    foot.cancel->setObjectName(QStringLiteral("pushButtonCancel"));
    buttons->addWidget(foot.apply);
    buttons->addWidget(foot.cancel);
    column->addLayout(buttons);

    // Parented to owner and not to frame: showProgress hides frame during a run, and a child of it
    // would vanish too, along with the button that cancels the run.
    foot.abortFrame = new QFrame(owner);
    foot.abortFrame->setObjectName(QStringLiteral("frameAbortButton"));
    foot.abortFrame->setFrameShape(QFrame::StyledPanel);
    foot.abortFrame->setFrameShadow(QFrame::Raised);
    auto* abortColumn = new QVBoxLayout(foot.abortFrame);
    abortColumn->setObjectName(QStringLiteral("verticalLayout"));
    abortColumn->setContentsMargins(0, 0, 0, 0);
    foot.progressCancel = new QPushButton(foot.abortFrame);
    foot.progressCancel->setObjectName(QStringLiteral("pushButtonProgressCancel"));
    abortColumn->addWidget(foot.progressCancel);
    return foot;
}

DecimateSmoothToolWidget::DecimateSmoothToolWidget(DecimateSmoothTool* tool, QWidget* parent, const Form& form)
    : ToolWidget(tool, parent), rememberedValue(form.start)
{
    // A name that is already set is kept; the form's name is only the fallback.
    if (objectName().isEmpty())
        setObjectName(QString::fromLatin1(form.widgetName));
    resize(form.size);
    setProperty("LayoutType", "ControlsButtonPanel");
    grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayoutWidget"));
    grid->setContentsMargins(0, 0, 0, 0);

    frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto* column = new QVBoxLayout(frame);
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setSpacing(12);
    header = new QLabel(frame);
    header->setObjectName(QString::fromLatin1(form.headerName));
    QFont bold = header->font();
    bold.setWeight(75);
    header->setFont(bold);
    column->addWidget(header);

    auto* sliderGrid = new QGridLayout;
    sliderGrid->setObjectName(QStringLiteral("gridLayoutSlider"));
    slider = new QSlider(Qt::Horizontal, frame);
    slider->setObjectName(QString::fromLatin1(form.sliderName));
    slider->setRange(form.minimum, form.maximum);
    // The range has to be set first, because a slider clamps its value to the current range: with
    // Qt's default of 0 to 99, a start of 100 would become 99. No slot is connected yet, so this
    // starts nothing in the tool.
    slider->setValue(rememberedValue);
    slider->setTickPosition(QSlider::NoTicks);
    // The slider spans columns 0 and 1 so that the minimum and maximum labels below line up with
    // its two ends; the current value stands beside it in column 2.
    sliderGrid->addWidget(slider, 0, 0, 1, 2);
    valueLabel = new QLabel(frame);
    valueLabel->setObjectName(QString::fromLatin1(form.valueName));
    valueLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    sliderGrid->addWidget(valueLabel, 0, 2);
    minLabel = new QLabel(frame);
    minLabel->setObjectName(QString::fromLatin1(form.minName));
    sliderGrid->addWidget(minLabel, form.labelRow, 0);
    maxLabel = new QLabel(frame);
    maxLabel->setObjectName(QString::fromLatin1(form.maxName));
    maxLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sliderGrid->addWidget(maxLabel, form.labelRow, 1);
    column->addLayout(sliderGrid);

    // Without the count, cellsLabel and countLabel stay null, so a derived widget may use them
    // only if its form asks for them.
    if (form.withCellCount) {
        auto* cellsRow = new QHBoxLayout;
        cellsRow->setObjectName(QStringLiteral("horizontalLayout"));
        cellsLabel = new QLabel(frame);
        cellsLabel->setObjectName(QStringLiteral("labelCells"));
        cellsRow->addWidget(cellsLabel);
        countLabel = new QLabel(frame);
        countLabel->setObjectName(QStringLiteral("labelCountOfCells"));
        cellsRow->addWidget(countLabel, 0, Qt::AlignRight);
        column->addLayout(cellsRow);
    }

    const MeshToolButtons foot = addMeshToolButtons(this, frame, column);
    applyPush = foot.apply;
    cancelPush = foot.cancel;
    abortFrame = foot.abortFrame;
    progressCancel = foot.progressCancel;
    grid->addWidget(frame, 0, 0);

    setWindowTitle(QString());
    setTabOrder(slider, applyPush);
    setTabOrder(applyPush, cancelPush);

    // The progress bar takes row 1; the abort panel goes below it.
    addProgressBar(tool, grid);
    grid->addWidget(abortFrame, 2, 0);
}

void DecimateSmoothToolWidget::connectSlider(DecimateSmoothTool* t)
{
    connect(slider, &QSlider::valueChanged, this, &DecimateSmoothToolWidget::updateSliderText);
    connect(slider, &QSlider::valueChanged, t, &DecimateSmoothTool::valueChanged);
    // Mouse and keyboard reach the settle timer by separate signals: a handle release uses the
    // short delay, step actions the long one.
    connect(slider, &QSlider::sliderReleased, t, &DecimateSmoothTool::updateTimerMouse);
    connect(slider, &QSlider::actionTriggered, t, &DecimateSmoothTool::updateTimerArrowKey);
    connect(applyPush, &QPushButton::clicked, t, &Tool::rewriteMaskToCaseRecord);
    connect(cancelPush, &QPushButton::clicked, this, &ToolWidget::closeRequest);
    connect(progressCancel, &QPushButton::clicked, t, &DecimateSmoothTool::abortProgress);
    connect(t, &DecimateSmoothTool::enableAcceptButton, applyPush, &QPushButton::setEnabled);
    connect(t, &DecimateSmoothTool::saveCurrentSliderValue, this, &DecimateSmoothToolWidget::saveSliderValue);
    connect(t, &DecimateSmoothTool::resetSlider, this, &DecimateSmoothToolWidget::restoreSliderValue);
    // The slider can lose focus when its frame is hidden for a run. finishedCompute emits
    // enableProgressBar(false) before finishedLoading, so the frame is back when focus is set, and
    // arrow keys work again at once.
    connect(t, &Tool::finishedLoading, slider, [this] { slider->setFocus(); });
}

void DecimateSmoothToolWidget::showProgress(bool visible, QWidget* cancelPart)
{
    cancelPart->setVisible(visible);
    if (QProgressBar* bar = progressBar()) {
        // Reset before the bar is shown, so a new run does not open at the previous run's
        // position.
        bar->setValue(0);
        bar->setVisible(visible);
    }
    // Hiding the controls also keeps Apply out of reach during a run, although startWorker has
    // already enabled it.
    frame->setVisible(!visible);
}

void DecimateSmoothToolWidget::saveSliderValue()
{
    rememberedValue = slider->value();
}

// With a start of 100, a run completed at 60 and a cancel at 20, the slider returns to 60. The
// change emits valueChanged, so the label follows, but neither sliderReleased nor actionTriggered,
// so the timer is not started.
void DecimateSmoothToolWidget::restoreSliderValue()
{
    slider->setValue(rememberedValue);
}

#include "moc_DecimateSmoothToolWidget.cpp"
