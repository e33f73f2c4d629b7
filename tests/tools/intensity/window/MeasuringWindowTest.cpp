// Intensity and porosity through the real window under X: a CT volume is
// opened, two threshold masks made, and both measuring tools picked in the
// tool panel with a mask selected, as a person does; the panels' values and
// histograms are read from the screen.

#include "RoadFixture.h"

#include <QComboBox>
#include <QScrollArea>
#include <algorithm>
#include <numeric>

#include "materials/BarChartWidget.h"
#include "materials/HistogramWidget.h"
#include "tools/bases/StructureInputField.h"
#include "tools/components/ui/ConnectedComponentsHistogramWidget.h"
#include "tools/intensity/ui/IntensityMeasuringTool.h"
#include "tools/intensity/ui/IntensityMeasuringToolResultWidget.h"
#include "tools/intensity/ui/IntensityRegistration.h"
#include "tools/porosity/ui/PorosityMeasuringTool.h"
#include "tools/porosity/ui/PorosityMeasuringToolParameterWidget.h"
#include "tools/porosity/ui/PorosityRegistration.h"

using namespace road;

namespace {

// Pixels of what the screen shows of a widget that stand out from its
// first pixel (the background): text strokes, bars.
int inkOf(QWidget* widget)
{
    // A null grab counts as no ink, so the callers' lower bounds fail instead of a pixel being
    // read from an empty image.
    const QImage shot = onScreen(widget);
    if (shot.isNull())
        return 0;
    const QRgb background = shot.pixel(0, 0);
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            n += colourDistance(shot.pixel(x, y), background) > 60;
    return n;
}

// Scrolls the side panel, as a person does, until the widget shows.
void reveal(QWidget* widget)
{
    // Only the nearest enclosing scroll area is moved; a widget outside any scroll area is left
    // where it is and just gets the wait.
    for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) {
            area->ensureWidgetVisible(widget, 0, 0);
            break;
        }
    // Runs the event loop so that the scrolled panel is repainted before its pixels are read from
    // the screen.
    QTest::qWait(200);
}

// 6-connected regions of set voxels.
int regionsOf(const Voxels& v)
{
    // The flood fill keeps its own stack instead of recursing, so a large region cannot exhaust
    // the call stack.
    std::vector<int> seen(v.size(), 0);
    std::vector<std::size_t> stack;
    int regions = 0;
    for (std::size_t s = 0; s < v.size(); ++s) {
        if (!v[s] || seen[s])
            continue;
        ++regions;
        seen[s] = 1;
        stack.assign(1, s);
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            // Undoes the x-fastest voxel order: x = i % N, then y, then z. It must agree with
            // indexOf, which turns the neighbour back into an index below.
            const int x = int(i % N), y = int(i / N % N), z = int(i / N / N);
            const int d[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
            for (const auto& o : d) {
                const int a = x + o[0], b = y + o[1], c = z + o[2];
                // Checked per axis before an index is formed: in this order x = N would otherwise
                // alias x = 0 of the next row and join regions that do not touch.
                if (a < 0 || b < 0 || c < 0 || a >= N || b >= N || c >= N)
                    continue;
                const std::size_t j = indexOf(a, b, c);
                if (v[j] && !seen[j]) {
                    // Marked when pushed, not when popped, so a voxel with several set neighbours
                    // enters the stack only once.
                    seen[j] = 1;
                    stack.push_back(j);
                }
            }
        }
    }
    return regions;
}

// Makes one mask with the threshold tool and returns it, or null when the tool did not open or no
// structure was added. A value-returning function cannot use ASSERT, hence EXPECT with explicit
// returns; the caller asserts on the pointers.
kernel::CRSegmentedStructure* threshold(Road& r, double lower, double upper)
{
    ToolWidget* panel = r.startTool(29);
    auto* tool = r.activeTool<ThresholdTool>();
    EXPECT_TRUE(tool && panel);
    if (!tool || !panel)
        return nullptr;
    const int before = structures(*r.window, 1).size();
    tool->setThreshold(lower, upper);
    r.apply(panel, true);
    r.closeTool();
    // The list is read again after the tool has closed; the new mask is taken to be its last
    // entry, so structures have to be appended in order of creation.
    const QList<kernel::CRSegmentedStructure*> all = structures(*r.window, 1);
    EXPECT_EQ(all.size(), before + 1);
    return all.size() > before ? all.last() : nullptr;
}

}  // namespace

TEST(MeasuringWindow, IntensityAndPorosityFromTheToolPanel)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    ToolRegistry::instance().registerTools({&registerIntensityMeasuringTool, &registerPorosityTool});
    MainWindow& w = *r.window;
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    kernel::CRSegmentedStructure* bone = threshold(r, boneLower, boneUpper);
    // Shares the upper bound with the bone mask and differs only in the lower one; it serves as
    // the scope of the second porosity run.
    kernel::CRSegmentedStructure* body = threshold(r, -300, boneUpper);
    ASSERT_TRUE(bone && body);

    // Intensity of the dataset and of the bone mask.
    const std::vector<short>& ct = scene();
    std::vector<short> all(ct), inBone;
    // The expected values come from the fixture's own threshold, not from the mask made in the
    // window, so a wrong mask shows up as a mismatch too.
    const Voxels boneVoxels = expectedThreshold();
    for (std::size_t i = 0; i < ct.size(); ++i)
        if (boneVoxels[i])
            inBone.push_back(ct[i]);
    // Takes a copy because nth_element reorders it. The input must not be empty, or h would wrap
    // around.
    const auto median = [](std::vector<short> v) {
        // Index of the lower middle value: 2 for five values, 1 for four. With an even count the
        // upper middle is the smallest value behind h, as nth_element leaves nothing smaller
        // there, and the two are averaged.
        const std::size_t h = (v.size() + 1) / 2 - 1;
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(h), v.end());
        const double a = v[h];
        if (v.size() % 2)
            return a;
        return (a + double(*std::min_element(v.begin() + std::ptrdiff_t(h) + 1, v.end()))) * 0.5;
    };
    // The 0.0 start value makes the sum run in double.
    const double boneMean =
        std::accumulate(inBone.begin(), inBone.end(), 0.0) / double(inBone.size());

    // The body mask was made last, so the bone mask is selected explicitly before the tool starts.
    r.select(1, bone);
    auto* panel = dynamic_cast<IntensityMeasuringToolWidget*>(r.startTool(18));
    ASSERT_TRUE(panel);
    auto* intensity = r.activeTool<IntensityMeasuringTool>();
    ASSERT_TRUE(intensity);
    // An idle task alone could also mean that nothing has started yet, so the segment block must
    // have been shown as well.
    ASSERT_TRUE(mainwindowtest::waitFor(
        [&] { return !intensity->runningTask() && !panel->segmentBlock()->isHidden(); }, 120000));
    r.settle();
    IntensityMeasuringToolResultWidget* whole = panel->datasetBlock();
    IntensityMeasuringToolResultWidget* segment = panel->segmentBlock();
    ASSERT_TRUE(whole->isVisible() && segment->isVisible());
    // Labels 0 to 3 hold minimum, maximum, mean and median, compared as text with three decimals:
    // -5 must read "-5.000".
    EXPECT_EQ(whole->valueLabel(0)->text(), QString::number(*std::min_element(ct.begin(), ct.end()), 'f', 3));
    EXPECT_EQ(whole->valueLabel(1)->text(), QString::number(*std::max_element(ct.begin(), ct.end()), 'f', 3));
    EXPECT_EQ(whole->valueLabel(3)->text(), QString::number(median(all), 'f', 3));
    EXPECT_EQ(segment->valueLabel(2)->text(), QString::number(boneMean, 'f', 3));
    EXPECT_EQ(segment->valueLabel(3)->text(), QString::number(median(inBone), 'f', 3));
    keep(&w, "intensity");
    keep(onScreen(panel), "intensity-panel");
    for (IntensityMeasuringToolResultWidget* block : {whole, segment}) {
        SCOPED_TRACE(block->caption()->text().toStdString());
        // Ink is counted on the screen, so each block has to be scrolled into view before its
        // labels and bars are checked.
        reveal(block);
        keep(&w, block == whole ? "intensity-dataset" : "intensity-segment");
        for (int row = 0; row < 6; ++row)
            EXPECT_GT(inkOf(block->valueLabel(row)), 15) << "value " << row << " drawn";
        EXPECT_GT(inkOf(block->histogram()->barChart()), 100) << "histogram bars drawn";
    }
    EXPECT_EQ(panel->closeControl()->text(), "Close");
    r.closeTool();

    // Porosity of the bone mask, then within the body mask.
    r.select(1, bone);
    auto* porosityPanel = dynamic_cast<PorosityMeasuringToolParameterWidget*>(r.startTool(19));
    ASSERT_TRUE(porosityPanel);
    auto* porosity = r.activeTool<PorosityMeasuringTool>();
    ASSERT_TRUE(porosity);
    ASSERT_TRUE(mainwindowtest::waitFor(
        [&] { return !porosity->isRunning() && porosityPanel->contentFrame()->isVisible(); }, 120000));
    QCoreApplication::processEvents();
    const int components = regionsOf(boneVoxels);
    EXPECT_EQ(porosityPanel->value(8)->text(), QString::number(components));
    // Voxel count times the volume of a cubic voxel: 1000 voxels at a spacing of 0.5 would read
    // "125.000".
    EXPECT_EQ(porosityPanel->value(0)->text(),
              QString::number(double(std::count(boneVoxels.begin(), boneVoxels.end(), 1)) * spacing * spacing *
                                  spacing,
                              'f', 3));
    StructureInputField* scope = porosityPanel->scopeField();
    const int bodyEntry = scope->findData(kernel::getDbId(body->getMask())->getValue());
    // findData returns -1 for an unknown id, so a body mask missing from the list stops the test
    // here.
    ASSERT_GT(bodyEntry, 1);
    scope->setCurrentIndex(bodyEntry);
    // The wait after this one would already be met by the first run's result, so the new run's
    // start is awaited first. A run too short to be noticed is tolerated: `|| true` keeps this
    // line from failing.
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return porosity->isRunning(); }, 5000) || true);
    ASSERT_TRUE(mainwindowtest::waitFor(
        [&] { return !porosity->isRunning() && porosityPanel->contentFrame()->isVisible(); }, 120000));
    QCoreApplication::processEvents();
    r.settle();
    // Within the body, tissue is one hole reaching the body's border.
    EXPECT_EQ(porosityPanel->value(11)->text(), "1");
    EXPECT_NE(porosityPanel->value(5)->text(), "n/a");
    keep(&w, "porosity");
    keep(onScreen(porosityPanel), "porosity-panel");
    EXPECT_GT(inkOf(porosityPanel->value(0)), 15);
    // Done after value 0 was checked, since scrolling may move that label out of view. Both
    // histograms are then read at this one scroll position.
    reveal(porosityPanel->histogram(1));
    keep(&w, "porosity-histograms");
    EXPECT_GT(inkOf(porosityPanel->histogram(0)), 30) << "component size bars drawn";
    EXPECT_GT(inkOf(porosityPanel->histogram(1)), 30) << "hole size bars drawn";
    r.closeTool();
}
