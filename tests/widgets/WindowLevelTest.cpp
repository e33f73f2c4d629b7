/*
 * Checks how window and level values reach the viewer from three sources: menu presets, the manual
 * dialog and the histogram estimate. Each result is a window, a level and a flag telling whether
 * the numbers are Hounsfield or stored values, and the tests insist that numbers and flag agree.
 * Presets and the dialog report through windowLevelChanged, while the estimate fills output
 * arguments. The manual dialog keeps its last input in the user settings as fractions of the value
 * range, so the tests that use it clear those settings first.
 */
#include "WidgetTestEnvironment.h"
#include "support/HeldDataset.h"
#include "support/ModalAnswer.h"
#include "widgets/AutomaticWindowLevel.h"
#include "widgets/ManualWindowLevelDialog.h"
#include "widgets/WindowLevelMenu.h"
#include "widgets/WindowLevelWidget.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using vorl::test::HeldDataset;

namespace {

// Keeps the groups the View menu would show, and shows an entry the way the
// menu does for a profile.
class FakeViewMenu : public krv::WindowLevelMenuSink {
public:
    // Appends the whole list as one element, so groups.size() counts calls and groups[g][e] is
    // entry e of call g.
    void addWindowLevelEntries(const QList<krv::WindowLevelEntry>& entries) override { groups.append(entries); }
    // An entry with an empty profile list belongs to every profile; otherwise the profile must be
    // listed.
    QStringList visibleTexts(int profile) const
    {
        QStringList texts;
        for (const auto& group : groups)
            for (const auto& e : group)
                if (e.profiles.isEmpty() || e.profiles.contains(profile))
                    texts << e.text();
        return texts;
    }
    QList<QList<krv::WindowLevelEntry>> groups;
};

struct Triple {
    double window;
    double level;
    bool isHU;
};

// Reads the newest emission only, so several cases can share one spy. At least one signal must
// have been recorded, since last() needs a non-empty list.
Triple lastTriple(const QSignalSpy& spy)
{
    const QList<QVariant> args = spy.last();
    return {args.at(0).toDouble(), args.at(1).toDouble(), args.at(2).toBool()};
}

}  // namespace

TEST(WindowLevel, PresetsEmitTheirTriples)
{
    WindowLevelWidget widget;
    QSignalSpy changed(&widget, &WindowLevelWidget::windowLevelChanged);
    QSignalSpy automatic(&widget, &WindowLevelWidget::changeWindowLevelAutomatically);
    FakeViewMenu menu;
    widget.addToViewMenu(&menu);
    ASSERT_EQ(menu.groups.size(), 3);
    EXPECT_EQ(menu.visibleTexts(0), (QStringList{"Full", "Automatic", "Manual ...", "Bones (Hounsfield)",
                                                 "Soft Tissue (Hounsfield)", "Ultrasound"}));
    // Profile 1 loses the Hounsfield and ultrasound presets, which shows that the second and third
    // groups are restricted while the first is open to both profiles.
    EXPECT_EQ(menu.visibleTexts(1), (QStringList{"Full", "Automatic", "Manual ..."}));
    EXPECT_EQ(menu.groups[0][0].shortcut, QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    EXPECT_EQ(menu.groups[0][1].shortcut, QKeySequence(QStringLiteral("Ctrl+Shift+A")));
    EXPECT_EQ(menu.groups[0][2].shortcut, QKeySequence(QStringLiteral("Ctrl+Shift+M")));
    EXPECT_TRUE(menu.groups[1][0].shortcut.isEmpty());

    struct Case {
        int group, entry;
        double window, level;
        bool isHU;
    };
    // Group and entry follow the menu order checked above: {1, 1} is Soft Tissue, window 800 at
    // level 250 in Hounsfield units. Full sends a negative window, which is no real width but a
    // request for the whole range. Ultrasound alone is given in stored values.
    const Case cases[] = {{0, 0, -1025, 0, true}, {1, 0, 500, 500, true}, {1, 1, 800, 250, true},
                          {2, 0, 200, 100, false}};
    for (const Case& c : cases) {
        menu.groups[c.group][c.entry].action();
        const Triple t = lastTriple(changed);
        EXPECT_EQ(t.window, c.window);
        EXPECT_EQ(t.level, c.level);
        EXPECT_EQ(t.isHU, c.isHU);
    }
    menu.groups[0][1].action();
    EXPECT_EQ(automatic.count(), 1);
}

TEST(WindowLevel, ManualDialogRemembersFractionsOfTheRange)
{
    // Leftover fractions from another test would replace the first-use defaults expected below.
    widgettest::clearSettings();
    WindowLevelWidget widget;
    widget.setValueRange(-1000.0, 3000.0);
    QSignalSpy changed(&widget, &WindowLevelWidget::windowLevelChanged);
    vorl::test::ModalAnswer answers;
    answers.then([](QWidget* modal) {
        auto* dialog = qobject_cast<ManualWindowLevelDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title(), QStringLiteral("Manual Contrast Control"));
        // First use: the whole range, level at the top.
        EXPECT_EQ(dialog->windowSpinBox()->value(), 4000.0);
        // Both fractions start at 1: the window is 1 * 4000, and the level is measured from the
        // minimum, -1000 + 1 * 4000 = 3000.
        EXPECT_EQ(dialog->levelSpinBox()->value(), 3000.0);
        dialog->windowSpinBox()->setValue(400.0);
        dialog->levelSpinBox()->setValue(40.0);
        dialog->buttonBox()->button(QDialogButtonBox::Apply)->click();
    });
    widget.setManualWindowLevel();
    ASSERT_EQ(changed.count(), 1);
    const Triple t = lastTriple(changed);
    EXPECT_EQ(t.window, 400.0);
    EXPECT_EQ(t.level, 40.0);
    EXPECT_FALSE(t.isHU) << "the dialog offers stored values; they must not be converted again";
    // The range is 4000 wide. Window 400 is stored as 400 / 4000 = 0.1; level 40 lies 1040 above
    // the minimum and is stored as 1040 / 4000 = 0.26.
    EXPECT_DOUBLE_EQ(QSettings().value("ui/windowlevel_window_manual").toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(QSettings().value("ui/windowlevel_level_manual").toDouble(), 1040.0 / 4000.0);

    // The fractions carry over to another range.
    ManualWindowLevelDialog other(0.0, 100.0);
    // Applied to 0 to 100, the stored 0.1 and 0.26 give window 10 and level 26.
    EXPECT_DOUBLE_EQ(other.windowSpinBox()->value(), 10.0);
    EXPECT_DOUBLE_EQ(other.levelSpinBox()->value(), 26.0);

    answers.click(QDialogButtonBox::Cancel);
    widget.setManualWindowLevel();
    EXPECT_EQ(changed.count(), 1) << "cancel emits nothing";
}

TEST(WindowLevel, ManualDialogEdgeRanges)
{
    widgettest::clearSettings();
    {
        // No dataset yet: both boxes fixed at 0.
        WindowLevelWidget widget;
        QSignalSpy changed(&widget, &WindowLevelWidget::windowLevelChanged);
        vorl::test::ModalAnswer answers;
        answers.click(QDialogButtonBox::Apply);
        widget.setManualWindowLevel();
        // Apply still emits with an empty range, and the stored fraction is 0 rather than the NaN
        // that 0 / 0 would give.
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(lastTriple(changed).window, 0.0);
        EXPECT_EQ(lastTriple(changed).level, 0.0);
        EXPECT_EQ(QSettings().value("ui/windowlevel_window_manual").toDouble(), 0.0);
    }
    {
        // Ranges below 1: the divisor is 1, the stored window is absolute.
        ManualWindowLevelDialog small(0.0, 0.5);
        small.windowSpinBox()->setValue(0.5);
        small.accept();
        // Saving divides by 1 instead of by the range 0.5, so 0.5 is stored unchanged. Loading
        // multiplies by the real range, 0.5 * 0.5 = 0.25, so the reopened dialog shows half the
        // window that was entered.
        EXPECT_DOUBLE_EQ(QSettings().value("ui/windowlevel_window_manual").toDouble(), 0.5);
        ManualWindowLevelDialog again(0.0, 0.5);
        EXPECT_DOUBLE_EQ(again.windowSpinBox()->value(), 0.25);
    }
    // Settings can hold anything, so the dialog must bring each value back into range. 1e308 is
    // finite itself, but times the range of 20 it overflows to infinity; -5 would give a window of
    // -100.
    const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 1e308, -5.0};
    for (double stored : bad) {
        QSettings().setValue("ui/windowlevel_window_manual", stored);
        QSettings().setValue("ui/windowlevel_level_manual", stored);
        ManualWindowLevelDialog dialog(-10.0, 10.0);
        const auto [window, level] = dialog.windowLevel();
        EXPECT_TRUE(std::isfinite(window) && std::isfinite(level)) << stored;
        EXPECT_GE(window, 0.0);
        EXPECT_LE(window, 20.0);
        EXPECT_GE(level, -10.0);
        EXPECT_LE(level, 10.0);
    }
    // Keeps the last bad value from reaching later tests in the same process.
    widgettest::clearSettings();
}

namespace {

// Window, level and flag for a hand-built histogram over the range 0 to 99
// (bin i holds value i).
Triple estimate(const std::vector<double>& histogram, double slope = 1.0, double intercept = 0.0, bool lut = false)
{
    // The dataset only supplies the value range and the table; the counts come from the histogram
    // argument, so a single voxel is enough.
    HeldDataset d(vorl::test::volume<std::int16_t>(1, 1, 1));
    // 100 bins over 0 to 99 are spaced 99 / 99 = 1 apart, which lets the expectations use bin
    // numbers as values.
    d->setMinMaxValue(0.0, 99.0);
    // Having no table differs from having an identity table, because the flag depends on the
    // table's presence. Slope and intercept are ignored unless lut is true.
    if (lut)
        d->modalityLut.set(slope, intercept);
    Triple t{};
    estimateWindowLevelFromHistogram(d.get(), histogram, t.window, t.level, t.isHU);
    return t;
}

}  // namespace

TEST(AutomaticWindowLevel, HandBuiltHistograms)
{
    // Everything in the lowest tenth: nothing left, nothing trimmed.
    std::vector<double> low(100, 0.0);
    low[3] = 50;
    Triple t = estimate(low);
    EXPECT_DOUBLE_EQ(t.window, 100.0 - 9.0) << "value(9) to value(100)";
    EXPECT_DOUBLE_EQ(t.level, 0.2 * 9.0 + 0.8 * 100.0);

    // One occupied bin, at lo = hi: flat, one bin spacing wide.
    std::vector<double> single(100, 0.0);
    single[10] = 7;
    t = estimate(single);
    EXPECT_DOUBLE_EQ(t.window, 1.0);
    EXPECT_DOUBLE_EQ(t.level, 0.2 * 9.0 + 0.8 * 10.0);
    EXPECT_FALSE(t.isHU);

    // Above the skipped tenth, the first occupied bin and a tenth of the
    // rest are dropped too: a lone bin at 40 leaves nothing (lo = 46).
    std::vector<double> later(100, 0.0);
    later[40] = 7;
    t = estimate(later);
    EXPECT_DOUBLE_EQ(t.window, 100.0 - 45.0);

    // A flat histogram is cut from the top down to 90 % of the mass.
    std::vector<double> flat(100, 1.0);
    t = estimate(flat);
    EXPECT_FALSE(t.isHU);
    // lo = 10 (first occupied bin is the start), 90 bins; 9 removed from the top.
    EXPECT_DOUBLE_EQ(t.window, 91.0 - 9.0);

    // Peaked: the smaller end goes first; the level lies at 80 %.
    std::vector<double> peaked(100, 0.0);
    for (int i = 10; i < 100; ++i)
        peaked[std::size_t(i)] = 1.0;
    // The total is 89 + 200 = 289. Dropping 49 bins at the top and 9 at the bottom leaves 231,
    // just under 80 % of it, whereas the flat histogram above keeps 90 %.
    peaked[50] = 200.0;
    t = estimate(peaked);
    // 49 top bins go first at the cost of one each; then the peak at the top
    // outweighs the low end, which loses 9 bins: kept 19..50.
    EXPECT_DOUBLE_EQ(t.window, 51.0 - 18.0);
    // The level sits 80 % of the way from the lower edge to the upper one: 3.6 + 40.8 = 44.4.
    EXPECT_DOUBLE_EQ(t.level, 0.2 * 18.0 + 0.8 * 51.0);
    EXPECT_FALSE(t.isHU) << "no modality table: stored values, flagged as such";
}

TEST(AutomaticWindowLevel, NumbersAndFlagAgree)
{
    std::vector<double> peaked(100, 0.0);
    for (int i = 10; i < 100; ++i)
        peaked[std::size_t(i)] = 1.0;
    peaked[50] = 200.0;
    const Triple stored = estimate(peaked);
    const Triple ct = estimate(peaked, 1.0, -1024.0, true);
    EXPECT_TRUE(ct.isHU);
    // With slope 1 the table only shifts values, so the width stays 33 while the level moves from
    // 44.4 to -979.6.
    EXPECT_DOUBLE_EQ(ct.window, stored.window);
    EXPECT_DOUBLE_EQ(ct.level, stored.level - 1024.0) << "modality values with the modality flag";

    std::vector<double> flat(100, 1.0);
    const Triple flatCt = estimate(flat, 1.0, -1024.0, true);
    // A flat histogram stays in stored values even though a table is present, so the level must
    // not be shifted by -1024 either.
    EXPECT_FALSE(flatCt.isHU);
    EXPECT_DOUBLE_EQ(flatCt.level, estimate(flat).level) << "stored values with the stored flag";
}

TEST(AutomaticWindowLevel, CtLikeVolume)
{
    // Air, lungs, fat, soft tissue and bone; stored = HU + 1024.
    HeldDataset d(vorl::test::volume<std::int16_t>(64, 64, 32));
    auto* v = static_cast<vorl::TImageDataset<std::int16_t, 3>*>(d.get())->blocks.front().voxels.data();
    // A fixed seed makes the volume the same on each run with a given standard library.
    std::mt19937 random(7);
    std::normal_distribution<double> lung(-750.0, 60.0), fat(-90.0, 20.0), tissue(45.0, 25.0), bone(700.0, 250.0);
    for (std::size_t z = 0; z < 32; ++z)
        for (std::size_t y = 0; y < 64; ++y)
            for (std::size_t x = 0; x < 64; ++x) {
                // Distance from the axis of a cylinder along z. The tests below run from the
                // outside in and later ones overwrite earlier ones: at the centre r = 0 draws fat,
                // then tissue, then bone, and bone stays. The lungs leave out the columns 26 to
                // 38.
                const double r = std::hypot(double(x) - 32, double(y) - 32);
                double hu = -1000.0;
                if (r < 30)
                    hu = fat(random);
                if (r < 27)
                    hu = tissue(random);
                if (r < 20 && (x < 26 || x > 38))
                    hu = lung(random);
                if (r < 4)
                    hu = bone(random);
                // x runs fastest, then y, then z. The clamp limits stored values to 0 to 4095,
                // which fits 16 bits; air at -1000 becomes 24.
                v[(z * 64 + y) * 64 + x] = std::int16_t(std::clamp(hu, -1024.0, 3071.0) + 1024.0);
            }
    double window = 0, level = 0;
    // Starts as true so that the check for false proves the call wrote the flag.
    bool isHU = true;
    computeAutomaticWindowLevel(d.get(), window, level, isHU);
    const double storedWindow = window, storedLevel = level;
    EXPECT_FALSE(isHU) << "no modality table";
    EXPECT_GT(window, 0.0);
    // Because the level lies at 80 % of the window, level - 0.8 * window is the lower edge and
    // level + 0.2 * window the upper. The upper edge may pass the maximum by one bin spacing, a
    // 99th of the range, since it is taken one bin beyond the last one kept.
    EXPECT_GE(level - 0.8 * window, d->getMinValue() - 1e-9);
    EXPECT_LE(level + 0.2 * window, d->getMaxValue() + (d->getMaxValue() - d->getMinValue()) / 99.0 + 1e-9);

    d->modalityLut.set(1.0, -1024.0);
    computeAutomaticWindowLevel(d.get(), window, level, isHU);
    EXPECT_EQ(isHU, true) << "a peaked histogram with a table is given in Hounsfield units";
    EXPECT_DOUBLE_EQ(window, storedWindow);
    EXPECT_DOUBLE_EQ(level, storedLevel - 1024.0);

    // Without a dataset the whole range is shown.
    computeAutomaticWindowLevel(nullptr, window, level, isHU);
    // A window this far below zero stands for the whole range, as the -1025 of the Full preset
    // does.
    EXPECT_LE(window, -1024.0);
}
