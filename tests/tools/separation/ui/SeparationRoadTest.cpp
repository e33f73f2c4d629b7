// The separation tool in the real window under X, as a user reaches it:
// open the CT, threshold the blobs (a ball, and a ball with a knob: two
// touching objects), select the mask, pick "Separate" in the tool panel,
// Shift-click seed A in the ball and seed B in the knob in the axial view and
// press Separate. The knob becomes a component of its own in its own colour,
// the contact surface shows as an area, and Apply hands a mask per component
// and a "Separation area" annotation to the project, which a save and a
// reopen keep.

#include "RoadFixture.h"

#include "tools/separation/ui/SegmentationSeparationParameterWidget.h"
#include "tools/separation/ui/SegmentationSeparationTool.h"
#include "tools/separation/ui/SeparationRegistration.h"

#include <QComboBox>

using namespace road;
using krv::SegmentationSeparationTool;

namespace {

constexpr int knob[3] = {110, 80, 105};

}  // namespace

TEST(SeparationRoad, ShiftClickedSeedsSplitTheBallFromItsKnobAndApplyKeepsMasksAndArea)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    ToolRegistry::instance().registerTools({&registerSeparationTool});
    MainWindow& w = *r.window;
    ASSERT_TRUE(r.open(writeVolume(r.dir)));

    // The blobs alone, without the stray bright voxels of the tissue.
    r.thresholdMask(600, boneUpper);
    ASSERT_EQ(structures(w, 1).size(), 1);
    r.select(1, structures(w, 1).first());

    auto* panel = dynamic_cast<krv::SegmentationSeparationParameterWidget*>(r.startTool(35));
    ASSERT_TRUE(panel);
    auto* tool = r.activeTool<SegmentationSeparationTool>();
    ASSERT_TRUE(tool);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return tool->currentIndex() == 0; }, 120000));
    ASSERT_EQ(tool->currentStep()->components.size(), 2);
    EXPECT_EQ(panel->componentsValue()->text(), "2");
    const QColor ballColour = tool->currentStep()->components[1].color;
    const QColor firstColour = tool->currentStep()->components[0].color;
    ASSERT_NE(ballColour.rgb(), firstColour.rgb());

    // Before: each component in its own colour on the axial slice.
    r.axial()->getCrosshair()->setPosition(2, slice);
    r.settle();
    QImage before = r.axialFrame();
    keep(before, "separation-1-components");
    EXPECT_LT(colourDistance(around(before, r.axialPixel(seed[0], seed[1], slice)), firstColour.rgb()), 60)
        << "the first blob shows in its component's colour";
    EXPECT_LT(colourDistance(around(before, r.axialPixel(otherBlob[0], otherBlob[1], slice)), ballColour.rgb()), 60)
        << "the ball with the knob shows in its component's colour";

    // Seed A in the ball, seed B in the knob, each with Shift on its slice.
    r.axialDrag({{double(otherBlob[0]), double(otherBlob[1])}}, slice, Qt::ShiftModifier);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return tool->isASet(); }, 5000)) << "seed A placed";
    r.axial()->getCrosshair()->setPosition(2, knob[2]);
    r.settle();
    r.axialDrag({{double(knob[0]), double(knob[1])}}, knob[2], Qt::ShiftModifier);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return tool->isBSet(); }, 5000)) << "seed B placed";
    ASSERT_TRUE(panel->separateButton()->isEnabled());
    const QImage knobBefore = r.axialFrame();

    QSignalSpy finished(tool, &SegmentationSeparationTool::computationFinished);
    click(panel->separateButton());
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return tool->currentIndex() == 1; }, 180000)) << "the run ended";
    ASSERT_EQ(tool->currentStep()->components.size(), 3);
    EXPECT_EQ(panel->componentsValue()->text(), "3");
    const QColor knobColour = tool->currentStep()->components[2].color;
    ASSERT_NE(knobColour.rgb(), ballColour.rgb());
    ASSERT_TRUE(tool->currentStep()->planes);
    const int areas = int(tool->currentStep()->planes->contactSurfaces().size());
    ASSERT_GE(areas, 1);
    r.settle();

    // After: the knob in the new component's colour, the ball in its own.
    const QImage knobAfter = r.axialFrame();
    keep(knobBefore, "separation-2-knob-before");
    keep(knobAfter, "separation-3-knob-after");
    const QPoint k = r.axialPixel(knob[0], knob[1], knob[2]);
    const auto nearer = [](QRgb p, const QColor& to, const QColor& than) {
        return colourDistance(p, to.rgb()) < colourDistance(p, than.rgb());
    };
    EXPECT_TRUE(nearer(around(knobAfter, k), knobColour, ballColour)) << "the knob shows in its new colour";
    EXPECT_LT(colourDistance(around(knobAfter, k), knobColour.rgb()), 60);
    EXPECT_LT(colourDistance(around(r.axialFrame(), r.axialPixel(seed[0], seed[1], knob[2])), firstColour.rgb()), 60)
        << "the first blob keeps its colour";

    // The area: the coronal view through the contact and the 3D view draw
    // it; choosing "None" as the area takes it away, "Polygon" brings it back.
    vtkRenderer* coronal = nullptr;
    for (int v = 0; v < SliceViewContainer::viewCount; ++v)
        if (w.viewContainer()->view(v)->sliceAxis() == 1)
            coronal = w.viewContainer()->view(v)->renderer();
    ASSERT_TRUE(coronal);
    const QImage withArea = shownFrame(w, coronal), withArea3D = r.frame3D();
    keep(withArea, "separation-4-coronal-area");
    keep(withArea3D, "separation-4-3d-area");
    keep(&w, "separation-5-window");
    EXPECT_EQ(panel->areaBox()->currentText(), "Polygon");
    panel->areaBox()->setCurrentIndex(0);
    r.settle();
    EXPECT_EQ(panel->currentAreasValue()->text(), "0");
    const QImage withoutArea = shownFrame(w, coronal), withoutArea3D = r.frame3D();
    keep(withoutArea, "separation-4-coronal-no-area");
    EXPECT_GT(changedPixels(withArea, withoutArea), 30) << "the area shows in the coronal view";
    EXPECT_GT(changedPixels(withArea3D, withoutArea3D), 30) << "the area shows in the 3D view";
    panel->areaBox()->setCurrentIndex(3);
    r.settle();
    EXPECT_GT(changedPixels(shownFrame(w, coronal), withoutArea), 30) << "the area is back";
    EXPECT_EQ(panel->currentAreasValue()->text(), QString::number(areas));
    EXPECT_EQ(panel->totalAreasValue()->text(), QString::number(areas));

    // Apply: three masks and the area as annotation, each named in its
    // creation dialog.
    {
        vorl::test::ModalAnswer answers(20000);
        for (int i = 0; i < 3 + areas; ++i)
            answers.click(QDialogButtonBox::Ok);
        click(Road::applyButtonOf(panel));
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 3 + areas; }, 60000));
        EXPECT_TRUE(r.idle());
    }
    r.closeTool();
    ASSERT_EQ(structures(w, 1).size(), 4);
    int named = 0;
    for (const AnnotationsData& a : annotations(w))
        named += a.name.startsWith("Separation area") && a.type == PolygonArea;
    EXPECT_EQ(named, areas);
    r.settle();
    keep(&w, "separation-6-applied");

    // Save and reopen keep the masks and the area.
    const QString project = r.dir.filePath("separation.qvn");
    ASSERT_TRUE(r.save(project));
    r.window.reset();
    r.makeWindow();
    ASSERT_TRUE(r.open(project));
    EXPECT_EQ(structures(*r.window, 1).size(), 4);
    named = 0;
    for (const AnnotationsData& a : annotations(*r.window))
        named += a.name.startsWith("Separation area") && a.type == PolygonArea &&
                 a.text.endsWith(QString::fromUtf8(" mm²"));
    EXPECT_EQ(named, areas);
}
