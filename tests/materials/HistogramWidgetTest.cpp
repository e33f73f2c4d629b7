/*
 * Checks the histogram editor and the arithmetic behind its bars. A range goes in as data or
 * modality values, is clamped to the data range, and comes out through getters, spin boxes and
 * signals; the modality table converts between the two units. Bars come from a dataset's voxels or
 * from counts handed in directly. Each test that builds a widget calls setupConnections before
 * giving it data, and voxels are filled before setDataset reads them. One test compares the drawn
 * pixels with the style's colours.
 */
#include "materials/BarChartWidget.h"
#include "materials/HistogramBars.h"
#include "materials/HistogramWidget.h"
#include "materials/MaterialsComboBox.h"

#include "support/HeldDataset.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A connected editor with a data range but no dataset. The range is set here because setValue
// clamps to it.
struct Editor {
    HistogramWidget w;
    Editor(double lo, double hi)
    {
        w.setupConnections();
        w.setMinimumValue(lo);
        w.setMaximumValue(hi);
        w.updateBars();
    }
};

TEST(HistogramWidget, SetValueClampsAndCollapsesInvertedRanges)
{
    struct Case {
        double lo, hi, wantLo, wantHi;
    };
    // An inverted pair collapses to its middle: 5 and 3 give (5 + 3) / 2 = 4 for both ends. Ends
    // outside the range move to 0 or 10, and a NaN or infinite end takes the range's end on its
    // side.
    for (const Case& c : {Case{5, 3, 4, 4}, Case{-3, 20, 0, 10}, Case{std::nan(""), 7, 0, 7},
                          Case{2, std::numeric_limits<double>::infinity(), 2, 10}}) {
        Editor e(0, 10);
        // Starting from 1 and 2 tells a NaN that falls back to the minimum, 0, from one that would
        // keep the old value, 1.
        e.w.setValue(1, 2);
        e.w.setValue(c.lo, c.hi);
        EXPECT_DOUBLE_EQ(e.w.getLowValue(), c.wantLo) << c.lo << " " << c.hi;
        EXPECT_DOUBLE_EQ(e.w.getHighValue(), c.wantHi) << c.lo << " " << c.hi;
    }
}

TEST(HistogramWidget, SignalsOnlyWhatChangedAndIgnoresItsOwnEcho)
{
    Editor e(0, 100);
    // Set before the spies are made, so that this first change isn't counted.
    e.w.setValue(10, 20);
    QSignalSpy low(&e.w, &HistogramWidget::lowValueChanged);
    QSignalSpy lowM(&e.w, &HistogramWidget::lowValueChangedModality);
    QSignalSpy high(&e.w, &HistogramWidget::highValueChanged);
    QSignalSpy value(&e.w, &HistogramWidget::valueChanged);
    QSignalSpy valueM(&e.w, &HistogramWidget::valueModalityChanged);
    e.w.setValue(10 * (1 + 1e-14), 20);
    EXPECT_EQ(value.size(), 0) << "equal within the tolerance";
    // Only the low end moves, so its two signals and the two for the pair come once each and the
    // high end stays silent. The low spin box is updated too, and its own change signal must not
    // start a second round.
    e.w.setValue(12, 20);
    EXPECT_EQ(low.size(), 1);
    EXPECT_EQ(lowM.size(), 1);
    EXPECT_EQ(high.size(), 0);
    EXPECT_EQ(value.size(), 1) << "the spin box echo did not re-enter";
    EXPECT_EQ(valueM.size(), 1);
}

TEST(HistogramWidget, SpeaksModalityValuesThroughTheTable)
{
    HistogramWidget w;
    w.setupConnections();
    vorl::ModalityLUT table;
    // Slope 1 and offset -1024: data value 1024 reads as 0 and 2048 as 1024. On the way back, -24
    // becomes -24 + 1024 = 1000.
    table.set(1, -1024);
    w.setHistogram({1, 2, 3}, 0, 4095, table);
    QSignalSpy valueM(&w, &HistogramWidget::valueModalityChanged);
    w.setValue(1024, 2048);
    EXPECT_DOUBLE_EQ(w.lowSpinBox()->value(), 0);
    EXPECT_DOUBLE_EQ(w.highSpinBox()->value(), 1024);
    ASSERT_FALSE(valueM.isEmpty());
    EXPECT_DOUBLE_EQ(valueM.last().at(0).toDouble(), 0);
    EXPECT_DOUBLE_EQ(valueM.last().at(1).toDouble(), 1024);
    // A typed modality value comes back as a data value.
    w.setLowValueModality(-24);
    EXPECT_DOUBLE_EQ(w.getLowValue(), 1000);
}

TEST(HistogramWidget, ATableThatCannotBeInvertedIsReplacedByTheIdentity)
{
    for (double slope : {0.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        HistogramWidget w;
        w.setupConnections();
        vorl::ModalityLUT table;
        // The offset goes together with the unusable slope: 10 is taken as 10, not as 10 - 5.
        table.set(slope, 5);
        w.setHistogram({1}, 0, 100, table);
        w.setValueModality(10, 20);
        EXPECT_DOUBLE_EQ(w.getLowValue(), 10) << slope;
        EXPECT_DOUBLE_EQ(w.getHighValue(), 20) << slope;
    }
    // A negative slope keeps the spin boxes' range the right way round.
    HistogramWidget w;
    w.setupConnections();
    vorl::ModalityLUT table;
    table.set(-1, 0);
    w.setHistogram({1}, 0, 100, table);
    // Data 0 to 100 maps to 0 to -100, so the spin box's minimum comes from the data maximum.
    EXPECT_DOUBLE_EQ(w.lowSpinBox()->minimum(), -100);
    EXPECT_DOUBLE_EQ(w.lowSpinBox()->maximum(), 0);
}

TEST(HistogramWidget, NavigateWidensNarrowsAndShifts)
{
    struct Case {
        QPoint delta;
        double lo, hi;
    };
    // Starting from 10 to 20, one step moves an end by 2: positive x widens to 8 and 22, negative
    // x narrows to 12 and 18, and negative y shifts both ends down to 8 and 18.
    for (const Case& c : {Case{QPoint(1, 0), 8, 22}, Case{QPoint(-1, 0), 12, 18}, Case{QPoint(0, -1), 8, 18}}) {
        Editor e(0, 100);
        e.w.setValue(10, 20);
        e.w.navigateValue(c.delta);
        EXPECT_DOUBLE_EQ(e.w.getLowValue(), c.lo);
        EXPECT_DOUBLE_EQ(e.w.getHighValue(), c.hi);
    }
}

TEST(HistogramWidget, DatasetWithOneValueClassFillsOneBar)
{
    vorl::test::HeldDataset d(vorl::test::volume<std::int16_t>(4, 4, 4));
    // The cast is valid because the volume was made with the same voxel type one line above.
    auto* typed = static_cast<vorl::TImageDataset<std::int16_t, 3>*>(d.get());
    for (auto& v : typed->blocks[0].voxels)
        v = 7;
    HistogramWidget w;
    w.setupConnections();
    QSignalSpy highest(&w, &HistogramWidget::highestChanged);
    w.setDataset(d.get());
    QStandardItemModel* m = w.barModel();
    ASSERT_EQ(m->rowCount(), 100);
    int filled = 0;
    for (int i = 0; i < 100; ++i)
        filled += m->data(m->index(i, 0)).toDouble() > 0 ? 1 : 0;
    EXPECT_EQ(filled, 1);
    // Bar heights are the fifth root of count times 10000. All 64 voxels share one bar: 640000 to
    // the power 0.2 is about 14.496, which rounds to 14.
    const double expected = std::pow(64.0 * 10000.0, 0.2);
    ASSERT_FALSE(highest.isEmpty());
    EXPECT_EQ(highest.last().at(0).toInt(), int(std::floor(expected + 0.5)));
    QVector<double> counts;
    // Turns the heights back into counts. The sum must be the 64 voxels again, with a small
    // tolerance for the root and its inverse.
    w.barValues(counts);
    double total = 0;
    for (double c : counts)
        total += c;
    EXPECT_NEAR(total, 64.0, 1e-9);
    // Loading a dataset selects its whole range, which here is the single value 7.
    EXPECT_DOUBLE_EQ(w.getLowValue(), 7);
    EXPECT_DOUBLE_EQ(w.getHighValue(), 7);
}

TEST(HistogramBars, ExternalCountsFillBarsByPositionAndRefuseBadCounts)
{
    // Twice as many counts as bars: two counts of 1 meet in each bar, giving the height of 2.
    std::vector<double> c200(200, 1.0);
    auto h = histogrambars::heightsFromCounts(c200);
    for (double v : h)
        EXPECT_DOUBLE_EQ(v, histogrambars::heightOfCount(2));
    // Half as many counts as bars: count k lands in bar 2k, so the odd bars stay empty.
    std::vector<double> c50(50, 3.0);
    h = histogrambars::heightsFromCounts(c50);
    for (int i = 0; i < 100; ++i)
        EXPECT_DOUBLE_EQ(h[std::size_t(i)], i % 2 == 0 ? histogrambars::heightOfCount(3) : 0.0) << i;
    EXPECT_EQ(histogrambars::heightsFromCounts({}), std::vector<double>(100, 0.0));
    // Negative and NaN counts add nothing; counts at and above 2^31 stay whole.
    h = histogrambars::heightsFromCounts({-5, std::nan(""), 4294967296.0, 2.7});
    // Four counts over 100 bars land 25 apart, in bars 0, 25, 50 and 75.
    EXPECT_DOUBLE_EQ(h[0], 0.0);
    EXPECT_DOUBLE_EQ(h[25], 0.0);
    EXPECT_DOUBLE_EQ(h[50], histogrambars::heightOfCount(4294967296.0));
    // The fraction is cut off before the height is taken, so 2.7 counts as 2.
    EXPECT_DOUBLE_EQ(h[75], histogrambars::heightOfCount(2.0));
    EXPECT_NEAR(histogrambars::countOfHeight(histogrambars::heightOfCount(4294967296.0)), 4294967296.0, 1.0);
}

TEST(HistogramWidget, SaveFileSkipsBuiltInNamesAndRewritesTheGroup)
{
    QSettings().clear();
    HistogramWidget w;
    w.setupConnections();
    auto* model = new QStandardItemModel(&w);
    model->appendRow(new QStandardItem);
    w.presetComboBox()->setModel(model);
    w.presetComboBox()->setModelColumn(0);
    for (const char* name : {"Voll", "Optimal", "Mine"})
        model->appendRow(new QStandardItem(QString::fromLatin1(name)));
    // Row 0 is the blank item, so index 1 is "Voll", a built-in name, and saving must write
    // nothing.
    w.presetComboBox()->setCurrentIndex(1);
    w.saveFile();
    EXPECT_TRUE(QSettings().childGroups().isEmpty());
    // A leftover key that no current row stands for. It must be gone after the next save, which
    // shows that old entries in the group don't survive.
    QSettings().setValue("HistogramWidget/Preset/9", "stale");
    w.presetList()->setRowCount(4);
    w.presetComboBox()->setCurrentIndex(3);
    w.saveFile();
    QSettings s;
    s.beginGroup("HistogramWidget/Preset");
    EXPECT_EQ(s.childKeys(), QStringList({"1", "2"}));
    EXPECT_EQ(s.value("2").toString(), "Mine,0,0");
    QSettings().clear();
}

TEST(HistogramWidget, CopyFromSelectsTheOthersWholeRange)
{
    Editor a(0, 50);
    Editor b(-10, 10);
    // A selection that differs from the new range, to show that copying replaces it instead of
    // clamping it.
    b.w.setValue(-1, 1);
    b.w.copyFrom(a.w);
    EXPECT_DOUBLE_EQ(b.w.minimumValue(), 0);
    EXPECT_DOUBLE_EQ(b.w.getLowValue(), 0);
    EXPECT_DOUBLE_EQ(b.w.getHighValue(), 50);
}

}  // namespace

namespace {

// The editor as a person sees it, kept as a picture: bars of a two-class
// volume with the upper class selected.
TEST(HistogramWidget, ScreenshotShowsSelectedBarsBlackAndOthersInTheBarColour)
{
    vorl::test::HeldDataset d(vorl::test::volume<std::int16_t>(16, 16, 16));
    auto* typed = static_cast<vorl::TImageDataset<std::int16_t, 3>*>(d.get());
    auto& v = typed->blocks[0].voxels;
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::int16_t(i % 101);  // range 0..100: one bar per data unit
    // Set before setDataset; setValue below still takes data units, while the low spin box shows
    // 60 - 1024 = -964.
    d->modalityLut.set(1, -1024);
    HistogramWidget w;
    w.setupConnections();
    w.barChart()->setStyleId(1);
    w.resize(432, 109);
    w.setDataset(d.get());
    w.setValue(60, 79);
    w.show();
    QApplication::processEvents();
    const QImage picture = w.grab().toImage();
#ifdef VORL_TEST_PICTURE_DIR
    // The picture is saved only in builds that define a directory for it; the checks below use the
    // grabbed image and not the file.
    QDir().mkpath(QStringLiteral(VORL_TEST_PICTURE_DIR));
    picture.save(QStringLiteral(VORL_TEST_PICTURE_DIR "/histogram_editor.png"));
#endif
    BarChartWidget* chart = w.barChart();
    const QImage bars = chart->grab().toImage();
    QColor background, barColor, selected;
    BarChartWidget::styleColors(1, background, barColor, selected);
    const double perBar = double(chart->width()) / 100.0;
    // Bars grow from the bottom, so a row close to it crosses even the low ones.
    const int y = chart->height() - 2;
    for (int i = 0; i < 100; ++i) {
        // Samples the middle of each bar, away from the borders where rounding could hit a
        // neighbour.
        const int x = int((i + 0.5) * perBar);
        // Both ends belong to the selection, so bars 60 to 79 make twenty selected ones.
        const bool inRange = i >= 60 && i <= 79;
        EXPECT_EQ(bars.pixelColor(x, y).rgb(), (inRange ? selected : barColor).rgb()) << "bar " << i;
    }
    EXPECT_DOUBLE_EQ(w.lowSpinBox()->value(), 60 - 1024);
}

}  // namespace

namespace {

TEST(HistogramWidget, NonFiniteVoxelsGiveFiniteBarsAndRange)
{
    auto* f = vorl::test::volume<float>(4, 4, 4);
    vorl::test::HeldDataset d(f);
    // NaN and both infinities in the data must not reach the minimum, the maximum or the bar
    // heights, as one such value would spoil the arithmetic built on them.
    f->blocks[0].voxels[0] = std::nanf("");
    f->blocks[0].voxels[1] = std::numeric_limits<float>::infinity();
    f->blocks[0].voxels[2] = -std::numeric_limits<float>::infinity();
    f->blocks[0].voxels[3] = 5;
    HistogramWidget w;
    w.setupConnections();
    w.setDataset(d.get());
    EXPECT_TRUE(std::isfinite(w.minimumValue()) && std::isfinite(w.maximumValue()));
    for (int i = 0; i < w.barModel()->rowCount(); ++i)
        EXPECT_TRUE(std::isfinite(w.barModel()->data(w.barModel()->index(i, 0)).toDouble())) << i;
    // The distance between these ends, 2e308, exceeds the largest double, about 1.8e308, and would
    // become infinite; the two ends must still come out in order.
    w.setValue(-1e308, 1e308);
    EXPECT_LE(w.getLowValue(), w.getHighValue());
}

}  // namespace
