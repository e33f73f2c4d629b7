// Structures in the window: the views follow their colour, transparency and
// visibility; a pasted mask is a voxel-equal clone and a pasted mesh a deep
// copy, each with data of its own, in the selected group, both saved and read
// back by VTK's own readers.
#include "StructureFiles.h"

#include "../support/ModalAnswer.h"
#include "dataset/ImageDataset.h"
#include "datasetops/Predicates.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/MainWindowStructureCommands.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/MeshDisplayGeometry.h"
#include "mainwindow/RightControlPanel.h"
#include "tools/framework/ToolInputValidator.h"
#include "widgets/StatusBarWidget.h"
#include "structuretrees/TreeWidgetView.h"
#include "trees/TreeWidgetItem.h"
#include "app/services/TreeItemAttributes.h"
#include "widgets/KRV_FileDialog.h"
#include "viewport/KRVViewport.h"
#include "views/View2D.h"
#include "views/View3D.h"
#include "vtkAddons/MaskOverlayList.h"
#include "datasetsui/MeshSurfaceModes.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "pictures/TextureImageDatabase.h"
#include "viewport/TextureMapping.h"
#include "support/StructurePanelPixels.h"
#include "trees/TreeWidgetModel.h"

#include <QAction>
#include <QFile>
#include <QHash>

#include <QAction>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QToolButton>

#include <vtkActor.h>
#include <vtkImageData.h>
#include <vtkProperty.h>
#include <vtkMetaImageReader.h>
#include <vtkIdList.h>
#include <vtkPoints.h>
#include <vtkSphereSource.h>
#include <vtkPolyData.h>
#include <vtkXMLPolyDataReader.h>

#include <gtest/gtest.h>

namespace structurefiles {
namespace {

// Gives each test a window of its own holding one grey volume, one mask and one mesh. The order of
// declaration matters: the base AppFirst is constructed before the members, and the window,
// declared after the temporary directory, is destroyed before that directory is removed.
struct StructureFixture : mainwindowtest::AppFirst, ::testing::Test {
    QTemporaryDir tmp{QDir::currentPath() + QStringLiteral("/paste-XXXXXX")};
    QDir dir{tmp.path()};
    MainWindow window;
    TreeWidgetWrapper* trees = nullptr;
    void SetUp() override
    {
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so the tests
        // may use trees and the imported structures without checking that the volume was opened.
        ASSERT_TRUE(openAndFill(window, writeByteVolume(dir, "grey", 16, [](int x, int, int) { return 10 * x; })));
        trees = window.treeWrapper();
        // Both bounds of the cube belong to it: 3 to 9 is 7 voxels along an edge, which gives the
        // 343 set voxels the tests count.
        window.importMasks(QStringList{writeByteVolume(dir, "core", 16, cube(3, 9))});
        window.importMeshes(QStringList{writeStl(dir, "tetra.stl", 2, 10)});
    }
    void select(int category, const QModelIndex& row)
    {
        // Replaces the earlier selection and takes in the whole row, so that a following copy or
        // paste acts on this row alone.
        trees->selectionModel(category)->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    kernel::InformationTreeNode* dataEntry(kernel::CRSegmentedStructure* s, int category)
    {
        // The casts give both branches of the conditional the same type. A structure of the mask
        // category must have a mask, and one of the mesh category its mesh at index 0.
        return category == TreeWidgetItem::Mask ? static_cast<kernel::InformationTreeNode*>(s->getMask())
                                                : static_cast<kernel::InformationTreeNode*>(s->getMesh(0));
    }
    KRV_ResourceManager::ResourcePtr resourceOf(kernel::CRSegmentedStructure* s, int category)
    {
        // The way from a tree structure to its data: the database id stored in its mask or mesh
        // entry is the key of the resource. The result is the base type, so callers cast it to the
        // kind they expect and check for null.
        return window.resourceManager()->getResource(int(kernel::getDbId(dataEntry(s, category))->getValue()));
    }
    // Copies the tree's only structure and pastes it into a new group
    // through the tree's Paste action; the pasted structure.
    kernel::CRSegmentedStructure* copyIntoGroup(int category)
    {
        // Taken before the paste, so the source is the one structure there is. A second call for
        // the same category in one test would find two and fail the check. The check is an EXPECT
        // because ASSERT cannot be used in a function that returns a value.
        const QList<kernel::CRSegmentedStructure*> before = trees->structuresInTreeOrder(category);
        EXPECT_EQ(before.size(), 1);
        select(category, trees->structureIndexMap(category).value(before.first()));
        trees->copySelection(category);
        // The group is made after the copy, and selecting it moves the selection away from the
        // source. What is pasted therefore comes from the earlier copySelection, and the selected
        // group is just the target.
        TreeWidgetItem* group = trees->addGroupItem("Copies", trees->rootIndex(category), Qt::blue);
        select(category, trees->indexOfItem(group));
        // Must stand before the trigger: the paste asks for a name in a modal dialog, and
        // trigger() does not return until that dialog has been answered.
        vorl::test::ModalAnswer answers;
        answers.click(QDialogButtonBox::Ok);
        TreeWidgetView* view = category == TreeWidgetItem::Mask ? window.form()->maskTreeView : window.form()->meshTreeView;
        // QAction::trigger() does nothing on a disabled action, so the action is enabled by hand
        // and the paste does not depend on when the view last updated its actions.
        view->action("Paste")->setEnabled(true);
        view->action("Paste")->trigger();
        const QList<kernel::CRSegmentedStructure*> inGroup = trees->indexItems(trees->indexOfItem(group));
        EXPECT_EQ(inGroup.size(), 1);
        // Null if the group stayed empty; callers assert on the result before they use it.
        return inGroup.isEmpty() ? nullptr : inGroup.first();
    }
};

// Whether the picture read back holds exactly the cube from 3 to 9 (world
// units, spacing 1 as written).
bool holdsTheCube(vtkImageData* image)
{
    // Size and origin are taken from the picture itself, so a file cropped to the mask passes as
    // well as a full one. With origin 3 and 7 voxels along an edge, voxel 0 lies at world 3 and
    // voxel 6 at world 9.
    int e[3];
    image->GetDimensions(e);
    double origin[3];
    image->GetOrigin(origin);
    int ones = 0;
    for (int z = 0; z < e[2]; ++z)
        for (int y = 0; y < e[1]; ++y)
            for (int x = 0; x < e[0]; ++x) {
                // Read as double whatever the stored scalar type is; any value other than zero
                // counts as set.
                const bool set = image->GetScalarComponentAsDouble(x, y, z, 0) != 0;
                const double w[3] = {origin[0] + x, origin[1] + y, origin[2] + z};
                const bool inside = w[0] >= 3 && w[0] <= 9 && w[1] >= 3 && w[1] <= 9 && w[2] >= 3 && w[2] <= 9;
                // Catches a voxel set outside the cube as well as a hole inside it.
                if (set != inside)
                    return false;
                ones += set;
            }
    // The comparison above covers just the voxels the picture has. One cropped too tightly, say to
    // 3 to 8, would agree at every voxel but hold 216 instead of 343.
    return ones == 7 * 7 * 7;
}

// Compares the points one by one in their stored order, but the cells by number alone, so a
// different connectivity with the same counts would not be noticed.
bool samePoints(vtkPolyData* a, vtkPolyData* b)
{
    if (a->GetNumberOfPoints() != b->GetNumberOfPoints() || a->GetNumberOfCells() != b->GetNumberOfCells())
        return false;
    for (vtkIdType i = 0; i < a->GetNumberOfPoints(); ++i) {
        double p[3], q[3];
        a->GetPoint(i, p);
        b->GetPoint(i, q);
        // Compared without a tolerance: neither a deep copy nor the saved file may alter a
        // coordinate.
        if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2])
            return false;
    }
    return true;
}

}  // namespace

// Follows the data along its whole way: source to pasted copy in memory, then copy to saved file.
// Each copy has to be a separate object first and equal in content second, since a shared object
// would pass every comparison of content.
TEST_F(StructureFixture, CopiesHaveTheirOwnEqualDataAndSurviveSaving)
{
    kernel::CRSegmentedStructure* mask = copyIntoGroup(TreeWidgetItem::Mask);
    kernel::CRSegmentedStructure* mesh = copyIntoGroup(TreeWidgetItem::Mesh);
    ASSERT_TRUE(mask && mesh);
    // The source comes first in tree order because the group with the copy was added after it. The
    // const_cast below is needed because resourceOf takes a pointer to non-const.
    const kernel::CRSegmentedStructure* sourceMask = trees->structuresInTreeOrder(TreeWidgetItem::Mask).first();
    const auto maskSource = std::dynamic_pointer_cast<KRV_ResourceMask>(
        resourceOf(const_cast<kernel::CRSegmentedStructure*>(sourceMask), TreeWidgetItem::Mask));
    const auto maskCopy = std::dynamic_pointer_cast<KRV_ResourceMask>(resourceOf(mask, TreeWidgetItem::Mask));
    ASSERT_TRUE(maskSource && maskCopy);
    EXPECT_NE(maskSource->dataset(), maskCopy->dataset());
    // 343 voxels, the cube from 3 to 9 with both ends included.
    EXPECT_EQ(ImageDatasetOps::countNonZeroVoxels(maskCopy->dataset()), 7u * 7 * 7);
    EXPECT_EQ(maskCopy->dataset()->type_id(), maskSource->dataset()->type_id());
    // The voxel count cannot show this: a copy cut down to the cube's box would still hold 343 set
    // voxels.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(maskCopy->dataset()->dimensions()[axis], maskSource->dataset()->dimensions()[axis]) << "not cropped";

    const auto meshSource = std::dynamic_pointer_cast<KRV_ResourceMesh>(
        resourceOf(trees->structuresInTreeOrder(TreeWidgetItem::Mesh).first(), TreeWidgetItem::Mesh));
    const auto meshCopy = std::dynamic_pointer_cast<KRV_ResourceMesh>(resourceOf(mesh, TreeWidgetItem::Mesh));
    ASSERT_TRUE(meshSource && meshCopy);
    EXPECT_NE(meshSource->polyData(), meshCopy->polyData());
    // Two vtkPolyData objects can still share one vtkPoints, as after a shallow copy, so the
    // points objects are compared as well.
    EXPECT_NE(meshSource->polyData()->GetPoints(), meshCopy->polyData()->GetPoints()) << "a deep copy";
    EXPECT_TRUE(samePoints(meshSource->polyData(), meshCopy->polyData()));
    // The dialog proposes the source's name; as a name may not repeat, the
    // confirmed one is numbered apart, and the paste keeps it.
    EXPECT_NE(kernel::getName(mask)->getValue(), kernel::getName(trees->structuresInTreeOrder(1).first())->getValue());

    // Saved before the file names are read from the entries below, as these are looked up in the
    // data folder beside the project file.
    ASSERT_TRUE(saveProjectAs(window, dir.filePath("pasted.qvnm")));

    const QDir data(dir.filePath("pasted.data"));
    const QString maskFile = data.filePath(QString::fromStdString(kernel::getFilename(mask->getMask())->getValue()));
    // The files are read by VTK's readers and not by the program's own loader, so an error made
    // alike in writing and loading cannot cancel itself out.
    vtkNew<vtkMetaImageReader> imageReader;
    imageReader->SetFileName(maskFile.toUtf8().constData());
    imageReader->Update();
    EXPECT_TRUE(holdsTheCube(imageReader->GetOutput())) << maskFile.toStdString();
    const QString meshFile = data.filePath(
        QString::fromStdString(kernel::getFilename(static_cast<kernel::InformationTreeNode*>(mesh->getMesh(0)))->getValue()));
    vtkNew<vtkXMLPolyDataReader> meshReader;
    meshReader->SetFileName(meshFile.toUtf8().constData());
    meshReader->Update();
    // Compared with the source's points and not the copy's, which closes the chain from source
    // over copy to file.
    EXPECT_TRUE(samePoints(meshSource->polyData(), meshReader->GetOutput())) << meshFile.toStdString();
}

// Nothing copied, or the copied row deleted since: the user is told and
// nothing is added.
TEST_F(StructureFixture, NothingToPasteIsTold)
{
    const int category = TreeWidgetItem::Mask;
    kernel::CRSegmentedStructure* only = trees->structuresInTreeOrder(category).first();
    // The pass without a copy has to come first, since the second pass leaves something copied
    // behind. In the second pass the copied structure is gone by the time of the paste, and its
    // pointer is not used again.
    for (bool copyThenDelete : {false, true}) {
        if (copyThenDelete) {
            select(category, trees->structureIndexMap(category).value(only));
            trees->copySelection(category);
            window.structureCommands()->deleteStructureItem(trees->structureIndexMap(category).value(only));
        }
        // Counted after the deletion: 1 in the first pass, 0 in the second. The paste must leave
        // either number as it is.
        const int before = trees->structuresInTreeOrder(category).size();
        // Declared inside the loop so that each pass starts with an empty record, and before the
        // paste so that its message is caught.
        mainwindowtest::RecordedBoxes boxes;
        window.pasteActionInTreeWidget(category);
        // An ASSERT, because first() on an empty list would be invalid.
        ASSERT_EQ(boxes.requests.size(), 1);
        EXPECT_EQ(boxes.requests.first().title, "Paste");
        EXPECT_EQ(trees->structuresInTreeOrder(category).size(), before);
    }
}

// Each stored transparency, visibility and colour reaches the views: the
// mesh actor's colour and opacity, the overlay's presence and visibility.
TEST_F(StructureFixture, ViewsFollowTransparencyVisibilityAndColour)
{
    kernel::CRSegmentedStructure* mask = trees->structuresInTreeOrder(TreeWidgetItem::Mask).first();
    kernel::CRSegmentedStructure* mesh = trees->structuresInTreeOrder(TreeWidgetItem::Mesh).first();
    // The data objects are the keys by which the views are asked below: the poly data finds the
    // mesh's actor, the dataset finds the mask's overlay. The cases change attributes and not
    // data, so fetching them once is enough.
    const auto maskData = std::dynamic_pointer_cast<KRV_ResourceMask>(resourceOf(mask, TreeWidgetItem::Mask));
    const auto meshData = std::dynamic_pointer_cast<KRV_ResourceMesh>(resourceOf(mesh, TreeWidgetItem::Mesh));
    ASSERT_TRUE(maskData && meshData);
    struct Case {
        const char* transparency;
        const char* visibility;
        bool meshButton;
        double meshOpacity;
        bool meshShown;
        bool overlayShown;
    };
    // The levels 1, 2 and 3 stand for opacities of 0.15, 0.4 and 1.0. The fourth row hides mask
    // and mesh by their own flag, the last one the mesh alone by the button, while the mask's
    // overlay stays visible.
    const Case cases[] = {
        {"1", "1", true, 0.15, true, true}, {"2", "1", true, 0.4, true, true}, {"3", "1", true, 1.0, true, true},
        {"2", "0", true, 0.4, false, false},
        // The 3D model button off hides every mesh, whatever its own flag.
        {"2", "1", false, 0.4, false, true},
    };
    krv::KRVViewport* view3D = window.getViewport3D();
    ASSERT_TRUE(view3D);
    for (const Case& c : cases) {
        // Mask and mesh get the same values, so one row of the table describes what both should
        // show.
        for (kernel::CRSegmentedStructure* s : {mask, mesh}) {
            s->findByPath("Transparency")->fromText(c.transparency);
            s->findByPath("Visibility")->fromText(c.visibility);
            kernel::getColor(s)->setValue({{10, 200, 30, 255}});
        }
        window.form()->volumeRendererMeshesButton->setChecked(c.meshButton);
        // The records were written directly, so the window is told of the changes here, after the
        // attributes and the button have been set and before the views are examined.
        window.maskStructureChanged(mask);
        window.meshStructureChanged(mesh);
        const std::string where = std::string(c.transparency) + "/" + c.visibility + (c.meshButton ? "" : " button off");
        vtkActor* actor = view3D->meshActor(meshData->polyData());
        // The actor has to exist in the hidden cases too; hiding switches its visibility off and
        // does not remove it.
        ASSERT_TRUE(actor) << where;
        EXPECT_EQ(bool(actor->GetVisibility()), c.meshShown) << where;
        // Opacity and colour are checked just for a mesh that is shown; for a hidden one its
        // visibility is the whole result.
        if (c.meshShown) {
            EXPECT_NEAR(actor->GetProperty()->GetOpacity(), c.meshOpacity, 0.005) << where;
            double rgb[3];
            actor->GetProperty()->GetColor(rgb);
            // Green is stored as 200 of 255 and reaches VTK as a fraction, about 0.784.
            EXPECT_NEAR(rgb[1], 200 / 255.0, 1e-6) << where;
        }
        for (int i = 0; i < 3; ++i) {
            krv::KRVViewport* slice = window.viewport(i);
            // Like the actor, the overlay of a hidden mask stays in the list of each slice view;
            // what changes is its visible flag.
            ASSERT_TRUE(slice->containsOverlay(maskData->dataset())) << where << " view " << i;
            EXPECT_EQ(slice->view2D()->maskOverlays()->findOverlay(maskData->dataset())->visible, c.overlayShown) << where;
        }
    }
}

// The texture and normal map a mesh shows are the project's pictures whose
// hashes its model names: their image ids reach the 3D view, 0 for an empty
// or unknown hash. A pasted model shows the same pictures (each used once
// more), their mapping, edges and placement.
TEST_F(StructureFixture, TextureIdsReachTheViewAndPastesKeepThem)
{
    // The two pictures are filled differently so that they are not the same content. Their ids
    // have to differ, or a texture and a normal map that were swapped would go unnoticed.
    TextureImageDatabase* textures = window.textureImageDatabase();
    QImage colourPicture(8, 8, QImage::Format_RGB32);
    colourPicture.fill(QColor(200, 40, 40));
    QImage normalPicture(8, 8, QImage::Format_RGB32);
    normalPicture.fill(QColor(128, 128, 255));
    kernel::InformationTreeNode* colour = textures->addTexture(dir.filePath("skin.png"), colourPicture);
    kernel::InformationTreeNode* normal = textures->addTexture(dir.filePath("bumps.png"), normalPicture);
    ASSERT_TRUE(colour && normal);
    const std::string colourHash = kernel::getMD5Hash(colour)->getValue();
    const std::string normalHash = kernel::getMD5Hash(normal)->getValue();
    const int colourId = int(kernel::getDbId(colour)->getValue());
    const int normalId = int(kernel::getDbId(normal)->getValue());
    // 0 is what the view gets for no picture, so a real picture must have an id above it for the
    // cases below to mean anything.
    ASSERT_GT(colourId, 0);
    ASSERT_GT(normalId, 0);
    ASSERT_NE(colourId, normalId);

    kernel::CRSegmentedStructure* mesh = trees->structuresInTreeOrder(TreeWidgetItem::Mesh).first();
    auto* entry = static_cast<kernel::InformationTreeNode*>(mesh->getMesh(0));
    krv::KRVViewport* view3D = window.getViewport3D();
    // Reads back what the view really draws with, from structure to data to actor to mapper. If a
    // link is missing, a failure is recorded and default properties are returned, so the caller
    // can go on without a null check.
    const auto shown = [&](kernel::CRSegmentedStructure* s) -> krv::MeshProperties {
        const auto data = std::dynamic_pointer_cast<KRV_ResourceMesh>(resourceOf(s, TreeWidgetItem::Mesh));
        vtkActor* actor = data ? view3D->meshActor(data->polyData()) : nullptr;
        auto* mapper = actor ? dynamic_cast<krv::TextureMapping*>(actor->GetMapper()) : nullptr;
        EXPECT_TRUE(mapper) << "the mesh is drawn by the texture mapper";
        return mapper ? mapper->meshProperties() : krv::MeshProperties();
    };
    struct Case {
        const char* name;
        std::string textureHash, normalHash;
        unsigned textureMethod, normalMethod;  // as stored
        int colourId, normalId;
    };
    // As long as an MD5 hash in hexadecimal, 32 digits, but the hash of neither picture, so it
    // exercises a failed lookup and not a malformed value.
    const std::string unknown(32, 'f');
    // Hash and method vary independently: the unknown hash gives id 0 while its stored method 1
    // must still reach the view, and the last row has a normal map without a colour picture.
    const Case cases[] = {
        {"a known picture, UV mapped", colourHash, "", 2, 0, colourId, 0},
        {"no pictures", "", "", 0, 0, 0, 0},
        {"an unknown hash, triplanar", unknown, "", 1, 0, 0, 0},
        {"picture and normal map", colourHash, normalHash, 1, 1, colourId, normalId},
        {"a normal map alone", "", normalHash, 0, 1, 0, normalId},
    };
    for (const Case& c : cases) {
        // Both hashes and both methods are written in every case, so nothing remains from the case
        // before.
        kernel::getTextureFileHash(entry)->setValue(c.textureHash);
        kernel::getNormalMapFileHash(entry)->setValue(c.normalHash);
        kernel::getTextureMethod(entry)->setValue(c.textureMethod);
        kernel::getNormalMapMethod(entry)->setValue(c.normalMethod);
        window.meshStructureChanged(mesh);
        const krv::MeshProperties p = shown(mesh);
        EXPECT_EQ(p.colorTextureId, c.colourId) << c.name;
        EXPECT_EQ(p.normalTextureId, c.normalId) << c.name;
        // The expected mode comes from the conversion function itself. This checks that the stored
        // method passes through it to the view, not which number it yields.
        EXPECT_EQ(p.colorTextureMode, toViewportColorTextureMode(int(c.textureMethod))) << c.name;
        EXPECT_EQ(p.normalMapping, toViewportNormalMappingMode(int(c.normalMethod))) << c.name;
    }

    // The source as the last case left it, with edges and a placement.
    kernel::getWireframe(mesh)->setValue(true);
    // Stored row by row with the translation in the fourth column: 5, -3 and 2 are entries 3, 7
    // and 11.
    kernel::getWorldMatrix(entry)->setValue({{1, 0, 0, 5, 0, 1, 0, -3, 0, 0, 1, 2, 0, 0, 0, 1}});
    kernel::getTextureScale(entry)->setValue(2.5);
    // The last case left a normal map without a colour picture. Setting the colour picture again
    // makes the source use both, so that the paste has two ids to keep and two usage counts to
    // raise.
    kernel::getTextureFileHash(entry)->setValue(colourHash);
    kernel::getTextureMethod(entry)->setValue(2);
    window.meshStructureChanged(mesh);
    const krv::MeshProperties source = shown(mesh);
    // Read immediately before the paste, after the source has its final pictures, so that the
    // difference found below is due to the paste alone.
    const unsigned colourUses = kernel::getTimesOfUsage(colour)->getValue();
    const unsigned normalUses = kernel::getTimesOfUsage(normal)->getValue();
    kernel::CRSegmentedStructure* pasted = copyIntoGroup(TreeWidgetItem::Mesh);
    ASSERT_TRUE(pasted);
    const krv::MeshProperties copy = shown(pasted);
    EXPECT_EQ(copy.colorTextureId, colourId);
    EXPECT_EQ(copy.normalTextureId, normalId);
    EXPECT_EQ(copy.colorTextureMode, source.colorTextureMode);
    EXPECT_EQ(copy.normalMapping, source.normalMapping);
    EXPECT_EQ(copy.textureScale, 2.5);
    EXPECT_TRUE(copy.showEdges);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(copy.transform[k], source.transform[k]) << "matrix entry " << k;
    // Comparing with the source is not enough, as both would agree if neither had been moved; this
    // entry is therefore checked against the number stored above.
    EXPECT_EQ(copy.transform[3], 5.0);
    EXPECT_EQ(kernel::getTimesOfUsage(colour)->getValue(), colourUses + 1) << "the copy uses the picture too";
    EXPECT_EQ(kernel::getTimesOfUsage(normal)->getValue(), normalUses + 1);
}

// A mesh is placed by its model's "WorldMatrix" exactly as stored; one
// kept as text (an older project's) is read with blanks, tabs and commas
// between its numbers, and anything but 16 numbers leaves the mesh unmoved.
TEST_F(StructureFixture, TheWorldMatrixPlacesTheMeshAsStored)
{
    kernel::CRSegmentedStructure* mesh = trees->structuresInTreeOrder(TreeWidgetItem::Mesh).first();
    auto* entry = static_cast<kernel::InformationTreeNode*>(mesh->getMesh(0));
    krv::KRVViewport* view3D = window.getViewport3D();
    // Tells the window that the model has changed and reads back the placement its mapper
    // received. The matrix has to be written before each call.
    const auto placed = [&] {
        window.meshStructureChanged(mesh);
        const auto data = std::dynamic_pointer_cast<KRV_ResourceMesh>(resourceOf(mesh, TreeWidgetItem::Mesh));
        vtkActor* actor = data ? view3D->meshActor(data->polyData()) : nullptr;
        auto* mapper = actor ? dynamic_cast<krv::TextureMapping*>(actor->GetMapper()) : nullptr;
        EXPECT_TRUE(mapper);
        return mapper ? mapper->meshProperties() : krv::MeshProperties();
    };
    // One third has no exact binary or short decimal form, so a detour through float or rounded
    // text would change it. Likewise -3e-7 would become 0 if written with six decimals.
    const double third = 1.0 / 3.0;
    kernel::getWorldMatrix(entry)->setValue({{third, 0, 0, 5, 0, 1, 0, -3e-7, 0, 0, 1, 2, 0, 0, 0, 1}});
    const krv::MeshProperties held = placed();
    EXPECT_EQ(held.transform[0], third) << "to the last bit";
    EXPECT_EQ(held.transform[7], -3e-7);

    // Both expected matrices are in the stored order, row by row, and the identity is what an
    // unreadable text must lead to.
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double moved[16] = {1, 0, 0, 5, 0, 1, 0, -3, 0, 0, 1, 2.5, 0, 0, 0, 1};
    struct Case {
        const char* text;
        const double* expected;
    };
    // The second text mixes commas, blanks, a tab and a line break and ends with a comma, yet
    // holds the same 16 numbers as the first. The others fail one by one: 15 numbers, 17 numbers,
    // a word in place of a number, and nothing at all.
    const Case cases[] = {
        {"1 0 0 5 0 1 0 -3 0 0 1 2.5 0 0 0 1", moved},
        {" 1,0,0,5,\t0 , 1 ,0 ,-3\n0 0 1 2.5, 0 0 0 1 ,", moved},
        {"1 0 0 5 0 1 0 -3 0 0 1 2.5 0 0 0", identity},
        {"1 0 0 5 0 1 0 -3 0 0 1 2.5 0 0 0 1 7", identity},
        {"1 0 0 5 0 1 0 -3 0 0 1 two 0 0 0 1", identity},
        {"", identity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The numeric attribute, or the text of the case before, has to go first, so that the
        // entry holds a single child of this name and the lookup cannot find the old value.
        entry->deleteChild("WorldMatrix");
        auto* text = new kernel::ITStringAttribute("WorldMatrix");
        text->setValue(c.text);
        ASSERT_TRUE(entry->setChild(text));
        const krv::MeshProperties p = placed();
        // Exact comparison is possible because each expected number, 2.5 included, has an exact
        // binary form.
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(p.transform[k], c.expected[k]) << "entry " << k;
    }
}

// A sphere of about 262 000 triangles centred at c, as binary STL.
QString writeLargeSphereStl(const QDir& dir, const QString& name, double c)
{
    // The two poles count among the 330 rings of latitude, so there are 2 * 400 * (330 - 2) =
    // 262400 triangles, above the 250000 the test asks for.
    vtkNew<vtkSphereSource> sphere;
    sphere->SetCenter(c, c, c);
    sphere->SetRadius(5);
    sphere->SetThetaResolution(400);
    sphere->SetPhiResolution(330);
    sphere->Update();
    vtkPolyData* p = sphere->GetOutput();
    // A binary STL starts with 80 header bytes and a 32-bit triangle count. Each triangle then
    // takes 50 bytes: 12 for the normal, 36 for three corners and 2 for an attribute.
    QByteArray bytes(80, '\0');
    const auto put = [&bytes](const void* data, int size) { bytes.append(static_cast<const char*>(data), size); };
    const quint32 count = quint32(p->GetNumberOfCells());
    put(&count, 4);
    vtkNew<vtkIdList> ids;
    for (vtkIdType i = 0; i < p->GetNumberOfCells(); ++i) {
        // The normal is left at zero; the triangle is fully given by its corners and their order.
        const float normal[3] = {0, 0, 0};
        put(normal, 12);
        p->GetCellPoints(i, ids);
        // The sphere source makes triangles only, so each cell has the three point ids read here.
        for (vtkIdType k = 0; k < 3; ++k) {
            double x[3];
            p->GetPoint(ids->GetId(k), x);
            const float f[3] = {float(x[0]), float(x[1]), float(x[2])};
            put(f, 12);
        }
        const quint16 attribute = 0;
        put(&attribute, 2);
    }
    mainwindowtest::writeFile(dir.filePath(name), bytes);
    return dir.filePath(name);
}

// A large mesh is drawn once what the 3D view draws of it has been computed
// on a worker thread: computed at the view's first frame on the GUI thread,
// its normals held the window for seconds to minutes. Until then it is
// hidden and the tools wait; the meshes of one showing go in one task. A stop
// leaves a mesh it kept from being prepared hidden, in the record and the
// tree too, so that it is not shown on the GUI thread later.
TEST_F(StructureFixture, LargeMeshesAreShownOnceTheirGeometryIsPreparedOffTheWindowsThread)
{
    krv::KRVViewport* view3D = window.getViewport3D();
    ASSERT_TRUE(view3D);
    QAbstractButton* models = window.form()->volumeRendererMeshesButton;
    const auto meshOf = [&](kernel::CRSegmentedStructure* s) {
        const auto data = std::dynamic_pointer_cast<KRV_ResourceMesh>(resourceOf(s, TreeWidgetItem::Mesh));
        return data ? data->polyData() : nullptr;
    };
    // A mesh without an actor counts as not shown, just like one whose actor is hidden, since
    // either way nothing is drawn.
    const auto shown = [&](vtkPolyData* mesh) {
        vtkActor* actor = view3D->meshActor(mesh);
        return actor && actor->GetVisibility();
    };
    // Large meshes imported while the 3D models are off, so that none is drawn.
    const auto importHidden = [&](const QStringList& names) {
        // Leaves the button off; the caller switches it on when it wants the preparation to start.
        models->setChecked(false);
        // The count before the import marks where the new structures begin, as they follow the
        // existing ones in tree order.
        const int before = trees->structuresInTreeOrder(TreeWidgetItem::Mesh).size();
        QStringList files;
        for (const QString& name : names)
            files << writeLargeSphereStl(dir, name, 8);
        window.importMeshes(files);
        // The tree is read once the task manager is idle, when the imported structures are in
        // place.
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return window.taskManager()->isIdle(); }));
        return trees->structuresInTreeOrder(TreeWidgetItem::Mesh).mid(before);
    };
    const QList<kernel::CRSegmentedStructure*> big = importHidden({"big1.stl", "big2.stl"});
    ASSERT_EQ(big.size(), 2);
    for (kernel::CRSegmentedStructure* s : big) {
        ASSERT_TRUE(meshOf(s));
        // Makes sure the meshes really are large ones. The two checks after it fix the starting
        // point: neither actor nor prepared geometry exists before the models are switched on.
        ASSERT_GE(meshOf(s)->GetNumberOfCells(), 250000);
        EXPECT_FALSE(view3D->meshActor(meshOf(s)));
        EXPECT_FALSE(krv::MeshDisplayGeometry::find(meshOf(s)));
    }
    krv::ToolInputValidator* tools = window.toolSideBar()->validator();

    // The checks below run before the event loop gets another turn, so they see the state the
    // click itself leaves behind: the meshes are still hidden.
    models->setChecked(true);
    for (kernel::CRSegmentedStructure* s : big)
        EXPECT_FALSE(shown(meshOf(s))) << "not drawn on the GUI thread";
    // Waiting happens in two steps, first for a busy task manager and then for an idle one.
    // Waiting for idle alone could succeed at once, before the preparation had begun.
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return !window.taskManager()->isIdle(); }));
    EXPECT_GT(tools->runningConversions(), 0) << "the tools wait";
    // The limit of two minutes allows for slow machines; the wait ends as soon as the manager is
    // idle.
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return window.taskManager()->isIdle(); }, 120000));
    // Lets events still queued for the GUI thread run, so that the finished geometry can reach the
    // view before it is examined.
    QCoreApplication::processEvents();
    EXPECT_EQ(tools->runningConversions(), 0);
    for (kernel::CRSegmentedStructure* s : big) {
        const vtkSmartPointer<vtkPolyData> geometry = krv::MeshDisplayGeometry::find(meshOf(s));
        ASSERT_TRUE(geometry);
        // The prepared geometry has as many cells as the mesh, so it is the full surface and not a
        // reduced one.
        EXPECT_EQ(geometry->GetNumberOfCells(), meshOf(s)->GetNumberOfCells());
        EXPECT_TRUE(shown(meshOf(s)));
    }
    // The small mesh of the fixture is drawn at once, as before.
    EXPECT_TRUE(shown(meshOf(trees->structuresInTreeOrder(TreeWidgetItem::Mesh).first())));

    // Stopped while the first is prepared: the second never starts and
    // stays hidden; each is either prepared and shown or hidden everywhere.
    const QList<kernel::CRSegmentedStructure*> stopped = importHidden({"big3.stl", "big4.stl"});
    ASSERT_EQ(stopped.size(), 2);
    models->setChecked(true);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return !window.taskManager()->isIdle(); }));
    // Emitting the status bar's signal stands for the user's click on its button to cancel the
    // tasks.
    emit window.form()->statusBarWidget->cancelAllTasksButtonClicked();
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return window.taskManager()->isIdle(); }, 120000));
    QCoreApplication::processEvents();
    EXPECT_EQ(tools->runningConversions(), 0);
    for (kernel::CRSegmentedStructure* s : stopped) {
        // The stop may reach the first mesh before or after its preparation ends, so its outcome
        // is not fixed. What must hold is that view, stored flag and tree check box all agree with
        // whether geometry exists.
        const bool prepared = krv::MeshDisplayGeometry::find(meshOf(s)) != nullptr;
        EXPECT_EQ(shown(meshOf(s)), prepared);
        EXPECT_EQ(s->findByPath("Visibility")->toString() != "0", prepared);
        const QModelIndex row = trees->structureIndexMap(TreeWidgetItem::Mesh).value(s);
        EXPECT_EQ(row.siblingAtColumn(0).data(Qt::CheckStateRole).toInt() != int(Qt::Unchecked), prepared);
    }
    EXPECT_FALSE(krv::MeshDisplayGeometry::find(meshOf(stopped[1]))) << "never started";
    // Shown again in the tree, as the user does, it is prepared.
    const QModelIndex again = trees->structureIndexMap(TreeWidgetItem::Mesh).value(stopped[1]);
    // Goes through the model's check state as a click in the tree does, so the stored visibility
    // changes and a new preparation begins.
    ASSERT_TRUE(trees->modelForCategory(TreeWidgetItem::Mesh)
                    ->setData(again.siblingAtColumn(0), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_NE(stopped[1]->findByPath("Visibility")->toString(), "0");
    // Marked visible in the record, yet hidden in the view until its geometry is ready.
    EXPECT_FALSE(shown(meshOf(stopped[1])));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return !window.taskManager()->isIdle(); }));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return window.taskManager()->isIdle(); }, 120000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown(meshOf(stopped[1])));
}

// A project opened again lists its masks and meshes in the side panel as
// they were saved: visibility, name, colour, transparency, clipping (masks)
// and size. The panel's picture shows each colour in its swatch and rings
// each structure's transparency level; it lands in QV_SCREENSHOT_DIR as
// project_structures_panel.png, with the project beside it for opening by
// hand (./run.sh <that folder>/organs.qvnm).
TEST(ProjectStructuresPanel, AReopenedProjectListsItsStructuresAsSaved)
{
    // These tests do not use the fixture, so the application object has to be created by hand
    // before the first window.
    mainwindowtest::app();
    QTemporaryDir tmp{QDir::currentPath() + QStringLiteral("/panel-XXXXXX")};
    QDir dir(tmp.path());
    const QString shots = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    // With a screenshot directory set, the project goes there and outlives the test; otherwise it
    // disappears with the temporary directory.
    const QString project = (shots.isEmpty() ? dir : QDir(shots)).filePath("organs.qvnm");
    struct Row {
        const char* name;
        int category;
        QColor color;
        int level;
        bool visible;
        bool clipping;
    };
    // In tree order, masks before meshes and each in order of import. The loops below pair
    // structures with rows and sizes by a running index alone, so the order of the imports must
    // match.
    const Row rows[] = {
        {"Liver", TreeWidgetItem::Mask, QColor(220, 40, 40), 3, true, true},
        {"Spleen", TreeWidgetItem::Mask, QColor(40, 60, 220), 1, false, false},
        {"Kidney", TreeWidgetItem::Mask, QColor(30, 180, 60), 2, true, false},
        {"Bone", TreeWidgetItem::Mesh, QColor(240, 200, 40), 2, true, false},
        {"Vessels", TreeWidgetItem::Mesh, QColor(200, 40, 200), 1, false, false},
    };
    // Cube sizes of the masks (voxels) and the tetrahedron's 4 triangles.
    const double sizes[] = {7 * 7 * 7, 3 * 3 * 3, 5 * 5 * 5, 4, 4};
    {
        // The block destroys the first window before the second is made, so that the reopened one
        // can get the structures from the project file alone.
        MainWindow window;
        ASSERT_TRUE(openAndFill(window, writeByteVolume(dir, "grey", 16, [](int x, int, int) { return 10 * x; })));
        // The cubes have edges of 7, 3 and 5 voxels, which gives the sizes 343, 27 and 125
        // expected above.
        window.importMasks({writeByteVolume(dir, "a", 16, cube(3, 9)), writeByteVolume(dir, "b", 16, cube(1, 3)),
                            writeByteVolume(dir, "c", 16, cube(8, 12))});
        window.importMeshes({writeStl(dir, "d.stl", 2, 10), writeStl(dir, "e.stl", 4, 12)});
        TreeWidgetWrapper* trees = window.treeWrapper();
        int k = 0;
        for (int category : {int(TreeWidgetItem::Mask), int(TreeWidgetItem::Mesh)}) {
            TreeWidgetModel* model = trees->modelForCategory(category);
            for (kernel::CRSegmentedStructure* s : trees->structuresInTreeOrder(category)) {
                // Stops before the index leaves the table of five rows if an import yields more
                // structures than expected.
                ASSERT_LT(k, 5);
                const Row& r = rows[k++];
                const QModelIndex row = trees->structureIndexMap(category).value(s);
                // As the user edits the cells.
                ASSERT_TRUE(model->setData(row.siblingAtColumn(1), QString(r.name)));
                // The colour cell takes its value as text, for example "220,40,40". The columns
                // are visibility 0, name 1, colour 2, transparency 3, clipping 4 and size 5.
                ASSERT_TRUE(model->setData(row.siblingAtColumn(2),
                                           QString("%1,%2,%3").arg(r.color.red()).arg(r.color.green()).arg(r.color.blue())));
                ASSERT_TRUE(model->setData(row.siblingAtColumn(3), QString::number(r.level)));
                ASSERT_TRUE(model->setData(row.siblingAtColumn(0), int(r.visible ? Qt::Checked : Qt::Unchecked),
                                           Qt::CheckStateRole));
                // Meshes have no clipping, so this cell is set for masks only.
                if (category == TreeWidgetItem::Mask)
                    ASSERT_TRUE(model->setData(row.siblingAtColumn(4), int(r.clipping ? Qt::Checked : Qt::Unchecked),
                                               Qt::CheckStateRole));
            }
        }
        ASSERT_EQ(k, 5);
        // In a screenshot directory a project from an earlier run may still be there; it is
        // removed so that the save starts afresh.
        QFile::remove(project);
        ASSERT_TRUE(saveProjectAs(window, project));
    }

    // Opened again in a fresh window, with both panels open.
    QSettings settings;
    // Written before the window is constructed, so that it starts with both panels open; the two
    // toggle actions are checked below.
    settings.setValue("ui/button_panel_count", 7);
    settings.setValue("view/expand_segmentations", true);
    settings.setValue("view/expand_meshes", true);
    MainWindow reopened;
    // Shown and given a generous size before loading, so that the rows fit on the panel and have
    // real positions when the picture is taken.
    reopened.show();
    reopened.resize(1500, 1100);
    ASSERT_TRUE(openAndFill(reopened, project));
    MainWindowForm* f = reopened.form();
    ASSERT_TRUE(f->actionToggleSegmentations->isChecked());
    ASSERT_TRUE(f->actionToggleMeshes->isChecked());
    // Rows under a collapsed parent have no visible rectangle, so the trees are expanded before
    // the cells are located.
    f->maskTreeView->expandAll();
    f->meshTreeView->expandAll();
    reopened.treeWrapper()->adjustColumnWidths();
    // Runs the event loop for a moment so that pending layout and painting are done before the
    // grab.
    QTest::qWait(100);
    QWidget* panel = f->leftControlsPanel;
    const QImage shot = panel->grab().toImage();
    if (!shots.isEmpty())
        shot.save(QDir(shots).filePath("project_structures_panel.png"));

    TreeWidgetWrapper* trees = reopened.treeWrapper();
    int k = 0;
    for (int category : {int(TreeWidgetItem::Mask), int(TreeWidgetItem::Mesh)}) {
        TreeWidgetView* view = category == TreeWidgetItem::Mask ? f->maskTreeView : f->meshTreeView;
        EXPECT_EQ(view->isColumnHidden(4), category == TreeWidgetItem::Mesh) << "clipping is a mask column";
        // visualRect() counts from the view's viewport, the picture from the panel's corner; this
        // offset turns one into the other.
        const QPoint offset = view->viewport()->mapTo(panel, QPoint(0, 0));
        for (kernel::CRSegmentedStructure* s : trees->structuresInTreeOrder(category)) {
            ASSERT_LT(k, 5);
            const Row& r = rows[k];
            // Advances the index after the row has been taken, so r and size belong to the same
            // structure.
            const double size = sizes[k++];
            SCOPED_TRACE(r.name);
            const QModelIndex row = trees->structureIndexMap(category).value(s);
            EXPECT_EQ(row.siblingAtColumn(1).data().toString(), r.name);
            EXPECT_EQ(row.siblingAtColumn(0).data(Qt::CheckStateRole).toInt(), int(r.visible ? Qt::Checked : Qt::Unchecked));
            if (category == TreeWidgetItem::Mask)
                EXPECT_EQ(row.siblingAtColumn(4).data(Qt::CheckStateRole).toInt(),
                          int(r.clipping ? Qt::Checked : Qt::Unchecked));
            // The size is shown as a whole number: voxels for a mask, such as "343", and triangles
            // for a mesh, "4".
            EXPECT_EQ(row.siblingAtColumn(5).data().toString(), QString::number(qint64(size)));
            const QRect swatch = view->visualRect(row.siblingAtColumn(2)).translated(offset);
            const QRect strip = view->visualRect(row.siblingAtColumn(3)).translated(offset);
            // Asserted before the pixels are read: a swatch outside the picture would make the two
            // colour checks below meaningless.
            ASSERT_TRUE(shot.rect().contains(swatch.center())) << "the row is on the panel";
            EXPECT_EQ(vorl::test::swatchColour(shot, swatch), r.color);
            EXPECT_EQ(vorl::test::ringedLevel(shot, strip), r.level);
        }
    }
    EXPECT_EQ(k, 5);

    // In the dark style every name stands out from its row, every other row
    // (a lighter shade) included.
    QFile sheet(":/qss/alternative2.qss");
    // The style sheet comes from the resources built into the program, so the test needs no file
    // on disk for it.
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    reopened.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    QTest::qWait(50);
    const QImage dark = panel->grab().toImage();
    if (!shots.isEmpty())
        dark.save(QDir(shots).filePath("project_structures_panel_dark.png"));
    for (int category : {int(TreeWidgetItem::Mask), int(TreeWidgetItem::Mesh)}) {
        TreeWidgetView* view = category == TreeWidgetItem::Mask ? f->maskTreeView : f->meshTreeView;
        const QPoint offset = view->viewport()->mapTo(panel, QPoint(0, 0));
        for (kernel::CRSegmentedStructure* s : trees->structuresInTreeOrder(category)) {
            const QModelIndex row = trees->structureIndexMap(category).value(s);
            // Cut to the picture because QImage::pixel() is not valid outside it. A name entirely
            // off the panel leaves an empty rectangle, finds no text pixels and so fails the check
            // at the end.
            const QRect name = view->visualRect(row.siblingAtColumn(1)).translated(offset) & dark.rect();
            SCOPED_TRACE(row.siblingAtColumn(1).data().toString().toStdString());
            // The row's colour is the one most of the cell has; the name's
            // pixels differ from it clearly.
            QHash<QRgb, int> counts;
            for (int y = name.top(); y <= name.bottom(); ++y)
                for (int x = name.left(); x <= name.right(); ++x)
                    ++counts[dark.pixel(x, y)];
            // 0 is a transparent black that is not counted, so value() gives 0 for it and the
            // first real colour replaces it. value() rather than the index operator matters, as
            // inserting a key while iterating could invalidate the iterator.
            QRgb background = 0;
            for (auto it = counts.begin(); it != counts.end(); ++it)
                if (it.value() > counts.value(background))
                    background = it.key();
            int text = 0;
            // Adds 1 for each pixel whose grey differs from the row's by more than 60. On a row of
            // grey 50, a stroke at 200 counts and a faint smoothed edge at 100 does not.
            for (int y = name.top(); y <= name.bottom(); ++y)
                for (int x = name.left(); x <= name.right(); ++x)
                    text += std::abs(qGray(dark.pixel(x, y)) - qGray(background)) > 60;
            EXPECT_GT(text, 20) << "row grey " << qGray(background);
        }
    }
}

// What the first frame shows comes from the stored display buttons; without
// any, the greyscale volume and the 3D models. A user who switched all
// three volume layers off keeps them off: the start-up choice gives way to
// the stored one. The 3D model button decides whether the reopened
// project's mesh is drawn.
TEST(StartDisplayButtons, TheStoredButtonsDecideWhatTheReopenedProjectShows)
{
    mainwindowtest::app();
    QTemporaryDir tmp{QDir::currentPath() + QStringLiteral("/buttons-XXXXXX")};
    QDir dir(tmp.path());
    const QString project = dir.filePath("start.qvnm");
    {
        // Creates the project once, with one mesh; the cases then differ in the stored settings
        // and not in the project they open.
        MainWindow window;
        ASSERT_TRUE(openAndFill(window, writeByteVolume(dir, "grey", 16, [](int x, int, int) { return 10 * x; })));
        window.importMeshes({writeStl(dir, "d.stl", 2, 10)});
        ASSERT_TRUE(saveProjectAs(window, project));
    }
    struct Case {
        const char* what;
        QList<QPair<const char*, bool>> stored;
        bool greyscale, materials, masks, meshes;
    };
    // A key missing from a case is left to its default: the last row stores nothing for the
    // greyscale volume and still expects it on, and the first three expect the meshes on.
    const Case cases[] = {
        {"nothing stored", {}, true, false, false, true},
        {"all volume layers off",
         {{"view/show_intensities_2d", false}, {"view/show_materials", false}, {"view/show_segmentations_3d", false}},
         false, false, false, true},
        {"materials instead of greyscale", {{"view/show_intensities_2d", false}, {"view/show_materials", true}}, false,
         true, false, true},
        {"masks and 3D models off", {{"view/show_segmentations_3d", true}, {"view/show_meshes", false}}, true, false,
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QSettings settings;
            // The four keys are removed before the case's own are written, so neither an earlier
            // case nor an earlier test can pass for a stored choice. This has to happen before the
            // window is constructed.
            for (const char* key : {"view/show_intensities_2d", "view/show_materials", "view/show_segmentations_3d",
                                    "view/show_meshes"})
                settings.remove(key);
            for (const auto& [key, on] : c.stored)
                settings.setValue(key, on);
        }
        MainWindow window;
        ASSERT_TRUE(openAndFill(window, project));
        MainWindowForm* f = window.form();
        EXPECT_EQ(f->datasetsControlsPanel->is3DVisible(), c.greyscale);
        EXPECT_EQ(f->volumeRendererMaterialsButton->isChecked(), c.materials);
        EXPECT_EQ(f->volumeRendererMasksButton->isChecked(), c.masks);
        EXPECT_EQ(f->volumeRendererMeshesButton->isChecked(), c.meshes);
        // The buttons and the renderer's layers are checked separately, since a button could show
        // the right state while the renderer was never told. The masks button is matched by
        // chainSwitchA.
        const krv::VolumeRendererState layers = window.volumeLayers();
        EXPECT_EQ(layers.windowLevelFunctionOn, c.greyscale);
        EXPECT_EQ(layers.materialFunctionOn, c.materials);
        EXPECT_EQ(layers.chainSwitchA, c.masks);
        const QList<kernel::CRSegmentedStructure*> meshes =
            window.treeWrapper()->structuresInTreeOrder(TreeWidgetItem::Mesh);
        ASSERT_EQ(meshes.size(), 1);
        const auto data = std::dynamic_pointer_cast<KRV_ResourceMesh>(window.resourceManager()->getResource(
            int(kernel::getDbId(static_cast<kernel::InformationTreeNode*>(meshes.first()->getMesh(0)))->getValue())));
        ASSERT_TRUE(data && data->polyData());
        vtkActor* actor = window.getViewport3D()->meshActor(data->polyData());
        // A missing actor and a hidden one both count as not drawn, so the case with the models
        // off accepts either.
        EXPECT_EQ(actor && actor->GetVisibility(), c.meshes);
    }
    // Removes the keys again so that the last case's choices do not decide what windows in later
    // tests show.
    QSettings settings;
    for (const char* key :
         {"view/show_intensities_2d", "view/show_materials", "view/show_segmentations_3d", "view/show_meshes"})
        settings.remove(key);
}

}  // namespace structurefiles
