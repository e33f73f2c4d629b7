/*
 * Checks painted widgets by computed geometry, rendered pixels and emitted signals: how bar
 * heights become pixel columns, how threshold handles move along their axis, and how a transfer
 * function becomes gradient stops. The bar layout is requested for an explicit width and height,
 * so most chart checks need no painting. The handle tests send mouse events to a slider of fixed
 * size and compare positions expressed as fractions of the value range. Signals recorded while the
 * starting values are set are cleared where a test depends on their number or order.
 */
#include "materials/BarChartWidget.h"
#include "materials/ColorGradientWidget.h"
#include "materials/DraggableTriangleWidget.h"
#include "vtkAddons/VolumeTransferFunction.h"

#include <QImage>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <vtkColorTransferFunction.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Makes one row per bar with the height in column 0. The chart is handed only the raw pointer, so
// the caller keeps the model while the chart lays out or paints.
std::unique_ptr<QStandardItemModel> bars(const std::vector<double>& heights)
{
    auto model = std::make_unique<QStandardItemModel>(int(heights.size()), 1);
    for (int i = 0; i < int(heights.size()); ++i)
        model->setData(model->index(i, 0), heights[std::size_t(i)]);
    return model;
}

TEST(BarChartWidget, MergesBarsIntoPixelColumnsByIntegerMean)
{
    std::vector<double> h(100);
    for (int i = 0; i < 100; ++i)
        h[std::size_t(i)] = i;  // pairs (0,1), (2,3) ... mean 0, 2, 4 ...
    auto model = bars(h);
    BarChartWidget chart;
    chart.setModel(model.get());
    chart.setHighest(100);
    chart.setMinimumValue(0);
    chart.setMaximumValue(100);
    const auto drawn = chart.layoutBars(50, 100);
    ASSERT_EQ(drawn.size(), 50);
    // Column 0 takes bars 0 and 1 (t grows once g x d > t): mean 0.
    EXPECT_EQ(drawn[0].rect.x(), 0);
    EXPECT_EQ(drawn[0].rect.width(), 1);
    // Highest value and pixel height are both 100, so a mean of m puts the top at y = 100 - m.
    // Column 10 holds 20 and 21, the mean 20.5 is cut to 20, and y is 80.
    for (int c = 1; c < 49; ++c) {
        // Column c holds bars 2c and 2c+1 → integer mean 2c (heights are 2c, 2c+1).
        EXPECT_EQ(drawn[c].rect.y(), 100 - int((100LL * (2 * c)) / 100)) << c;
    }
}

TEST(BarChartWidget, HighestZeroBecomesOneAndBadHeightsDrawNothing)
{
    BarChartWidget chart;
    chart.setHighest(0);
    // Heights are scaled in relation to the highest value, and 1 in place of 0 keeps that ratio
    // defined.
    EXPECT_EQ(chart.highest(), 1);
    auto model = bars({5, -3, std::nan(""), 1e300});
    chart.setModel(model.get());
    chart.setHighest(5);
    chart.setMaximumValue(4);
    // Height 5 equals the highest value and fills all 10 pixels, so its top is at y = 0, while a
    // top at y = 10 means an empty bar. 1e300 is far outside the range of int, and converting it
    // without a limit would be undefined behaviour.
    const auto drawn = chart.layoutBars(40, 10);
    ASSERT_EQ(drawn.size(), 4);
    EXPECT_EQ(drawn[0].rect.y(), 0);
    EXPECT_EQ(drawn[1].rect.y(), 10) << "negative height";
    EXPECT_EQ(drawn[2].rect.y(), 10) << "NaN height";
}

TEST(BarChartWidget, PaintsOneBlackBarForAOneBarSelectionInTheStyleColours)
{
    auto model = bars(std::vector<double>(10, 10.0));
    BarChartWidget chart;
    chart.setStyleId(1);
    chart.resize(100, 20);
    chart.setModel(model.get());
    chart.setHighest(10);
    chart.setMinimumValue(0);
    chart.setMaximumValue(10);
    chart.setValue(4, 4.2);  // lowIndex = highIndex = 4
    const QImage image = chart.grab().toImage();
    QColor background, barColor, selected;
    BarChartWidget::styleColors(1, background, barColor, selected);
    // Ten bars on 100 pixels are 10 wide, so x = 10 * i + 5 samples the middle of bar i. They all
    // have the highest value, so row 10 of 20 lies inside them.
    for (int i = 0; i < 10; ++i) {
        const QColor c = image.pixelColor(i * 10 + 5, 10);
        EXPECT_EQ(c.rgb(), (i == 4 ? selected : barColor).rgb()) << "bar " << i;
    }
    QColor darkBackground, darkBar, darkSelected;
    BarChartWidget::styleColors(2, darkBackground, darkBar, darkSelected);
    EXPECT_EQ(darkBar, QColor(66, 66, 66));
    // The colour variable still holds the valid one of style 2, so an invalid colour afterwards
    // shows that an unknown style overwrites it.
    BarChartWidget::styleColors(3, darkBackground, darkBar, darkSelected);
    EXPECT_FALSE(darkBar.isValid());
}

TEST(BarChartWidget, DrawsNothingForAnInvertedRangeOrSelection)
{
    auto model = bars({1, 2, 3});
    BarChartWidget chart;
    chart.setModel(model.get());
    chart.setMinimumValue(5);
    chart.setMaximumValue(1);
    EXPECT_TRUE(chart.layoutBars(30, 10).isEmpty());
    // This makes the range valid again, 5 to 10, so the second empty layout can only come from the
    // inverted selection 8 to 6.
    chart.setMaximumValue(10);
    chart.setValue(8, 6);
    EXPECT_TRUE(chart.layoutBars(30, 10).isEmpty());
}

// A slider 232 pixels wide: axis g = 200, value range 0..100.
struct Slider {
    // Declared before the spies, which are initialised with its address and destroyed ahead of it.
    DraggableTriangleWidget w;
    QSignalSpy low{&w, &DraggableTriangleWidget::lowValueChanged};
    QSignalSpy high{&w, &DraggableTriangleWidget::highValueChanged};
    QSignalSpy finished{&w, &DraggableTriangleWidget::thresholdChanged};
    // Collects both signals in one sequence, which separate spies cannot show.
    std::vector<char> order;
    Slider()
    {
        w.resize(232, 16);
        w.setMinimumValue(0);
        w.setMaximumValue(100);
        QObject::connect(&w, &DraggableTriangleWidget::lowValueChanged, [this] { order.push_back('l'); });
        QObject::connect(&w, &DraggableTriangleWidget::highValueChanged, [this] { order.push_back('h'); });
    }
    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(&w, button, Qt::NoModifier, from);
        // Built by hand because QTest::mouseMove takes no buttons, and a drag needs the held
        // button in the event. sendEvent delivers it before the release follows.
        QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(&w, &move);
        QTest::mouseRelease(&w, button, Qt::NoModifier, to);
    }
};

TEST(DraggableTriangleWidget, DraggingLowerPastUpperPushesItHighFirst)
{
    Slider s;
    s.w.setLowValue(20);
    s.w.setHighValue(40);
    // Drops what the setters recorded, so that index 0 is the first signal of the drag.
    s.order.clear();
    // Lower triangle spans x in (L+1, L+16) = (41, 56); grab at 50.
    s.drag(QPoint(50, 10), QPoint(150, 10));
    ASSERT_GE(s.order.size(), 2u);
    // With the upper value reported first, a listener does not see a lower limit above the upper
    // one between the two signals.
    EXPECT_EQ(s.order[0], 'h');
    EXPECT_EQ(s.order[1], 'l');
    EXPECT_DOUBLE_EQ(s.w.lowerPosition(), s.w.upperPosition());
    EXPECT_EQ(s.finished.size(), 1);
}

TEST(DraggableTriangleWidget, RightDragMovesThePairAndStopsAtTheEdgeKeepingItsSpan)
{
    Slider s;
    s.w.setHighValue(30);
    s.w.setLowValue(10);
    // The values 10 and 30 lie 0.2 of the range apart. The drag of 365 pixels is longer than the
    // 200 pixel axis, so the upper handle stops at 1.0 and the lower one at 0.8.
    s.drag(QPoint(35, 10), QPoint(400, 10), Qt::RightButton);
    EXPECT_DOUBLE_EQ(s.w.upperPosition(), 1.0);
    EXPECT_NEAR(s.w.lowerPosition(), 0.8, 1e-12);
}

TEST(DraggableTriangleWidget, PressOnNothingEmitsNothing)
{
    Slider s;
    s.w.setLowValue(10);
    s.w.setHighValue(90);
    s.low.clear();
    s.high.clear();
    // The handles belong to 10 and 90, about 20 and 180 pixels along the axis. A press at x = 120
    // hits neither, so the move and the release have nothing to act on.
    s.drag(QPoint(120, 15), QPoint(140, 15));
    EXPECT_EQ(s.low.size() + s.high.size(), 0);
    EXPECT_EQ(s.finished.size(), 0);
}

TEST(DraggableTriangleWidget, IntegerModeRoundsDragValuesDown)
{
    Slider s;
    s.w.setIntegerMode(true);
    s.w.setMaximumValue(127);  // so that one pixel is 0.635 units
    s.w.setLowValue(0);
    s.w.setHighValue(127);
    // Lower triangle at (1, 16); grab at x = 10 (offset 6); target p = 0.1 → 12.7.
    s.drag(QPoint(10, 10), QPoint(30, 10));
    ASSERT_FALSE(s.low.isEmpty());
    // 20 pixels of 200 are 0.1 of the range, and 0.1 * 127 = 12.7 is reported as 12, where
    // rounding to the nearest would give 13.
    EXPECT_EQ(s.low.last().at(0).toDouble(), 12.0);
}

TEST(DraggableTriangleWidget, SetLowValueAboveUpperMovesBothAndEmitsOnce)
{
    Slider s;
    s.w.setLowValue(10);
    s.w.setHighValue(30);
    s.low.clear();
    s.high.clear();
    // 50 is above the upper value of 30, so the upper handle goes along to 0.5. One signal each
    // shows that the two changes do not set each other off again.
    s.w.setLowValue(50);
    EXPECT_EQ(s.low.size(), 1);
    EXPECT_EQ(s.high.size(), 1);
    EXPECT_DOUBLE_EQ(s.w.upperPosition(), 0.5);
}

TEST(ColorGradientWidget, SkipsStopsOutsideTheRangeAndBuildsTheThresholdGradient)
{
    ColorGradientWidget strip;
    strip.resize(100, 10);
    strip.setMinimumValue(0);
    strip.setMaximumValue(100);
    // The limits arrive in reverse order and are sorted: 20 becomes the lower position and 80 the
    // upper.
    strip.setValue(80, 20);
    EXPECT_DOUBLE_EQ(strip.lowerPosition(), 0.2);
    EXPECT_DOUBLE_EQ(strip.upperPosition(), 0.8);
    ASSERT_EQ(strip.gradient().stops().size(), 2);
    EXPECT_EQ(strip.gradient().stops()[0].second, QColor(Qt::black));

    vtkNew<VolumeTransferFunction> tf;
    tf->scalarOpacity()->AddPoint(0, 0.0);
    tf->scalarOpacity()->AddPoint(50, 1.0);
    tf->colorTransferFunction()->AddRGBPoint(50, 1, 0, 0);
    strip.setTransferFunction(tf);
    EXPECT_FALSE(strip.thresholdMode());
    // Node 0: stops at 0 and +e only (−e lies below the range); node 50:
    // three; colour node 50 once more (same position).
    QVector<double> positions;
    for (const auto& s : strip.gradient().stops())
        positions << s.first;
    EXPECT_DOUBLE_EQ(positions.first(), 0.0);
    for (double p : positions)
        EXPECT_GE(p, 0.0);
    // Two stops from node 0 and three from node 50 make five. The colour node falls on the middle
    // one of those three and adds none.
    EXPECT_EQ(positions.size(), 5);
}

}  // namespace
