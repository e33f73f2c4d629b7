// A segmentation panel opened in the window starts from the window's panel
// histogram (its data range and bars) and its tool finds the program's
// materials.
#include "MainWindowTestApp.h"

#include <memory>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "mainwindow/MainWindow.h"
#include "materials/MaterialsToolHistogram.h"
#include "tools/bases/SegmentationParameterWidget.h"
#include "tools/framework/ToolPanel.h"
#include "mainwindow/RightControlPanel.h"
#include "tools/manual/ui/ManualSegmentationTool.h"
#include "volumerender/ui/Material.h"

// Emits the window's signals by hand, first for the dataset and then for the panel, so the
// histogram can be checked before the tool itself is given the dataset.
TEST(MainWindowTools, SegmentationPanelsStartFromTheWindowHistogramAndMaterials)
{
    mainwindowtest::app();
    MainWindow window;
    window.lateInit();
    auto* d = new vorl::TImageDataset<short, 3>();
    const std::size_t dims[3] = {8, 8, 8};
    d->setDimensions(dims);
    auto& v = d->blocks.front().voxels;
    // With 8 * 8 * 8 = 512 voxels the ramp stops at -100 + 511 = 411, so the 700 expected below
    // can only come from the range set by hand, not from a scan of the voxels.
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = short(-100 + int(i % 801));
    d->setMinMaxValue(-100, 700);
    vorl::ImageDatasetPtr hold(d);
    emit window.datasetChanged(d);

    auto tool = std::make_shared<ManualSegmentationTool>();
    std::unique_ptr<ToolWidget> widget(tool->createWidget(nullptr));
    // The checks on the histogram and thresholds must follow this signal, as the panel was created
    // without the window.
    emit window.toolSideBar()->panel()->activeToolChanged(tool, widget.get());
    auto* panel = qobject_cast<SegmentationParameterWidget*>(widget.get());
    ASSERT_NE(panel, nullptr);
    auto* h = qobject_cast<MaterialsToolHistogram*>(panel->histogram());
    ASSERT_NE(h, nullptr) << "the window installs the program's histogram";
    EXPECT_EQ(h->minimumValue(), -100.0);
    EXPECT_EQ(h->maximumValue(), 700.0);
    EXPECT_DOUBLE_EQ(tool->lowerThreshold(), -100.0) << "the tool starts with the copied range";
    EXPECT_DOUBLE_EQ(tool->upperThreshold(), 700.0);

    tool->setInputDataset(d);
    tool->setInputStructure(nullptr);
    EXPECT_DOUBLE_EQ(tool->getMaskMaterial()->lowerThreshold(), -100.0) << "the full material";
    EXPECT_DOUBLE_EQ(tool->getMaskMaterial()->upperThreshold(), 700.0);
    // The panel goes before the tool that created it, the order in which scope exit would also
    // destroy them after a failed assertion.
    widget.reset();
    tool.reset();
}
