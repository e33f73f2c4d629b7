// The interactive region growing tool in a real axial viewport under Xvfb:
// a Shift-click grows the region wave by wave, the waves and then the
// branches are drawn over the slice. Pictures go to QV_SCREENSHOT_DIR when
// it is set.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

#include "support/HeldDataset.h"
#include "support/RenderedFrame.h"
#include "tools/framework/SceneEvents.h"
#include "tools/irg/AlgorithmWorker.h"
#include "tools/irg/InteractiveRegionGrowingController.h"
#include "tools/irg/ui/InteractiveRegionGrowingTool.h"
#include "tools/irg/ui/InteractiveRegionGrowingToolView.h"
#include "tools/regiongrowing/RegionGrowing.h"
#include "viewport/ViewportHost.h"
#include "volumerender/ui/Material.h"

using vorl::test::HeldDataset;

namespace {

using viewporttest::skipWithoutDisplay;

struct Host : viewporttest::ViewportHost {
    static constexpr int size = 256;
    explicit Host(int index = 0) : ViewportHost(index, size, size) {}
    ~Host() { viewport->setToolView(nullptr); }
    ToolView* toolView = nullptr;
    void shiftClick(int x, int y)
    {
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const QMouseEvent source(t, QPointF(x, y), QPointF(x, y), QPointF(x, y), Qt::LeftButton,
                                     t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                     Qt::ShiftModifier);
            krv::SceneMouseEvent e(krv::SceneMouseEvent::sceneTypeOf(t), source, viewport);
            e.setAccepted(false);
            QCoreApplication::sendEvent(toolView, &e);
        }
    }
};

// 64 x 64 x 8: a bright disk (1000) of radius 16 on a ramp (x * 4).
vorl::TImageDataset<std::int16_t, 3>* diskImage()
{
    auto* d = vorl::test::volume<std::int16_t>(64, 64, 8);
    std::size_t i = 0;
    for (int z = 0; z < 8; ++z)
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x, ++i)
                d->blocks[0].voxels[i] =
                    std::int16_t((x - 32) * (x - 32) + (y - 32) * (y - 32) < 16 * 16 ? 1000 : x * 4);
    d->setMinMaxValue(0, 1000);
    return d;
}

bool waitFor(const std::function<bool()>& done, qint64 ms = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Whether a pixel carries a coloured overlay over the grey image.
bool tinted(const vorl::test::RenderedFrame& f, int x, int y)
{
    const int r = f.r(x, y), g = f.g(x, y), b = f.b(x, y);
    return std::max({r, g, b}) - std::min({r, g, b}) > 40;
}

}  // namespace

TEST(InteractiveRegionGrowingToolView, ShiftClickGrowsWaveByWaveAndBothOverlaysAreDrawn)
{
    if (skipWithoutDisplay())
        return;
    Host h;
    HeldDataset image(diskImage());
    h.show(image.get());
    InteractiveRegionGrowingTool tool;
    QObject::connect(&tool, &SegmentationTool::queryHistogramThresholds, [](double* lo, double* up, bool* ok) {
        *lo = 900;
        *up = 1100;
        *ok = true;
    });
    tool.setInputDataset(image.get());
    auto* view = static_cast<InteractiveRegionGrowingToolView*>(tool.createView(1));
    h.viewport->setToolView(view);
    h.toolView = view;
    tool.setStartOnSeedModeState(2);
    int finished = 0;
    QObject::connect(tool.getController(), &InteractiveRegionGrowingController::finishedComputation,
                     [&] { ++finished; });
    // Every wave is drawn: the tinted pixel count never shrinks.
    std::vector<int> tintedPixels;
    QObject::connect(tool.getController(), &InteractiveRegionGrowingController::intermediateStepFinished, [&] {
        const vorl::test::RenderedFrame f = h.frame();
        int n = 0;
        for (int y = 0; y < Host::size; y += 4)
            for (int x = 0; x < Host::size; x += 4)
                n += tinted(f, x, y);
        tintedPixels.push_back(n);
    });

    h.shiftClick(128, 128);
    EXPECT_EQ(view->seedCopyCount(), 1);
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    ASSERT_GT(tintedPixels.size(), 3u);
    EXPECT_TRUE(std::is_sorted(tintedPixels.begin(), tintedPixels.end()));
    EXPECT_LT(tintedPixels.front(), tintedPixels.back());

    const vorl::test::RenderedFrame waves = h.frame("irg_waves.png");
    EXPECT_TRUE(tinted(waves, 100, 110));  // inside the disk
    EXPECT_FALSE(tinted(waves, 20, 20));   // the ramp stays grey
    EXPECT_TRUE(tinted(waves, 128, 70));   // near the disk's rim
    // The current wave front is drawn in orange, the waves before it not.
    int front = 0;
    for (int y = 0; y < Host::size; ++y)
        for (int x = 0; x < Host::size; ++x)
            front += waves.r(x, y) > 220 && std::abs(waves.g(x, y) - 127) < 30 && waves.b(x, y) < 60;
    EXPECT_GT(front, 0);
    EXPECT_FALSE(waves.r(128, 128) > 220 && waves.b(128, 128) < 60);

    tool.setVisualizationMode(1);
    const vorl::test::RenderedFrame branches = h.frame("irg_components.png");
    EXPECT_TRUE(tinted(branches, 100, 110));
    EXPECT_FALSE(tinted(branches, 20, 20));
    EXPECT_GE(tool.getController()->getHighestComponent(), 1);

    // Apply equals a headless growth to the shown wave.
    IRGA headless(image.get());
    IRGAH::GrowingParameters p;
    p.seeds = tool.getController()->getParameters().seeds;
    p.homogeneity[0] = {900, 1100};
    headless.setParameters(p);
    while (!headless.isFinished())
        headless.growWaves(1);
    const QList<ToolResult> res = tool.results();
    ASSERT_EQ(res.size(), 1);
    const auto& w = headless.getWaveDataset()->blocks[0].voxels;
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < w.size(); ++i)
        mismatches += bool(tool.getSegmentation()->blocks[0].voxels[i]) != (w[i] > 0);
    EXPECT_EQ(mismatches, 0u);

    tool.reset();
    EXPECT_EQ(view->seedCopyCount(), 0);
}

TEST(InteractiveRegionGrowingToolView, ShiftClickInThe3DViewPicksAGrownVoxel)
{
    if (skipWithoutDisplay())
        return;
    Host h(3);
    HeldDataset image(diskImage());
    h.show(image.get());
    InteractiveRegionGrowingTool tool;
    QObject::connect(&tool, &SegmentationTool::queryHistogramThresholds, [](double* lo, double* up, bool* ok) {
        *lo = 900;
        *up = 1100;
        *ok = true;
    });
    tool.setInputDataset(image.get());
    auto* view = static_cast<InteractiveRegionGrowingToolView*>(tool.createView(2));
    h.viewport->setToolView(view);
    h.toolView = view;
    ASSERT_EQ(h.viewport->viewType(), 2);
    int finished = 0, reached = 0;
    QObject::connect(tool.getController(), &InteractiveRegionGrowingController::finishedComputation,
                     [&] { ++finished; });
    QObject::connect(tool.getController(), &InteractiveRegionGrowingController::barrierChange,
                     [&](auto*) { ++reached; });
    QObject::connect(tool.getController(), &InteractiveRegionGrowingController::jumpToWaveNumber,
                     [&](std::uint16_t) { ++reached; });
    // The seed starts the growth; a second start while it runs is harmless:
    // it joins the run (one end) or, when that ended first, runs on its own.
    tool.getController()->handleClick(vorl::DatasetCoordinates(32, 32, 4, 0, 0), true, false, 0);
    tool.startComputation();
    ASSERT_TRUE(waitFor([&] { return finished >= 1 && !tool.getController()->worker()->busy(); }));
    // The branch extraction of a second end may still be on its way.
    waitFor([&] { return finished == 2; }, 200);
    EXPECT_LE(finished, 2);
    EXPECT_EQ(view->seedCopyCount(), 0);  // the 3D view shows no seed copy
    // A surface on the slice z = 4 stands in for the rendered volume.
    vtkNew<vtkPlaneSource> plane;
    plane->SetOrigin(0, 0, 4);
    plane->SetPoint1(63, 0, 4);
    plane->SetPoint2(0, 63, 4);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(plane->GetOutputPort());
    vtkNew<vtkActor> surface;
    surface->SetMapper(mapper);
    surface->GetProperty()->SetColor(0.3, 0.3, 0.8);
    vtkRenderer* renderer = h.viewport->mainRenderer();
    renderer->AddActor(surface);
    renderer->GetActiveCamera()->SetPosition(31.5, 31.5, 200);
    renderer->GetActiveCamera()->SetFocalPoint(31.5, 31.5, 4);
    renderer->GetActiveCamera()->SetViewUp(0, 1, 0);
    renderer->ResetCameraClippingRange();
    h.frame("irg_3d.png");
    // A Shift-click on the disk reaches the controller; one off the
    // surface, or a press and release at different pixels, does not.
    h.shiftClick(128, 128);
    EXPECT_EQ(reached, 1);
    h.shiftClick(2, 2);
    EXPECT_EQ(reached, 1);
    renderer->RemoveActor(surface);
}
