// The panel histogram as the segmentation panels use it: the grey-value
// range of the threshold, region growing and manual segmentation tools and
// the histogram reach each other (drags, the tool's range, the histogram's
// range), clamped to the data range.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QToolButton>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>

#include "dataset/TImageDataset.h"
#include "materials/DraggableTriangleWidget.h"
#include "materials/HistogramWidget.h"
#include "materials/MaterialsToolHistogram.h"
#include "support/HeldDataset.h"
#include "support/QtAppEnvironment.h"
#include "tools/manual/ui/ManualSegmentationTool.h"
#include "tools/manual/ui/ManualSegmentationToolParameterWidget.h"
#include "tools/segmentation/RegionGrowingTool.h"
#include "tools/segmentation/ThresholdTool.h"

namespace {

// Namespace-scope initialisation runs this before main, so the environment is registered before
// the first test starts. GoogleTest takes ownership of the object; the pointer exists only so that
// the call has something to initialise.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new vorltest::QtAppEnvironment("test_materials_tool_panels"));

// One grey-value range, so that the tools can be compared through a single reader although their
// getters have different names.
struct Range {
    double lower, upper;
};

// A tool with its panel made while the program's histogram is installed.
template <class T>
struct Panel {
    // Members are destroyed in reverse order, so the panel held in made goes before the tool that
    // created it. Keep the tool declared first.
    T tool;
    std::unique_ptr<ToolWidget> made;
    // This and histogram only point into the widget owned by made. They stay null when a cast
    // fails, so each test asserts on the pointer it needs before using it.
    SegmentationParameterWidget* panel = nullptr;
    MaterialsToolHistogram* histogram = nullptr;
    vorl::test::HeldDataset input;

    Panel()
    {
        // The factory has to be in place while createWidget runs, because the panel gets its
        // histogram there. It is cleared straight afterwards, since it is shared by the whole
        // process and would otherwise give a histogram to tools that later tests create without
        // one.
        MaterialsToolHistogram::installAsToolHistogram();
        made.reset(tool.createWidget(nullptr));
        ToolHistogram::factory() = nullptr;
        panel = qobject_cast<SegmentationParameterWidget*>(made.get());
        histogram = panel ? qobject_cast<MaterialsToolHistogram*>(panel->histogram()) : nullptr;
    }
    // An int16 input whose data range is [0, 1000].
    void giveInput()
    {
        input.reset(vorl::test::volume<std::int16_t>(12, 10, 8));
        // The range is set by hand before the tool sees the dataset, so the expected limits 0 and
        // 1000 do not depend on the voxel values.
        input->setMinMaxValue(0, 1000);
        tool.setInputDataset(input.get());
    }
};

template <class T>
void expectRangeExchange(const std::function<Range(const T&)>& range, const std::function<void(T&)>& afterInput)
{
    // The range argument reads the tool's pair, and afterInput does whatever a tool still needs
    // once it has its dataset. Everything else here is the same for the three tools.
    Panel<T> p;
    ASSERT_NE(p.histogram, nullptr);
    EXPECT_FALSE(p.histogram->isVisibleTo(p.panel)) << "no input, no histogram";
    p.giveInput();
    afterInput(p.tool);
    EXPECT_TRUE(p.histogram->isVisibleTo(p.panel));
    EXPECT_EQ(p.histogram->minimumValue(), 0.0);
    EXPECT_EQ(p.histogram->maximumValue(), 1000.0);

    T& tool = p.tool;
    MaterialsToolHistogram* h = p.histogram;
    // The steps build on each other: each one starts from the range that the step before it left.
    // Moving or removing a step changes the expected values of those after it.
    struct Step {
        const char* what;
        std::function<void()> act;
        Range expected;
    };
    // Both drag directions count 2 grey values per pixel. From 100..300, 10 pixels right moves
    // each end out by 20 to 80..320; 5 down adds 10 to both, giving 90..330; 20 left moves each
    // end in by 40 to 130..290. From 400..600, 300 down adds 600, and 1000 and 1200 both end at
    // 1000. The crossed pair 700 and 500 becomes its mean, 600.
    const Step steps[] = {
        {"histogram to tool", [&] { h->setValue(100, 300); }, {100, 300}},
        {"drag right widens by 2 per pixel", [&] { emit tool.navigateThreshold(QPoint(10, 0)); }, {80, 320}},
        {"drag down moves up", [&] { emit tool.navigateThreshold(QPoint(0, 5)); }, {90, 330}},
        {"drag left narrows", [&] { emit tool.navigateThreshold(QPoint(-20, 0)); }, {130, 290}},
        {"the editor's own low end", [&] { h->histogram()->setLowValue(150); }, {150, 290}},
        {"tool range beyond the data is clamped", [&] { tool.setThreshold(-50, 5000); }, {0, 1000}},
        {"tool range inside reaches the histogram", [&] { tool.setThreshold(400, 600); }, {400, 600}},
        {"drag past the top stops at the maximum", [&] { emit tool.navigateThreshold(QPoint(0, 300)); }, {1000, 1000}},
        {"crossed ends meet in the middle", [&] { h->setValue(700, 500); }, {600, 600}},
    };
    for (const Step& s : steps) {
        // After each action both sides are read, whichever side started it, so a change that stops
        // halfway or bounces back with another value shows up under the step's name.
        s.act();
        EXPECT_DOUBLE_EQ(range(tool).lower, s.expected.lower) << s.what;
        EXPECT_DOUBLE_EQ(range(tool).upper, s.expected.upper) << s.what;
        EXPECT_DOUBLE_EQ(h->getLowValue(), s.expected.lower) << s.what;
        EXPECT_DOUBLE_EQ(h->getHighValue(), s.expected.upper) << s.what;
    }

    // A mouse drag of the slider's centre knob moves the pair; the tool
    // follows. The slider is 232 pixels wide: 200 for the value range.
    h->setValue(200, 400);
    DraggableTriangleWidget* slider = h->histogram()->rangeSlider();
    slider->resize(232, 16);
    // sendEvent delivers at once, so the slider has handled the event on return and a local event
    // object is enough. The held argument is the button state after the event, which is why the
    // release below passes NoButton.
    const auto send = [slider](QEvent::Type type, int x, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(x, 7), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(slider, &e);
    };
    // The pair 200..400 has its centre at 300, which is 60 pixels into the 200 of the value range.
    // The press at 75 therefore allows 15 of the 32 remaining pixels on the left.
    send(QEvent::MouseButtonPress, 75, Qt::LeftButton);
    send(QEvent::MouseMove, 125, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 125, Qt::NoButton);
    // The move of 50 pixels is worth about 250 grey values, so the low end lands near 450. One
    // pixel is worth 5 values, so the checks leave room for rounding: the low end must only pass
    // 400, and the width may differ from 200 by two pixels' worth.
    EXPECT_GT(h->getLowValue(), 400.0) << "moved by a quarter of the range";
    EXPECT_NEAR(h->getHighValue() - h->getLowValue(), 200.0, 10.0);
    // The position itself is only approximate, but the tool must hold exactly the numbers the
    // histogram shows.
    EXPECT_DOUBLE_EQ(range(tool).lower, h->getLowValue());
    EXPECT_DOUBLE_EQ(range(tool).upper, h->getHighValue());

    tool.setInputDataset(nullptr);
    EXPECT_FALSE(h->isVisibleTo(p.panel));
}

TEST(ToolHistogramExchange, ThresholdPanel)
{
    expectRangeExchange<ThresholdTool>(
        [](const ThresholdTool& t) { return Range{t.getLowerThreshold(), t.getUpperThreshold()}; },
        [](ThresholdTool&) {});
}

TEST(ToolHistogramExchange, RegionGrowingPanel)
{
    expectRangeExchange<RegionGrowingTool>(
        [](const RegionGrowingTool& t) { return Range{t.getLowerThreshold(), t.getUpperThreshold()}; },
        [](RegionGrowingTool&) {});
}

TEST(ToolHistogramExchange, ManualSegmentationPanel)
{
    // This tool gets its mask in a separate call after the dataset, here a null one, before the
    // histogram is expected to be visible.
    expectRangeExchange<ManualSegmentationTool>(
        [](const ManualSegmentationTool& t) { return Range{t.lowerThreshold(), t.upperThreshold()}; },
        [](ManualSegmentationTool& t) { t.setInputMask(nullptr); });
}

TEST(ToolHistogramExchange, WithoutHistogramTheToolKeepsItsOwnDrag)
{
    ThresholdTool tool;
    // No factory is installed here, as Panel clears it after use, so the tool handles the drag
    // alone.
    std::unique_ptr<ToolWidget> made(tool.createWidget(nullptr));
    tool.setThreshold(100, 200);
    // One pixel right widens by 2 and two pixels down add 4: 100 - 2 + 4 = 102 and 200 + 2 + 4 =
    // 206. These are the same rates as with a histogram, but there is no input and so no data
    // range to clamp to.
    emit tool.navigateThreshold(QPoint(1, 2));
    EXPECT_DOUBLE_EQ(tool.getLowerThreshold(), 102);
    EXPECT_DOUBLE_EQ(tool.getUpperThreshold(), 206);
}

TEST(ToolHistogramExchange, PanelStartsFromTheProgramHistogram)
{
    HistogramWidget program;
    program.setupConnections();
    vorl::test::HeldDataset d(vorl::test::volume<std::int16_t>(4, 4, 4));
    d->setMinMaxValue(-20, 300);
    program.setDataset(d.get());
    // The panel gets no input on purpose: the range the tool ends up with can only come from
    // copyFrom.
    Panel<ThresholdTool> p;
    ASSERT_NE(p.histogram, nullptr);
    p.histogram->copyFrom(program);
    EXPECT_EQ(p.histogram->minimumValue(), -20.0);
    EXPECT_EQ(p.histogram->maximumValue(), 300.0);
    EXPECT_DOUBLE_EQ(p.tool.getLowerThreshold(), -20.0) << "the tool takes the copied range";
    EXPECT_DOUBLE_EQ(p.tool.getUpperThreshold(), 300.0);
}

// Waits for the end of the axis task as the tool reports it.
class AxisTaskEnd {
public:
    // Construct this before the action that starts the task, because a signal emitted earlier
    // would be missed.
    explicit AxisTaskEnd(ManualSegmentationTool& tool)
    {
        QObject::connect(&tool, &ManualSegmentationTool::axisTaskFinished, &context, [this] { ended = true; });
    }
    // Runs the event loop in slices of up to 50 ms so that the end of the task can be delivered.
    // It returns at once if the end was already seen, and gives false after 20 seconds instead of
    // hanging the test run.
    bool wait()
    {
        QElapsedTimer clock;
        clock.start();
        while (!ended && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return ended;
    }

private:
    // Receiver of the connection: when it is destroyed, Qt drops the connection, so the lambda
    // cannot run with a dangling this.
    QObject context;
    bool ended = false;
};

TEST(ToolHistogramExchange, ManualAxisChangeInSliceModeReturnsToTheWholeGlobalRange)
{
    Panel<ManualSegmentationTool> p;
    auto* panel = dynamic_cast<ManualSegmentationToolParameterWidget*>(p.panel);
    ASSERT_NE(panel, nullptr);
    ManualSegmentationTool& tool = p.tool;
    p.giveInput();
    tool.setInputMask(nullptr);
    // A range other than the full one, so that 0..1000 at the end proves a reset and is not just
    // left over.
    tool.setThreshold(300, 500);
    tool.changeSliceAxis(2);
    // click() does nothing on a disabled button, so the test stops here if choosing an axis did
    // not enable it.
    ASSERT_TRUE(panel->sliceRangeButton()->isEnabled());
    panel->sliceRangeButton()->click();
    EXPECT_FALSE(tool.isGlobalThreshold());
    AxisTaskEnd end(tool);
    panel->directionButtons()->button(1)->click();
    // No events have been processed since the click, so the click itself must have put the panel
    // into its busy state.
    EXPECT_TRUE(panel->busyText()->isVisibleTo(panel));
    EXPECT_FALSE(panel->clearSliceButton()->isEnabled());
    EXPECT_FALSE(p.histogram->isEnabled());
    ASSERT_TRUE(end.wait());
    EXPECT_EQ(tool.currentSliceAxis(), 1);
    EXPECT_FALSE(panel->busyText()->isVisibleTo(panel));
    EXPECT_TRUE(p.histogram->isEnabled());
    EXPECT_TRUE(panel->globalRangeButton()->isChecked());
    EXPECT_TRUE(tool.isGlobalThreshold());
    EXPECT_DOUBLE_EQ(tool.lowerThreshold(), 0);
    EXPECT_DOUBLE_EQ(tool.upperThreshold(), 1000);
    EXPECT_TRUE(panel->clearSliceButton()->isEnabled());
}

// Counts the pixels within 12 grey values of a colour in each channel.
int pixelsNear(const QImage& image, QColor c)
{
    // The comparison is strict: a channel that is off by 11 still counts, one off by 12 does not.
    // Alpha is ignored.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            n += std::abs(p.red() - c.red()) < 12 && std::abs(p.green() - c.green()) < 12 &&
                 std::abs(p.blue() - c.blue()) < 12;
        }
    return n;
}

TEST(ToolHistogramExchange, ManualPanelAsShownWithTheLightStyle)
{
    QFile style(QStringLiteral(VORL_STYLE_SHEET));
    ASSERT_TRUE(style.open(QIODevice::ReadOnly));
    // The style sheet applies to the whole application, so it is taken off again at the end of the
    // test.
    qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
    HistogramWidget program;
    program.setupConnections();
    vorl::test::HeldDataset d(vorl::test::volume<std::int16_t>(32, 32, 8));
    auto& v = static_cast<vorl::TImageDataset<std::int16_t, 3>*>(d.get())->blocks.front().voxels;
    // Values whose remainder is below 600 are folded into 0..299 and the others stay at 600..1000,
    // which leaves the bins from 300 to 599 empty. For example, i = 10 gives 370 and becomes 70,
    // while i = 20 gives 740 and stays.
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::int16_t((i * 37) % 1001 < 600 ? (i * 37) % 300 : (i * 37) % 1001);
    d->setMinMaxValue(0, 1000);
    program.setDataset(d.get());
    Panel<ManualSegmentationTool> p;
    auto* panel = dynamic_cast<ManualSegmentationToolParameterWidget*>(p.panel);
    ASSERT_NE(panel, nullptr);
    p.histogram->copyFrom(program);
    p.tool.setInputDataset(d.get());
    p.tool.setInputMask(nullptr);
    p.histogram->setValue(120, 640);
    panel->resize(300, 620);
    panel->show();
    // Lets the events posted by show() and resize() take effect before the picture is taken.
    QCoreApplication::processEvents();
    const QImage picture = panel->grab().toImage();
#ifdef VORL_TEST_PICTURE_DIR
    QDir().mkpath(QStringLiteral(VORL_TEST_PICTURE_DIR));
    picture.save(QStringLiteral(VORL_TEST_PICTURE_DIR "/manual_panel.png"));
#endif
    // Enabled drawing modes show the green tile of their picture; the clear
    // button (no axis yet) its grey one.
    const QColor tile(40, 160, 90), greyTile(116, 116, 116);
    for (int id = 0; id < 4; ++id) {
        const QImage b = panel->modeButtons()->button(id)->grab().toImage();
        EXPECT_GT(pixelsNear(b, tile), 200) << "mode " << id;
    }
    const QImage clear = panel->clearSliceButton()->grab().toImage();
    EXPECT_EQ(pixelsNear(clear, tile), 0);
    EXPECT_GT(pixelsNear(clear, greyTile), 200);
    qApp->setStyleSheet(QString());
}

}  // namespace
