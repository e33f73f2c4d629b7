// Tools at work in the window: the results a tool applies land in the
// project (masks, meshes, materials, datasets, annotations), questions and
// selections decide where, and bad lists change nothing.

#include "MainWindowTestApp.h"
#include "ToolResultFixtures.h"
#include "../support/ModalAnswer.h"
#include "structuretrees/CreateStructureOrGroupDialog.h"
#include "ToolWindow.h"
#include "ViewFrames.h"
#include "views/Crosshair.h"
#include "views/View2D.h"
#include "vtkAddons/MaskOverlayList.h"
#include "annotations/AnnotationsTreeItem.h"
#include "mainwindow/MainWindowStateHelper.h"
#include "snapshots/SnapshotManager.h"
#include <algorithm>
#include <map>
#include <vtkActor.h>

#include "annotations/AnnotationControlsPanel.h"
#include "annotations/AnnotationsData.h"
#include "annotations/AnnotationsTreeWrapper.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/MedicalCaseRecord.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/MainWindowStructureCommands.h"
#include "resources/KRV_ToolTasks.h"
#include "mainwindow/MainWindowTools.h"
#include "mainwindow/ToolResultProcessor.h"
#include "caselayer/CaseLayer.h"
#include "datasetsui/MeshSurfaceModes.h"
#include "materials/MaterialItemsModel.h"
#include "materials/MaterialsController.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/StartupRegistrations.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "tools/bases/AnnotationsData.h"
#include "tools/bases/CaseModifier.h"
#include "tools/bases/CaseModifierToolOutput.h"
#include "trees/TreeWidgetItem.h"
#include "app/services/ColorManager.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"
#include "viewport/KRVViewport.h"
#include "resources/MeshDisplayGeometry.h"
#include <vtkSphereSource.h>
#include "viewport/TransitionRecords.h"
#include "views/View3D.h"
#include "views/VolumeRendering.h"
#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewPlaneControl.h"
#include "mainwindow/ViewStateControl.h"
#include "renderwidget/ViewportStateTransitionControl.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/ViewMenu.h"
#include "mainwindow/SliceViewContainer.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "tools/framework/ToolSet.h"
#include <QAction>
#include <array>
#include "volumerender/ui/Material.h"
#include "support/DisplayRequirement.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <vtkCellArray.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkUnsignedCharArray.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <functional>
#include <limits>
#include <memory>

using toolresults::ToolWindow;
using toolresults::boxMask;
using toolresults::maskResult;
using toolresults::meshResult;
using toolresults::triangle;
using toolresults::BoolMask;
using toolresults::volumeSide;

namespace toolresults {

// Whether the views draw each structure and annotation, by its id: a mask
// as an overlay in the first slice view, a mesh as an actor in the 3D view,
// an annotation as any of its actors.
std::map<std::string, bool> shownInViews(MainWindow& window)
{
    // Keyed by record ids rather than pointers, because two windows on the same project hold
    // different objects. The maps of a saved and a reopened window can then be compared with ==,
    // which checks both the set of ids and the flags.
    std::map<std::string, bool> shown;
    TreeWidgetWrapper* trees = window.treeWrapper();
    for (kernel::CRSegmentedStructure* s : trees->descendantItems(trees->rootItem(1))) {
        // The mask record holds just a database id; the data sits in the resource manager. When
        // the id finds nothing, or a resource of another kind, the cast gives null and the
        // structure counts as not shown, so a missing resource appears as a difference in the map
        // and not as a crash.
        auto* mask = dynamic_cast<KRV_ResourceMask*>(
            window.resourceManager()->getResource(int(kernel::getDbId(s->getMask())->getValue())).get());
        // Overlays are found by the address of their dataset, so the lookup has to use the dataset
        // the resource holds now. An overlay left from a replaced dataset would not be found here.
        const krv::MaskOverlayList::Overlay* overlay =
            mask ? window.viewport(0)->view2D()->maskOverlays()->findOverlay(mask->dataset()) : nullptr;
        // The entry is written even when no overlay exists. The size of the map therefore counts
        // structures, drawn or not, and a structure lost on reopening differs from one that is
        // merely hidden.
        shown[kernel::getId(s)->getValue()] = overlay && overlay->visible;
    }
    for (kernel::CRSegmentedStructure* s : trees->descendantItems(trees->rootItem(2))) {
        auto* mesh = dynamic_cast<KRV_ResourceMesh*>(
            window.resourceManager()->getResource(int(kernel::getDbId(s->getMesh(0))->getValue())).get());
        // Viewport 3 is the 3D view. As with overlays, the actor is looked up by the polygons it
        // draws, so a structure whose polygons were exchanged without telling the view reads as
        // not shown.
        vtkActor* actor = mesh ? window.viewport(3)->meshActor(mesh->polyData()) : nullptr;
        shown[kernel::getId(s)->getValue()] = actor && actor->GetVisibility();
    }
    QList<kernel::CRAnnotationLeaf*> leaves;
    window.form()->annotationControlsPanel->collectAnnotations(leaves);
    for (kernel::CRAnnotationLeaf* leaf : leaves) {
        // A leaf may have no row in the tree. The loop below tests item in its condition, so a
        // null item ends it at once and the annotation is entered as not drawn.
        AnnotationsTreeItem* item = window.form()->annotationControlsPanel->treeWrapper()->itemOf(leaf);
        bool drawn = false;
        // One visible actor in one of the four viewports is enough. An annotation hidden by the
        // user must therefore have lost its visibility in all four before it reads as false.
        for (int v = 0; item && v < 4; ++v)
            drawn = drawn || (item->actor(v) && item->actor(v)->GetVisibility());
        shown[leaf->getKey()] = drawn;
    }
    return shown;
}

// Drops the stored alpha: qRgb gives an opaque value, as QColor::rgb() does, so the two can be
// compared directly even when the structure's colour carries a transparency.
QRgb rgbOf(kernel::CRSegmentedStructure* structure)
{
    const auto& c = kernel::getColor(structure)->getValue();
    return qRgb(c[0], c[1], c[2]);
}

// One set of points serves both kinds of measurement. The start and end lie 7 apart along x, and
// the third point is off that line, so an angle made from them is not degenerate. The four
// viewport flags are set because shownInViews accepts an actor from whichever view has one.
ToolResult measurement(AnnotationType type)
{
    AnnotationsData note;
    note.type = type;
    note.startPoint = {{1, 1, 6}};
    note.endPoint = {{8, 1, 6}};
    note.angularPoint = {{4, 6, 6}};
    note.viewports = {{true, true, true, true}};
    return AnnotationResult{note, {}};
}

}  // namespace toolresults

// The icon is turned upside down, gets a grey half-transparent ring one pixel wide, and has its
// faint inner pixels raised to alpha 25. The sizes, names and stored texture mode checked
// afterwards need no window.
TEST(ToolResults, ViewIconPictureSizesNamesAndTextureMethods)
{
    mainwindowtest::app();
    // 4 x 4: top row opaque red, the rest fully transparent.
    QImage icon(4, 4, QImage::Format_RGBA8888);
    icon.fill(Qt::transparent);
    for (int x = 0; x < 4; ++x)
        icon.setPixelColor(x, 0, QColor(255, 0, 0, 255));
    // In a 4 x 4 icon the inner area is rows 1 and 2. This pixel is in row 3, goes to output row 0
    // when flipped, and is covered by the ring there; the 6 x 6 icon further down is what makes
    // such a pixel visible.
    icon.setPixelColor(1, 3, QColor(10, 20, 30, 10));
    const QImage out = MainWindowTools::viewIcon(icon);
    ASSERT_EQ(out.size(), QSize(4, 4));
    struct Pixel {
        int x, y;
        QColor expected;
    } pixels[] = {{0, 0, QColor(170, 170, 170, 85)}, {3, 2, QColor(170, 170, 170, 85)},
                  {1, 2, QColor(0, 0, 0, 25)} /* transparent: black, alpha raised */,
                  {2, 1, QColor(0, 0, 0, 25)}};
    for (const Pixel& p : pixels)
        EXPECT_EQ(out.pixelColor(p.x, p.y), p.expected) << p.x << "," << p.y;
    // The source's top row is the output's last row: all ring there.
    EXPECT_EQ(out.pixelColor(1, 3), QColor(170, 170, 170, 85));
    // A 6 x 6 icon shows the source's bottom inner pixel in output row 1.
    QImage big(6, 6, QImage::Format_RGBA8888);
    big.fill(Qt::transparent);
    big.setPixelColor(2, 4, QColor(10, 20, 30, 10));
    // Source row 4 of 6 becomes row 5 - 4 = 1, just inside the ring. The colour is kept and the
    // alpha goes from 10 to 25.
    EXPECT_EQ(MainWindowTools::viewIcon(big).pixelColor(2, 1), QColor(10, 20, 30, 25));

    // A width or height that is not positive is taken from the picture, and the outcome is held
    // between 1 and 8192. So 0 x 50 with a 400 x 100 picture gives 400 x 50, -3 x -1 with an empty
    // picture gives 1 x 1, and a width of 100000 becomes 8192.
    struct Size {
        int w, h;
        QSize picture, expected;
    } sizes[] = {{200, 200, {400, 100}, {200, 200}},  {0, 50, {400, 100}, {400, 50}},
                 {-3, -1, {0, 0}, {1, 1}},            {100000, 20, {10, 10}, {8192, 20}}};
    for (const Size& s : sizes)
        EXPECT_EQ(krv::CaseLayer::clampedPictureSize(s.w, s.h, s.picture), s.expected) << s.w << "x" << s.h;
    EXPECT_EQ(krv::CaseLayer::nameFromText(QString(80, 'a')), QString(64, 'a'));
    EXPECT_EQ(krv::CaseLayer::nameFromText("short"), "short");
    // The case layer stores the views' coloured-points mode for a mesh with point colours.
    EXPECT_EQ(int(krv::CaseLayer::colouredPointsTextureMethod), toStoredColorTextureMode(1));
}

// Pairs results with selected masks by position: the first result goes to the first selected mask
// in the tree, the second to the next, and a result with no partner left becomes a new structure.
TEST(ToolResults, MaskResultsMeetTheSelectedMasksInOrderAndAreStoredCropped)
{
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    TreeWidgetItem* liver = w.addStructure(1, "liver", Qt::red);
    TreeWidgetItem* spleen = w.addStructure(1, "spleen", Qt::blue);
    ASSERT_TRUE(liver && spleen);
    // The rows are passed with spleen first although liver stands first in the tree. If results
    // followed the selection order, the small box would land in spleen and the table below would
    // fail.
    w.select({spleen, liver});
    // Two answers for three results. A question with no answer left counts as Cancel, so if the
    // third result asked as well, apply would return false.
    w.answers = {QDialogButtonBox::Yes, QDialogButtonBox::Yes};
    // The boxes have edges of 3, 5 and 12 voxels, so each stored mask can be told from the others
    // by its size alone. The third fills the whole volume.
    auto a = boxMask(2, 4), b = boxMask(5, 9), c = boxMask(0, 11);
    ASSERT_TRUE(w.apply({maskResult(a.get()), maskResult(b.get()), maskResult(c.get())}));
    // Tree order, not the order of clicking; the third result asks nothing.
    EXPECT_EQ(w.asked, (QStringList{"1:liver", "1:spleen"}));
    EXPECT_EQ(w.count(1), 3);
    // With voxels of 1 mm and the volume's origin at 0, a box from lo to hi is stored with edge hi
    // - lo + 1 and origin lo: 2 to 4 gives edge 3 at 2.0, and 5 to 9 gives edge 5 at 5.0.
    struct Expect {
        TreeWidgetItem* item;
        const char* name;
        QColor color;
        std::size_t edge;
        double origin;
    } expects[] = {{liver, "liver", Qt::red, 3, 2.0}, {spleen, "spleen", Qt::blue, 5, 5.0}};
    for (const Expect& e : expects) {
        EXPECT_EQ(e.item->valueAt(1).toString(), e.name);
        const auto& rgba = kernel::getColor(e.item->structure())->getValue();
        EXPECT_EQ(QColor(rgba[0], rgba[1], rgba[2]), e.color) << e.name;
        // Read from the record after the results were applied, because overwriting may give the
        // structure another dataset than it had when the row was made.
        const vorl::ImageDataset* mask = w.maskOf(e.item);
        ASSERT_TRUE(mask) << e.name;
        EXPECT_EQ(mask->type_id(), vorl::TYPE_UINT8) << e.name;
        EXPECT_EQ(mask->dimensions()[0], e.edge) << e.name << ": cropped to the content";
        EXPECT_EQ(mask->dimensions()[2], e.edge) << e.name;
        EXPECT_DOUBLE_EQ(mask->worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(0, 0, 0, 0, 0))[0], e.origin)
            << e.name << ": origin at the content's corner";
        // The voxels are read as unsigned char, which rests on the type id compared just above:
        // the tool hands over bools, and the stored mask has bytes.
        const auto& v = static_cast<const vorl::TImageDataset<unsigned char, 3>*>(mask)->blocks.front().voxels;
        // A cropped box has no background left, so the number of ones equals the number of voxels:
        // 27 for liver and 125 for spleen. A crop that is one voxel off, or values other than 1,
        // would change the count.
        EXPECT_EQ(std::count(v.begin(), v.end(), 1), std::ptrdiff_t(e.edge * e.edge * e.edge)) << e.name;
    }
    // The tool's own mask is left as it was, for another try.
    EXPECT_EQ(a->dimensions()[0], std::size_t(volumeSide));
}

// Two ways for a list to end early are told apart here. Bad input is found before the first result
// lands, so a good mesh ahead of a null mask is not added; Cancel comes while the list is being
// worked through, so what landed before it stays.
TEST(ToolResults, AnswersAndBadListsDecideWhatLands)
{
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    TreeWidgetItem* liver = w.addStructure(1, "liver", Qt::red);
    auto mask = boxMask(3, 5);
    // This mask has the right size but no voxel set, so cropping it to its content would leave
    // nothing. It is refused like a null mask.
    auto empty = vorl::makeDataset<BoolMask>();
    const std::size_t dims[3] = {volumeSide, volumeSide, volumeSide};
    empty->setDimensions(dims);
    vtkNew<vtkPolyData> noPoints;
    // A new vtkMatrix4x4 is the identity. One NaN in the y translation is enough to have the whole
    // list refused, including the valid mask that stands before the mesh.
    auto nan = vtkSmartPointer<vtkMatrix4x4>::New();
    nan->SetElement(1, 3, std::numeric_limits<double>::quiet_NaN());
    ToolResult nullMask = maskResult(nullptr);
    ToolResult nullMesh = MeshResult{};
    // The three numbers are new masks, new meshes and questions asked. In the cancel row the first
    // mesh asks nothing, as no mesh is selected, and lands; the mask asks and gets Cancel, as the
    // answer list is empty; the last mesh is then not made. Hence 0, 1, 1.
    struct Case {
        const char* name;
        QList<ToolResult> results;
        QList<int> answers;
        bool applied;
        int newMasks, newMeshes, questions;
        bool message;
    } cases[] = {
        {"overwritten", {maskResult(mask.get())}, {QDialogButtonBox::Yes}, true, 0, 0, 1, false},
        {"new segmentation instead", {maskResult(mask.get())}, {QDialogButtonBox::No}, true, 1, 0, 1, false},
        {"cancel stops, the mesh before stays", {meshResult(triangle(false)), maskResult(mask.get()),
                                                 meshResult(triangle(false))}, {}, false, 0, 1, 1, false},
        {"a null mask", {meshResult(triangle(false)), nullMask}, {}, false, 0, 0, 0, true},
        {"a null mesh", {nullMesh}, {}, false, 0, 0, 0, true},
        {"an empty mask", {maskResult(empty.get())}, {}, false, 0, 0, 0, true},
        {"a mesh without points", {meshResult(noPoints)}, {}, false, 0, 0, 0, true},
        {"a NaN placement", {maskResult(mask.get()), meshResult(triangle(false), nan)}, {}, false, 0, 0, 0, true},
        {"unknown kinds are skipped", {ToolResult{}}, {}, true, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // The same row is selected again for each case. Overwriting changes the data of liver but
        // keeps its row, so the item pointer stays usable through the whole table.
        w.select({liver});
        w.asked.clear();
        w.answers = c.answers;
        w.boxes.requests.clear();
        // The cases share one window and their structures pile up, so each is measured against the
        // counts just before it and not against fixed totals.
        const int masks = w.count(1), meshes = w.count(2);
        const int resources = w.window.resourceManager()->getResources(KrvResourceType::Mask).size();
        // Each mask result carries a material, as segmentation tools do: it
        // goes with the list on every answer, nothing else keeps it.
        QList<ToolResult> results = c.results;
        // Weak pointers watch the materials without keeping them alive. A shared pointer here
        // would make the check after the list is cleared fail in each case with a mask.
        QList<std::weak_ptr<Material>> materials;
        for (ToolResult& r : results)
            if (MaskResult* mask = r.as<MaskResult>()) {
                // The material is set on the copied list, and it differs for each result. The
                // table's own results stay without one, so they can't be what keeps it alive.
                mask->material = std::make_shared<Material>();
                mask->materialMode = MaskMaterialMode::Link;
                materials << mask->material;
            }
        EXPECT_EQ(w.apply(results), c.applied) << c.name;
        // Drops the last reference the test itself has. What is still alive after this line is
        // held by the window, be it the processor, a structure or an undelivered call.
        results.clear();
        for (const std::weak_ptr<Material>& material : materials)
            EXPECT_TRUE(material.expired()) << c.name << ": the result's material went with the list";
        EXPECT_EQ(w.count(1) - masks, c.newMasks) << c.name;
        EXPECT_EQ(w.count(2) - meshes, c.newMeshes) << c.name;
        EXPECT_EQ(w.asked.size(), c.questions) << c.name;
        EXPECT_EQ(!w.boxes.requests.isEmpty(), c.message) << c.name;
        // A refused list must leave no orphan behind: the tree counts could be right while a
        // resource without a structure remained in the manager and went into later saves.
        if (c.message)
            EXPECT_EQ(w.window.resourceManager()->getResources(KrvResourceType::Mask).size(), resources)
                << c.name << ": nothing half applied";
    }
}

// The first mesh is coloured and moved, the second is plain and unmoved, so both the texture
// method and the placement show whether a value reached the right structure.
TEST(ToolResults, MeshResultsGetTextureMethodsPlacementsAndReplaceOverwrittenModels)
{
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    auto shift = vtkSmartPointer<vtkMatrix4x4>::New();
    // Element (0, 3) is the x translation. Stored row by row it is entry 3 of 16; written column
    // by column it would be found at entry 12 and entry 3 would be 0.
    shift->SetElement(0, 3, 7.5);
    ASSERT_TRUE(w.apply({meshResult(triangle(true), shift), meshResult(triangle(false))}));
    QList<kernel::CRSegmentedStructure*> made = w.trees()->descendantItems(w.trees()->rootItem(2));
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(kernel::getTextureMethod(made[0]->getMesh(0))->getValue(), 3u) << "coloured points";
    EXPECT_EQ(kernel::getTextureMethod(made[1]->getMesh(0))->getValue(), 0u);
    EXPECT_DOUBLE_EQ(kernel::getWorldMatrix(made[0]->getMesh(0))->getValue()[3], 7.5) << "row order";
    // Only the placeholder-free resources remain: one mesh resource each.
    EXPECT_EQ(w.window.resourceManager()->getResources(KrvResourceType::Mesh).size(), 2);

    // Overwriting gives the first model a new resource; the old one goes.
    const QModelIndex firstIndex = w.trees()->structureIndexMap(2).value(made[0]);
    auto* first = static_cast<TreeWidgetItem*>(firstIndex.internalPointer());
    ASSERT_TRUE(first);
    // The id is noted before the overwrite, since the record afterwards names just the new
    // resource. It is needed to show that the old one is gone from the manager.
    const long oldId = kernel::getDbId(made[0]->getMesh(0))->getValue();
    w.select({first});
    w.answers = {QDialogButtonBox::Yes};
    // The new triangle has no colours, so by itself it would get method 0. The structure keeps 3
    // because an overwrite changes the geometry and leaves the display settings of the model
    // alone.
    ASSERT_TRUE(w.apply({meshResult(triangle(false))}));
    const long newId = kernel::getDbId(made[0]->getMesh(0))->getValue();
    EXPECT_NE(newId, oldId);
    // A model that was overwritten often would otherwise leave a set of polygons in the manager
    // for each time.
    EXPECT_FALSE(w.window.resourceManager()->getResource(int(oldId)));
    EXPECT_EQ(kernel::getTextureMethod(made[0]->getMesh(0))->getValue(), 3u) << "an overwritten model keeps its method";
    EXPECT_EQ(w.count(2), 2);
}

// A large model a tool hands back over its structure (an accepted smoothing
// or size adjustment) waits hidden while a worker prepares what the 3D view
// draws of it, as a large model shown for the first time does: drawn at
// once, its normals would be oriented on the window's thread.
TEST(ToolResults, ALargeModelAcceptedOverItsStructureIsDrawnOncePrepared)
{
    // Follows one structure through two meshes: a triangle that is drawn at once, then a sphere
    // with several hundred thousand triangles whose actor becomes visible after a worker is done.
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    ASSERT_TRUE(w.apply({meshResult(triangle(false))}));
    const QList<kernel::CRSegmentedStructure*> made = w.trees()->descendantItems(w.trees()->rootItem(2));
    ASSERT_EQ(made.size(), 1);
    krv::KRVViewport* view3D = w.window.getViewport3D();
    ASSERT_TRUE(view3D);
    // Looked up afresh on each call, because overwriting gives the structure another resource. A
    // pointer kept from before would still mean the small triangle.
    const auto meshNow = [&]() -> vtkPolyData* {
        auto* r = w.resourceOf<KRV_ResourceMesh>(made[0]->getMesh(0));
        return r ? r->polyData() : nullptr;
    };
    // An actor that exists but is hidden counts as not shown, as does no actor at all. The test
    // thus holds whichever way the view keeps a waiting model back.
    const auto shown = [&](vtkPolyData* mesh) {
        vtkActor* actor = view3D->meshActor(mesh);
        return actor && actor->GetVisibility();
    };
    // Lets the tasks and queued events of the first mesh finish, so that nothing left over from it
    // can be taken for the drawing of the large one.
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return w.window.taskManager()->isIdle(); }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown(meshNow())) << "a small model is drawn at once";

    vtkNew<vtkSphereSource> sphere;
    sphere->SetThetaResolution(400);
    sphere->SetPhiResolution(400);
    sphere->Update();
    // A sphere of 400 by 400 has 2 * 400 * 398 = 318400 triangles. The check guards the
    // precondition of the test: a mesh below the limit would be drawn at once and the wait would
    // prove nothing.
    ASSERT_GE(sphere->GetOutput()->GetNumberOfCells(), 250000);
    auto* item = static_cast<TreeWidgetItem*>(w.trees()->structureIndexMap(2).value(made[0]).internalPointer());
    ASSERT_TRUE(item);
    w.select({item});
    w.answers = {QDialogButtonBox::Yes};
    ASSERT_TRUE(w.apply({meshResult(sphere->GetOutput())}));
    vtkPolyData* big = meshNow();
    ASSERT_TRUE(big);
    // Checked again on the stored mesh, since applying could have handed on a reduced one.
    ASSERT_GE(big->GetNumberOfCells(), 250000);
    // This must come right after apply, before waitFor lets events run; later the worker may have
    // finished and the model may rightly be visible.
    EXPECT_FALSE(shown(big)) << "not drawn on the window's thread";
    // The limit is two minutes because orienting the normals of such a mesh can take long in a
    // slow or debug build. waitFor returns as soon as the model is shown.
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return shown(big); }, 120000));
    EXPECT_TRUE(krv::MeshDisplayGeometry::find(big)) << "prepared by a worker";
    // While it waits, the model is hidden by its actor alone. The record has to go on saying
    // visible, or a project saved in that moment would reopen with the model hidden.
    EXPECT_NE(made[0]->findByPath("Visibility")->toString(), "0");
}

// A result applied as a new structure beside the selected one ("New Mask" or
// "New Mesh" in the overwrite question) takes the colour its creation dialog
// showed, as a first structure does: the dialog is the user's only view of it.
TEST(ToolResults, NewStructuresTakeTheColourTheirDialogOffered)
{
    // Each category gets two structures: the first with nothing selected, the second beside the
    // selected first one after No to the overwrite question. Both must have the colour their own
    // dialog offered.
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    QList<QColor> offered;
    // Replaces both ways the tools ask. The first function accepts the creation dialog and notes
    // its colour; the second answers the overwrite question from w.answers, and Cancel stands for
    // a missing answer.
    w.window.tools()->answerDialogsWith(
        [&offered](QWidget* modal) {
            auto* dialog = qobject_cast<CreateStructureOrGroupDialog*>(modal);
            // Another kind of dialog leaves an invalid colour in the list instead of being
            // skipped, so it is noticed by the count and by the isValid check.
            offered << (dialog ? dialog->color() : QColor());
            return int(QDialog::Accepted);
        },
        [&w](int, const QString&) { return w.answers.isEmpty() ? int(QDialogButtonBox::Cancel) : w.answers.takeFirst(); });
    auto box = boxMask(2, 4);
    const struct {
        int category;
        // A function rather than a ready result, as each category applies two results and each
        // should start unused. The box mask lives outside the loop, because the results share it.
        std::function<ToolResult()> result;
    } cases[] = {{TreeWidgetItem::Mask, [&] { return maskResult(box.get()); }},
                 {TreeWidgetItem::Mesh, [] { return meshResult(triangle(false)); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        offered.clear();
        ASSERT_TRUE(w.apply({c.result()}));
        QList<kernel::CRSegmentedStructure*> made = w.trees()->structuresInTreeOrder(c.category);
        ASSERT_EQ(made.size(), 1);
        ASSERT_EQ(offered.size(), 1);
        EXPECT_EQ(toolresults::rgbOf(made[0]), offered[0].rgb()) << "the first one";

        // The first one selected, its overwrite declined: a second one.
        w.select({static_cast<TreeWidgetItem*>(w.trees()->structureIndexMap(c.category).value(made[0]).internalPointer())});
        // No means a new structure beside the selected one, not an end of the operation; Cancel
        // would do that.
        w.answers = {QDialogButtonBox::No};
        offered.clear();
        ASSERT_TRUE(w.apply({c.result()}));
        made = w.trees()->structuresInTreeOrder(c.category);
        // The new structure is behind the first in tree order, which is why made[1] is the one
        // compared with the colour offered last.
        ASSERT_EQ(made.size(), 2);
        ASSERT_EQ(offered.size(), 1);
        ASSERT_TRUE(offered[0].isValid());
        // Without this check, a dialog that offered the same colour twice would pass, and the two
        // structures could not be told apart in the views.
        EXPECT_NE(offered[0].rgb(), toolresults::rgbOf(made[0])) << "a colour not taken yet";
        EXPECT_EQ(toolresults::rgbOf(made[1]), offered[0].rgb())
            << qPrintable(QColor(toolresults::rgbOf(made[1])).name()) << " made, "
            << qPrintable(offered[0].name()) << " offered";
    }
}

// The window keeps one processor: a list applied after the case was closed
// and another opened lands in the new case, asks about its structures and
// updates its trees.
TEST(ToolResults, ListsLandInTheCaseOpenWhenTheyAreApplied)
{
    // Fills a first case, closes it, opens a second and applies again. A record, tree or view
    // pointer kept by the processor from the first case would show here as a wrong count, a
    // missing question or an overlay that does not appear.
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    auto before = boxMask(2, 4);
    ASSERT_TRUE(w.apply({maskResult(before.get()), meshResult(triangle(false))}));
    ASSERT_EQ(w.count(1), 1);
    ASSERT_EQ(w.count(2), 1);
    // Clears the modified flag that the applied results set, so closing meets a project without
    // unsaved changes.
    w.window.project()->setProjectModified(false);
    ASSERT_TRUE(w.window.closeCase());
    EXPECT_EQ(w.count(1), 0);

    // The spy is made before openFile, since a QSignalSpy counts just what is emitted after its
    // construction.
    QSignalSpy filled(&w.window, &MainWindow::windowFilled);
    w.window.openFile(QStringList{QDir(w.tmp.path()).filePath("cube.mhd")}, MainWindow::OpenImage);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return filled.count() > 0; }));
    // Filled is not yet idle: tasks may still run after the signal, and results applied among them
    // would make the counts below depend on timing.
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return w.window.taskManager()->isIdle(); }));
    EXPECT_EQ(w.count(1), 0) << "a fresh case";

    TreeWidgetItem* liver = w.addStructure(1, "liver", Qt::red);
    ASSERT_TRUE(liver);
    w.select({liver});
    w.answers = {QDialogButtonBox::Yes};
    auto after = boxMask(5, 9);
    ASSERT_TRUE(w.apply({maskResult(after.get())}));
    EXPECT_EQ(w.asked, QStringList{"1:liver"});
    EXPECT_EQ(w.count(1), 1) << "written into the new case's structure";
    const vorl::ImageDataset* stored = w.maskOf(liver);
    ASSERT_TRUE(stored);
    // The box from 5 to 9 has edge 5; the mask of the closed case, from 2 to 4, had 3. The size
    // therefore shows which of the two is stored.
    EXPECT_EQ(stored->dimensions()[0], 5u);
    // One resource in total: neither the mask of the closed case nor the data liver had before the
    // overwrite is left in the manager.
    EXPECT_EQ(w.window.resourceManager()->getResources(KrvResourceType::Mask).size(), 1);
    for (int i = 0; i < MainWindow::viewportCount; ++i) {
        krv::KRVViewport* view = w.window.viewport(i);
        // The overlay is looked up in the views in use now. Views remembered from the first case
        // would have been given it in vain.
        if (view && view->viewType() == krv::KRVViewport::View2DType)
            EXPECT_TRUE(view->containsOverlay(stored)) << "slice view " << i;
    }

    // A new model in the new case, with its overwrite through the current views.
    w.trees()->clearSelection();
    ASSERT_TRUE(w.apply({meshResult(triangle(false))}));
    ASSERT_EQ(w.count(2), 1);
    kernel::CRSegmentedStructure* model = w.trees()->descendantItems(w.trees()->rootItem(2)).first();
    // As in the test of mesh results, a changed id and a vanished old resource show a true
    // replacement; here they show that it also works after a change of case.
    const long oldId = kernel::getDbId(model->getMesh(0))->getValue();
    w.select({static_cast<TreeWidgetItem*>(w.trees()->structureIndexMap(2).value(model).internalPointer())});
    w.answers = {QDialogButtonBox::Yes};
    ASSERT_TRUE(w.apply({meshResult(triangle(true))}));
    EXPECT_NE(kernel::getDbId(model->getMesh(0))->getValue(), oldId);
    EXPECT_FALSE(w.window.resourceManager()->getResource(int(oldId)));
    EXPECT_EQ(w.count(2), 1);
}

// Sends results of different kinds into one window and then looks for each at the place that owns
// it: the current dataset, the material list, the mask tree and the annotation panel.
TEST(ToolResults, DatasetsMaterialsAnnotationsAndColouringsLand)
{
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    // A new dataset, moved by 100 mm, becomes the shown one.
    auto copy = vorl::makeDataset<vorl::TImageDataset<short, 3>>();
    const std::size_t dims[3] = {volumeSide, volumeSide, volumeSide};
    copy->setDimensions(dims);
    // The copy takes over spacing and axes and differs in its origin alone, so it fits the masks
    // of this volume while it can still be told from the first dataset.
    copy->worldEmbedding = w.window.currentDataset()->worldEmbedding;
    copy->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(100, 0, 0, 0));
    // The address is noted before std::move empties copy. Afterwards it is the only way to check
    // that the window shows this very dataset and not another of equal size.
    const vorl::ImageDataset* moved = copy.get();
    const OwnerResult dataset = DatasetResult{std::move(copy)};
    auto mask = boxMask(0, 1);
    auto material = std::make_shared<Material>();
    material->setName("Bone");
    const OwnerResult materialResult = MaterialResult{material};
    const ToolResult annotation = toolresults::textAnnotationResult(QString(80, 'x'));
    const int materials = w.window.materialsController()->caseModel()->rowCount();
    // The dataset goes in first, so the mask and the annotation that follow are applied with the
    // moved dataset in the window.
    ASSERT_TRUE(w.apply(dataset));
    ASSERT_TRUE(w.apply({maskResult(mask.get()), annotation}));
    ASSERT_TRUE(w.apply(materialResult));
    EXPECT_EQ(w.window.currentDataset(), moved);
    EXPECT_EQ(w.window.materialsController()->caseModel()->rowCount(), materials + 1);
    QList<kernel::CRSegmentedStructure*> masks = w.trees()->descendantItems(w.trees()->rootItem(1));
    ASSERT_EQ(masks.size(), 1);
    // The annotation is named after its text's first 64 characters.
    QList<kernel::CRAnnotationLeaf*> leaves;
    w.window.form()->annotationControlsPanel->collectAnnotations(leaves);
    ASSERT_EQ(leaves.size(), 1);
    // (The creation dialog may number it to keep names unique.)
    const QString name = annotationsDataFromCaseRecord(*leaves[0]).name;
    // The text has 80 characters. A name beginning with 64 of them and without a run of 65 was cut
    // at exactly 64, while a number added behind them is still accepted.
    EXPECT_TRUE(name.startsWith(QString(64, 'x')) && !name.contains(QString(65, 'x'))) << name.toStdString();
    // A colouring reaches the row of its record; a record gone meanwhile is ignored.
    StructureColoring coloring;
    // The cast to the base class matters: the colouring is keyed by the address of the
    // CRTreeElement, which need not be the address of the leaf.
    coloring.colors.insert(static_cast<kernel::CRTreeElement*>(leaves[0]), QColor(10, 200, 30));
    // No record lives at this address, so it stands for one deleted between the tool's work and
    // the result. The key may be compared with known records but must not be dereferenced.
    coloring.colors.insert(reinterpret_cast<kernel::CRTreeElement*>(0x10), Qt::white);
    ASSERT_TRUE(w.apply({ToolResult(coloring)}));
    EXPECT_EQ(annotationAppearanceOf(leaves[0]).color, QColor(10, 200, 30));
}

namespace toolresults {

// Renames every structure, as a trimming tool's modifier edits the record.
class RenamingModifier : public CaseModifier {
public:
    // Empty because a renaming moves nothing in space, so the saved view states need no
    // correction.
    void adjustViewportState(krv::ViewportState&) override {}
    void apply(kernel::InformationTreeNode* root, KRV_ResourceManager* resources) override
    {
        // Walks the whole record and renames the nodes that are segmented structures; the cast
        // gives null for other nodes, such as groups, and they are passed over. It works on the
        // root it is given and not on a record it knows, which is what lets the window hand it a
        // copy.
        walk(root, resources, [](kernel::InformationTreeNode* node) {
            if (auto* structure = dynamic_cast<kernel::CRSegmentedStructure*>(node))
                kernel::getName(structure)->setValue("trimmed");
        });
    }
};

// Gives every model new polygons, as a flip that reverses their sense does.
class RemeshingModifier : public CaseModifier {
public:
    // The polygons are copied without being moved, so the views can keep their states.
    void adjustViewportState(krv::ViewportState&) override {}
    void apply(kernel::InformationTreeNode*, KRV_ResourceManager* resources) override
    {
        for (const KRV_ResourceManager::ResourcePtr& resource : resources->getResources(KrvResourceType::Mesh))
            if (auto* mesh = qobject_cast<KRV_ResourceMesh*>(resource.get()); mesh && mesh->polyData()) {
                // A deep copy in a new object, with equal content but another address. Since views
                // find actors by address, this is enough to make the old actor stale; changing the
                // old polygons in place would not be.
                auto copy = vtkSmartPointer<vtkPolyData>::New();
                copy->DeepCopy(mesh->polyData());
                mesh->setPolyData(copy);
            }
    }
};

// Renames like the one above, but only once the test lets it go on.
class HeldRenamingModifier : public RenamingModifier {
public:
    // Both members are atomic because two threads use them: the worker that runs apply writes root
    // and reads release, while the test's thread does the opposite.
    std::atomic<kernel::InformationTreeNode*> root{nullptr};
    std::atomic<bool> release{false};
    void apply(kernel::InformationTreeNode* r, KRV_ResourceManager* resources) override
    {
        // Set before the wait, so a root that is not null tells the test both that the work has
        // begun and which record it works on.
        root = r;
        // Holds the worker until the test sets release. The short sleep keeps the loop from using
        // a whole core while the window goes on drawing.
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        RenamingModifier::apply(r, resources);
    }
};

}  // namespace toolresults

// A result whose owner sits above the case layer reaches that owner through
// the tool set's hand-over, never the layer; the project is marked modified.
// An empty one is refused with its message and changes nothing.
TEST(ToolResults, OwnerResultsReachTheirOwnersOrAreRefusedWhole)
{
    // First three valid results are sent by the tool set's signal, then three empty ones through
    // apply. The second half builds on the first: its checks expect the dataset and the added
    // material of the first half to be still there.
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    w.addStructure(1, "liver", Qt::red);
    auto copy = vorl::makeDataset<vorl::TImageDataset<short, 3>>();
    const std::size_t dims[3] = {volumeSide, volumeSide, volumeSide};
    copy->setDimensions(dims);
    copy->worldEmbedding = w.window.currentDataset()->worldEmbedding;
    // Taken before copy is moved into the table below, for the comparison with the current dataset
    // in both halves.
    const vorl::ImageDataset* shown = copy.get();
    auto material = std::make_shared<Material>();
    material->setName("Bone");
    const int materials = w.window.materialsController()->caseModel()->rowCount();
    QSignalSpy modifiedCase(w.window.tools(), &MainWindowTools::caseModified);
    // Gives an empty string unless there is exactly one mask, so a change that loses or doubles
    // the structure fails the comparison instead of reading some other name.
    const auto liverName = [&] {
        const QList<kernel::CRSegmentedStructure*> masks = w.trees()->descendantItems(w.trees()->rootItem(1));
        return masks.size() == 1 ? kernel::getName(masks[0])->getValue() : std::string();
    };
    // Each row has its own test of arrival. The material and the dataset are there when the signal
    // returns, whereas the case modification runs as a task and has to be waited for.
    const struct {
        const char* name;
        OwnerResult result;
        std::function<bool()> reached;
    } applied[] = {
        {"material", MaterialResult{material},
         [&] { return w.window.materialsController()->caseModel()->rowCount() == materials + 1; }},
        {"dataset", DatasetResult{std::move(copy)}, [&] { return w.window.currentDataset() == shown; }},
        {"case modification",
         caseModifierResult(std::make_shared<toolresults::RenamingModifier>(), "Trimming Structures ..."),
         [&] { return mainwindowtest::waitFor([&] { return modifiedCase.count() > 0; }) && liverName() == "trimmed"; }},
    };
    for (const auto& a : applied) {
        SCOPED_TRACE(a.name);
        // Cleared for each row; otherwise the flag set by the first result would hide that a later
        // one forgot it.
        w.window.project()->setProjectModified(false);
        // A new spy for each row, watching the case layer from before the result is sent. One
        // structureAdded would mean that the result took the way of masks and meshes.
        QSignalSpy toCase(w.window.caseLayer(), &krv::CaseLayer::structureAdded);
        // Emits the signal as a tool would, so the connection between tool set and window is
        // tested too; calling apply would go past it.
        emit w.window.toolSet()->ownerResultClicked(nullptr, a.result);
        // This has to stand before the check of the modified flag, because in the last row it
        // waits until the modification is done.
        EXPECT_TRUE(a.reached());
        EXPECT_TRUE(w.window.project()->isModified());
        EXPECT_EQ(toCase.count(), 0);
    }

    // A default-made result has the right kind but nothing in it. Each kind has its own text, so
    // the user learns what was missing.
    const struct {
        const char* name;
        OwnerResult result;
        const char* text;
    } refused[] = {
        {"no material", MaterialResult{}, "A tool result holds no material."},
        {"no dataset", DatasetResult{}, "A tool result holds no dataset."},
        {"no modifier", CaseModificationResult{}, "A tool result holds no change of the project."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        w.window.project()->setProjectModified(false);
        // Catches the message boxes of this row, which would otherwise wait for a click. Being
        // local to the loop, it begins empty, so exactly one message per result is expected.
        mainwindowtest::RecordedBoxes boxes;
        EXPECT_FALSE(w.apply(r.result));
        ASSERT_EQ(boxes.requests.size(), 1);
        EXPECT_EQ(boxes.requests[0].title, "Tool Result");
        EXPECT_EQ(boxes.requests[0].text, r.text);
        EXPECT_FALSE(w.window.project()->isModified());
        // Compared with the state the first half left: the copied dataset is current and one
        // material was added. A refused result must not clear the dataset or add an empty row.
        EXPECT_EQ(w.window.currentDataset(), shown);
        EXPECT_EQ(w.window.materialsController()->caseModel()->rowCount(), materials + 1);
    }
}

// A case modification works on a copy of the record while the window goes on
// reading the record itself; the copy takes its place when it is done.
TEST(ToolResults, ACaseModificationChangesACopyThatTakesTheRecordsPlace)
{
    // The modifier stops inside apply until it is released, which keeps the modification half done
    // for as long as the checks on the live record need.
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    w.addStructure(1, "liver", Qt::red);
    auto modifier = std::make_shared<toolresults::HeldRenamingModifier>();
    QSignalSpy modified(w.window.tools(), &MainWindowTools::caseModified);
    // The address of the record in use before the change; the worker must be given a different
    // one.
    kernel::MedicalCaseRecord* live = w.window.caseRecordModule()->caseRecord();
    ASSERT_TRUE(w.apply(caseModifierResult(modifier, "Trimming Structures ...")));
    // waitFor lets the window go on working while the worker starts. Reading root directly after
    // apply could still find null.
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return modifier->root.load() != nullptr; }));
    // If the worker had the live record, the loop below would read names in one thread while
    // another was writing them.
    EXPECT_NE(modifier->root.load(), live);
    // The trees are read and repainted meanwhile.
    for (int i = 0; i < 5; ++i) {
        const QModelIndex first = w.trees()->structureIndexMap(1).first();
        EXPECT_EQ(static_cast<TreeWidgetItem*>(first.internalPointer())->valueAt(1).toString(), "liver");
        // Runs the event loop for a few milliseconds, so repaints really happen in between, and
        // the name is then read again from the tree.
        QTest::qWait(5);
    }
    modifier->release = true;
    // The signal comes after the copy has replaced the record. Once release is set the renaming
    // may be finished, but the trees may still show the old record.
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return modified.count() > 0; }));
    // Fetched anew, since structures and items obtained before belong to the record that was
    // replaced and must not be used after the exchange.
    QList<kernel::CRSegmentedStructure*> structures =
        w.trees()->descendantItems(w.trees()->rootItem(1));
    ASSERT_EQ(structures.size(), 1);
    EXPECT_EQ(kernel::getName(structures[0])->getValue(), "trimmed");
    // The window is locked while a modification runs; this shows that the lock was taken back at
    // the end.
    EXPECT_TRUE(w.window.mainWindowControlsEnabled());
}

// A model the modification gave new polygons shows once, from them: the
// actor of its old ones does not stay behind at the old place.
TEST(ToolResults, AModelGivenNewPolygonsShowsOnceFromThem)
{
    // The resource stays the same object and its id does not change, so the view can notice the
    // exchange just by comparing the polygons themselves.
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    ASSERT_TRUE(w.apply({meshResult(triangle(false))}));
    const QList<KRV_ResourceManager::ResourcePtr> meshes = w.window.resourceManager()->getResources(KrvResourceType::Mesh);
    ASSERT_EQ(meshes.size(), 1);
    auto* mesh = qobject_cast<KRV_ResourceMesh*>(meshes[0].get());
    ASSERT_TRUE(mesh);
    // A smart pointer, not a raw one: it keeps the old polygons alive, so their address can't be
    // given to the new ones and both lookups below keep their meaning.
    const vtkSmartPointer<vtkPolyData> before = mesh->polyData();
    krv::KRVViewport* view = w.window.viewport(3);
    ASSERT_EQ(view->viewType(), krv::KRVViewport::View3DType);
    // Makes sure that the old polygons had an actor. Without it, the check that none is left could
    // pass in a view that had drawn nothing.
    ASSERT_TRUE(view->meshActor(before));
    QSignalSpy modified(w.window.tools(), &MainWindowTools::caseModified);
    w.window.tools()->runCaseModifier(std::make_shared<toolresults::RemeshingModifier>(), "Flipping Data ...");
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return modified.count() > 0; }));
    ASSERT_NE(mesh->polyData(), before.Get());
    EXPECT_FALSE(view->meshActor(before));
    EXPECT_TRUE(view->meshActor(mesh->polyData()));
    // Counts the meshes as well, because an actor could remain under a key the two lookups do not
    // try.
    EXPECT_EQ(view->meshes().size(), 1);
}

// Mask, mesh, material, case-modification and annotation results are part of
// the saved project.
TEST(ToolResults, AppliedResultsSurviveSaveAndReopen)
{
    mainwindowtest::app();
    // Declared before the windows and so destroyed after them: the folder is removed when no
    // window has the project open any more.
    QTemporaryDir folder(QDir::currentPath() + QStringLiteral("/tool-results-XXXXXX"));
    // The path is outside the folder of ToolWindow, which goes away with the first window at the
    // end of the inner block.
    const QString target = QDir(folder.path()).filePath("tools.qvn");
    {
        ToolWindow w;
        ASSERT_TRUE(w.opened);
        auto mask = boxMask(3, 6);
        auto material = std::make_shared<Material>();
        material->setName("Bone");
        const OwnerResult materialResult = MaterialResult{material};
        const ToolResult annotation = toolresults::textAnnotationResult("kept");
        ASSERT_TRUE(w.apply({maskResult(mask.get()), meshResult(triangle(true)), annotation}));
        ASSERT_TRUE(w.apply(materialResult));
        // The spy is made before the modification starts, so a quick end is not missed.
        QSignalSpy modified(w.window.tools(), &MainWindowTools::caseModified);
        ASSERT_TRUE(w.apply(caseModifierResult(std::make_shared<toolresults::RenamingModifier>(), "Trimming Structures ...")));
        // Saving has to wait for the end of the modification. Before that the live record still
        // has the old names, and the project would be written without the change.
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return modified.count() > 0; }));
        EXPECT_TRUE(w.window.mainWindowControlsEnabled());
        QSignalSpy ended(w.window.project(), &MainWindowProject::saveEnded);
        ASSERT_TRUE(w.window.project()->saveCaseAsync(target, QStringLiteral("qvn")));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return ended.count() > 0; }));
        // saveEnded also comes after a failed save; its first argument tells which it was.
        // Reopening would make no sense after a failure.
        ASSERT_TRUE(ended.first().first().toBool());
    }
    MainWindow reopened;
    // Registers the record types before the window is initialised and reads the project, as at
    // program start.
    kernel::registerStartupRegistrations();
    reopened.lateInit();
    QSignalSpy filled(&reopened, &MainWindow::windowFilled);
    reopened.openFile(QStringList{target}, MainWindow::OpenProject);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return filled.count() > 0; }));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return reopened.taskManager()->isIdle(); }));
    TreeWidgetWrapper* trees = reopened.treeWrapper();
    QList<kernel::CRSegmentedStructure*> masks = trees->descendantItems(trees->rootItem(1));
    QList<kernel::CRSegmentedStructure*> meshes = trees->descendantItems(trees->rootItem(2));
    ASSERT_EQ(masks.size(), 1);
    ASSERT_EQ(meshes.size(), 1);
    EXPECT_EQ(kernel::getName(masks[0])->getValue(), "trimmed") << "the case modification was saved";
    auto* maskResource = dynamic_cast<KRV_ResourceMask*>(
        reopened.resourceManager()->getResource(int(kernel::getDbId(masks[0]->getMask())->getValue())).get());
    ASSERT_TRUE(maskResource && maskResource->dataset());
    // The box from 3 to 6 has edge 4. A mask written at the size of the volume would come back
    // with 12.
    EXPECT_EQ(maskResource->dataset()->dimensions()[0], 4u) << "stored cropped";
    auto* meshResource = dynamic_cast<KRV_ResourceMesh*>(
        reopened.resourceManager()->getResource(int(kernel::getDbId(meshes[0]->getMesh(0))->getValue())).get());
    ASSERT_TRUE(meshResource && meshResource->polyData());
    EXPECT_EQ(meshResource->polyData()->GetNumberOfPoints(), 3);
    // The method was chosen from the triangle's colours when the result was applied. Here it comes
    // from the file, so it has to be saved with the structure.
    EXPECT_EQ(kernel::getTextureMethod(meshes[0]->getMesh(0))->getValue(), 3u);
    QList<kernel::CRAnnotationLeaf*> leaves;
    reopened.form()->annotationControlsPanel->collectAnnotations(leaves);
    ASSERT_EQ(leaves.size(), 1);
    EXPECT_EQ(annotationsDataFromCaseRecord(*leaves[0]).text, "kept");
    // Searches the whole table for a text beginning with Bone, and so depends neither on the
    // column that holds the name nor on a number put behind it.
    bool bone = false;
    const MaterialItemsModel* model = reopened.materialsController()->caseModel();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            bone = bone || model->index(row, column).data().toString().startsWith("Bone");
    EXPECT_TRUE(bone) << "the material is in the project";
}

// A reopened project shows what the views showed when it was saved: masks,
// meshes, a length and an angle made before or after the project's first
// snapshot (which the window restores on opening) are drawn again, and a
// mesh and an annotation the user hid stay hidden.
TEST(ToolResults, AReopenedProjectShowsWhatWasShownWhenSaved)
{
    // Notes what is drawn before saving and compares it after reopening, once without and once
    // with an earlier snapshot. The snapshot knows nothing of what came later, so restoring it
    // must not hide those structures.
    mainwindowtest::app();
    for (const bool withSnapshot : {false, true}) {
        SCOPED_TRACE(withSnapshot ? "with an earlier snapshot" : "without snapshots");
        QTemporaryDir folder(QDir::currentPath() + QStringLiteral("/shown-XXXXXX"));
        const QString target = QDir(folder.path()).filePath("shown.qvn");
        // Lives outside the block of the first window, as it is compared after that window is
        // gone. It holds ids and flags, so nothing in it points into the closed project.
        std::map<std::string, bool> saved;
        {
            ToolWindow w;
            ASSERT_TRUE(w.opened);
            auto first = boxMask(1, 3), second = boxMask(5, 8);
            ASSERT_TRUE(w.apply({maskResult(first.get()), meshResult(triangle(false))}));
            if (withSnapshot)
                ASSERT_GE(w.window.snapshotManager()->createSnapshot(krv::SnapshotManager::GUI), 0);
            // Lists the meshes known when the snapshot was taken. The mesh hidden below must not
            // be among them, which the later assertion makes sure of.
            const QList<kernel::CRSegmentedStructure*> before = w.trees()->descendantItems(w.trees()->rootItem(2));
            w.select({});  // new ones beside the first, not over them
            ASSERT_TRUE(w.apply({maskResult(second.get()), meshResult(triangle(false)), meshResult(triangle(true)),
                                 toolresults::measurement(Distance), toolresults::measurement(Angle)}));
            QList<kernel::CRSegmentedStructure*> meshes = w.trees()->descendantItems(w.trees()->rootItem(2));
            ASSERT_EQ(meshes.size(), 3);
            QList<kernel::CRAnnotationLeaf*> leaves;
            w.window.form()->annotationControlsPanel->collectAnnotations(leaves);
            ASSERT_EQ(leaves.size(), 2);
            // Hiding the newest mesh is the harder case: the snapshot has no entry for it, so its
            // hidden state must come from the saved project.
            kernel::CRSegmentedStructure* hiddenMesh = meshes.last();
            ASSERT_FALSE(before.contains(hiddenMesh));

            // The appearances are read as whole maps, one entry is changed in each and the maps
            // are applied again. A map with just that entry would leave open what happens to the
            // other structures.
            krv::MainWindowStateHelper* helper = w.window.windowStateHelper();
            krv::StructureAppearances structures = helper->structureAppearances();
            structures[kernel::getId(hiddenMesh)->getValue()].visibility = 0;
            helper->applyStructureAppearances(structures, false);
            krv::AnnotationAppearances notes = helper->annotationAppearances();
            notes[leaves.last()->getKey()].visible = false;
            helper->applyAnnotationAppearances(notes);
            // Lets queued updates reach the views before they are read; otherwise the map could
            // still show the two hidden items as drawn.
            QCoreApplication::processEvents();

            saved = toolresults::shownInViews(w.window);
            // Two masks, three meshes and two annotations make seven. A smaller number would mean
            // that two of them share an id and one overwrote the other in the map.
            ASSERT_EQ(saved.size(), 7u);
            // Two entries are false, the mesh and the annotation just hidden. This keeps the final
            // comparison from being met by two windows that both show nothing.
            EXPECT_EQ(std::count_if(saved.begin(), saved.end(), [](const auto& e) { return !e.second; }), 2)
                << "all drawn but the mesh and the annotation hidden";
            QSignalSpy ended(w.window.project(), &MainWindowProject::saveEnded);
            ASSERT_TRUE(w.window.project()->saveCaseAsync(target, QStringLiteral("qvn")));
            ASSERT_TRUE(mainwindowtest::waitFor([&] { return ended.count() > 0; }));
            ASSERT_TRUE(ended.first().first().toBool());
        }
        MainWindow reopened;
        ASSERT_TRUE(toolresults::openInto(reopened, target));
        QCoreApplication::processEvents();
        // Compares ids and flags together, so a structure that came back under a new id fails here
        // as well as one that is wrongly shown or hidden.
        EXPECT_EQ(toolresults::shownInViews(reopened), saved);
        // Restoring the views goes through the same settings a user changes. It must not mark the
        // project, or closing it right after opening would meet unsaved changes.
        EXPECT_FALSE(reopened.project()->isModified());
    }
}

namespace toolresults {

// A tool that remembers what the window gave it.
class RecordingTool : public Tool {
public:
    // The tool has neither widget nor views, so the window has to cope with null from both
    // functions.
    ToolWidget* createWidget(QWidget*) override { return nullptr; }
    ToolView* createView(int kind) override
    {
        // Notes the kinds in the order in which the window asks, so the list also shows which
        // viewports were served, and how often.
        viewKinds << kind;
        return nullptr;
    }
    void setInputStructure(kernel::CRSegmentedStructure* s) override
    {
        structureGiven = true;
        Tool::setInputStructure(s);
    }
    bool usesVolumeRendererButtons() override { return ownVolume; }
    void handleSliceChanged(int direction, int slice) override
    {
        slices << qMakePair(direction, slice);
        // The base class has to be called: it keeps currentSlices, which slice() reads. The list
        // here records the calls, the base records the state they lead to.
        Tool::handleSliceChanged(direction, slice);
    }
    int slice(int direction) const { return currentSlices.value(direction); }
    QList<int> viewKinds;
    QList<QPair<int, int>> slices;
    bool structureGiven = false;
    bool ownVolume = false;
};

// Tool ids of the tests' own, far from the program's 0 to 40.
constexpr int anyInputToolId = 901, oneMaskToolId = 902, ownVolumeToolId = 903;

// Registers an id on first use and from then on just creates tools. The registry is shared by the
// whole process, so several tests, in whatever order they run, may ask for the same id.
std::shared_ptr<Tool> registeredTool(int id)
{
    ToolRegistry& registry = ToolRegistry::instance();
    if (!registry.hasTool(id)) {
        registry.registerTool(id, [id] {
            auto* tool = new RecordingTool;
            // The id is captured by value, because the factory stays in the registry long after
            // this call has returned.
            tool->ownVolume = id == ownVolumeToolId;
            return tool;
        });
        registry.registerToolInfo(id, [id] {
            auto* info = new DatasetToolInfo;
            // Of the three ids just one asks for a single mask; the tool with its own volume takes
            // whatever input there is, so it can be activated with nothing selected.
            info->inputInfo().accepts = id == oneMaskToolId ? ToolInputInfo::singleMask : ToolInputInfo::anyInput;
            return info;
        });
    }
    return registry.createTool(id);
}

}  // namespace toolresults

using toolresults::RecordingTool;

// With several rows selected one structure has to be chosen for the tool: a mask is preferred to a
// mesh, and among masks the last in the tree is taken, whatever the order of clicking.
TEST(ToolActivation, TheInputStructureComesFromTheLastSelectedRowMasksFirst)
{
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    TreeWidgetItem* liver = w.addStructure(1, "liver", QColor(200, 10, 10));
    TreeWidgetItem* spleen = w.addStructure(1, "spleen", QColor(10, 10, 200));
    TreeWidgetItem* bone = w.addStructure(2, "bone", QColor(10, 200, 10));
    struct Case {
        const char* name;
        QList<TreeWidgetItem*> selected;
        TreeWidgetItem* input;
    } cases[] = {{"two masks: the last in tree order", {spleen, liver}, spleen},
                 {"a mesh when no mask is selected", {bone}, bone},
                 {"masks before meshes", {bone, liver}, liver},
                 {"nothing selected", {}, nullptr}};
    for (const Case& c : cases) {
        w.select(c.selected);
        // A new tool for each case, since the input structure and the recorded views of the one
        // before would still be in it.
        std::shared_ptr<Tool> tool = toolresults::registeredTool(toolresults::anyInputToolId);
        w.window.tools()->setActiveTool(tool, nullptr);
        ASSERT_EQ(w.window.tools()->activeTool(), tool) << c.name;
        // With an empty selection the input must be null and not the structure of the case before.
        EXPECT_EQ(tool->getInputStructure(), c.input ? c.input->structure() : nullptr) << c.name;
        if (c.input)
            EXPECT_EQ(ColorManager::getAnnotationColor().rgb(),
                      QColor(kernel::getColor(c.input->structure())->getValue()[0],
                             kernel::getColor(c.input->structure())->getValue()[1],
                             kernel::getColor(c.input->structure())->getValue()[2])
                          .rgb())
                << c.name << ": the structure's colour is the current one";
        // The tool can see all three structures of the project in each case; the selection decides
        // just which one is its input.
        EXPECT_EQ(tool->allStructures().size(), 3) << c.name;
        EXPECT_EQ(tool->getInputDataset(), w.window.currentDataset()) << c.name;
        // Three slice views of kind 1 and then the 3D view of kind 2, each asked once per
        // activation.
        EXPECT_EQ(static_cast<RecordingTool*>(tool.get())->viewKinds, (QList<int>{1, 1, 1, 2})) << c.name;
        w.window.tools()->closeActiveTool();
    }
}

TEST(ToolActivation, LocksFollowTheToolAndUnmetInputsCloseItAgain)
{
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    // A reference to the window's own registry, so each query below sees the locks as they are at
    // that moment.
    const WindowBlockingRegistry& locks = w.window.blockingRegistry();
    const QString controls = QStringLiteral("MainWindowControls");
    // A tool asking for one mask, with none selected: closed at once, no trace.
    w.window.tools()->setActiveTool(toolresults::registeredTool(toolresults::oneMaskToolId), nullptr);
    // The input is checked during activation, so the tool is gone when the call returns, and with
    // it the lock. A lock left behind would block the window with no tool there to release it.
    EXPECT_FALSE(w.window.tools()->activeTool());
    EXPECT_FALSE(locks.isBlocked(controls));

    std::shared_ptr<Tool> tool = toolresults::registeredTool(toolresults::anyInputToolId);
    w.window.tools()->setActiveTool(tool, nullptr);
    // Looks at the lock under its reason. Locks are kept per reason, which is why the save
    // simulated below can end without taking away the one held for the tool.
    EXPECT_TRUE(locks.blockedFor(WindowBlockingRegistry::ToolInUse).contains(controls));
    EXPECT_FALSE(w.window.mainWindowControlsEnabled());
    // A save that starts and ends meanwhile leaves the tool's lock in place.
    w.window.setMainWindowControlsEnabled(false, false);
    w.window.setMainWindowControlsEnabled(true, false);
    // The controls are free again when no reason holds them any more. The save has ended, the tool
    // is still active, so they stay locked.
    EXPECT_FALSE(w.window.mainWindowControlsEnabled());
    // Applied results close the tool and its lock.
    auto mask = toolresults::boxMask(1, 2);
    // The tool is passed along with its result, and the lock is released when the tool is closed
    // on the next line.
    ASSERT_TRUE(w.window.tools()->rewriteStructures(tool.get(), {toolresults::maskResult(mask.get())}));
    w.window.tools()->closeActiveTool();
    EXPECT_FALSE(w.window.tools()->activeTool());
    EXPECT_TRUE(w.window.mainWindowControlsEnabled());
}

// While a tool is active it follows the crosshair, the window's line width
// and the annotation colour, and its slice requests move the slice views; a
// tool with its own volume rendering holds the volume renderer buttons.
TEST(ToolActivation, TheActiveToolFollowsTheWindowAndHoldsItsLocks)
{
    // Each kind of tool runs through the same table: one action in the window or the tool, then
    // the place where it has to arrive. The second kind differs in holding the volume renderer
    // buttons.
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    krv::Crosshair* cross = w.window.viewPlaneControl()->crosshair();
    // Set before the tool exists, so the position 2 found in the tool can come just from its
    // activation and not from a change it followed.
    cross->setPosition(0, 2);
    const QString buttons = QStringLiteral("VolumeRendererButtons");
    for (int id : {toolresults::anyInputToolId, toolresults::ownVolumeToolId}) {
        const bool own = id == toolresults::ownVolumeToolId;
        SCOPED_TRACE(own ? "own volume rendering" : "plain tool");
        std::shared_ptr<Tool> tool = toolresults::registeredTool(id);
        // registeredTool makes RecordingTool objects for these ids, so the static cast is correct.
        // It gives access to the recorded slices.
        auto* recording = static_cast<RecordingTool*>(tool.get());
        w.window.tools()->setActiveTool(tool, nullptr);
        ASSERT_EQ(w.window.tools()->activeTool(), tool);
        EXPECT_EQ(tool->getCurrentPosition()[0], 2.0) << "the crosshair's position at the start";
        EXPECT_EQ(tool->annotationLineWidth(), w.window.viewport(1)->lineWidth());
        // own is false for the plain tool and true for the other, so one line checks that the lock
        // is taken and also that it is not taken without need.
        EXPECT_EQ(w.window.blockingRegistry().isBlocked(buttons), own);
        // The button's own state: the tool's lock on the side panels holds its parent.
        EXPECT_EQ(w.window.form()->volumeRendererMasksButton->testAttribute(Qt::WA_ForceDisabled), own);

        // Made after activation, which itself may set the colour; just changes from here on are
        // counted, and exactly one is expected.
        QSignalSpy colour(tool.get(), &Tool::annotationColorChanged);
        struct Case {
            const char* name;
            std::function<void()> act;
            std::function<bool()> reached;
        } cases[] = {
            {"crosshair", [&] { cross->setPosition(0, 5); },
             [&] {
                 // Axis 0 of the crosshair reaches the tool as direction 1. The call, the position
                 // and the slice kept by the base class are checked together, since each is
                 // updated on its own way.
                 return recording->slices.contains(qMakePair(1, 5)) && tool->getCurrentPosition()[0] == 5.0 &&
                        recording->slice(1) == 5;
             }},
            {"line width", [&] { emit w.window.annotationLineWidthChanged(4); },
             [&] { return tool->annotationLineWidth() == 4; }},
            {"annotation colour", [&] { ColorManager::setAnnotationColor(QColor(1, 2, 3)); },
             [&] { return colour.count() == 1; }},
            {"slice request", [&] { emit tool->requestSliceChange(3, w.window.viewport(0)->viewPerspective()); },
             [&] {
                 // Waits up to three seconds, as the view may reach slice 3 some time after the
                 // request. The perspective sent along names the view that has to move.
                 return mainwindowtest::waitFor([&] { return w.window.viewport(0)->slicePosition() == 3; }, 3000);
             }},
        };
        for (const Case& c : cases) {
            c.act();
            EXPECT_TRUE(c.reached()) << c.name;
        }
        w.window.tools()->closeActiveTool();
        EXPECT_FALSE(w.window.blockingRegistry().isBlocked(buttons));
        EXPECT_TRUE(w.window.form()->volumeRendererMasksButton->isEnabled());
        // Back to 2 for the second round, whose start check would otherwise find the 5 set by the
        // crosshair action.
        cross->setPosition(0, 2);
    }
}

namespace toolresults {

// The seven volume switches the 3D view was last given, in their order:
// volume shown, intensities, second ramp switch, masks, materials, the
// tool's own layer, no tool active.
using Layers = std::array<bool, 7>;

// The order here has to follow that of Layers, because the tables below name the switches by
// position alone. A switch put in another place would change the meaning of each expected row.
Layers layersOf(const krv::View3D* view)
{
    const krv::VolumeRendererState& s = view->volumeRendererState();
    return {s.volumeOn, s.windowLevelFunctionOn, s.invertedRamp, s.chainSwitchA, s.materialFunctionOn,
            s.previewFunctionOn, s.chainSwitchB};
}

// Turns the switches into a text such as 1101001, so that a failed comparison prints both rows and
// the differing switch can be read off.
std::string text(const Layers& layers)
{
    std::string out;
    for (bool on : layers)
        out += on ? '1' : '0';
    return out;
}

}  // namespace toolresults

// The 3D view's volume layers: without a tool (or with a tool's mode 0) the
// 3D buttons choose; a tool's render mode chooses for it while it is active;
// the view's volume toggle shows or hides the volume and, without a tool,
// holds the 3D buttons while the volume is hidden.
TEST(ToolActivation, VolumeLayersFollowTheToolRenderModeOrTheButtons)
{
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    krv::View3D* view = w.window.getView3D();
    ASSERT_TRUE(view);
    MainWindowForm* f = w.window.form();
    const QString buttons = QStringLiteral("VolumeRendererButtons");
    using toolresults::Layers;
    // Checks the switches and also what follows from them: the volume is visible if it is on and
    // has a layer to show. The second ramp switch and the last one are no layers, so 1000001
    // stands for an invisible volume.
    const auto expectLayers = [&](const Layers& expected, const std::string& where) {
        EXPECT_EQ(toolresults::text(toolresults::layersOf(view)), toolresults::text(expected)) << where;
        const bool shown = expected[0] && (expected[1] || expected[3] || expected[4] || expected[5]);
        EXPECT_EQ(view->volumeRendering()->isVolumeVisible(), shown) << where;
    };
    struct ButtonCase {
        const char* name;
        bool intensities, materials, masks;
        Layers layers;
    };
    // The last switch is 1 in each row, as no tool is active. In the last row the volume is still
    // switched on but has no layer, so nothing is drawn.
    const ButtonCase buttonCases[] = {
        {"intensities", true, false, false, {1, 1, 0, 0, 0, 0, 1}},
        {"intensities and masks", true, false, true, {1, 1, 0, 1, 0, 0, 1}},
        {"materials alone", false, true, false, {1, 0, 0, 0, 1, 0, 1}},
        {"nothing: no volume", false, false, false, {1, 0, 0, 0, 0, 0, 1}},
    };
    // Sets the three buttons for each case, also those that are off, so no row depends on the one
    // before it.
    const auto pressButtons = [&](const ButtonCase& c) {
        f->datasetsControlsPanel->set3DVisible(c.intensities);
        f->volumeRendererMaterialsButton->setChecked(c.materials);
        f->volumeRendererMasksButton->setChecked(c.masks);
    };
    for (const ButtonCase& c : buttonCases) {
        pressButtons(c);
        expectLayers(c.layers, std::string("no tool, ") + c.name);
        EXPECT_FALSE(w.window.blockingRegistry().isBlocked(buttons)) << c.name;
    }
    // The view's volume toggle hides the volume and holds the buttons.
    pressButtons(buttonCases[0]);
    // The toggle has to be on at this point, since setChecked(false) on an action already off
    // would send no signal and the rest would test nothing.
    QAction* volume = w.window.mainMenuBar()->viewMenu()->volumeRendererAction();
    ASSERT_TRUE(volume->isChecked());
    volume->setChecked(false);
    // Just the first switch goes off. The choice of layers is kept, so toggling the volume on
    // again brings back the same picture.
    expectLayers({0, 1, 0, 0, 0, 0, 1}, "volume toggled off");
    EXPECT_TRUE(w.window.blockingRegistry().isBlocked(buttons));
    EXPECT_FALSE(f->volumeRendererMasksButton->isEnabled());
    volume->setChecked(true);
    expectLayers(buttonCases[0].layers, "volume toggled on");
    EXPECT_FALSE(w.window.blockingRegistry().isBlocked(buttons));

    // A tool made by the tool set: its render mode requests reach the window.
    pressButtons(buttonCases[1]);
    // Called for its registration; the tool it returns is dropped. The one used comes from the
    // window's tool set, because its signals have to be connected to the window for the modes to
    // arrive.
    toolresults::registeredTool(toolresults::anyInputToolId);
    std::shared_ptr<Tool> tool = w.window.toolSet()->createTool(toolresults::anyInputToolId);
    ASSERT_TRUE(tool);
    w.window.tools()->setActiveTool(tool, nullptr);
    ASSERT_EQ(w.window.tools()->activeTool(), tool);
    // The buttons for intensities and masks are still pressed. Compared with the row without a
    // tool, just the last switch has changed from 1 to 0.
    expectLayers({1, 1, 0, 1, 0, 0, 0}, "a tool of mode 0: the buttons, a tool active");
    // Indexed by the render mode. Rows 0 and 7 repeat what the buttons say, and row 4 has the same
    // layers because the pressed buttons happen to be masks and intensities.
    const Layers byMode[] = {
        {1, 1, 0, 1, 0, 0, 0},  // 0: the buttons
        {1, 1, 0, 0, 0, 0, 0},  // 1: intensities
        {1, 0, 0, 0, 1, 0, 0},  // 2: materials
        {1, 0, 0, 1, 0, 0, 0},  // 3: masks
        {1, 1, 0, 1, 0, 0, 0},  // 4: masks and intensities
        {1, 0, 0, 0, 0, 1, 0},  // 5: the tool's own layer
        {1, 1, 1, 0, 0, 0, 0},  // 6: intensities with the second switch
        {1, 1, 0, 1, 0, 0, 0},  // 7, no mode: the buttons
    };
    // The modes are sent one after the other without a reset, so each must also clear the switches
    // of the mode before: from 5 to 6 the tool's own layer has to go off.
    for (int mode = 0; mode < 8; ++mode) {
        emit tool->changeVolumeRendererType(mode);
        EXPECT_EQ(w.window.tools()->toolRenderMode(), mode);
        expectLayers(byMode[mode], "tool render mode " + std::to_string(mode));
    }
    // The buttons do not change what a tool's mode shows.
    emit tool->changeVolumeRendererType(5);
    // The button changes its state but not the picture while mode 5 is active. The press is not
    // lost: it shows after the tool is closed.
    f->volumeRendererMaterialsButton->setChecked(true);
    expectLayers(byMode[5], "mode 5 after a button");
    // Hidden volume with a tool: the tool's lock decides the buttons, not the toggle.
    volume->setChecked(false);
    EXPECT_FALSE(w.window.blockingRegistry().isBlocked(buttons)) << "a plain tool leaves the buttons";
    volume->setChecked(true);
    // Closing the tool gives the choice back to the buttons.
    w.window.tools()->closeActiveTool();
    // The mode goes back to 0 with the tool. If it stayed at 5, the next tool would begin with a
    // layer that it does not have.
    EXPECT_EQ(w.window.tools()->toolRenderMode(), 0);
    // Intensities and masks were on since before the tool, and materials were pressed during mode
    // 5, so three layers are on now; the last switch is 1 again.
    expectLayers({1, 1, 0, 1, 1, 0, 1}, "tool closed");
}

namespace toolresults {

// Moves the whole case in space as a new world embedding does: the views'
// cameras and focal points shift by offset, slices by one.
class ShiftingModifier : public CaseModifier {
public:
    explicit ShiftingModifier(bool embedding) : embedding(embedding) {}
    // This answer is what the window goes by when it decides whether to take the views back to
    // their adjusted states or to leave them at the reset.
    bool changesWorldEmbedding() const override { return embedding; }
    // Camera and focal point move by the same 2 units along each axis, so the direction of view
    // and the distance stay as they were. A camera x of 10 becomes 12, and slice 3 becomes 4.
    void adjustViewportState(krv::ViewportState& state) override
    {
        for (int k = 0; k < 3; ++k) {
            state.camPos[std::size_t(k)] += offset;
            state.lookAt[std::size_t(k)] += offset;
        }
        state.slice += 1;
    }
    // The record is left as it is: just the handling of the views is of interest, and the modifier
    // still goes through the whole run of a case modification.
    void apply(kernel::InformationTreeNode*, KRV_ResourceManager*) override {}
    bool embedding;
    double offset = 2.0;
};

}  // namespace toolresults

// After a change of the world embedding every view glides back to where it
// looked before, moved along with the case; after another change (a crop)
// the views stay where the reset put them.
TEST(ToolResults, AfterAWorldEmbeddingChangeTheViewsReturnToTheirMovedStates)
{
    // The same modifier runs twice, first as a world embedding and then as a crop. The two rounds
    // differ in its flag alone, so a different end state of the views comes from that flag.
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    krv::RenderWidget* widget = w.window.viewContainer()->renderWidget();
    krv::ViewportStateTransitionControl* transitions = widget->viewportStateTransitionControl();
    ASSERT_TRUE(transitions);
    // Away from the reset positions: other slices, a zoom, a turned camera.
    for (int i = 0; i < 3; ++i) {
        // Slice 3 and half the zoom are set on top of the present state, so the camera fields stay
        // consistent with the view.
        krv::ViewportState state = w.window.viewport(i)->viewportState();
        state.slice = 3;
        state.zoom *= 0.5;
        w.window.viewport(i)->applyViewportState(state);
    }
    krv::ViewportState turned = w.window.viewport(3)->viewportState();
    // The camera moves while its focal point stays, which turns the view. A plain shift of both
    // could be mistaken for the movement of the modifier.
    turned.camPos = {{turned.camPos[0] + 15, turned.camPos[1] - 10, turned.camPos[2] + 5}};
    w.window.viewport(3)->applyViewportState(turned);
    // Taken after the views were moved; it is the start of both rounds and the source of the
    // expected states.
    const QVector<krv::ViewportState> before = transitions->currentViewportStates();

    for (bool embedding : {true, false}) {
        SCOPED_TRACE(embedding ? "world embedding" : "crop");
        auto modifier = std::make_shared<toolresults::ShiftingModifier>(embedding);
        QVector<krv::ViewportState> expected = before;
        // The modifier itself computes the expected states, so the numbers here can't drift from
        // what it does in the window.
        for (krv::ViewportState& state : expected)
            modifier->adjustViewportState(state);
        QSignalSpy modified(w.window.tools(), &MainWindowTools::caseModified);
        // Both spies are made before apply, as the glide may begin as soon as the modification has
        // ended.
        QSignalSpy glided(transitions, &krv::ViewportStateTransitionControl::viewStateAnimationFinished);
        ASSERT_TRUE(w.apply(caseModifierResult(modifier, "Moving Data ...")));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return modified.count() > 0; }));
        if (embedding)
            ASSERT_TRUE(mainwindowtest::waitFor([&] { return glided.count() > 0; }, 10000));
        else
            QTest::qWait(600);
        // One glide for the whole window and not one per view, and none after a crop.
        EXPECT_EQ(glided.count(), embedding ? 1 : 0);
        const QVector<krv::ViewportState> after = transitions->currentViewportStates();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE("viewport " + std::to_string(i));
            const bool is2D = i < 3;
            if (embedding) {
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(after[i].camPos[std::size_t(k)], expected[i].camPos[std::size_t(k)], 1e-6);
                    EXPECT_NEAR(after[i].lookAt[std::size_t(k)], expected[i].lookAt[std::size_t(k)], 1e-6);
                }
                // Slice and zoom are compared for the slice views alone. The 3D view is described
                // by its camera and focal point.
                if (is2D) {
                    EXPECT_EQ(after[i].slice, expected[i].slice);
                    EXPECT_NEAR(after[i].zoom, expected[i].zoom, 1e-9);
                }
            } else {
                // Where a reset puts the view, not where it looked before.
                krv::KRVViewport* viewport = w.window.viewport(i);
                // The view is reset here to learn where a reset puts it. The states in after were
                // copied before this, so the comparison is between that copy and a fresh reset.
                viewport->reset(false);
                const krv::ViewportState reset = viewport->viewportState();
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(after[i].camPos[std::size_t(k)], reset.camPos[std::size_t(k)], 1e-6);
                // Shows that the two possible end states are really apart. If a reset happened to
                // lie near the moved state, the check above would pass for either behaviour.
                EXPECT_GT(std::abs(after[i].camPos[0] - expected[i].camPos[0]) +
                              std::abs(after[i].camPos[1] - expected[i].camPos[1]) +
                              std::abs(after[i].camPos[2] - expected[i].camPos[2]),
                          1.0);
                if (is2D) {
                    EXPECT_EQ(after[i].slice, reset.slice);
                    EXPECT_NE(after[i].slice, expected[i].slice);
                }
            }
        }
        EXPECT_TRUE(w.window.mainWindowControlsEnabled());
        // Away again for the next round.
        for (int i = 0; i < 4; ++i) {
            // Restores the saved states, which brings the views away from the reset so that the
            // next round starts from the same place.
            krv::ViewportState state = before[i];
            w.window.viewport(i)->applyViewportState(state);
        }
    }
}

// A finished case modification shows the crosshair as the view state has
// it, whatever the emptied and refilled views left behind.
TEST(ToolResults, AfterACaseModificationTheCrosshairFollowsTheViewState)
{
    // Runs both directions, hidden and shown, since a window that simply showed or hid the
    // crosshair after each modification would pass one of them.
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    krv::ViewPlaneControl* planes = w.window.viewPlaneControl();
    ASSERT_TRUE(planes && planes->crosshair());
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "crosshair shown" : "crosshair hidden");
        w.window.viewStateControl()->setCrosshairVisible(shown);
        // Puts the crosshair itself into the opposite state behind the back of the view state. It
        // can then be right at the end just if the modification applies the view state again.
        planes->crosshair()->setVisible(!shown);
        QSignalSpy modified(w.window.tools(), &MainWindowTools::caseModified);
        // The modifier changes nothing in the record, so the crosshair is affected by the emptying
        // and refilling of the views alone.
        ASSERT_TRUE(w.apply(caseModifierResult(std::make_shared<toolresults::ShiftingModifier>(false), "Cropping ...")));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return modified.count() > 0; }));
        EXPECT_EQ(planes->crosshair()->isVisible(), shown);
        EXPECT_EQ(w.window.viewStateControl()->crosshairVisible(), shown);
        EXPECT_TRUE(w.window.mainWindowControlsEnabled());
    }
}

// One project goes through the commands in turn, and each part uses what the one before left: the
// group is framed, then deleted; the mesh is framed in vain, then cleared.
TEST(StructureCommands, ClearDeleteAndFocusWorkOnStructuresWithTheirData)
{
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    MainWindowStructureCommands* commands = w.window.structureCommands();
    // Deletions write a consistency log, so it is sent into the temporary folder before the first
    // of them.
    commands->consistency().setLogFolder(w.tmp.path());
    // Three masks in a group, and a mesh; results fill them.
    TreeWidgetItem* group = w.trees()->addGroupItem("organs", w.trees()->rootIndex(1), Qt::gray);
    ASSERT_TRUE(group);
    auto a = toolresults::boxMask(1, 2), b = toolresults::boxMask(4, 6), c = toolresults::boxMask(8, 8);
    w.trees()->clearSelection();
    // NoUpdate makes the group the current row without selecting it. The results then have nothing
    // to overwrite and ask no question, but still find the group as the place for new masks.
    w.trees()->selectionModel(1)->setCurrentIndex(w.trees()->indexOfItem(group), QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(w.apply({toolresults::maskResult(a.get()), toolresults::maskResult(b.get()),
                         toolresults::maskResult(c.get()), toolresults::meshResult(toolresults::triangle(false))}));
    ASSERT_EQ(w.count(1), 3);
    ASSERT_EQ(group->childCount(), 3) << "made below the current group";

    // Focus: a group of three masks frames their union; a flat mesh nothing.
    QList<std::array<double, 6>> focused;
    // Takes the box in place of the camera and copies its six values, since the pointer is not
    // known to be valid after the call.
    commands->setFocusHandler([&](double* b) { focused.append({b[0], b[1], b[2], b[3], b[4], b[5]}); });
    w.select({group});
    commands->focusCurrentSelectedStructure(1);
    ASSERT_EQ(focused.size(), 1);
    // The boxes 1 to 2, 4 to 6 and 8 to 8 together reach from voxel 1 to voxel 8. The upper bound
    // is the far edge of the last voxel, 8 + 1 = 9.
    EXPECT_EQ(focused[0], (std::array<double, 6>{1, 9, 1, 9, 1, 9}));
    w.select(QList<TreeWidgetItem*>{static_cast<TreeWidgetItem*>(
        w.trees()->structureIndexMap(2).first().internalPointer())});
    commands->focusCurrentSelectedStructure(2);
    EXPECT_EQ(focused.size(), 1) << "a planar mesh gives no box to frame";

    // Clearing asks; No changes nothing, not even the modified flag.
    w.window.project()->setProjectModified(false);
    QStringList titles;
    bool answer = false;
    // Reads answer by reference, so the same handler says No now and Yes once the variable is
    // changed further down.
    commands->setClearQuestion([&](const QString& title, const QString&) {
        titles << title;
        return answer;
    });
    commands->clearStructureTree(1);
    EXPECT_EQ(titles, QStringList{"Clear Segmentation List"});
    EXPECT_EQ(w.count(1), 3);
    // The flag was cleared just before, so a command that marked the project before asking would
    // be noticed here.
    EXPECT_FALSE(w.window.project()->isModified());

    // Deleting the group takes its masks with their overlays and resources.
    const vorl::ImageDataset* first = w.maskOf(group->childAt(0));
    ASSERT_TRUE(first);
    // Puts the overlay into each slice view by hand, so that its absence after the deletion says
    // something whether or not the views had it before.
    for (int v = 0; v < 3; ++v)
        if (krv::KRVViewport* viewport = w.window.viewport(v))
            viewport->addOverlay(first, {{1, Qt::red}}, 0.5);
    const int masksBefore = w.window.resourceManager()->getResources(KrvResourceType::Mask).size();
    commands->deleteStructureItem(w.trees()->indexOfItem(group));
    EXPECT_EQ(w.count(1), 0);
    EXPECT_EQ(w.trees()->rootItem(1)->childCount(), 0) << "the group row went too";
    // Deleting the group row must reach the data of its three children too; resources left behind
    // would have no structure that could ever remove them.
    EXPECT_EQ(w.window.resourceManager()->getResources(KrvResourceType::Mask).size(), masksBefore - 3);
    for (int v = 0; v < 3; ++v)
        if (krv::KRVViewport* viewport = w.window.viewport(v))
            EXPECT_FALSE(viewport->containsOverlay(first)) << "view " << v;

    // Clearing the meshes with Yes: rows and resources go, the root stays.
    answer = true;
    commands->clearStructureTree(2);
    EXPECT_EQ(titles.last(), "Clear 3D Model List");
    EXPECT_EQ(w.count(2), 0);
    // The root row has to survive the clearing, since new models are added below it.
    EXPECT_TRUE(w.trees()->rootItem(2));
    EXPECT_TRUE(w.window.resourceManager()->getResources(KrvResourceType::Mesh).isEmpty());
    EXPECT_TRUE(w.window.project()->isModified());

    // A cancelled mesh creation leaves no empty structure behind.
    TreeWidgetItem* pending = w.addStructure(2, "pending", Qt::white);
    // The task is not run; it just names the row it was to fill. Cancelling has to remove that
    // row, as a model without a mesh would otherwise stay in the tree.
    KRV_TaskCreateMesh task;
    task.setTreeItem(pending);
    commands->conversionTaskCanceled(&task);
    EXPECT_EQ(w.count(2), 0);
}

// The check after deletions writes a private log, shown only with debug
// logging, and once for a whole batch.
TEST(StructureCommands, ConsistencyLogIsPrivateShownOnRequestAndOncePerBatch)
{
    // The first half tests a runner by itself, without a window; the second checks that the
    // window's commands use it in a batch.
    mainwindowtest::app();
    QTemporaryDir folder;
    struct Case {
        const char* name;
        bool show;
        int batchRuns;
        int expectedRuns, expectedOpens;
    } cases[] = {{"single run, debug logging off", false, 0, 1, 0},
                 {"single run, debug logging on", true, 0, 1, 1},
                 {"three runs in a batch", true, 3, 1, 1}};
    for (const Case& c : cases) {
        krv::ConsistencyRunner runner;
        // Each case has a folder of its own, so the log found later was written by this case and
        // not by the one before.
        runner.setLogFolder(QDir(folder.path()).filePath(c.name));
        QStringList opened;
        runner.setLogOpener([&](const QString& path) { opened << path; });
        // Passed as a function, so the setting is asked for when a log is written and a change of
        // debug logging takes effect without a new runner.
        runner.setShowLog([&] { return c.show; });
        if (c.batchRuns) {
            // The batch has to end before the counts below are checked: its destructor does the
            // deferred run. While it lives, run() returns true and merely notes that a check is
            // due.
            krv::ConsistencyBatch batch(&runner);
            for (int i = 0; i < c.batchRuns; ++i)
                EXPECT_TRUE(runner.run());
            EXPECT_EQ(runner.runs(), 0) << c.name << ": deferred to the batch's end";
        } else {
            EXPECT_TRUE(runner.run()) << c.name;
        }
        // One run in all three cases, although the last one asked for three.
        EXPECT_EQ(runner.runs(), c.expectedRuns) << c.name;
        EXPECT_EQ(opened.size(), c.expectedOpens) << c.name;
        const QFileInfo log(runner.logPath());
        ASSERT_TRUE(log.exists()) << c.name;
        EXPECT_EQ(log.fileName(), "ConsistencyResult.log");
        // Masks out the rights of the group and of others and expects nothing to remain. What the
        // owner may do is left open.
        EXPECT_EQ(log.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                       QFileDevice::WriteOther),
                  QFileDevice::Permissions()) << c.name << ": the user's alone";
    }
    // The window's structure commands check once per deletion, however many rows go.
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    krv::ConsistencyRunner& runner = w.window.structureCommands()->consistency();
    runner.setLogFolder(folder.path());
    runner.setShowLog([] { return false; });
    auto a = toolresults::boxMask(1, 2), b = toolresults::boxMask(3, 4);
    ASSERT_TRUE(w.apply({toolresults::maskResult(a.get()), toolresults::maskResult(b.get())}));
    // Earlier commands may have run the check too, so the number is compared with its value right
    // before the deletion.
    const int before = runner.runs();
    w.window.structureCommands()->removeAllStructures(1);
    EXPECT_EQ(w.count(1), 0);
    // Two rows are removed but the count rises by one. A check per row would be slow in large
    // projects and would see states in which just a part is deleted.
    EXPECT_EQ(runner.runs(), before + 1);
}

// New structures and groups come from the creation question: a mask with the
// given name in the segmentation tree, a group below the 3D models' root;
// Cancel, or no project, adds nothing.
TEST(StructureCommands, NewStructuresAndGroupsComeFromTheCreationQuestion)
{
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    MainWindowStructureCommands* commands = w.window.structureCommands();
    QStringList titles;
    // Builds a handler for one dialog: it notes the title, fills in the name and clicks the given
    // button. Name and button are captured by value, because the handler runs after this call has
    // returned.
    const auto answer = [&titles](const QString& name, QDialogButtonBox::StandardButton button) {
        return [&titles, name, button](QWidget* modal) {
            auto* dialog = qobject_cast<CreateStructureOrGroupDialog*>(modal);
            // A dialog of another kind stops the handler here and its class name is printed.
            // ASSERT_TRUE returns without a value, so it can stand just in a function returning
            // void, as this one does.
            ASSERT_TRUE(dialog) << modal->metaObject()->className();
            titles << dialog->title();
            if (auto* edit = dialog->findChild<QLineEdit*>())
                edit->setText(name);
            // The button is looked up by its role and not by its text, which would depend on the
            // language.
            for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
                if (QAbstractButton* b = box->button(button))
                    b->click();
        };
    };
    vorl::test::ModalAnswer answers;
    // The handler has to be queued before the command, because the command returns after its
    // dialog is closed.
    answers.then(answer("Kidney", QDialogButtonBox::Ok));
    commands->addStructure(TreeWidgetItem::Mask);
    answers.then(answer("Vessels", QDialogButtonBox::Ok));
    commands->addStructureGroup(TreeWidgetItem::Mesh);
    // Cleared after the two creations that succeeded, so the flag at the end speaks for the
    // cancelled one alone.
    w.window.project()->setProjectModified(false);
    answers.then(answer("Dropped", QDialogButtonBox::Cancel));
    commands->addStructure(TreeWidgetItem::Mesh);
    EXPECT_EQ(answers.answered(), 3);
    // The titles show that each command opened the dialog for its own category, and for a group or
    // a structure as asked.
    EXPECT_EQ(titles, (QStringList{CreateStructureOrGroupDialog::builtTitle(TreeWidgetItem::Mask, false),
                                   CreateStructureOrGroupDialog::builtTitle(TreeWidgetItem::Mesh, true),
                                   CreateStructureOrGroupDialog::builtTitle(TreeWidgetItem::Mesh, false)}));

    const QList<kernel::CRSegmentedStructure*> masks = w.trees()->structuresInTreeOrder(TreeWidgetItem::Mask);
    ASSERT_EQ(masks.size(), 1);
    // (The creation numbers names to keep them unique.)
    EXPECT_EQ(QString::fromStdString(kernel::getName(masks[0])->getValue()).section(' ', 0, 0), "Kidney");
    TreeWidgetItem* meshRoot = w.trees()->rootItem(TreeWidgetItem::Mesh);
    ASSERT_EQ(meshRoot->childCount(), 1);
    // A group is a row without a structure of its own, which is why the count of 3D models is
    // still 0 although the root has a child.
    EXPECT_TRUE(meshRoot->childAt(0)->hasGroup());
    EXPECT_EQ(meshRoot->childAt(0)->valueAt(1).toString().section(' ', 0, 0), "Vessels");
    EXPECT_EQ(w.count(TreeWidgetItem::Mesh), 0) << "the cancelled model was not made";
    EXPECT_FALSE(w.window.project()->isModified());

    // Without a project nothing is asked.
    MainWindow empty;
    // No handler is queued for this window. The number of answered dialogs staying at 3 shows that
    // neither command opened one.
    empty.structureCommands()->addStructure(TreeWidgetItem::Mask);
    empty.structureCommands()->addStructureGroup(TreeWidgetItem::Mask);
    EXPECT_EQ(answers.answered(), 3);
}
