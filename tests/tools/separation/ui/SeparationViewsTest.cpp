// The separation tool's slice view part in a real axial viewport under Xvfb:
// which Shift-clicks reach the tool, the A and B markers, and the areas of
// the shown step following the area type. Pictures go to QV_SCREENSHOT_DIR.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "support/ShiftClickScene.h"
#include "app/services/ColorManager.h"
#include "dataset/TImageDataset.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tools/separation/ui/SegmentationSeparationTool.h"
#include "tools/separation/ui/SegmentationSeparationToolView.h"

namespace {

using krv::SegmentationSeparationTool;
using shiftclicktest::click;
using shiftclicktest::edge;
using shiftclicktest::magenta;
using shiftclicktest::send;
using shiftclicktest::toWidget;
using viewporttest::skipWithoutDisplay;
using viewporttest::ViewportHost;

// Two balls of radius 7 joined by a neck of radius 2 along x, on the
// phantom's grid.
vorl::TImageDataset<unsigned char, 3>* dumbbell()
{
    auto* m = new vorl::TImageDataset<unsigned char, 3>();
    const std::size_t d[3] = {edge, edge, edge};
    m->setDimensions(d);
    std::size_t i = 0;
    for (int z = 0; z < edge; ++z)
        for (int y = 0; y < edge; ++y)
            for (int x = 0; x < edge; ++x) {
                const int ry = y - 20, rz = z - 20;
                const bool a = (x - 12) * (x - 12) + ry * ry + rz * rz <= 49;
                const bool b = (x - 28) * (x - 28) + ry * ry + rz * rz <= 49;
                const bool neck = x >= 12 && x <= 28 && ry * ry + rz * rz <= 4;
                m->blocks[0].voxels[i++] = (a || b || neck) ? 1 : 0;
            }
    return m;
}

struct SeparationViews : ::testing::Test {
    void SetUp() override { ColorManager::setTemporaryAnnotationColor(QColor(255, 0, 255)); }
    void TearDown() override { ColorManager::clearTemporaryAnnotationColor(); }
};

TEST_F(SeparationViews, ShiftClicksSetSeedsWithMarkersAndTheAreasFollowTheAreaType)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost axial(0, 300, 300);
    vorl::ImageDatasetPtr data = shiftclicktest::phantom();
    axial.show(data.get());
    vorl::ImageDatasetPtr mask(dumbbell());
    KRV_ResourceManager manager{nullptr, nullptr};
    auto* resource = new KRV_ResourceMask("/d/mask.mhd", mask.get());
    manager.addResource(resource);
    kernel::CRSegmentedStructure structure("s");
    kernel::getOriginalDataType(&structure)->getValue() = "Mask";
    kernel::getDbId(structure.getMask())->getValue() = resource->id();

    SegmentationSeparationTool tool;
    tool.setResourceManager(&manager);
    auto* view = static_cast<krv::SegmentationSeparationToolView*>(tool.createView(1));
    axial.viewport->setToolView(view);
    tool.setInputDataset(data.get());
    tool.setInputStructure(&structure);
    tool.waitForComputation();
    ASSERT_EQ(tool.currentStep()->components.size(), 1);
    tool.setOutputAreaType(SegmentationSeparationTool::AreaType::Polygon);

    const double slice = edge / 2;
    const QPoint a = toWidget(axial, 9, 20, slice), b = toWidget(axial, 31, 20, slice);
    // Clicks that never reach the tool: without Shift, and a drag.
    click(view, a, Qt::NoModifier);
    send(view, QEvent::MouseButtonPress, a);
    send(view, QEvent::MouseButtonRelease, a + QPoint(6, 0));
    EXPECT_FALSE(tool.isASet());
    // While a run computes, nothing reaches it either.
    emit tool.computationStarted();
    click(view, a);
    EXPECT_FALSE(tool.isASet());
    emit tool.computationFinished();

    click(view, a);
    ASSERT_TRUE(tool.isASet());
    EXPECT_TRUE(view->marker(0));
    EXPECT_FALSE(view->marker(1));
    click(view, b);
    ASSERT_TRUE(tool.isBSet());
    EXPECT_TRUE(view->marker(1));
    // The selected component alone, in the annotation colour, under the markers.
    EXPECT_GT(magenta(axial.frame("separation_seeds.png")), 100);
    EXPECT_EQ(tool.seedA()[0], 9);
    EXPECT_EQ(tool.seedB()[0], 31);

    tool.separate();
    tool.waitForComputation();
    ASSERT_EQ(tool.currentIndex(), 1);
    const int planes = int(tool.currentStep()->planes->contactSurfaces().size());
    ASSERT_GT(planes, 0);
    EXPECT_FALSE(view->marker(0) || view->marker(1));  // a shown step takes the markers
    EXPECT_EQ(view->areaActors().size(), planes);
    QSignalSpy counts(view, &krv::SegmentationSeparationToolView::currentNumberOfPlanesChanged);
    tool.setOutputAreaType(SegmentationSeparationTool::AreaType::NoArea);
    EXPECT_TRUE(view->areaActors().isEmpty());
    ASSERT_FALSE(counts.isEmpty());
    EXPECT_EQ(counts.last().at(0).toInt(), 0);
    tool.setOutputAreaType(SegmentationSeparationTool::AreaType::Ellipse);
    EXPECT_EQ(view->areaActors().size(), planes);
    EXPECT_EQ(counts.last().at(0).toInt(), planes);

    // Seed A again: the areas go with the old markers.
    click(view, a);
    EXPECT_TRUE(tool.isASet());
    EXPECT_TRUE(view->areaActors().isEmpty());
    EXPECT_EQ(counts.last().at(0).toInt(), 0);
    axial.viewport->setToolView(nullptr);  // deletes the view
}

}  // namespace
