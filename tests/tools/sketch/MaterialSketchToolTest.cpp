/*
 * Drives MaterialSketchTool with computed strokes over a phantom volume of three voxel classes and
 * checks the opacity curve that comes out. Strokes are lists of points in voxel coordinates, built
 * once by line() and circle(). The fixture's helpers replay the begin, add and finish calls of
 * each sketching mode, and the result is read back as opacity points or, through coverage(), as
 * the share of each class between the thresholds. The helpers don't switch the mode themselves, so
 * a test enables separate or eraser sketching before it calls regions() or outerStroke().
 */
#include <array>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QToolButton>

#include "SketchFixtures.h"
#include "tools/sketch/MaterialSketchTool.h"
#include "tools/sketch/MaterialSketchToolWidget.h"
#include "volumerender/ui/Material.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace {

using namespace sketch_test;

// Centre of the voxel indices 0 to phantomEdge - 1 along one axis. The strokes below are built
// from it, so it has to stay defined above them.
const double c = (phantomEdge - 1) / 2.0;

// Spaces the points at most one voxel apart by rounding the length up to n steps: from (c + 16, c
// - 5) to (c + 16, c + 5) the length is 10, which gives 11 points. The end points must differ,
// because n is a divisor.
SketchStroke line(double x0, double y0, double x1, double y1)
{
    SketchStroke s;
    const int n = int(std::ceil(std::hypot(x1 - x0, y1 - y0)));
    for (int i = 0; i <= n; ++i)
        s.append(QPointF(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n));
    return s;
}
// Takes 64 steps of pi / 32, so the 65th point falls on the first again, up to rounding, and the
// stroke is closed.
SketchStroke circle(double radius)
{
    SketchStroke s;
    for (int i = 0; i <= 64; ++i)
        s.append(QPointF(c + radius * std::cos(i * M_PI / 32), c + radius * std::sin(i * M_PI / 32)));
    return s;
}
const SketchStroke shell = circle(12);
const SketchStroke core = circle(4);
const SketchStroke background = line(c + 21, 2, c + 21, 45);

// Which phantom classes a material's threshold range holds entirely, and
// which it leaves out entirely.
struct Coverage {
    // Set from 90 % of a class's sampled voxels on, so a few outliers don't matter, while excludes
    // tolerates no voxel at all. A class with 3 of 100 voxels in range sets neither flag and has a
    // share of 0.03.
    std::array<bool, 3> holds{};
    std::array<bool, 3> excludes{};
    std::array<double, 3> share{};
};
// Counts voxels per class and compares their values with the thresholds, both ends included. Only
// every second slice is visited, which saves time but means that each class has to occur in an
// even slice: with a count of zero the share would be 0 / 0. Class 0 is the background, 1 the
// shell and 2 the core.
Coverage coverage(const Material* m)
{
    std::array<int, 3> in{}, all{};
    for (int z = 0; z < phantomEdge; z += 2)
        for (int y = 0; y < phantomEdge; ++y)
            for (int x = 0; x < phantomEdge; ++x) {
                const int k = phantomClass(x, y, z);
                const double v = phantomValue(x, y, z);
                ++all[k];
                in[k] += (v >= m->lowerThreshold() && v <= m->upperThreshold()) ? 1 : 0;
            }
    Coverage cov;
    for (int k = 0; k < 3; ++k) {
        cov.holds[k] = in[k] >= 0.9 * all[k];
        cov.excludes[k] = in[k] == 0;
        cov.share[k] = double(in[k]) / all[k];
    }
    return cov;
}

class SketchTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The widget has to exist before setMaterial(nullptr) builds the starting ramp, since the
        // ramp takes its shape from the editor. A tool without a widget gets a plain ramp of two
        // points instead.
        tool.setInputDataset(volume.get());
        widget.reset(static_cast<MaterialSketchToolWidget*>(tool.createWidget(nullptr)));
        tool.setMaterial(nullptr);
        useView(1);
    }
    // Kind 1 stands for the 2D view and 2 for the 3D view. The is2D argument of the helpers has to
    // match it.
    void useView(int kind) { tool.raycaster()->setViewGeometry(std::make_unique<FakeGeometry>(kind)); }
    void draw(const SketchStroke& s)
    {
        for (const QPointF& p : s)
            tool.addStrokePoint(p);
    }
    // Both strokes are needed before anything is computed: the first finishStroke() only moves the
    // tool on to wait for the outer region, the second one ends the sketch and sets the material.
    void regions(const SketchStroke& inner, const SketchStroke& outer, bool is2D = true)
    {
        tool.beginStroke(is2D);
        draw(inner);
        tool.finishStroke();
        tool.beginStroke(is2D);
        draw(outer);
        tool.finishStroke();
    }
    // Here finishStroke() leaves the sketch open, with one stroke that the offset splits into an
    // inner and an outer one. The material changes only with applyRegionStrokes(), so the offset
    // has to be set before it.
    void contour(const SketchStroke& s, QPointF offset, bool is2D = true)
    {
        tool.beginStroke(is2D);
        draw(s);
        tool.finishStroke();
        tool.setContourOffset(offset);
        tool.applyRegionStrokes();
    }
    void outerStroke(const SketchStroke& s, bool is2D = true)
    {
        tool.beginEraserStroke(is2D);
        draw(s);
        tool.applyEraserStroke();
    }
    // Returns a copy, so a test can keep it and compare it after the tool has changed its
    // material.
    std::vector<std::pair<double, double>> points() const
    {
        std::vector<std::pair<double, double>> p;
        for (int i = 0; i < tool.material()->opacityPointCount(); ++i)
            p.push_back(tool.material()->opacityPoint(i));
        return p;
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // widget goes before its tool, and the tool before the volume it was given as a plain pointer.
    vorl::ImageDatasetPtr volume = phantom();
    MaterialSketchTool tool;
    std::unique_ptr<MaterialSketchToolWidget> widget;
};

TEST_F(SketchTool, StartsWithTheWholeRangeRamp)
{
    MaterialSketchTool bare;
    QSignalSpy available(&bare, &MaterialTool::materialAvailable);
    // What the 3D view draws while the tool is open (it shows only the
    // tool's layer): the material from the start.
    QSignalSpy shown(&bare, &Tool::previewTransferFunctionChanged);
    // The spies are connected before this call, so that signals sent while the dataset and the
    // material are being set are recorded too.
    bare.setInputDataset(volume.get());
    bare.setMaterial(nullptr);
    const Material* ramp = bare.material();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().at(0).value<VolumeTransferFunction*>(), ramp->transferFunction());
    ASSERT_EQ(ramp->opacityPointCount(), 2);
    EXPECT_DOUBLE_EQ(ramp->opacityPoint(0).first, volume->getMinValue());
    EXPECT_DOUBLE_EQ(ramp->opacityPoint(0).second, 0.003);
    EXPECT_DOUBLE_EQ(ramp->opacityPoint(1).first, volume->getMaxValue());
    EXPECT_DOUBLE_EQ(ramp->opacityPoint(1).second, 0.5);
    ASSERT_FALSE(available.isEmpty());
    EXPECT_FALSE(available.last().at(0).toBool());

    // With the editor the ramp takes the editor's shape over the whole range.
    const Material* m = tool.material();
    ASSERT_GE(m->opacityPointCount(), 2);
    EXPECT_DOUBLE_EQ(m->lowerThreshold(), volume->getMinValue());
    EXPECT_DOUBLE_EQ(m->upperThreshold(), volume->getMaxValue());
    EXPECT_EQ(tool.state(), 0);
    EXPECT_FALSE(tool.hasUndoStep());
    EXPECT_FALSE(widget->undoButton()->isEnabled());
}

struct ModeCase {
    const char* name;
    int kind;
    int mode;  // 0 contour, 1 regions, 2 outer
    SketchStroke first;
    SketchStroke second;
    QPointF offset;
    std::array<int, 3> expect;  // 1 held, 0 excluded, 2 all but a few, -1 either
};

TEST_F(SketchTool, EveryModeFindsTheStrokedClassInBothViews)
{
    // In the contour cases the stroke at c + 16 with offset 4 becomes an outer stroke at c + 20
    // and an inner one at c + 12, on the shell. Drawing it the other way turns its direction round
    // but must give the same material, so the offset decides which side is outer.
    const ModeCase cases[] = {
        {"2D regions: shell", 1, 1, shell, background, {}, {0, 1, 0}},
        {"2D regions: core", 1, 1, core, shell, {}, {0, 0, 1}},
        {"2D contour across the shell's outer boundary", 1, 0, line(c + 16, c - 5, c + 16, c + 5), {}, {4, 0},
            {0, 1, 0}},
        {"2D contour drawn the other way", 1, 0, line(c + 16, c + 5, c + 16, c - 5), {}, {4, 0}, {0, 1, 0}},
        // The stroke meets most background values, not every one.
        {"2D outer over the background", 1, 2, background, {}, {}, {2, 1, 1}},
        {"3D regions: shell", 2, 1, shell, background, {}, {0, 1, 0}},
        {"3D contour across the shell's outer boundary", 2, 0, line(c + 16, c - 5, c + 16, c + 5), {}, {4, 0},
            {0, 1, -1}},
    };
    for (const ModeCase& mc : cases) {
        // Goes back to the starting ramp, so no case builds on the material that the case before
        // it left behind.
        tool.reset();
        tool.enableSeparateSketching(mc.mode == 1);
        tool.enableErazerSketching(mc.mode == 2);
        useView(mc.kind);
        if (mc.kind == 2) {
            // The 3D view sees what the material shows: the classes above
            // the background.
            tool.material()->clearOpacityPoints();
            tool.material()->addOpacityPoint(300, 0);
            tool.material()->addOpacityPoint(400, 1);
            tool.material()->addOpacityPoint(1000, 1);
            tool.material()->updateTransferFunction();
            tool.updateMaterial();
        }
        const bool is2D = mc.kind == 1;
        if (mc.mode == 0)
            contour(mc.first, mc.offset, is2D);
        else if (mc.mode == 1)
            regions(mc.first, mc.second, is2D);
        else
            outerStroke(mc.first, is2D);
        EXPECT_EQ(tool.state(), 0) << mc.name;
        EXPECT_EQ(tool.material()->shape(), 2) << mc.name;
        const Coverage cov = coverage(tool.material());
        // An expected 2 means that less than 5 % of the class may remain in range, and -1 leaves
        // the class unchecked.
        for (int k = 0; k < 3; ++k) {
            if (mc.expect[k] == 1)
                EXPECT_TRUE(cov.holds[k]) << mc.name << " class " << k;
            else if (mc.expect[k] == 0)
                EXPECT_TRUE(cov.excludes[k]) << mc.name << " class " << k;
            else if (mc.expect[k] == 2)
                EXPECT_LT(cov.share[k], 0.05) << mc.name << " class " << k;
        }
        EXPECT_TRUE(tool.hasUndoStep()) << mc.name;
    }
    EXPECT_TRUE(widget->undoButton()->isEnabled());
}

// A contour stroke goes from 0 to 2 and then to 6, or back to 0 if nothing was drawn. Region
// strokes go through 3, 4 and 5, where even an empty first stroke leads on to 4. An eraser stroke
// is state 7.
TEST_F(SketchTool, StatesOfTheModes)
{
    QSignalSpy status(&tool, &Tool::statusChanged);
    tool.beginStroke(true);
    EXPECT_EQ(tool.state(), 2);
    EXPECT_EQ(tool.helpLineItems(), (QList<int>{53, 54}));
    tool.finishStroke();  // nothing drawn
    EXPECT_EQ(tool.state(), 0);

    tool.beginStroke(true);
    draw(line(c + 16, c - 5, c + 16, c + 5));
    tool.finishStroke();
    EXPECT_EQ(tool.state(), 6);
    EXPECT_EQ(tool.helpLineItems(), QList<int>{56});
    tool.setContourOffset(QPointF(3, 7));  // only the part along the normal counts
    // The stroke runs along y, so its normal is x and only the 3 of (3, 7) is used: 16 + 3 = 19
    // outside and 16 - 3 = 13 inside. The 7 would slide the stroke along itself and is dropped,
    // which leaves y at c - 5.
    EXPECT_NEAR(tool.outerStroke().first().x(), c + 19, 1e-9);
    EXPECT_NEAR(tool.innerStroke().first().x(), c + 13, 1e-9);
    EXPECT_NEAR(tool.outerStroke().first().y(), c - 5, 1e-9);
    tool.cancelSketch();
    EXPECT_EQ(tool.state(), 0);
    EXPECT_TRUE(tool.mainStroke().isEmpty());

    tool.enableSeparateSketching(true);
    EXPECT_EQ(tool.helpLineItems(), (QList<int>{51, 54}));
    tool.beginStroke(true);
    EXPECT_EQ(tool.state(), 3);
    tool.finishStroke();
    EXPECT_EQ(tool.state(), 4);
    EXPECT_EQ(tool.helpLineItems(), (QList<int>{52, 54}));
    tool.beginStroke(true);
    EXPECT_EQ(tool.state(), 5);

    // A mode change cancels the open sketch.
    QSignalSpy resets(&tool, &MaterialSketchTool::resetSketches);
    tool.enableErazerSketching(true);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(tool.state(), 0);
    tool.enableSeparateSketching(false);
    EXPECT_EQ(resets.count(), 1);  // nothing open
    EXPECT_EQ(tool.helpLineItems(), (QList<int>{52, 54}));
    tool.beginEraserStroke(true);
    EXPECT_EQ(tool.state(), 7);
    // The steps above change the state ten times: 2, 0, 2, 6, 0, 3, 4, 5, 0, 7. It is a lower
    // bound, so further status signals do no harm.
    EXPECT_GE(status.count(), 10);
}

TEST_F(SketchTool, LivePreviewWhileTheContourPairMoves)
{
    QSignalSpy previews(&tool, &MaterialTool::materialPreviewChanged);
    QSignalSpy shown(&tool, &Tool::previewTransferFunctionChanged);
    const auto ramp = points();
    tool.beginStroke(true);
    draw(line(c + 16, c - 5, c + 16, c + 5));
    tool.finishStroke();
    tool.setContourOffset(QPointF(4, 0));
    ASSERT_FALSE(previews.isEmpty());
    EXPECT_EQ(previews.last().at(0).value<VolumeTransferFunction*>(), tool.previewedMaterial()->transferFunction());
    // The 3D view shows the material being edited.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().at(0).value<VolumeTransferFunction*>(), tool.previewedMaterial()->transferFunction());
    EXPECT_EQ(tool.previewedMaterial()->opacityPointCount(), 3);
    EXPECT_EQ(points(), ramp);  // only the preview changed so far
    tool.cancelSketch();
    // Cancelling has to send the unchanged material once more, or the views would go on showing
    // the abandoned preview.
    EXPECT_EQ(previews.last().at(0).value<VolumeTransferFunction*>(), tool.material()->transferFunction());

    // Without live preview the pair moves silently.
    tool.enablePreviewWhileSketching(false);
    tool.beginStroke(true);
    draw(line(c + 16, c - 5, c + 16, c + 5));
    tool.finishStroke();
    // Counted after finishStroke(), so only signals caused by moving the pair can fail the check.
    const int count = previews.count();
    tool.setContourOffset(QPointF(4, 0));
    EXPECT_EQ(previews.count(), count);
}

TEST_F(SketchTool, UndoSwapsAndResetRestores)
{
    const auto ramp = points();
    tool.undoLastTfChange();  // no step yet
    EXPECT_EQ(points(), ramp);

    tool.enableSeparateSketching(true);
    regions(shell, background);
    const auto shellHat = points();
    ASSERT_EQ(shellHat.size(), 3u);
    regions(core, shell);
    const auto coreHat = points();
    // If the two curves were equal, the checks of the swap below would prove nothing.
    ASSERT_NE(coreHat, shellHat);

    // There is a single undo step, and undoing exchanges it with the current material. The first
    // call therefore brings back the shell's curve and the second one works as a redo.
    tool.undoLastTfChange();
    EXPECT_EQ(points(), shellHat);
    tool.undoLastTfChange();
    EXPECT_EQ(points(), coreHat);

    QSignalSpy available(&tool, &MaterialTool::materialAvailable);
    tool.reset();
    EXPECT_EQ(points(), ramp);
    ASSERT_FALSE(available.isEmpty());
    EXPECT_FALSE(available.last().at(0).toBool());
    EXPECT_TRUE(tool.hasUndoStep());
}

TEST_F(SketchTool, OuterStrokesOutsideOrAtTheEdgesOfTheRange)
{
    tool.enableErazerSketching(true);
    // The material holds the shell only: an outer stroke over the
    // background lies outside it and leaves the points.
    tool.enableSeparateSketching(true);
    regions(shell, background);
    tool.enableErazerSketching(true);
    const auto shellHat = points();
    outerStroke(background);
    EXPECT_EQ(points(), shellHat);
    EXPECT_EQ(tool.material()->shape(), 2);

    // A range starting at the lower threshold keeps the upper part.
    tool.reset();
    outerStroke(background);
    EXPECT_GT(tool.material()->lowerThreshold(), 115);
    EXPECT_DOUBLE_EQ(tool.material()->upperThreshold(), volume->getMaxValue());

    // A material spanning everything (the "Full Dataset" preset).
    tool.reset();
    // The width of this range, 6.8e38, no longer fits into a float, so a point computed from it
    // could become infinite. The stroke lies inside the range and may cut one side only, so at
    // least one threshold must stay exactly as it was set.
    tool.material()->setThresholds(-3.4e38, 3.4e38);
    outerStroke(shell);
    EXPECT_TRUE(std::isfinite(tool.material()->opacityPoint(1).first));
    EXPECT_TRUE(tool.material()->lowerThreshold() == -3.4e38 || tool.material()->upperThreshold() == 3.4e38);
}

TEST_F(SketchTool, UnusableStrokesLeaveTheMaterial)
{
    const auto ramp = points();
    // No points at all, two equal points that give no direction, and a line whose coordinates are
    // all negative and so lie outside the volume. The point count in the failure message tells
    // them apart: 0, 2 and 28.
    const SketchStroke bad[] = {{}, {{c, c}, {c, c}}, line(-30, -30, -5, -20)};
    for (int kind : {1, 2}) {
        useView(kind);
        for (const SketchStroke& s : bad) {
            for (int mode : {0, 1, 2}) {
                tool.enableSeparateSketching(mode == 1);
                tool.enableErazerSketching(mode == 2);
                if (mode == 0)
                    contour(s, {4, 0}, kind == 1);
                else if (mode == 1)
                    regions(s, s, kind == 1);
                else
                    outerStroke(s, kind == 1);
                EXPECT_EQ(tool.state(), 0);
                EXPECT_EQ(points(), ramp) << "view " << kind << " mode " << mode << " points " << s.size();
            }
        }
    }
    // Holds after all 18 combinations of view, stroke and mode: a refused stroke must not leave an
    // undo step that would restore an identical material.
    EXPECT_FALSE(tool.hasUndoStep());
}

TEST_F(SketchTool, ApplyHandsAMaterialWithoutColourPoints)
{
    tool.setRainbowTf();
    EXPECT_EQ(tool.material()->colorPointCount(), 64);
    tool.setColdColorTf();
    EXPECT_EQ(tool.material()->colorPointCount(), 4);
    tool.setGrayvalueTf();
    EXPECT_EQ(tool.material()->colorPointCount(), 2);
    // Gives the tool's material 64 colour points again, so that the count of 0 in the handed
    // material shows that they were left out on saving.
    tool.setRainbowTf();
    QSignalSpy applied(&tool, &Tool::ownerResultClicked);
    tool.saveMaterial();
    ASSERT_EQ(applied.count(), 1);
    const auto result = applied.first().at(0).value<OwnerResult>();
    ASSERT_NE(result.as<MaterialResult>(), nullptr);
    const std::shared_ptr<Material> handed = result.as<MaterialResult>()->material;
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->colorPointCount(), 0);
    EXPECT_EQ(handed->opacityPointCount(), tool.material()->opacityPointCount());
}

}  // namespace
