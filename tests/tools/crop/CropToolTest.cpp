// The crop tool's corner rules, Fit to Clipping Box, spin boxes, Reset and
// Apply, with the modifier Apply gives run as the main window runs it.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>

#include "../TypedVolumes.h"
#include "kernel/ITGenericAttribute.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceManager.h"
#include "tools/bases/CaseModifierToolOutput.h"
#include "tools/crop/CropModifiers.h"
#include "tools/crop/CropTool.h"
#include "tools/crop/CropToolParameterWidget.h"

using Index3 = CropTool::Index3;
using Point3 = CropTool::Point3;

TEST(CropTool, CornerPointsToVoxelBox)
{
    struct Case {
        double a, b;
        int dim;
        int lower, upper;
    };
    // Where voxel centres lie between the ordered points, those voxels are wanted: 1.6 to 5.4
    // gives 2 to 5. Between 2.4 and 2.6 there is no centre, so the middle 2.5 decides and the half
    // goes up to 3. The last row needs its limits applied before any conversion to int, because
    // converting a double outside the int range is undefined.
    const Case cases[] = {
        {2.2, 2.9, 10, 3, 3},     // narrower than a voxel: the voxel nearest the middle
        {2.6, 2.4, 10, 3, 3},     // reversed
        {1.6, 5.4, 10, 2, 5},     // centres in [lo, hi]
        {-0.5, 10.0, 10, 0, 9},   // Full Dataset corner points
        {-0.5, 1.0, 1, 0, 0},     // one voxel thick
        {-40, -30, 10, 0, 0},     // clamped
        {300, 100, 256, 100, 255},
        {1e300, -1e300, 8, 0, 7},
    };
    for (const Case& c : cases) {
        Index3 lower, upper;
        CropTool::toVoxelCuboid({c.a, 0, 0}, {c.b, 0, 0}, {c.dim, 1, 1}, lower, upper);
        EXPECT_EQ(lower[0], c.lower) << c.a << ".." << c.b;
        EXPECT_EQ(upper[0], c.upper) << c.a << ".." << c.b;
    }
    Point3 lo, hi;
    // Corners are ordered and clamped first, then widened by half a voxel on both sides. In x, 7
    // and 2 become 2 to 7 and then 1.5 to 7.5; in z, 30 is cut to 4, the last voxel of 5, which
    // ends at 4.5.
    CropTool::toVoxelEdges({7, 0, 3}, {2, 0, 30}, {10, 1, 5}, lo, hi);
    EXPECT_EQ(lo, (Point3{1.5, -0.5, 2.5}));
    EXPECT_EQ(hi, (Point3{7.5, 0.5, 4.5}));
}

TEST(CropTool, FitTakesOnlyVoxelsWhollyInsideTheClippingBox)
{
    struct Case {
        double lo, hi;  // exact voxel coordinates (identity grid)
        bool ok;
        int lower, upper;
    };
    // Voxel i covers i - 0.5 to i + 0.5 and both ends must fit. From 2.6 to 3.4 voxel 3 would need
    // 2.5 to 3.5, so the fit is refused, although the corner point rule above would have chosen
    // voxel 3 by its centre.
    const Case cases[] = {
        {2.4, 4.6, true, 3, 4},    // whole voxels 3 and 4, both kept
        {2.4, 3.6, true, 3, 3},
        {2.6, 3.4, false, 0, 0},   // no whole voxel: refused
        {-5, 50, true, 0, 9},      // clamped to the dataset
        {12, 20, false, 0, 0},     // beyond the dataset
        {-0.5, 0.5, true, 0, 0},   // exactly one voxel
    };
    const vorl::DatasetWorldEmbedding identity;
    for (const Case& c : cases) {
        // No valid box has a corner at -7, so a success that left the corners unwritten would fail
        // the comparisons below.
        Index3 lower{-7, -7, -7}, upper{-7, -7, -7};
        // In y and z the range -1 to 1 holds all of voxel 0, so x alone decides the result.
        const bool ok = CropTool::wholeVoxelsInside({c.lo, -1, -1}, {c.hi, 1, 1}, identity, {10, 1, 1}, lower, upper);
        EXPECT_EQ(ok, c.ok) << c.lo << ".." << c.hi;
        if (ok && c.ok) {
            EXPECT_EQ(lower[0], c.lower) << c.lo;
            EXPECT_EQ(upper[0], c.upper) << c.lo;
        }
    }
}

namespace {

// The destructor body deletes the widget while the tool still exists. Members then go in reverse
// order, the tool before the image whose raw pointer it was given, so the order of the fields
// matters.
struct ToolFixture {
    vorl::ImageDatasetPtr image;
    CropTool tool;
    CropToolParameterWidget* widget;
    ToolFixture()
    {
        auto v = datasetops_test::makeVolume<std::int16_t>(256, 20, 1);
        // With origin 5 and spacing 2 in x, the centre of voxel i is at world 5 + 2i. World and
        // voxel coordinates therefore differ, and a mix-up of the two shows in the tests.
        v->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(5, 0, 0, 0), vorl::WorldCoordinates(2, 1, 1, 0));
        image = vorl::ImageDatasetPtr::share(v.get());
        tool.setInputDataset(image.get());
        // Created without a parent, so no Qt parent will delete it and the fixture has to.
        widget = static_cast<CropToolParameterWidget*>(tool.createWidget(nullptr));
    }
    ~ToolFixture() { delete widget; }
};

}  // namespace

TEST(CropTool, SpinBoxesAreOrderedAndClamped)
{
    ToolFixture f;
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(f.widget->spinBox(i)->isEnabled());
    EXPECT_FALSE(f.widget->applyButton()->isEnabled());
    f.widget->fullDatasetButton()->click();
    EXPECT_TRUE(f.tool.isCroppingActive());
    // Corners are inclusive voxel indices, so 256 x 20 x 1 voxels end at 255, 19 and 0.
    EXPECT_EQ(f.tool.upperCorner(), (Index3{255, 19, 0}));
    EXPECT_TRUE(f.widget->spinBox(1)->isEnabled());
    EXPECT_EQ(f.widget->spinBox(1)->value(), 255);

    struct Case {
        int xLower, xUpper;
        int wantLower, wantUpper;
    };
    // The cases share one box and each starts from the last one's result. In the first, 200 gives
    // 200 to 255, then an upper value of 100 crosses it and the pair is swapped to 100 to 200. The
    // second starts there, and 300 is cut to 255.
    for (const Case c : {Case{200, 100, 100, 200}, Case{100, 300, 100, 255}, Case{-9, 4, 0, 4}}) {
        f.widget->spinBox(0)->setValue(c.xLower);
        f.widget->spinBox(1)->setValue(c.xUpper);
        EXPECT_EQ(f.widget->spinBox(0)->value(), c.wantLower);
        EXPECT_EQ(f.widget->spinBox(1)->value(), c.wantUpper);
        EXPECT_EQ(f.tool.lowerCorner()[0], c.wantLower);
        EXPECT_EQ(f.tool.upperCorner()[0], c.wantUpper);
    }
}

TEST(CropTool, ResetApplyAndResults)
{
    ToolFixture f;
    QSignalSpy applied(&f.tool, &Tool::ownerResultClicked);
    QSignalSpy toCase(&f.tool, &Tool::rewriteMaskToCaseRecordClicked);
    // A click on a disabled button does nothing in Qt, so the buttons are enabled by hand to reach
    // the handlers behind them.
    f.widget->resetButton()->setEnabled(true);
    f.widget->resetButton()->click();
    f.widget->applyButton()->setEnabled(true);
    f.widget->applyButton()->click();  // no box: nothing
    EXPECT_EQ(applied.count(), 0);
    EXPECT_EQ(toCase.count(), 0);
    EXPECT_EQ(f.widget->spinBox(0)->value(), 0);

    const double clip[6] = {5 + 2 * 2.4, 5 + 2 * 4.6, -3, 3, -1, 1};  // world; voxels 3 and 4 in x
    f.tool.setCropBoxFromClippingBoxBounds(clip);
    EXPECT_EQ(f.tool.lowerCorner(), (Index3{3, 0, 0}));
    EXPECT_EQ(f.tool.upperCorner(), (Index3{4, 2, 0}));  // y: voxel 3 reaches past 3.0
    QSignalSpy refused(&f.tool, &Tool::showErrorMessage);
    // In voxel coordinates this is 2.6 to 3.4, which holds no whole voxel. The refusal must report
    // one error and keep the earlier box.
    const double none[6] = {5 + 2 * 2.6, 5 + 2 * 3.4, -3, 3, -1, 1};
    f.tool.setCropBoxFromClippingBoxBounds(none);
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(f.tool.upperCorner(), (Index3{4, 2, 0}));  // unchanged

    f.widget->applyButton()->click();
    ASSERT_EQ(applied.count(), 1);
    EXPECT_FALSE(f.tool.isCroppingActive());
    EXPECT_EQ(toCase.count(), 0);
    // The spy stores each emission as a list of variants, so this is the first argument of the
    // first signal.
    const OwnerResult result = applied.first().first().value<OwnerResult>();
    ASSERT_NE(result.as<CaseModificationResult>(), nullptr);
    const CaseModificationResult output = *result.as<CaseModificationResult>();
    auto* modifier = dynamic_cast<DatasetBoundingBoxModifier*>(output.modifier.get());
    ASSERT_TRUE(modifier);
    EXPECT_EQ(modifier->boundingBox().lower, vorl::DatasetCoordinates(3, 0, 0, 1, 1));

    // Run as the main window does: over a case record holding the image.
    KRV_ResourceManager resources(nullptr, nullptr);
    auto* resource = new KRV_ResourceImage("/p/i.mhd", f.image.get());
    resources.addResource(resource);
    kernel::InformationTreeNode root("root");
    auto* node = new kernel::InformationTreeNode("image");
    root.setChild(node);
    node->setChild(new kernel::ITSLongAttribute("DB_ID"));
    // The modifier gets just the tree and the resource manager, so the id stored in the node is
    // what ties the image record to its resource.
    static_cast<kernel::ITSLongAttribute*>(node->findByPath("DB_ID"))->getValue() = resource->id();
    output.modifier->apply(&root, &resources);
    ASSERT_EQ(modifier->resultDataset, resource->dataset());
    // Inclusive corners 3 to 4 and 0 to 2 give sizes 2 and 3. The origin moves to the centre of
    // voxel 3, at 5 + 2 * 3 = 11.
    EXPECT_EQ(resource->dataset()->dimensions()[0], 2u);
    EXPECT_EQ(resource->dataset()->dimensions()[1], 3u);
    EXPECT_DOUBLE_EQ(resource->dataset()->worldEmbedding.getDatasetOrigin()[0], 11);

    // Reset then Apply does nothing.
    f.widget->fullDatasetButton()->click();
    f.tool.abortCropping();
    // Called directly, so the check does not depend on whether the button is enabled. The count of
    // 1 below is still the earlier Apply.
    f.tool.performCropping();
    EXPECT_EQ(applied.count(), 1);
}

TEST(CropTool, CancelClosesWithoutResult)
{
    ToolFixture f;
    f.widget->fullDatasetButton()->click();
    QSignalSpy closing(f.widget, &ToolWidget::closeRequest);
    // Both result signals are watched, since a result on either one would mean that Cancel had
    // applied something.
    QSignalSpy applied(&f.tool, &Tool::rewriteMaskToCaseRecordClicked);
    QSignalSpy owned(&f.tool, &Tool::ownerResultClicked);
    f.widget->cancelButton()->click();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(applied.count(), 0);
    EXPECT_EQ(owned.count(), 0);
    EXPECT_EQ(f.image->dimensions()[0], 256u);  // the data is untouched
}

TEST(CropTool, NoInputDatasetDoesNothing)
{
    CropTool tool;
    QSignalSpy enabled(&tool, &CropTool::enableTool);
    tool.setFullDataset();
    const double bounds[6] = {0, 5, 0, 5, 0, 5};
    tool.setCropBoxFromClippingBoxBounds(bounds);
    tool.performCropping();
    EXPECT_EQ(enabled.count(), 0);
    EXPECT_TRUE(tool.ownerResult().isEmpty());
}
