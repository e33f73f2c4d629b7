/*
 * Runs the adaptive intensity tool and its parameter widget on a small ramp volume and checks
 * markers, button states, signals and the levelled result. A test hands the tool a dataset, lets
 * the tool create the widget where one is needed, then acts on one of them and reads the effect
 * from the other or from the tool's calculator. A run on a usable dataset ends through the event
 * loop, so the tests start it and then wait on a signal spy for its result or its refusal.
 */
#include <cstdint>
#include <memory>

#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "tools/masking/AdaptiveIntensityCalculator.h"
#include "tools/masking/ui/AdaptiveIntensityParameterWidget.h"
#include "tools/masking/ui/AdaptiveIntensityTool.h"
#include "tools/masking/MaskingTestData.h"

using namespace maskingtest;

namespace {

// Brightness falls by 20 per step in x, from 1000 at x = 0 to 780 at x = 11, and is constant along
// y and z, so an expected intensity follows from the x coordinate alone.
auto rampVolume()
{
    return volume<std::int16_t>(12, 10, 3, [](std::size_t x, std::size_t, std::size_t) { return std::int16_t(1000 - 20 * int(x)); });
}

}  // namespace

TEST(AdaptiveIntensityTool, MarkersAreStoredUnroundedAndCheckedByVoxel)
{
    // The tool gets a raw pointer, so the volume is declared first and destroyed last.
    auto input = rampVolume();
    AdaptiveIntensityTool tool;
    EXPECT_EQ(tool.addSeedPoint(vorl::WorldCoordinates(1, 1, 1, 0)), nullptr);  // no dataset yet
    tool.setInputDataset(input.get());
    QSignalSpy count(&tool, &AdaptiveIntensityTool::markerCountChanged);
    vorl::WorldCoordinates* first = tool.addSeedPoint(vorl::WorldCoordinates(10.4, 3.6, 0.5, 0));
    ASSERT_NE(first, nullptr);
    // The marker keeps 10.4 as given, while its intensity comes from the nearest voxel, x = 10.
    EXPECT_EQ((*first)[0], 10.4);
    EXPECT_EQ(tool.currentCalculator()->seedIntensity(0), 1000 - 200);
    struct Case {
        double x;
        bool accepted;
    };
    // Voxel 0 starts at -0.5, that value included, and voxel 11 ends just before 11.5, which would
    // already round to a voxel 12 that the row doesn't have.
    for (const Case& c : {Case{-0.5, true}, Case{-0.6, false}, Case{11.49, true}, Case{11.5, false}})
        EXPECT_EQ(tool.addSeedPoint(vorl::WorldCoordinates(c.x, 0, 0, 0)) != nullptr, c.accepted) << c.x;
    EXPECT_EQ(tool.markers().size(), 3u);
    EXPECT_EQ(count.last()[0].toInt(), 3);

    // Two markers at one place: the first placed is the one moved.
    tool.addSeedPoint(vorl::WorldCoordinates(10.4, 3.6, 0.5, 0));
    vorl::WorldCoordinates at(10.4, 3.6, 0.5, 0);
    EXPECT_TRUE(tool.moveSeedPoint(&at, vorl::WorldCoordinates(2, 2, 2, 0)));
    EXPECT_EQ((*tool.markers()[0])[0], 2.0);
    EXPECT_EQ((*tool.markers()[3])[0], 10.4);
    EXPECT_EQ(tool.currentCalculator()->seedIntensity(0), 960);
    vorl::WorldCoordinates nowhere(5, 5, 1, 0);
    // The return value tells whether the target lies inside the volume, not whether a marker was
    // found: none sits at (5, 5, 1), yet the first call succeeds. The count of 4 afterwards shows
    // that neither the moves nor the removal changed the list.
    EXPECT_TRUE(tool.moveSeedPoint(&nowhere, vorl::WorldCoordinates(1, 1, 1, 0)));
    EXPECT_FALSE(tool.moveSeedPoint(&nowhere, vorl::WorldCoordinates(99, 1, 1, 0)));
    tool.removeSeedPoint(&nowhere);
    EXPECT_EQ(count.last()[0].toInt(), 4);

    QSignalSpy removed(&tool, &AdaptiveIntensityTool::removedSeedPoints);
    // Switching the function off keeps the markers. Switching it on again clears them, with one
    // removedSeedPoints for the whole list.
    tool.setFunctionState(false);
    EXPECT_EQ(tool.markers().size(), 4u);
    tool.setFunctionState(true);
    EXPECT_TRUE(tool.markers().empty());
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(count.last()[0].toInt(), 0);
}

TEST(AdaptiveIntensityTool, ComputesLevelledResultAndRefusesUnwrittenOnes)
{
    auto input = rampVolume();
    AdaptiveIntensityTool tool;
    tool.setInputDataset(input.get());
    // Without a parent the widget belongs to the caller; declared after the tool, it is destroyed
    // before it.
    std::unique_ptr<ToolWidget> widget(tool.createWidget(nullptr));
    auto* w = static_cast<AdaptiveIntensityParameterWidget*>(widget.get());

    // Marker mode without markers: Apply stays off, and a run forced anyway
    // hands nothing over but says why.
    w->markerButton()->click();
    EXPECT_FALSE(w->applyControl()->isEnabled());
    QSignalSpy stopped(&tool, &AdaptiveIntensityTool::computationStopped);
    QSignalSpy done(&tool, &Tool::ownerResultClicked);
    w->applyDistTransform();
    // wait() only sees signals emitted after it starts, so the refusal has to arrive through the
    // event loop and not inside applyDistTransform().
    ASSERT_TRUE(stopped.wait(5000));
    EXPECT_TRUE(done.isEmpty());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(w->messageLabel()->text().isEmpty());
    EXPECT_EQ(tool.resultDatasetPointer(), nullptr);

    tool.addSeedPoint(vorl::WorldCoordinates(1, 4, 1, 0));
    EXPECT_TRUE(w->applyControl()->isEnabled());
    EXPECT_EQ(w->markerCountLabel()->text().contains("1"), true);
    tool.addSeedPoint(vorl::WorldCoordinates(10, 4, 1, 0));
    // Marker edits wait while a run reads the list.
    w->applyDistTransform();
    EXPECT_EQ(tool.addSeedPoint(vorl::WorldCoordinates(5, 4, 1, 0)), nullptr);
    ASSERT_TRUE(done.wait(5000));
    vorl::ImageDataset* out = done[0][0].value<OwnerResult>().as<DatasetResult>()->dataset.get();
    ASSERT_NE(out, nullptr);
    const auto v = voxels<std::int16_t>(out);
    // The markers read 980 at x = 1 and 800 at x = 10, and the stretch between them is lifted to
    // 980; x = 5, for instance, rises from 900. The columns outside the markers, x = 0 and x = 11,
    // are left out of the check.
    for (std::size_t x = 1; x <= 10; ++x)
        EXPECT_EQ(v[x], 980) << x;
}

TEST(AdaptiveIntensityTool, BoolInputsGetNoCalculator)
{
    auto flags = volume<bool>(2, 2, 2, [](std::size_t, std::size_t, std::size_t) { return true; });
    AdaptiveIntensityTool tool;
    tool.setInputDataset(flags.get());
    EXPECT_EQ(tool.currentCalculator(), nullptr);
    QSignalSpy stopped(&tool, &AdaptiveIntensityTool::computationStopped);
    // With no calculator the refusal is emitted inside the call, so the count is read without
    // waiting.
    tool.startComputation();
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(tool.helpLineItems(), QList<int>({31, 32}));
}

TEST(AdaptiveIntensityParameterWidget, ModesAndNeighbourhood)
{
    auto input = rampVolume();
    AdaptiveIntensityTool tool;
    tool.setInputDataset(input.get());
    std::unique_ptr<ToolWidget> widget(tool.createWidget(nullptr));
    auto* w = static_cast<AdaptiveIntensityParameterWidget*>(widget.get());
    EXPECT_TRUE(w->applyControl()->isEnabled());
    EXPECT_FALSE(w->startAreaButton()->isEnabled());  // no mask structures
    QSignalSpy direction(w, &AdaptiveIntensityParameterWidget::correctionDirectionChanged);
    // Setting the same direction again still emits, so the signal reports the call and not a
    // change.
    w->changeCorrectionDirection(2);
    w->changeCorrectionDirection(2);
    EXPECT_EQ(direction.count(), 2);
    EXPECT_EQ(tool.currentCalculator()->correctionDirectionValue(), 2);
    w->markerButton()->click();
    tool.addSeedPoint(vorl::WorldCoordinates(0, 0, 0, 0));
    w->neighborhoodBox()->setValue(3);
    // (1000 + 980 + 960) / 3 = 980. A window centred on x = 0 and merely cut at the edge would
    // hold x 0 and 1 and give 990.
    EXPECT_EQ(tool.currentCalculator()->seedIntensity(0), 1000 - 20 * 1);  // mean of x 0..2
    // Going back to linear mode drops the markers and resets the neighbourhood to 1.
    w->linearButton()->click();
    EXPECT_EQ(w->neighborhoodBox()->value(), 1);
    EXPECT_TRUE(tool.markers().empty());
    w->setSpinboxDecimalsFromTypeId(vorl::TYPE_FLOAT);
    EXPECT_EQ(w->startBox()->decimals(), 3);
}
