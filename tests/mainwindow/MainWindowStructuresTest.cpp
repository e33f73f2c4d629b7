// Structures in the window: the views follow their colour, transparency and
// visibility; a pasted mask is a voxel-equal clone and a pasted mesh a deep
// copy, each with data of its own, in the selected group, both saved and read
// back by VTK's own readers.
#include "StructureFiles.h"

#include "../support/ModalAnswer.h"
#include "dataset/ImageDataset.h"
#include "datasetops/Predicates.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/MainWindowStructureCommands.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "structuretrees/TreeWidgetView.h"
#include "trees/TreeWidgetItem.h"
#include "widgets/KRV_FileDialog.h"
#include "viewport/KRVViewport.h"
#include "views/View2D.h"
#include "vtkAddons/MaskOverlayList.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkImageData.h>
#include <vtkProperty.h>
#include <vtkMetaImageReader.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkXMLPolyDataReader.h>

#include <gtest/gtest.h>

namespace structurefiles {
namespace {

struct StructureFixture : mainwindowtest::AppFirst, ::testing::Test {
    QTemporaryDir tmp{QDir::currentPath() + QStringLiteral("/paste-XXXXXX")};
    QDir dir{tmp.path()};
    MainWindow window;
    TreeWidgetWrapper* trees = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(openAndFill(window, writeByteVolume(dir, "grey", 16, [](int x, int, int) { return 10 * x; })));
        trees = window.treeWrapper();
        window.importMasks(QStringList{writeByteVolume(dir, "core", 16, cube(3, 9))});
        window.importMeshes(QStringList{writeStl(dir, "tetra.stl", 2, 10)});
    }
    void select(int category, const QModelIndex& row)
    {
        trees->selectionModel(category)->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    kernel::InformationTreeNode* dataEntry(kernel::CRSegmentedStructure* s, int category)
    {
        return category == TreeWidgetItem::Mask ? static_cast<kernel::InformationTreeNode*>(s->getMask())
                                                : static_cast<kernel::InformationTreeNode*>(s->getMesh(0));
    }
    KRV_ResourceManager::ResourcePtr resourceOf(kernel::CRSegmentedStructure* s, int category)
    {
        return window.resourceManager()->getResource(int(kernel::getDbId(dataEntry(s, category))->getValue()));
    }
    // Copies the tree's only structure and pastes it into a new group
    // through the tree's Paste action; the pasted structure.
    kernel::CRSegmentedStructure* copyIntoGroup(int category)
    {
        const QList<kernel::CRSegmentedStructure*> before = trees->structuresInTreeOrder(category);
        EXPECT_EQ(before.size(), 1);
        select(category, trees->structureIndexMap(category).value(before.first()));
        trees->copySelection(category);
        TreeWidgetItem* group = trees->addGroupItem("Copies", trees->rootIndex(category), Qt::blue);
        select(category, trees->indexOfItem(group));
        vorl::test::ModalAnswer answers;
        answers.click(QDialogButtonBox::Ok);
        TreeWidgetView* view = category == TreeWidgetItem::Mask ? window.form()->maskTreeView : window.form()->meshTreeView;
        view->action("Paste")->setEnabled(true);
        view->action("Paste")->trigger();
        const QList<kernel::CRSegmentedStructure*> inGroup = trees->indexItems(trees->indexOfItem(group));
        EXPECT_EQ(inGroup.size(), 1);
        return inGroup.isEmpty() ? nullptr : inGroup.first();
    }
};

// Whether the picture read back holds exactly the cube from 3 to 9 (world
// units, spacing 1 as written).
bool holdsTheCube(vtkImageData* image)
{
    int e[3];
    image->GetDimensions(e);
    double origin[3];
    image->GetOrigin(origin);
    int ones = 0;
    for (int z = 0; z < e[2]; ++z)
        for (int y = 0; y < e[1]; ++y)
            for (int x = 0; x < e[0]; ++x) {
                const bool set = image->GetScalarComponentAsDouble(x, y, z, 0) != 0;
                const double w[3] = {origin[0] + x, origin[1] + y, origin[2] + z};
                const bool inside = w[0] >= 3 && w[0] <= 9 && w[1] >= 3 && w[1] <= 9 && w[2] >= 3 && w[2] <= 9;
                if (set != inside)
                    return false;
                ones += set;
            }
    return ones == 7 * 7 * 7;
}

bool samePoints(vtkPolyData* a, vtkPolyData* b)
{
    if (a->GetNumberOfPoints() != b->GetNumberOfPoints() || a->GetNumberOfCells() != b->GetNumberOfCells())
        return false;
    for (vtkIdType i = 0; i < a->GetNumberOfPoints(); ++i) {
        double p[3], q[3];
        a->GetPoint(i, p);
        b->GetPoint(i, q);
        if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2])
            return false;
    }
    return true;
}

}  // namespace

TEST_F(StructureFixture, CopiesHaveTheirOwnEqualDataAndSurviveSaving)
{
    kernel::CRSegmentedStructure* mask = copyIntoGroup(TreeWidgetItem::Mask);
    kernel::CRSegmentedStructure* mesh = copyIntoGroup(TreeWidgetItem::Mesh);
    ASSERT_TRUE(mask && mesh);
    const kernel::CRSegmentedStructure* sourceMask = trees->structuresInTreeOrder(TreeWidgetItem::Mask).first();
    const auto maskSource = std::dynamic_pointer_cast<KRV_ResourceMask>(
        resourceOf(const_cast<kernel::CRSegmentedStructure*>(sourceMask), TreeWidgetItem::Mask));
    const auto maskCopy = std::dynamic_pointer_cast<KRV_ResourceMask>(resourceOf(mask, TreeWidgetItem::Mask));
    ASSERT_TRUE(maskSource && maskCopy);
    EXPECT_NE(maskSource->dataset(), maskCopy->dataset());
    EXPECT_EQ(ImageDatasetOps::countNonZeroVoxels(maskCopy->dataset()), 7u * 7 * 7);
    EXPECT_EQ(maskCopy->dataset()->type_id(), maskSource->dataset()->type_id());
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(maskCopy->dataset()->dimensions()[axis], maskSource->dataset()->dimensions()[axis]) << "not cropped";

    const auto meshSource = std::dynamic_pointer_cast<KRV_ResourceMesh>(
        resourceOf(trees->structuresInTreeOrder(TreeWidgetItem::Mesh).first(), TreeWidgetItem::Mesh));
    const auto meshCopy = std::dynamic_pointer_cast<KRV_ResourceMesh>(resourceOf(mesh, TreeWidgetItem::Mesh));
    ASSERT_TRUE(meshSource && meshCopy);
    EXPECT_NE(meshSource->polyData(), meshCopy->polyData());
    EXPECT_NE(meshSource->polyData()->GetPoints(), meshCopy->polyData()->GetPoints()) << "a deep copy";
    EXPECT_TRUE(samePoints(meshSource->polyData(), meshCopy->polyData()));
    // The dialog proposes the source's name; as a name may not repeat, the
    // confirmed one is numbered apart, and the paste keeps it.
    EXPECT_NE(kernel::getName(mask)->getValue(), kernel::getName(trees->structuresInTreeOrder(1).first())->getValue());

    ASSERT_TRUE(saveProjectAs(window, dir.filePath("pasted.qvnm")));

    const QDir data(dir.filePath("pasted.data"));
    const QString maskFile = data.filePath(QString::fromStdString(kernel::getFilename(mask->getMask())->getValue()));
    vtkNew<vtkMetaImageReader> imageReader;
    imageReader->SetFileName(maskFile.toUtf8().constData());
    imageReader->Update();
    EXPECT_TRUE(holdsTheCube(imageReader->GetOutput())) << maskFile.toStdString();
    const QString meshFile = data.filePath(
        QString::fromStdString(kernel::getFilename(static_cast<kernel::InformationTreeNode*>(mesh->getMesh(0)))->getValue()));
    vtkNew<vtkXMLPolyDataReader> meshReader;
    meshReader->SetFileName(meshFile.toUtf8().constData());
    meshReader->Update();
    EXPECT_TRUE(samePoints(meshSource->polyData(), meshReader->GetOutput())) << meshFile.toStdString();
}

// Nothing copied, or the copied row deleted since: the user is told and
// nothing is added.
TEST_F(StructureFixture, NothingToPasteIsTold)
{
    const int category = TreeWidgetItem::Mask;
    kernel::CRSegmentedStructure* only = trees->structuresInTreeOrder(category).first();
    for (bool copyThenDelete : {false, true}) {
        if (copyThenDelete) {
            select(category, trees->structureIndexMap(category).value(only));
            trees->copySelection(category);
            window.structureCommands()->deleteStructureItem(trees->structureIndexMap(category).value(only));
        }
        const int before = trees->structuresInTreeOrder(category).size();
        mainwindowtest::RecordedBoxes boxes;
        window.pasteActionInTreeWidget(category);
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
    const Case cases[] = {
        {"1", "1", true, 0.15, true, true}, {"2", "1", true, 0.4, true, true}, {"3", "1", true, 1.0, true, true},
        {"2", "0", true, 0.4, false, false},
        // The 3D model button off hides every mesh, whatever its own flag.
        {"2", "1", false, 0.4, false, true},
    };
    krv::KRVViewport* view3D = window.getViewport3D();
    ASSERT_TRUE(view3D);
    for (const Case& c : cases) {
        for (kernel::CRSegmentedStructure* s : {mask, mesh}) {
            s->findByPath("Transparency")->fromText(c.transparency);
            s->findByPath("Visibility")->fromText(c.visibility);
            kernel::getColor(s)->setValue({{10, 200, 30, 255}});
        }
        window.form()->volumeRendererMeshesButton->setChecked(c.meshButton);
        window.maskStructureChanged(mask);
        window.meshStructureChanged(mesh);
        const std::string where = std::string(c.transparency) + "/" + c.visibility + (c.meshButton ? "" : " button off");
        vtkActor* actor = view3D->meshActor(meshData->polyData());
        ASSERT_TRUE(actor) << where;
        EXPECT_EQ(bool(actor->GetVisibility()), c.meshShown) << where;
        if (c.meshShown) {
            EXPECT_NEAR(actor->GetProperty()->GetOpacity(), c.meshOpacity, 0.005) << where;
            double rgb[3];
            actor->GetProperty()->GetColor(rgb);
            EXPECT_NEAR(rgb[1], 200 / 255.0, 1e-6) << where;
        }
        for (int i = 0; i < 3; ++i) {
            krv::KRVViewport* slice = window.viewport(i);
            ASSERT_TRUE(slice->containsOverlay(maskData->dataset())) << where << " view " << i;
            EXPECT_EQ(slice->view2D()->maskOverlays()->findOverlay(maskData->dataset())->visible, c.overlayShown) << where;
        }
    }
}

}  // namespace structurefiles
