// Region growing as a new user meets it, following the user guide: a
// Shift+click seed in one of two touching blobs of different brightness,
// then Run, with the range left as the panel opened. The panel proposes a
// range around the seed's value and the region is that blob, not the
// volume; a range the user typed stays as typed. However the tool ends
// (Apply, Cancel, Escape, another tool), its seed marker goes with it.

#include "RoadNewUserFixture.h"

#include "tools/bases/ToolHistogram.h"
#include "tools/irg/InteractiveRegionGrowingController.h"
#include "tools/irg/ui/InteractiveRegionGrowingParameterWidget.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>

#include <vtkPropCollection.h>

using namespace road;

namespace {

constexpr int n = 64;
constexpr int z0 = 32;  // the axial slice through both blobs' centres
constexpr Ball dim{22, 32, 32, 12}, bright{43, 32, 32, 12};
constexpr int dimValue = 400, brightValue = 1000;

bool inBall(const Ball& b, int x, int y, int z)
{
    return (x - b.x) * (x - b.x) + (y - b.y) * (y - b.y) + (z - b.z) * (z - b.z) < b.r * b.r;
}

// A background around 0 and two overlapping blobs around 400 and 1000 (the
// brighter one over the other where they meet), each value within ±20.
QString writeBlobs(const QDir& dir, Voxels& dimBlob)
{
    std::vector<short> v(std::size_t(n) * n * n);
    dimBlob.assign(v.size(), 0);
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const std::size_t i = std::size_t(x) + std::size_t(n) * (std::size_t(y) + std::size_t(n) * z);
                const int base = inBall(bright, x, y, z) ? brightValue : inBall(dim, x, y, z) ? dimValue : 0;
                v[i] = short(base + noise(std::uint32_t(i), 20));
                dimBlob[i] = base == dimValue;
            }
    return writeMetaImage(dir, "blobs", QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size() * 2)),
                          "MET_SHORT", n);
}

// The tool's actors in every view while it is up: the seed's markers
// among them.
std::vector<std::pair<krv::KRVViewport*, vtkSmartPointer<vtkProp>>> toolActors(MainWindow& w)
{
    std::vector<std::pair<krv::KRVViewport*, vtkSmartPointer<vtkProp>>> held;
    for (int i = 0; i < MainWindow::viewportCount; ++i)
        if (krv::KRVViewport* port = w.viewport(i); port && port->toolView())
            for (const vtkSmartPointer<vtkProp>& a : port->toolView()->actors())
                held.emplace_back(port, a);
    return held;
}

bool drawnIn(krv::KRVViewport* port, vtkProp* actor)
{
    if (port->actorList().contains(actor))
        return true;
    std::vector<vtkRenderer*> renderers{port->mainRenderer()};
    if (krv::View2D* v = port->view2D())
        renderers = {v->renderer(), v->overlayRenderer()};
    for (vtkRenderer* r : renderers)
        if (r && r->GetViewProps()->IsItemPresent(actor))
            return true;
    return false;
}

}  // namespace

TEST(RoadNewUserGrow, ASeedWithTheRangeUntouchedGrowsItsBlobAndItsMarkerGoesWithTheTool)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    AsTheProgramStarts program;
    Road r;
    MainWindow& w = *r.window;
    Voxels dimBlob;
    ASSERT_TRUE(r.open(writeBlobs(r.dir, dimBlob)));
    ASSERT_TRUE(r.axial());
    r.wheelAxialTo(z0);
    r.settle();
    const QPoint seedPixel = r.axialPixel(dim.x, dim.y, z0);

    // Starts the tool without the animation (which only slows the test).
    const auto startGrowing = [&](InteractiveRegionGrowingParameterWidget*& panel, QDoubleSpinBox*& low,
                                  QDoubleSpinBox*& high) {
        panel = dynamic_cast<InteractiveRegionGrowingParameterWidget*>(r.startTool(31));
        ASSERT_TRUE(panel && panel->histogram());
        if (panel->animatedBox()->isChecked())
            click(panel->animatedBox());
        low = panel->findChild<QDoubleSpinBox*>(QStringLiteral("thresholdLow"));
        high = panel->findChild<QDoubleSpinBox*>(QStringLiteral("thresholdHigh"));
        ASSERT_TRUE(low && high);
        ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), [&] { return low->isVisible(); }));
        r.settle();
    };
    // The seed's markers are gone from every view, and from the frame.
    const auto markersGone = [&](const char* how, const decltype(toolActors(w))& held, const QImage& before) {
        SCOPED_TRACE(how);
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return !w.tools()->activeTool(); })) << "the tool closed";
        for (const auto& [port, actor] : held)
            EXPECT_FALSE(drawnIn(port, actor)) << actor->GetClassName() << " left in viewport " << port;
        r.settle();
        EXPECT_LT(colourDistance(around(r.axialFrame(), seedPixel), around(before, seedPixel)), 10)
            << "nothing left over the seed";
    };

    // The user guide's road: seed, then Run, the range as it opened.
    InteractiveRegionGrowingParameterWidget* panel = nullptr;
    QDoubleSpinBox *low = nullptr, *high = nullptr;
    ASSERT_NO_FATAL_FAILURE(startGrowing(panel, low, high));
    auto* grow = r.activeTool<InteractiveRegionGrowingTool>();
    ASSERT_TRUE(grow);
    EXPECT_FALSE(panel->startOnSeedBox()->isChecked());
    const double dataLow = low->value(), dataHigh = high->value();
    EXPECT_LT(dataLow, -10.0) << "the panel opens on the whole range";
    EXPECT_GT(dataHigh, 990.0);
    EXPECT_FALSE(panel->histogram()->toolTip().isEmpty()) << "the panel says what a seed does to the range";
    r.shiftClickAxial(dim.x, dim.y, z0);
    ASSERT_EQ(grow->seedHandles().size(), 1) << "the click placed the seed";
    // Around the dim blob's values, clear of the background and the other blob.
    EXPECT_GT(low->value(), 20.0);
    EXPECT_LE(low->value(), dimValue - 20.0);
    EXPECT_GE(high->value(), dimValue + 20.0);
    EXPECT_LT(high->value(), brightValue - 20.0);
    EXPECT_NEAR(panel->histogram()->getLowValue(), low->value(), 0.01) << "the histogram shows it too";
    EXPECT_NEAR(panel->histogram()->getHighValue(), high->value(), 0.01);
    keepScreen(&w, "grow-range-proposed");
    QSignalSpy finished(grow->getController(), &InteractiveRegionGrowingController::finishedComputation);
    click(panel->run());
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return finished.count() > 0; }, 240000)) << "the growth ended";
    r.settle();
    keepScreen(&w, "grow-dim-blob");
    auto held = toolActors(w);
    r.apply(panel, true);
    ASSERT_EQ(structures(w, 1).size(), 1);
    const Voxels region = onGrid(maskOf(w, structures(w, 1).first()), n);
    EXPECT_EQ(count(region), count(dimBlob)) << "the dim blob's voxels, not the volume's " << n * n * n;
    EXPECT_EQ(differing(region, dimBlob), 0u);
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return !w.tools()->activeTool(); })) << "Apply closed the tool";
    for (const auto& [port, actor] : held)
        EXPECT_FALSE(drawnIn(port, actor)) << "after Apply: " << actor->GetClassName();

    // A seed, Run, then Cancel. The frames to compare are taken before the
    // tool starts, as the window shows the case without it.
    r.settle();
    QImage before = r.axialFrame();
    ASSERT_NO_FATAL_FAILURE(startGrowing(panel, low, high));
    grow = r.activeTool<InteractiveRegionGrowingTool>();
    r.shiftClickAxial(dim.x, dim.y, z0);
    ASSERT_EQ(grow->seedHandles().size(), 1);
    held = toolActors(w);
    EXPECT_FALSE(held.empty()) << "the seed's markers in the slice views";
    QSignalSpy finishedAgain(grow->getController(), &InteractiveRegionGrowingController::finishedComputation);
    click(panel->run());
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return finishedAgain.count() > 0; }, 240000));
    click(panel->cancelButton());
    markersGone("Cancel after Run", held, before);

    // A range typed before the seed stays as typed; Escape ends the tool.
    before = r.axialFrame();
    ASSERT_NO_FATAL_FAILURE(startGrowing(panel, low, high));
    grow = r.activeTool<InteractiveRegionGrowingTool>();
    typeRange(panel, 350, 1010);
    r.shiftClickAxial(dim.x, dim.y, z0);
    ASSERT_EQ(grow->seedHandles().size(), 1);
    EXPECT_DOUBLE_EQ(low->value(), 350.0) << "the user's range";
    EXPECT_DOUBLE_EQ(high->value(), 1010.0);
    held = toolActors(w);
    typeKey(&w, Qt::Key_Escape);
    markersGone("Escape", held, before);

    // A seed, then another tool (whose own display the frame then shows).
    ASSERT_NO_FATAL_FAILURE(startGrowing(panel, low, high));
    grow = r.activeTool<InteractiveRegionGrowingTool>();
    r.shiftClickAxial(dim.x, dim.y, z0);
    ASSERT_EQ(grow->seedHandles().size(), 1);
    held = toolActors(w);
    ASSERT_TRUE(r.startTool(29)) << "the threshold tool";
    for (const auto& [port, actor] : held)
        EXPECT_FALSE(drawnIn(port, actor)) << "after another tool: " << actor->GetClassName();
    r.closeTool();
}
