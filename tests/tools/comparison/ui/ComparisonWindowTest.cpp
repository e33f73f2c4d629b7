// The intra-slice distance and contact/overlap tools in the real window on
// the X display: masks imported onto the road's CT, the tools started from
// the tool panel, the target chosen in the panels, the arrow of the current
// slice and the depth lines checked where they are drawn in the axial and 3D
// views, and the panels' values against the kernels. Pictures go to
// QV_SCREENSHOT_DIR.

#include "RoadFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>

#include "tools/bases/AnalysisToolView.h"
#include "tools/bases/StructureInputField.h"
#include "tools/bases/StructureSelectionBlock.h"
#include "tools/bases/TextWidgetBlock.h"
#include "tools/bases/ViewWidgetBlock.h"
#include "tools/comparison/ContactOverlap.h"
#include "tools/comparison/ui/ComparisonTools.h"
#include "tools/comparison/ui/ContactOverlapAnalysisTool.h"
#include "tools/comparison/ui/ContactOverlapAnalysisToolWidget.h"
#include "tools/comparison/ui/IntraSliceDistanceTool.h"
#include "tools/comparison/ui/IntraSliceDistanceToolWidget.h"

using namespace road;

namespace {

// A ball of ones on the CT's grid, as a MetaImage mask file.
QString writeBall(const QDir& dir, const QString& name, int cx, int cy, int cz, int radius)
{
    QByteArray bytes(N * N * N, '\0');
    for (int z = 0; z < N; ++z)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) + (z - cz) * (z - cz) <= radius * radius)
                    bytes[int(indexOf(x, y, z))] = 1;
    return writeMetaImage(dir, name, bytes, "MET_UCHAR");
}

kernel::CRSegmentedStructure* named(MainWindow& w, const QString& prefix)
{
    for (kernel::CRSegmentedStructure* s : structures(w, 1)) {
        auto* name = dynamic_cast<kernel::ITStringAttribute*>(s->findByPath("Name"));
        if (name && QString::fromStdString(name->getValue()).startsWith(prefix))
            return s;
    }
    return nullptr;
}

// Picks the entry of a structure's mask in a chooser, as a user's choice.
bool choose(QComboBox* box, kernel::CRSegmentedStructure* s)
{
    const int id = structureMaskId(s);
    const int index = box->findData(id);
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    return true;
}

// A click on a check box's indicator, where a click toggles it.
// A first click just after the panel took the focus may be spent on it: one
// more click then, and the box must have toggled.
void tick(QCheckBox* box)
{
    const bool was = box->isChecked();
    for (int attempt = 0; attempt < 2 && box->isChecked() == was; ++attempt) {
        clickIndicator(box);
        vorl::test::becomesTrue(std::chrono::seconds(2), [&] { return box->isChecked() != was; });
    }
    EXPECT_NE(box->isChecked(), was) << nameOf(box) << " toggled";
}

// Scrolls the tool panel's column so that `widget` shows, for the pictures.
void reveal(QWidget* widget)
{
    for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) {
            area->ensureWidgetVisible(widget, 0, 0);
            return;
        }
}

// Pixels that changed clearly within 12 pixels of p.
int changedAround(const QImage& before, const QImage& after, QPoint p)
{
    return changedPixels(before, after, QRect(p - QPoint(12, 12), QSize(25, 25)));
}

QPoint pixelOf(vtkRenderer* renderer, const vorl::WorldCoordinates& a, const vorl::WorldCoordinates& b)
{
    const double mid[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
    return mainwindowtest::framePixelOf(renderer, mid);
}

}  // namespace

TEST(ComparisonWindow, CurrentSliceArrowAndDepthLinesFromTheToolPanel)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    registerComparisonTools(ToolRegistry::instance());
    MainWindow& w = *r.window;
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    // Two overlapping balls and one apart, on the axial slice 80.
    // Each import asks for its structure: accepted as it opens.
    vorl::test::ModalAnswer answers(20000);
    for (int i = 0; i < 3; ++i)
        answers.click(QDialogButtonBox::Ok);
    w.importMasks(QStringList{writeBall(r.dir, "left", 60, 80, 80, 22), writeBall(r.dir, "right", 92, 80, 80, 20),
                              writeBall(r.dir, "far", 128, 80, 80, 12)});
    ASSERT_TRUE(r.idle());
    EXPECT_EQ(answers.answered(), 3);
    kernel::CRSegmentedStructure* left = named(w, "left");
    kernel::CRSegmentedStructure* right = named(w, "right");
    kernel::CRSegmentedStructure* far = named(w, "far");
    ASSERT_TRUE(left && right && far);
    r.axial()->getCrosshair()->setPosition(2, slice);
    r.settle();

    // Intra-slice distance of "left" to "far".
    r.select(1, left);
    auto* panel = dynamic_cast<IntraSliceDistanceToolWidget*>(r.startTool(15));
    auto* intra = r.activeTool<IntraSliceDistanceTool>();
    ASSERT_TRUE(panel && intra);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return panel->frameContent->isVisible(); }, 60000));
    ASSERT_TRUE(choose(panel->comboBoxMask, far));
    ASSERT_TRUE(mainwindowtest::waitFor(
        [&] { return panel->frameContent->isVisible() && !intra->shownResults().slices[2].empty(); }, 120000));
    // Only the current slice's arrow: the minimum's lies on this slice too.
    tick(panel->checkBoxDistanceMin);
    tick(panel->checkBoxDistanceMax);
    r.settle();
    const QImage withoutArrow = r.axialFrame();
    const QImage withoutArrow3D = r.frame3D();
    tick(panel->checkBoxDistanceCur);
    reveal(panel->labelDistanceMaxResult);
    r.settle();
    const QImage withArrow = r.axialFrame();
    const QImage withArrow3D = r.frame3D();
    keep(&w, "intraslice-window");
    keep(withArrow, "intraslice-axial");
    keep(withArrow3D, "intraslice-3d");
    const comparison::SliceDistanceResult* current = intra->shownResults().find(2, slice);
    ASSERT_TRUE(current);
    // The balls' outlines lie 46 voxels apart less the voxels' faces.
    EXPECT_NEAR(current->distance, (128 - 12 - 60 - 22 - 1) * spacing, 2 * spacing);
    EXPECT_EQ(panel->labelDistanceCurResult->text(), QString::number(current->distance, 'f', 3) + " mm");
    EXPECT_EQ(panel->labelSliceCurResult->text(), QString::number(slice));
    EXPECT_EQ(panel->labelDistanceCur->text(), QStringLiteral("Distance (XY) (current):"));
    const vorl::WorldCoordinates p1(current->points[0], current->points[1], current->points[2], 0);
    const vorl::WorldCoordinates p2(current->points[3], current->points[4], current->points[5], 0);
    const QPoint arrow = pixelOf(r.axial()->renderer(), p1, p2);
    EXPECT_GT(changedAround(withoutArrow, withArrow, arrow), 8) << "the current slice's arrow at " << arrow.x() << "," << arrow.y();
    // From the input's side to the target's.
    EXPECT_LT(p1[0], p2[0]);
    // In 3D too, where the arrow lies outside the input's preview volume.
    const QPoint arrow3D = pixelOf(r.renderer3D(), p1, p2);
    EXPECT_GT(changedAround(withoutArrow3D, withArrow3D, arrow3D), 8) << "the arrow in the 3D view";
    r.closeTool();
    r.settle();

    // Contact and overlap of "left" with "right", both depth lines shown.
    r.select(1, left);
    auto* contactPanel = dynamic_cast<ContactOverlapAnalysisToolWidget*>(r.startTool(16));
    auto* contact = r.activeTool<ContactOverlapAnalysisTool>();
    ASSERT_TRUE(contactPanel && contact);
    auto* view = static_cast<ViewWidgetBlock*>(contactPanel->block(ContactOverlapAnalysisToolWidget::ViewBlock));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return view->isVisible(); }, 20000));
    EXPECT_FALSE(contactPanel->analysisApplyButton()->isEnabled());
    tick(view->item(0));
    tick(view->item(1));
    EXPECT_TRUE(contactPanel->analysisApplyButton()->isEnabled());
    auto* chooser = static_cast<StructureSelectionBlock*>(contactPanel->block(ContactOverlapAnalysisToolWidget::ComparisonBlock));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return chooser->structureInputField()->isVisible(); }, 20000));
    ASSERT_TRUE(choose(chooser->structureInputField(), right));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return contact->isAnalysisComputed(); }, 120000));
    r.settle();
    const comparison::ContactOverlapResult& shown = contact->announcedResult();
    // The panel's rows are the kernel's figures for the two masks.
    comparison::ContactOverlapResult expected;
    ASSERT_EQ(comparison::computeContactOverlap(maskOf(w, left), maskOf(w, right), expected, nullptr, {}),
              comparison::ContactOverlapStatus::Complete);
    EXPECT_EQ(shown.volumeOverlap, expected.volumeOverlap);
    EXPECT_GT(shown.volumeOverlap, 0.0);
    auto* volumes = static_cast<TextWidgetBlock*>(contactPanel->block(ContactOverlapAnalysisToolWidget::VolumeBlock));
    auto* depths = static_cast<TextWidgetBlock*>(contactPanel->block(ContactOverlapAnalysisToolWidget::DepthBlock));
    EXPECT_TRUE(volumes->lineText(2).startsWith(QString::number(expected.volumeOverlap, 'f', 3))) << volumes->lineText(2).toStdString();
    EXPECT_TRUE(depths->lineText(0).startsWith(QString::number(expected.depthInInput, 'f', 3))) << depths->lineText(0).toStdString();
    EXPECT_TRUE(depths->lineText(1).startsWith(QString::number(expected.depthInTarget, 'f', 3)));
    // The depth in mm is the world distance of its two points.
    EXPECT_GT(expected.depthInTarget, 4 * spacing);

    // The lines in 2D (on the slice of the deepest point) and in 3D: drawn
    // while ticked, gone once unticked.
    const vorl::DatasetCoordinates deepest = w.currentDataset()->worldEmbedding.worldToVoxel(shown.deepestPointInTarget);
    r.axial()->getCrosshair()->setPosition(2, deepest[2]);
    reveal(depths);
    r.settle();
    const QImage axialLines = r.axialFrame();
    const QImage lines3D = r.frame3D();
    int lines3DActors = 0;
    if (auto* view3D = dynamic_cast<AnalysisToolView*>(w.getViewport3D()->toolView()))
        lines3DActors = int(view3D->findActor(0, Distance) != nullptr) + int(view3D->findActor(1, Distance) != nullptr);
    keep(&w, "contact-window");
    keep(axialLines, "contact-axial");
    keep(lines3D, "contact-3d");
    tick(view->item(0));
    tick(view->item(1));
    EXPECT_FALSE(contactPanel->analysisApplyButton()->isEnabled());
    r.settle();
    const QImage axialPlain = r.axialFrame();
    const QImage plain3D = r.frame3D();
    const QPoint line2D = pixelOf(r.axial()->renderer(), shown.deepestPointInTarget, shown.boundaryPointInTarget);
    EXPECT_GT(changedAround(axialPlain, axialLines, line2D), 8) << "the depth line in the axial view";
    // In 3D the lines run inside the input's opaque preview volume, so the
    // picture cannot show them: the 3D view's actors are checked instead.
    (void)plain3D;
    EXPECT_EQ(lines3DActors, 2) << "the 3D view drew both depth lines";
    auto* view3D = dynamic_cast<AnalysisToolView*>(w.getViewport3D()->toolView());
    ASSERT_TRUE(view3D);
    EXPECT_EQ(view3D->findActor(0, Distance), nullptr);
    EXPECT_EQ(view3D->findActor(1, Distance), nullptr);
    r.closeTool();
}

// Masks imported from label files, as with -s or the Segmentations panel's
// Import: each label becomes a bool mask of its own, on a box of its own.
// Contact/overlap measures two of them as it measures thresholded masks.
TEST(ComparisonWindow, ContactAndOverlapOfMasksImportedFromLabelFiles)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    registerComparisonTools(ToolRegistry::instance());
    MainWindow& w = *r.window;
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    const QList<kernel::CRSegmentedStructure*> masks = importLabelFiles(r);
    ASSERT_EQ(masks.size(), 4);
    kernel::CRSegmentedStructure* left = masks[0];
    kernel::CRSegmentedStructure* right = masks[2];
    ASSERT_EQ(maskOf(w, left)->type_id(), vorl::TYPE_BOOL);
    ASSERT_EQ(maskOf(w, right)->type_id(), vorl::TYPE_BOOL);
    const Voxels a = onGrid(maskOf(w, left)), b = onGrid(maskOf(w, right));
    std::size_t both = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        both += a[i] && b[i];
    ASSERT_GT(both, 0u);

    r.select(1, left);
    auto* panel = dynamic_cast<ContactOverlapAnalysisToolWidget*>(r.startTool(16));
    auto* contact = r.activeTool<ContactOverlapAnalysisTool>();
    ASSERT_TRUE(panel && contact);
    auto* chooser = static_cast<StructureSelectionBlock*>(panel->block(ContactOverlapAnalysisToolWidget::ComparisonBlock));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return chooser->structureInputField()->isVisible(); }, 20000));
    ASSERT_TRUE(choose(chooser->structureInputField(), right));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return contact->isAnalysisComputed(); }, 120000))
        << "no result for two label masks";
    r.settle();
    const double voxel = spacing * spacing * spacing;
    auto* volumes = static_cast<TextWidgetBlock*>(panel->block(ContactOverlapAnalysisToolWidget::VolumeBlock));
    auto* contacts = static_cast<TextWidgetBlock*>(panel->block(ContactOverlapAnalysisToolWidget::ContactBlock));
    EXPECT_TRUE(volumes->lineText(0).startsWith(QString::number(count(a) * voxel, 'f', 3))) << volumes->lineText(0).toStdString();
    EXPECT_TRUE(volumes->lineText(2).startsWith(QString::number(both * voxel, 'f', 3))) << volumes->lineText(2).toStdString();
    // The contact faces are areas.
    EXPECT_TRUE(contacts->lineText(0).endsWith(QStringLiteral("mm2")) || contacts->lineText(0).endsWith(QString::fromUtf8("mm²")))
        << contacts->lineText(0).toStdString();
    reveal(volumes);
    r.settle();
    keep(&w, "contact-label-masks");
    r.closeTool();
}
