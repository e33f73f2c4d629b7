/*
 * Builds the smoothing panel and passes its choices on to the SmoothingTool. Each method has a
 * frame with its own size and direction controls, and the radio buttons decide which frame shows.
 * Since the tool knows a single slicing plane, methodChanged sends it the direction of the chosen
 * method and then checks the voxel type again. Refusals come back through the tool's status signal
 * and take the place of the settings. Apply disables the whole panel, and a run that stops without
 * a result enables it again.
 */
#include "tools/casemods/SmoothingToolWidget.h"

#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "dataset/ImageDataset.h"
#include "datasetops/SliceSmoothing.h"
#include "tools/casemods/SmoothingTool.h"

namespace {

// The label starts without text. retranslateButtons finds it by its object name and fills it in,
// so a name changed here has to change there too.
QLabel* label(QWidget* parent, const char* name, bool bold = false)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// The order of the entries is a contract with SmoothingTool::setSlicingPlane, which receives the
// bare index. The approximation flag is for Gaussian and bilateral, whose 3D mode consists of 2D
// passes.
QComboBox* directions(QWidget* parent, const char* name, bool approximation)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setProperty("Type", "ToolCombo");
    box->addItems({approximation ? SmoothingToolWidget::tr("3D (Approximation)") : SmoothingToolWidget::tr("3D"),
                   SmoothingToolWidget::tr("2D: XY Plane"), SmoothingToolWidget::tr("2D: XZ Plane"),
                   SmoothingToolWidget::tr("2D: YZ Plane")});
    return box;
}

// Steps of 2 from 5 keep the arrows on odd sizes inside the range; typed even values are corrected
// later by oddSize. The range is provisional until updateFilterBounds sees an input.
QSpinBox* sizeBox(QWidget* parent, const char* name)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setMinimumHeight(22);
    box->setProperty("Type", "ToolSpin");
    box->setRange(1, 100);
    box->setSingleStep(2);
    box->setValue(5);
    return box;
}

}  // namespace

SmoothingToolWidget::SmoothingToolWidget(SmoothingTool* tool, QWidget* parent)
    : ToolWidget(tool, parent), smoothingTool(tool)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SmoothingToolWidget"));
    setProperty("LayoutType", "ControlsButtonPanel");
    setMinimumWidth(228);
    resize(228, 593);
    mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->addWidget(label(this, "methodLabel", true));
    auto* methods = new QHBoxLayout;
    radioButtonGaussian = new QRadioButton(this);
    radioButtonGaussian->setObjectName(QStringLiteral("radioButtonGaussian"));
    radioButtonBilateral = new QRadioButton(this);
    radioButtonBilateral->setObjectName(QStringLiteral("radioButtonBilateral"));
    radioButtonMedian = new QRadioButton(this);
    radioButtonMedian->setObjectName(QStringLiteral("radioButtonMedian"));
    for (QRadioButton* b : {radioButtonGaussian, radioButtonBilateral, radioButtonMedian})
        methods->addWidget(b);
    mainLayout->addLayout(methods);
    descriptionLabel = label(this, "descriptionLabel");
    QFont italic = descriptionLabel->font();
    italic.setItalic(true);
    descriptionLabel->setFont(italic);
    mainLayout->addWidget(descriptionLabel);
    labelStatusSmoothing = label(this, "labelStatusSmoothing");
    labelStatusSmoothing->setFont(italic);
    labelStatusSmoothing->setWordWrap(true);
    labelStatusSmoothing->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labelStatusSmoothing->hide();
    mainLayout->addWidget(labelStatusSmoothing);

    frameBilateral = new QFrame(this);
    frameBilateral->setObjectName(QStringLiteral("frameBilateral"));
    auto* bl = new QVBoxLayout(frameBilateral);
    bilateralKernelSizeDoubleSpinBox = new QDoubleSpinBox(frameBilateral);
    bilateralKernelSizeDoubleSpinBox->setObjectName(QStringLiteral("bilateralKernelSizeDoubleSpinBox"));
    bilateralKernelSizeDoubleSpinBox->setMinimumHeight(22);
    bilateralKernelSizeDoubleSpinBox->setValue(7);
    bilateralSigmaColorDoubleSpinBox = new QDoubleSpinBox(frameBilateral);
    bilateralSigmaColorDoubleSpinBox->setObjectName(QStringLiteral("bilateralSigmaColorDoubleSpinBox"));
    bilateralSigmaColorDoubleSpinBox->setMinimumHeight(22);
    bilateralSigmaColorDoubleSpinBox->setProperty("Type", "ToolSpin");
    // This value replaces the tool's initial 7.0 when the constructor passes it on below.
    bilateralSigmaColorDoubleSpinBox->setValue(50);
    bilateralSlicingPlaneComboBox = directions(frameBilateral, "bilateralSlicingPlaneComboBox", true);
    // The list gives the order in the layout and is also what setStatusMessage hides and shows, so
    // a new control belongs in it.
    bilateralSettings = {label(frameBilateral, "labelBilateralSettings", true), label(frameBilateral, "bilateralSigmaSpaceLabel"),
                         bilateralKernelSizeDoubleSpinBox, label(frameBilateral, "bilateralSigmaColorLabel"),
                         bilateralSigmaColorDoubleSpinBox, label(frameBilateral, "bilateralSlicingPlaneLabel"),
                         bilateralSlicingPlaneComboBox};
    for (QWidget* w : bilateralSettings)
        bl->addWidget(w);
    frameMedian = new QFrame(this);
    frameMedian->setObjectName(QStringLiteral("frameMedian"));
    auto* ml = new QVBoxLayout(frameMedian);
    medianKernelSizeSpinBox = sizeBox(frameMedian, "medianKernelSizeSpinBox");
    medianSlicingPlaneComboBox = directions(frameMedian, "medianSlicingPlaneComboBox", false);
    medianSettings = {label(frameMedian, "labelMedianSettings", true), label(frameMedian, "medianKernelSizeLabel"),
                      medianKernelSizeSpinBox, label(frameMedian, "medianSlicingPlaneLabel"), medianSlicingPlaneComboBox};
    for (QWidget* w : medianSettings)
        ml->addWidget(w);
    frameGaussian = new QFrame(this);
    frameGaussian->setObjectName(QStringLiteral("frameGaussian"));
    auto* gl = new QVBoxLayout(frameGaussian);
    gaussKernelSizeSpinBox = sizeBox(frameGaussian, "gaussKernelSizeSpinBox");
    gaussSlicingPlaneComboBox = directions(frameGaussian, "gaussSlicingPlaneComboBox", true);
    gaussianSettings = {label(frameGaussian, "labelGaussianSettings", true), label(frameGaussian, "gaussKernelSizeLabel"),
                        gaussKernelSizeSpinBox, label(frameGaussian, "gaussSlicingPlaneLabel"), gaussSlicingPlaneComboBox};
    for (QWidget* w : gaussianSettings)
        gl->addWidget(w);
    // The frames start hidden; handleRadioButtons shows the one that belongs to the checked
    // button.
    for (QFrame* f : {frameBilateral, frameMedian, frameGaussian}) {
        mainLayout->addWidget(f);
        f->hide();
    }
    // Kept as a member because setStatusMessage changes its height.
    statusSpacer = new QSpacerItem(5, 5, QSizePolicy::Minimum, QSizePolicy::Minimum);
    mainLayout->addItem(statusSpacer);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line_1"));
    line->setMinimumSize(235, 1);
    line->setProperty("LayoutType", "background");
    mainLayout->addWidget(line);
    auto* buttons = new QHBoxLayout;
    applyButton = new QToolButton(this);
    applyButton->setObjectName(QStringLiteral("applyButton"));
    applyButton->setProperty("LayoutType", "ControlButton");
    closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    buttons->addWidget(applyButton);
    buttons->addWidget(closeButton);
    mainLayout->addLayout(buttons);
    // Has to follow the creation of the labels, as it looks them up by name and uses the results
    // directly.
    retranslateButtons();

    // The tool takes over the values shown here before any signal is connected, so panel and tool
    // agree from the start.
    handleGaussianKernelSizeChange();
    handleMedianKernelSizeChange();
    tool->setBilateralSigmaColor(bilateralSigmaColorDoubleSpinBox->value());
    tool->setBilateralSigmaSpace(bilateralKernelSizeDoubleSpinBox->value());
    qDebug() << "bilateralSigmaColorDoubleSpinBox " << bilateralSigmaColorDoubleSpinBox->value();
    connectToTool();
    // Checked after connecting, because the toggled signal makes handleRadioButtons show the frame
    // and send the direction. The box stands at index 0, so the tool changes from its initial XY
    // plane to the whole volume.
    radioButtonGaussian->setChecked(true);
    updateFilterBounds();
}

void SmoothingToolWidget::connectToTool()
{
    SmoothingTool* tool = smoothingTool;
    connect(tool, &Tool::showErrorMessage, this, &SmoothingToolWidget::showStatusMessage);
    connect(tool, &SmoothingTool::showStatusMessage, this, &SmoothingToolWidget::showStatusMessage);
    connect(tool, &Tool::inputDatasetChanged, this, &SmoothingToolWidget::checkCompatibility);
    connect(tool, &Tool::inputDatasetChanged, this, &SmoothingToolWidget::updateFilterBounds);
    // A run that ended without a result leaves the panel usable again.
    connect(tool, &SmoothingTool::smoothingStopped, this, [this] { setEnabled(true); });
    // Changing the method toggles two buttons, so the slot runs twice. It reads the state of the
    // buttons instead of asking which one sent the signal, and the second run gives the same
    // result.
    for (QRadioButton* b : {radioButtonBilateral, radioButtonMedian, radioButtonGaussian})
        connect(b, &QRadioButton::toggled, this, &SmoothingToolWidget::handleRadioButtons);
    // Corrected when editing ends and not on each change, since typing 25 passes through 2, which
    // would be altered halfway.
    connect(gaussKernelSizeSpinBox, &QSpinBox::editingFinished, this, &SmoothingToolWidget::handleGaussianKernelSizeChange);
    connect(medianKernelSizeSpinBox, &QSpinBox::editingFinished, this, &SmoothingToolWidget::handleMedianKernelSizeChange);
    connect(medianKernelSizeSpinBox, qOverload<int>(&QSpinBox::valueChanged), this, &SmoothingToolWidget::checkCompatibility);
    for (QComboBox* box : {gaussSlicingPlaneComboBox, medianSlicingPlaneComboBox, bilateralSlicingPlaneComboBox}) {
        // Connected ahead of the check below, as Qt calls slots in the order of connection and the
        // check needs the new plane.
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), tool, &SmoothingTool::setSlicingPlane);
        // Slice and whole-volume filters take different types: check again.
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, box] {
            // Boxes of the other methods are ignored. isVisibleTo asks about visibility relative
            // to the panel, so the test also works while the panel itself is not on screen.
            if (box->parentWidget() && box->parentWidget()->isVisibleTo(this))
                methodChanged(selectedMethod());
        });
    }
    // Passed on with each change and without an odd-size correction, because the tool turns any
    // size into a sigma.
    connect(bilateralKernelSizeDoubleSpinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), tool,
            &SmoothingTool::setBilateralSigmaSpace);
    connect(bilateralSigmaColorDoubleSpinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), tool,
            &SmoothingTool::setBilateralSigmaColor);
    connect(applyButton, &QToolButton::clicked, this, &SmoothingToolWidget::applyFilter);
    connect(closeButton, &QToolButton::clicked, this, &ToolWidget::closeRequest);
}

// Sets the texts of the panel. Labels without a member are found by object name, so those names
// must match the ones given in the constructor.
void SmoothingToolWidget::retranslateButtons()
{
    findChild<QLabel*>(QStringLiteral("methodLabel"))->setText(tr("Method"));
    radioButtonGaussian->setText(tr("Gaussian"));
    radioButtonBilateral->setText(tr("Bilateral"));
    radioButtonMedian->setText(tr("Median"));
    // A message already standing in the label is kept.
    if (labelStatusSmoothing->text().isEmpty())
        labelStatusSmoothing->setText(tr("Status"));
    for (const char* name : {"labelBilateralSettings", "labelMedianSettings", "labelGaussianSettings"})
        findChild<QLabel*>(QLatin1String(name))->setText(tr("Settings"));
    for (const char* name : {"bilateralSigmaSpaceLabel", "medianKernelSizeLabel", "gaussKernelSizeLabel"})
        findChild<QLabel*>(QLatin1String(name))->setText(tr("Filter Size:"));
    // The bilateral size is left out, as it may be even or fractional.
    for (const char* name : {"medianKernelSizeLabel", "gaussKernelSizeLabel"})
        findChild<QLabel*>(QLatin1String(name))->setToolTip(tr("Only odd sizes possible"));
    findChild<QLabel*>(QStringLiteral("bilateralSigmaColorLabel"))->setText(tr("Intensity Interval:"));
    for (const char* name : {"bilateralSlicingPlaneLabel", "medianSlicingPlaneLabel", "gaussSlicingPlaneLabel"})
        findChild<QLabel*>(QLatin1String(name))->setText(tr("Direction:"));
    applyButton->setText(tr("Apply"));
    closeButton->setText(tr("Cancel"));
    checkCompatibility();
    const int method = selectedMethod();
    descriptionLabel->setText(method == SmoothingTool::GAUSSIAN    ? tr("Blur")
                              : method == SmoothingTool::MEDIAN    ? tr("Preserve Intensities")
                              : method == SmoothingTool::BILATERAL ? tr("Preserve Edges")
                                                                   : QString());
}

// Gives -1 while no button is checked, which is the case until the end of the constructor. The
// callers accept this value: settingsOf returns all the controls for it, and methodChanged sends
// no usable plane.
int SmoothingToolWidget::selectedMethod() const
{
    if (radioButtonBilateral->isChecked())
        return SmoothingTool::BILATERAL;
    if (radioButtonGaussian->isChecked())
        return SmoothingTool::GAUSSIAN;
    if (radioButtonMedian->isChecked())
        return SmoothingTool::MEDIAN;
    return -1;
}

QList<QWidget*> SmoothingToolWidget::settingsOf(int method) const
{
    switch (method) {
    case SmoothingTool::MEDIAN:
        return medianSettings;
    case SmoothingTool::GAUSSIAN:
        return gaussianSettings;
    case SmoothingTool::BILATERAL:
        return bilateralSettings;
    default:
        return medianSettings + gaussianSettings + bilateralSettings;
    }
}

void SmoothingToolWidget::showStatusMessage(QString message)
{
    setStatusMessage(message, true);
}

// Swaps between a message and the settings. A message hides the controls of the selected method
// inside their frame and appears in the status label; with visible false the text is just logged
// and the controls return.
void SmoothingToolWidget::setStatusMessage(QString message, bool visible)
{
    qDebug() << message;
    // Before the first layout the geometry is still empty, and the initial width of 5 is used.
    const int width = statusSpacer->geometry().width() > 0 ? statusSpacer->geometry().width() : 5;
    if (visible) {
        for (QWidget* w : settingsOf(selectedMethod()))
            w->hide();
        labelStatusSmoothing->setText(message);
        labelStatusSmoothing->show();
    } else {
        // The method may have changed since the message came up, so the controls of all three are
        // shown again. Those in a hidden frame stay invisible along with it.
        for (QWidget* w : settingsOf(-1))
            w->show();
        labelStatusSmoothing->hide();
    }
    statusSpacer->changeSize(width, visible ? 0 : 5, QSizePolicy::Minimum, QSizePolicy::Minimum);
    // Qt needs this after changeSize on a spacer that is already in a layout, or the new height
    // has no effect.
    mainLayout->invalidate();
}

// Even values go down by one, which cannot exceed the upper bound: 8 becomes 7. At an even minimum
// the way down is closed, so 4 with minimum 4 becomes 5.
int SmoothingToolWidget::oddSize(int value, int minimum)
{
    if (value % 2 == 0)
        value = value > minimum ? value - 1 : value + 1;
    return value;
}

void SmoothingToolWidget::handleGaussianKernelSizeChange()
{
    const int v = oddSize(gaussKernelSizeSpinBox->value(), gaussKernelSizeSpinBox->minimum());
    // Setting the value does not emit editingFinished, so the slot does not call itself.
    gaussKernelSizeSpinBox->setValue(v);
    smoothingTool->setGaussianKernelSize(v);
}

void SmoothingToolWidget::handleMedianKernelSizeChange()
{
    const int v = oddSize(medianKernelSizeSpinBox->value(), medianKernelSizeSpinBox->minimum());
    medianKernelSizeSpinBox->setValue(v);
    smoothingTool->setMedianKernelSize(v);
    // Has to come after setMedianKernelSize, because the tool's answer for the 3D median depends
    // on the size it holds. A check triggered by setValue above still saw the old one.
    checkCompatibility();
}

// On a refusal the tool also emits its message, which reaches setStatusMessage and covers the
// settings. A positive answer does not remove an older message; methodChanged does that.
void SmoothingToolWidget::checkCompatibility()
{
    applyButton->setEnabled(smoothingTool->checkCompatibility(selectedMethod()));
}

// Shows the frame of the checked method, then lets methodChanged bring the tool in line.
void SmoothingToolWidget::handleRadioButtons()
{
    frameGaussian->setVisible(radioButtonGaussian->isChecked());
    frameBilateral->setVisible(radioButtonBilateral->isChecked());
    frameMedian->setVisible(radioButtonMedian->isChecked());
    const int method = selectedMethod();
    descriptionLabel->setText(method == SmoothingTool::GAUSSIAN    ? tr("Blur")
                              : method == SmoothingTool::MEDIAN    ? tr("Preserve Intensities")
                              : method == SmoothingTool::BILATERAL ? tr("Preserve Edges")
                                                                   : QString());
    methodChanged(method);
}

// The order matters: the old message is cleared first because the check at the end may put up a
// new one, and the plane is sent before that check because the median supports different types in
// 2D and 3D.
void SmoothingToolWidget::methodChanged(int method)
{
    setStatusMessage(QString(), false);
    QComboBox* list = method == SmoothingTool::MEDIAN      ? medianSlicingPlaneComboBox
                      : method == SmoothingTool::GAUSSIAN  ? gaussSlicingPlaneComboBox
                      : method == SmoothingTool::BILATERAL ? bilateralSlicingPlaneComboBox
                                                           : nullptr;
    // Each method remembers its direction in its own box, so it is sent again on a change of
    // method. Without a box the -1 leaves the tool's plane as it is.
    smoothingTool->setSlicingPlane(list ? list->currentIndex() : -1);
    checkCompatibility();
}

// Narrows the size ranges once an input is there; until then the provisional ones stay. The
// median's upper bound depends on the voxel type. setRange also moves a value outside the new
// bounds, so a size of 80 becomes 65 in the Gaussian box.
void SmoothingToolWidget::updateFilterBounds()
{
    const vorl::ImageDataset* input = smoothingTool->getInputDataset();
    if (!input)
        return;
    medianKernelSizeSpinBox->setRange(3, vorl::MedianFilter::maximumKernelSize(input->type_id()));
    gaussKernelSizeSpinBox->setRange(3, 65);
    bilateralKernelSizeDoubleSpinBox->setRange(3.0, 65.0);
}

void SmoothingToolWidget::applyFilter()
{
    // Disabled before the tool is called, since a lack of memory makes it emit smoothingStopped
    // within that call. Disabling afterwards would undo the enabling and leave the panel locked.
    setEnabled(false);
    const int method = selectedMethod();
    // Sends the shown direction once more and clears an old message, so the run starts with what
    // the panel displays.
    methodChanged(method);
    smoothingTool->applyFilter(method);
}

#include "moc_SmoothingToolWidget.cpp"
