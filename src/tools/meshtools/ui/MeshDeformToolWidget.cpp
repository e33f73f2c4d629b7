/*
 * Builds the panel with the radius and degree boxes and the Apply and Cancel buttons, and ties it
 * to MeshDeformTool. The radius runs both ways, so wheel changes in a view show up in the box,
 * while the degree goes from the box to the tool. Apply starts the tool's write to the case
 * record, and Cancel asks for the panel to close. While progress is shown, the frame with the
 * controls gives way to the progress bar and its own cancel button.
 */
#include "tools/meshtools/ui/MeshDeformToolWidget.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include "tools/meshtools/ui/DecimateSmoothToolWidget.h"
#include "tools/meshtools/ui/MeshDeformTool.h"

MeshDeformToolWidget::MeshDeformToolWidget(MeshDeformTool* tool, QWidget* parent)
    : ToolWidget(tool, parent), deformTool(tool)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MeshDeformToolWidget"));
    resize(265, 298);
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
    header->setObjectName(QStringLiteral("labelDeformHeader"));
    QFont bold = header->font();
    bold.setWeight(75);
    header->setFont(bold);
    column->addWidget(header);
    radiusLabel = new QLabel(frame);
    radiusLabel->setObjectName(QStringLiteral("deformationRadiusLabel"));
    column->addWidget(radiusLabel);
    auto* radiusGrid = new QGridLayout;
    radiusGrid->setObjectName(QStringLiteral("gridLayoutSlider"));
    radius = new QDoubleSpinBox(frame);
    radius->setObjectName(QStringLiteral("spinBoxRadius"));
    // Set before any value, because the box rounds to its number of decimals and the default of 2
    // would cut a fitted radius such as 3.14159 to 3.14.
    radius->setDecimals(5);
    radius->setValue(5.0);
    radiusGrid->addWidget(radius, 0, 0);
    column->addLayout(radiusGrid);
    degreeLabel = new QLabel(frame);
    degreeLabel->setObjectName(QStringLiteral("smoothingDegreeLabel"));
    column->addWidget(degreeLabel);
    degree = new QSpinBox(frame);
    degree->setObjectName(QStringLiteral("spinBoxDegree"));
    // Also comes before setValue, which clamps to the range. Degrees from 0, the default minimum,
    // to 4 can be chosen.
    degree->setMaximum(4);
    degree->setValue(3);
    column->addWidget(degree);
    const MeshToolButtons foot = addMeshToolButtons(this, frame, column);
    applyPush = foot.apply;
    cancelPush = foot.cancel;
    abortFrame = foot.abortFrame;
    progressCancel = foot.progressCancel;
    grid->addWidget(frame, 0, 0);
    setTabOrder(applyPush, cancelPush);
    // Needs the labels and buttons created above, as it writes to them without a check. Called
    // from a constructor, it runs this class's version even if a subclass overrides it.
    retranslateButtons();

    // The progress bar takes row 1; the abort panel goes below it.
    addProgressBar(tool, grid);
    grid->addWidget(abortFrame, 2, 0);
    makeConnections();
    ToolWidget::connectToTool();
    progressCancel->hide();
    // The connections already stand, so a degree other than the 3 set above is also sent back to
    // the tool, which then stores the value it already has.
    degree->setValue(tool->smoothingDegree());
}

MeshDeformToolWidget::~MeshDeformToolWidget() = default;

// Runs from the constructor and again from connectToTool. Qt::UniqueConnection drops the repeats;
// without it, one click on Apply would call rewriteMaskToCaseRecord twice.
void MeshDeformToolWidget::makeConnections()
{
    connect(applyPush, &QPushButton::clicked, deformTool, &Tool::rewriteMaskToCaseRecord, Qt::UniqueConnection);
    connect(cancelPush, &QPushButton::clicked, this, &ToolWidget::closeRequest, Qt::UniqueConnection);
    connect(radius, QOverload<double>::of(&QDoubleSpinBox::valueChanged), deformTool,
            &MeshDeformTool::setSmoothingRadius, Qt::UniqueConnection);
    connect(degree, QOverload<int>::of(&QSpinBox::valueChanged), deformTool, &MeshDeformTool::setSmoothingDegree,
            Qt::UniqueConnection);
    // Closes the circle between box and tool. It comes to rest because setValue emits valueChanged
    // only when the value really changes.
    connect(deformTool, &MeshDeformTool::smoothingRadiusChanged, radius, &QDoubleSpinBox::setValue,
            Qt::UniqueConnection);
}

void MeshDeformToolWidget::connectToTool()
{
    makeConnections();
    ToolWidget::connectToTool();
}

void MeshDeformToolWidget::retranslateButtons()
{
    setWindowTitle(QString());
    header->setText(tr("Deform"));
    radiusLabel->setText(tr("Deformation Radius:"));
    degreeLabel->setText(tr("Smoothing Degree:"));
    applyPush->setText(tr("Apply"));
    cancelPush->setText(tr("Cancel"));
    progressCancel->setText(tr("Cancel"));
}

void MeshDeformToolWidget::showMeshProgressBar(bool visible)
{
    progressCancel->setVisible(visible);
    // The bar goes back to 0 on showing and on hiding, so a new run doesn't start with the last
    // one's progress. The pointer is tested because the bar may not exist.
    if (QProgressBar* bar = progressBar()) {
        bar->setValue(0);
        bar->setVisible(visible);
    }
    frame->setVisible(!visible);
}

void MeshDeformToolWidget::saveSliderValue()
{
    rememberedValue = int(radius->value());
}

// setValue emits valueChanged when the value differs, so restoring sets the tool's radius as well
// and not just the box.
void MeshDeformToolWidget::restoreSliderValue()
{
    radius->setValue(rememberedValue);
}

// Both results are cut to whole numbers. The constructor sets no maximum for the radius, so Qt's
// default of 99.99 applies and comes back as 99.
void MeshDeformToolWidget::grabSliderValues(int* currentValue, int* maxValue)
{
    *currentValue = int(radius->value());
    *maxValue = int(radius->maximum());
}

#include "moc_MeshDeformToolWidget.cpp"
