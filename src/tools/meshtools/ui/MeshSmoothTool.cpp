/*
 * Builds the smoothing variant of the shared decimate and smooth tool: its info, tool, view and
 * panel. The tool holds no level itself. When configureWorker runs, it emits grabSliderValues, the
 * panel writes its slider position and maximum into the tool's local variables, and these become
 * the worker's parameters. The panel makes that connection in its constructor, so without a panel
 * there are no values and configureWorker returns false.
 */
#include "tools/meshtools/ui/MeshSmoothTool.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "meshgen/DecimateSmooth.h"

MeshSmoothToolInfo::MeshSmoothToolInfo()
{
    inputInfo().accepts = ToolInputInfo::singleMesh;
}

QString MeshSmoothToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Mesh Smooth");
}

MeshSmoothTool* MeshSmoothTool::create()
{
    // The constructor does no wiring, so a tool made with plain new lacks what connectInternals
    // sets up.
    auto* tool = new MeshSmoothTool;
    tool->connectInternals();
    return tool;
}

MeshSmoothTool::MeshSmoothTool(QObject* parent) : DecimateSmoothTool(parent) {}

MeshSmoothTool::~MeshSmoothTool() = default;

ToolWidget* MeshSmoothTool::createWidget(QWidget* parent)
{
    return new MeshSmoothToolWidget(this, parent);
}

ToolView* MeshSmoothTool::createView(int)
{
    return new MeshSmoothToolView(this);
}

bool MeshSmoothTool::configureWorker(DecimateSmooth* worker)
{
    // Zero stands for "nobody answered": if no panel is connected, the emit leaves both at 0 and
    // the method returns false before touching the worker. With the slider at 40 of 100 they come
    // back as 40 and 100.
    int level = 0, maximum = 0;
    emit grabSliderValues(&level, &maximum);
    if (level == 0 || maximum == 0)
        return false;
    DecimateSmoothParameters p;
    p.smoothingOn = true;
    // The maximum goes first, then the level; both are int, so the compiler would not notice a
    // swap.
    p.setSmoothingLevel(maximum, level);
    worker->parameters = p;
    return true;
}

MeshSmoothToolView::~MeshSmoothToolView() = default;

MeshSmoothToolWidget::MeshSmoothToolWidget(MeshSmoothTool* tool, QWidget* parent)
    : DecimateSmoothToolWidget(tool, parent,
                               {"MeshSmoothToolWidget", "labelSmoothHeader", "sliderSmooth", "labelValueSliderSmooth",
                                "labelMinLevel", "labelMaxLevel", 1, 100, 1, 4, false, QSize(265, 178)}),
      smoothTool(tool)
{
    // Needs the labels and buttons that the base constructor made. A virtual call from that
    // constructor would not reach this class's overrides, so both calls are made here.
    retranslateButtons();
    connectToTool();
    // The abort panel stays, empty while its button is hidden.
    progressCancel->hide();
}

MeshSmoothToolWidget::~MeshSmoothToolWidget() = default;

void MeshSmoothToolWidget::retranslateButtons()
{
    header->setText(tr("Smooth"));
    minLabel->setText(tr("Level") + QStringLiteral(" 1"));
    maxLabel->setText(tr("Level") + QStringLiteral(" 100"));
    applyPush->setText(tr("Apply"));
    cancelPush->setText(tr("Cancel"));
    progressCancel->setText(tr("Cancel"));
    updateSliderText();
}

void MeshSmoothToolWidget::connectToTool()
{
    connectSlider(smoothTool);
    connect(smoothTool, &DecimateSmoothTool::enableProgressBar, this, &MeshSmoothToolWidget::showMeshProgressBar);
    // The pointers name local variables in configureWorker. Only a direct call fills them before
    // the zero check and while they still exist.
    connect(smoothTool, &MeshSmoothTool::grabSliderValues, this, &MeshSmoothToolWidget::grabSliderValues,
            Qt::DirectConnection);
    ToolWidget::connectToTool();
}

void MeshSmoothToolWidget::updateSliderText()
{
    valueLabel->setText(tr("Level") + QLatin1Char(' ') + QString::number(slider->value()));
}

void MeshSmoothToolWidget::showMeshProgressBar(bool visible)
{
    showProgress(visible, progressCancel);
}

void MeshSmoothToolWidget::grabSliderValues(int* currentValue, int* maxValue)
{
    *currentValue = slider->value();
    *maxValue = slider->maximum();
}

#include "moc_MeshSmoothTool.cpp"
