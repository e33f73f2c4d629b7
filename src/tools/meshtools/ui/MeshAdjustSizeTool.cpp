/*
 * Supplies the size-changing tool, whose slider percentage becomes the decimation target of the
 * shared background worker, and registers the mesh tools. The tool holds no pointer to its panel:
 * when a run is about to start, configureWorker emits grabSliderValues and the panel's slot writes
 * the slider state through the pointers. The base class does the timing, the run and the preview.
 */
#include "tools/meshtools/ui/MeshAdjustSizeTool.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "meshgen/DecimateSmooth.h"
#include "tools/meshtools/ui/MeshDeformTool.h"
#include "tools/meshtools/ui/MeshTransformTool.h"
#include "tools/meshtools/ui/MeshSmoothTool.h"
#include "tools/meshtools/ui/MeshToolsRegistration.h"

MeshAdjustSizeToolInfo::MeshAdjustSizeToolInfo()
{
    inputInfo().accepts = ToolInputInfo::singleMesh;
}

QString MeshAdjustSizeToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Mesh Adjust Size");
}

// The way to make a working tool: one built with plain new lacks the timer and watcher connections
// and would never compute.
MeshAdjustSizeTool* MeshAdjustSizeTool::create()
{
    auto* tool = new MeshAdjustSizeTool;
    tool->connectInternals();
    return tool;
}

MeshAdjustSizeTool::MeshAdjustSizeTool(QObject* parent) : DecimateSmoothTool(parent) {}

MeshAdjustSizeTool::~MeshAdjustSizeTool() = default;

ToolWidget* MeshAdjustSizeTool::createWidget(QWidget* parent)
{
    return new MeshAdjustSizeToolWidget(this, parent);
}

ToolView* MeshAdjustSizeTool::createView(int)
{
    return new MeshAdjustSizeToolView(this);
}

bool MeshAdjustSizeTool::configureWorker(DecimateSmooth* worker)
{
    int value = 0, minimum = 0, maximum = 0;
    emit grabSliderValues(&value, &minimum, &maximum);
    // The slot fills these in before emit returns. With no panel connected they stay 0, and the
    // run is refused; the panel's own range of 1 to 300 never yields a 0.
    if (value == 0 || minimum == 0 || maximum == 0)
        return false;
    DecimateSmoothParameters p;
    p.decimationOn = true;
    // Percent to ratio: 1 gives 0.01, 100 gives 1.0 and 300 gives 3.0.
    p.relativeTarget = double(value) / 100.0;
    // The whole record is replaced, so no setting survives from an earlier run.
    worker->parameters = p;
    return true;
}

MeshAdjustSizeToolView::~MeshAdjustSizeToolView() = default;

MeshAdjustSizeToolWidget::MeshAdjustSizeToolWidget(MeshAdjustSizeTool* tool, QWidget* parent)
    : DecimateSmoothToolWidget(tool, parent,
                               {"MeshAdjustSizeToolWidget", "labelAdjustSizeHeader", "sliderAdjustSize",
                                "labelValueSlider", "labelMinValue", "labelMaxValue", 1, 300, 100, 3, true,
                                QSize(249, 205)}),
      sizeTool(tool)
{
    minLabel->setText(QStringLiteral("1%"));
    maxLabel->setText(QStringLiteral("300%"));
    // Ends in updateSliderText, which is pure virtual in the base class and so cannot be called
    // from the base constructor. It also uses cellsLabel, which exists because the form asks for
    // the cell count.
    retranslateButtons();
    connectToTool();
    abortFrame->hide();
}

MeshAdjustSizeToolWidget::~MeshAdjustSizeToolWidget() = default;

void MeshAdjustSizeToolWidget::retranslateButtons()
{
    header->setText(tr("Adjust Size"));
    cellsLabel->setText(tr("Count of cells:"));
    applyPush->setText(tr("Apply"));
    cancelPush->setText(tr("Cancel"));
    progressCancel->setText(tr("Cancel"));
    updateSliderText();
}

void MeshAdjustSizeToolWidget::connectToTool()
{
    connectSlider(sizeTool);
    connect(sizeTool, &DecimateSmoothTool::enableProgressBar, this, &MeshAdjustSizeToolWidget::showMeshProgressBar);
    // Must stay direct: the arguments point at local variables of configureWorker, and a queued
    // call would write to them after it had returned.
    connect(sizeTool, &MeshAdjustSizeTool::grabSliderValues, this, &MeshAdjustSizeToolWidget::grabSliderValues,
            Qt::DirectConnection);
    connect(sizeTool, &DecimateSmoothTool::updateCountOfCells, this, &MeshAdjustSizeToolWidget::updateCellLabel);
    ToolWidget::connectToTool();
}

// Receives the input's cell count on loading and the preview's after each completed run.
void MeshAdjustSizeToolWidget::updateCellLabel(int num)
{
    countLabel->setText(QString::number(num));
}

void MeshAdjustSizeToolWidget::updateSliderText()
{
    valueLabel->setText(QString::number(slider->value()) + QLatin1Char('%'));
}

void MeshAdjustSizeToolWidget::showMeshProgressBar(bool visible)
{
    showProgress(visible, abortFrame);
}

void MeshAdjustSizeToolWidget::grabSliderValues(int* currentValue, int* minValue, int* maxValue)
{
    *currentValue = slider->value();
    *minValue = slider->minimum();
    *maxValue = slider->maximum();
}

// Each number is registered twice, for the tool and for its info object, and the two must match.
// Tool 39 goes through create because of the wiring done there.
void registerMeshTools(ToolRegistry& registry)
{
    registry.registerTool(39, [] { return MeshAdjustSizeTool::create(); });
    registry.registerToolInfo(39, [] { return new MeshAdjustSizeToolInfo; });
    registry.registerTool(38, [] { return MeshSmoothTool::create(); });
    registry.registerToolInfo(38, [] { return new MeshSmoothToolInfo; });
    registry.registerTool(40, [] { return new MeshDeformTool; });
    registry.registerToolInfo(40, [] { return new MeshDeformToolInfo; });
    registry.registerTool(37, [] { return new krv::MeshTransformTool; });
    registry.registerToolInfo(37, [] { return new krv::MeshTransformToolInfo; });
}

#include "moc_MeshAdjustSizeTool.cpp"
