/*
 * Drives krv::ConversionControl from selected tree items to finished structures, from masks to
 * meshes and back. Each test builds structures in the tree, selects them and calls
 * convertStructures, which puts a placeholder structure with its resource in place and starts a
 * task for each accepted source. Results arrive through the event loop, so the tests wait for the
 * task manager to be idle before they look at signals, tree and resources. Parameters for meshes
 * are asked for by a signal whose handler answers through pointers. The failing cases check that
 * neither placeholder nor resource remains.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QSignalSpy>

#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "../MeshgenFixtures.h"
#include "app/ApplicationState.h"
#include "support/RecordStoreOf.h"
#include "caselayer/CaseLayer.h"
#include "dataset/VoxelMemory.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "meshgen/MeshServices.h"
#include "meshgen/conversion/ConversionControl.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/StartupRegistrations.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "tasks/KRV_TaskManager.h"
#include "resources/KRV_ToolTasks.h"
#include "resources/MeshCreatorParameters.h"
#include "structuretrees/StructureTreeTestSupport.h"
#include "structuretrees/TreeWidgetView.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetItem.h"
#include "trees/TreeWidgetModel.h"

namespace {

using meshgenfixture::Held;
using meshgenfixture::sphereMask;

// Wires a tree with a mask view and a mesh view to one case record, one resource manager and one
// task manager, and puts the control on top. Tests work through the helpers: addMask and addMesh
// create sources, select marks them, structures lists what the tree holds, and waitForTasks lets
// conversions finish.
class ConversionControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        structuretest::application();
        kernel::registerStartupRegistrations();
        krv::installMeshServices();
        module.resetCaseRecord();
        maskView.setCategory(TreeWidgetItem::Mask);
        meshView.setCategory(TreeWidgetItem::Mesh);
        wrapper = std::make_unique<TreeWidgetWrapper>(QList<TreeWidgetView*>{&maskView, &meshView}, &commands);
        wrapper->setCaseRecordModule(&module);
        wrapper->setResourceManager(&resources);
        layer.setRecordStore(&store);
        wrapper->setCaseLayer(&layer);
        control = std::make_unique<krv::ConversionControl>(&resources, &tasks, wrapper.get(), nullptr);
        // Radius 0 leaves the reference without a ball; what the conversions need from it is its
        // grid of 24 voxels a side.
        reference.reset(sphereMask(24, 0));
    }
    void TearDown() override
    {
        // Tasks may still be working on tree items and resources, so they have to end before the
        // control and the wrapper go.
        waitForTasks();
        control.reset();
        // The wrapper has pointers to the layer and the resource manager, which are declared after
        // it and would therefore be destroyed before it. Resetting it here, after the control that
        // uses it, keeps the order right.
        wrapper.reset();
    }
    // A mask structure whose mask is a ball of the given radius (0: empty).
    TreeWidgetItem* addMask(const QString& name, double radius)
    {
        TreeWidgetItem* item = wrapper->createStructure(TreeWidgetItem::Mask, name, Qt::red, nullptr);
        auto* mask = maskOf(item->structure());
        Held ball(sphereMask(24, radius));
        // With radius 0 the mask resource exists but has no dataset, which the conversion reports
        // as an empty segmentation.
        if (radius > 0)
            mask->setDataset(ball.get());
        else
            mask->setDataset(nullptr);
        return item;
    }
    // A mesh structure whose mesh is the box lo..hi, with a mask entry (as a
    // mesh made from a mask carries) when asked.
    TreeWidgetItem* addMesh(const QString& name, const double lo[3], const double hi[3], bool withMaskEntry)
    {
        TreeWidgetItem* item = wrapper->createStructure(TreeWidgetItem::Mesh, name, Qt::blue, nullptr);
        // The structure's mesh entry holds only an id; the mesh itself is found through the
        // resource manager under that id.
        qobject_cast<KRV_ResourceMesh*>(
            resources.getResource(int(kernel::getDbId(item->structure()->getMesh(0))->getValue())).get())
            ->setPolyData(meshgenfixture::boxMesh(lo, hi));
        // The id -1 names no resource. The entry marks the mesh as one made from a mask, without
        // there being a mask to find.
        if (withMaskEntry)
            kernel::getDbId(item->structure()->getMask())->setValue(-1);
        return item;
    }
    // Goes from the structure's mask entry through its id to the resource. The cast gives null
    // when the id leads to no mask, so tests of outcomes check the result before using it. The
    // plain pointer does not keep the resource alive.
    KRV_ResourceMask* maskOf(kernel::CRSegmentedStructure* s)
    {
        return qobject_cast<KRV_ResourceMask*>(resources.getResource(int(kernel::getDbId(s->getMask())->getValue())).get());
    }
    // Adds rows to the selection and does not clear what is already selected, so a test that
    // selects twice has to clear in between. The category picks the selection model and has to be
    // the one the items belong to.
    void select(const QList<TreeWidgetItem*>& items, int category)
    {
        for (TreeWidgetItem* item : items)
            wrapper->selectionModel(category)->select(wrapper->indexOfItemInCategory(item, category),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QList<kernel::CRSegmentedStructure*> structures(int category)
    {
        return wrapper->structuresInTreeOrder(category);
    }
    // Keeps processing events while tasks run, because signals queued for this thread would not be
    // delivered if it merely slept. After 60 seconds it gives up and the assertion fails the test.
    // That assertion leaves this helper only, so the caller goes on.
    void waitForTasks()
    {
        QElapsedTimer clock;
        clock.start();
        while (!tasks.isIdle() && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(tasks.isIdle());
    }

    kernel::MedicalCaseRecordModule module;
    structuretest::FakeCommands commands;
    TreeWidgetView maskView;
    TreeWidgetView meshView;
    std::unique_ptr<TreeWidgetWrapper> wrapper;
    // The order of tasks, resources and layer matters: members are built as declared, and each of
    // the later two takes the address of one before it.
    KRV_TaskManager tasks;
    KRV_ResourceManager resources{&tasks, nullptr};
    // The lambda asks the module at the time of the call, so it finds the record that SetUp resets
    // after this member has been built.
    RecordStoreOf store{[this] { return module.caseRecord(); }};
    krv::CaseLayer layer{&resources};
    std::unique_ptr<krv::ConversionControl> control;
    Held reference;
};

}  // namespace

// Without a reference dataset either direction shows the same message and
// creates nothing.
TEST_F(ConversionControlTest, NoReferenceDatasetShowsOneMessageInEitherDirection)
{
    // Only a mask is selected. The direction from meshes therefore shows that the missing
    // reference is reported even with no mesh to convert.
    select({addMask("a", 4)}, TreeWidgetItem::Mask);
    for (int direction : {krv::ConversionControl::MasksToMeshes, krv::ConversionControl::MeshesToMasks}) {
        // New spies in each round let the counts start from 0 for either direction.
        QSignalSpy errors(control.get(), &krv::ConversionControl::showError);
        QSignalSpy started(control.get(), &krv::ConversionControl::taskStarted);
        control->convertStructures(nullptr, direction);
        ASSERT_EQ(errors.size(), 1) << direction;
        EXPECT_EQ(errors[0][0].toString(),
                  "No reference dataset loaded! Conversion to segmentation is not possible.");
        EXPECT_EQ(started.size(), 0);
        EXPECT_TRUE(structures(TreeWidgetItem::Mesh).isEmpty());
    }
}

// Four masks: an empty one gets the message, the query refuses the third,
// and each query starts from the record the previous one left. The two
// converted ones get meshes whose "TextureScale" is the bounding box's
// largest edge.
TEST_F(ConversionControlTest, EmptyAndRefusedMasksAreSkippedOthersBecomeMeshes)
{
    const QList<TreeWidgetItem*> items = {addMask("a", 8), addMask("empty", 0), addMask("refused", 6),
                                          addMask("b", 9)};
    select(items, TreeWidgetItem::Mask);
    QSignalSpy errors(control.get(), &krv::ConversionControl::showError);
    QSignalSpy shown(control.get(), &krv::ConversionControl::addMeshToViewport);
    QList<int> seenFactors;
    int queries = 0;
    QObject::connect(control.get(), &krv::ConversionControl::queryMeshConversionParams,
            [&](MeshCreatorParameters* p, kernel::CRSegmentedStructure*, KRV_ResourceMask* mask, bool* ok) {
                ASSERT_NE(mask, nullptr);
                // Notes the value on arrival, before it is overwritten. The empty mask causes no
                // query, so there are three: "a" sees the default and leaves 1, "refused" sees 1
                // and leaves 2, "b" sees 2. Changes made in a refused query thus carry over too.
                seenFactors << p->downsamplingFactor;
                p->downsamplingFactor = ++queries;
                *ok = queries != 2;
            });
    control->convertStructures(reference.get(), krv::ConversionControl::MasksToMeshes);
    waitForTasks();

    // The single message belongs to the empty mask; a refusal in the query passes without one.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0][0].toString(), "It is not possible to generate a 3D model from an empty segmentation.");
    EXPECT_EQ(seenFactors, QList<int>({MeshCreatorParameters().downsamplingFactor, 1, 2}));
    const auto meshes = structures(TreeWidgetItem::Mesh);
    ASSERT_EQ(meshes.size(), 2);
    EXPECT_EQ(shown.size(), 2);
    for (kernel::CRSegmentedStructure* s : meshes) {
        auto* mesh = qobject_cast<KRV_ResourceMesh*>(
            resources.getResource(int(kernel::getDbId(s->getMesh(0))->getValue())).get());
        ASSERT_TRUE(mesh && mesh->polyData());
        ASSERT_GT(mesh->polyData()->GetNumberOfCells(), 0);
        double b[6];
        // The bounds come as minimum and maximum for x, y and z in turn, so the differences of
        // neighbouring pairs are the three edge lengths.
        mesh->polyData()->GetBounds(b);
        EXPECT_DOUBLE_EQ(kernel::getTextureScale(s->getMesh(0))->getValue(),
                         std::max({b[1] - b[0], b[3] - b[2], b[5] - b[4]}));
    }
}

// Masks to meshes start from the application's default mesh parameters,
// the ones the dialog's Generate stores.
TEST_F(ConversionControlTest, RequestsStartFromTheApplicationsDefaults)
{
    ApplicationState state;
    MeshCreatorParameters defaults = state.defaultMeshParameter();
    defaults.decimateSmooth.decimationOn = true;
    defaults.decimateSmooth.smoothingLevel = 37;
    state.setDefaultMeshParameter(defaults);
    control->setApplicationState(&state);
    select({addMask("a", 6)}, TreeWidgetItem::Mask);
    MeshCreatorParameters seen;
    int asked = 0;
    QObject::connect(control.get(), &krv::ConversionControl::queryMeshConversionParams,
                     [&](MeshCreatorParameters* p, kernel::CRSegmentedStructure*, KRV_ResourceMask*, bool* ok) {
                         // Copies the parameters while the handler runs, so the checks below do
                         // not depend on the pointer after the query. The refusal that follows
                         // ends the request before a task starts, so there is nothing to wait for.
                         seen = *p;
                         ++asked;
                         *ok = false;
                     });
    control->convertStructures(reference.get(), krv::ConversionControl::MasksToMeshes);
    ASSERT_EQ(asked, 1);
    EXPECT_TRUE(seen.decimateSmooth.decimationOn);
    EXPECT_EQ(seen.decimateSmooth.smoothingLevel, 37);
    // The state is local to this test, while the control lives until TearDown, so the pointer is
    // withdrawn before the state is destroyed.
    control->setApplicationState(nullptr);
}

// A mesh structure becomes a mask only when it carries a mask entry; those
// without one (imported models, a tool's new model) are named in one
// message. The new mask entry gets the new resource's id and file name,
// and the mask holds exactly the reference grid's voxels inside the mesh's
// box.
TEST_F(ConversionControlTest, MeshesWithAMaskEntryBecomeMasksTheOthersAreNamed)
{
    // The faces lie halfway between whole coordinates. With voxel centres at whole coordinates
    // none falls on a face, and 5 to 14 lie inside along each axis: ten voxels, hence the 1000
    // expected at the end.
    const double lo[3] = {4.5, 4.5, 4.5}, hi[3] = {14.5, 14.5, 14.5};
    select({addMesh("without", lo, hi, false), addMesh("with", lo, hi, true), addMesh("imported", lo, hi, false)},
           TreeWidgetItem::Mesh);
    QSignalSpy errors(control.get(), &krv::ConversionControl::showError);
    QSignalSpy started(control.get(), &krv::ConversionControl::taskStarted);
    control->convertStructures(reference.get(), krv::ConversionControl::MeshesToMasks);
    waitForTasks();

    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0][0].toString(), "Only a 3D model created from a segmentation can be converted into one. Not "
                                       "converted: without, imported");
    // Meshes without a mask entry are sorted out before any task is created, so just the one named
    // "with" starts.
    EXPECT_EQ(started.size(), 1);
    const auto masks = structures(TreeWidgetItem::Mask);
    ASSERT_EQ(masks.size(), 1);
    kernel::CRSegmentationMask* entry = masks[0]->getMask();
    // Finding the resource from the new structure already shows that the entry carries the right
    // id; the file name is compared separately below.
    KRV_ResourceMask* mask = maskOf(masks[0]);
    ASSERT_TRUE(mask && mask->dataset());
    EXPECT_EQ(QString::fromStdString(kernel::getFilename(entry)->getValue()), mask->fileName());
    std::size_t set = 0;
    // The cast is not checked at run time and relies on the conversion producing an 8-bit mask.
    // Counting looks at the first block alone, so the whole box has to lie in it.
    const auto* d = static_cast<const meshgenfixture::Mask8*>(mask->dataset());
    for (unsigned char v : d->blocks.front().voxels)
        set += v != 0;
    EXPECT_EQ(set, 10u * 10u * 10u);
}

// A mesh off the reference grid, one too thin to cover a voxel centre, or a
// structure whose mesh entry names no mesh: each conversion tells why and
// leaves no mask structure and no empty resource behind.
TEST_F(ConversionControlTest, MeshesGivingNoVoxelsLeaveNoMaskAndSayWhy)
{
    const double farLo[3] = {100, 100, 100}, farHi[3] = {110, 110, 110};
    // Along x the box runs from 4.2 to 4.4 and contains no whole coordinate, so no voxel centre is
    // inside although y and z span ten each.
    const double thinLo[3] = {4.2, 4.2, 4.2}, thinHi[3] = {4.4, 14.5, 14.5};
    const double boxLo[3] = {4.5, 4.5, 4.5}, boxHi[3] = {14.5, 14.5, 14.5};
    TreeWidgetItem* missing = addMesh("missing", boxLo, boxHi, true);
    // This box would convert well by itself, so the id, which leads to no mesh, is the one reason
    // for failure.
    kernel::getDbId(missing->structure()->getMesh(0))->setValue(987654);
    select({addMesh("far", farLo, farHi, true), addMesh("thin", thinLo, thinHi, true), missing},
           TreeWidgetItem::Mesh);
    const int masksBefore = resources.getResources(KrvResourceType::Mask).size();
    QSignalSpy errors(control.get(), &krv::ConversionControl::showError);
    QSignalSpy started(control.get(), &krv::ConversionControl::taskStarted);
    control->convertStructures(reference.get(), krv::ConversionControl::MeshesToMasks);
    waitForTasks();
    // All three pass the check for a mask entry and become tasks; that they yield no voxels only
    // shows once the tasks run.
    EXPECT_EQ(started.size(), 3);
    ASSERT_EQ(errors.size(), 3);
    for (const QList<QVariant>& e : errors)
        EXPECT_EQ(e.first().toString(),
                  "The segmentation could not be created: the 3D model covers no voxel of the reference dataset.");
    EXPECT_TRUE(structures(TreeWidgetItem::Mask).isEmpty());
    EXPECT_EQ(resources.getResources(KrvResourceType::Mask).size(), masksBefore);
}

// Cancelled conversions, the running one and those still waiting, leave
// neither their new structures nor their empty resources behind, in either
// direction; the sources stay.
TEST_F(ConversionControlTest, CancelledConversionsLeaveNoPlaceholder)
{
    const double lo[3] = {4.5, 4.5, 4.5}, hi[3] = {14.5, 14.5, 14.5};
    QList<TreeWidgetItem*> masks, meshes;
    for (const char* name : {"a", "b", "c"}) {
        masks << addMask(name, 9);
        meshes << addMesh(name, lo, hi, true);
    }
    // Agrees to each query, so all three masks become tasks. The direction from meshes does not
    // depend on this handler.
    QObject::connect(control.get(), &krv::ConversionControl::queryMeshConversionParams,
                     [](MeshCreatorParameters*, kernel::CRSegmentedStructure*, KRV_ResourceMask*, bool* ok) {
                         *ok = true;
                     });
    for (int direction : {krv::ConversionControl::MasksToMeshes, krv::ConversionControl::MeshesToMasks}) {
        SCOPED_TRACE(direction);
        const int target = direction == krv::ConversionControl::MasksToMeshes ? TreeWidgetItem::Mesh
                                                                                : TreeWidgetItem::Mask;
        // Taken anew in each round as the state to return to. The comparison after cancelling is
        // by structure pointer and order, not just by number.
        const auto before = structures(target);
        QList<int> placeholders;
        // Runs inside convertStructures, while the placeholders still exist. Their ids have to be
        // noted now, because after the cancellation there is no structure left to read them from.
        auto started = QObject::connect(control.get(), &krv::ConversionControl::taskStarted, [&](KRV_Task* task) {
            TreeWidgetItem* item = qobject_cast<KRV_TaskCreateMesh*>(task)
                                       ? qobject_cast<KRV_TaskCreateMesh*>(task)->getTreeItem()
                                       : qobject_cast<KRV_TaskCreateMask*>(task)->getTreeItem();
            ASSERT_TRUE(item && item->structure());
            kernel::CRSegmentedStructure* s = item->structure();
            // The two getters return different pointer types, so one is cast to the common base to
            // give the conditional a single type.
            placeholders << int(kernel::getDbId(target == TreeWidgetItem::Mesh
                                                    ? static_cast<kernel::InformationTreeNode*>(s->getMesh(0))
                                                    : s->getMask())
                                    ->getValue());
        });
        // Both selections are cleared because select only adds, and the first round's masks would
        // otherwise still be selected in the second.
        wrapper->selectionModel(TreeWidgetItem::Mask)->clearSelection();
        wrapper->selectionModel(TreeWidgetItem::Mesh)->clearSelection();
        // The direction is also passed as the category of the sources. This works only while
        // MasksToMeshes has the value of TreeWidgetItem::Mask and MeshesToMasks that of
        // TreeWidgetItem::Mesh.
        select(direction == krv::ConversionControl::MasksToMeshes ? masks : meshes, direction);
        control->convertStructures(reference.get(), direction);
        // The handler refers to this round's list and target, so it must not be called in the next
        // round, when both are gone.
        QObject::disconnect(started);
        ASSERT_EQ(placeholders.size(), 3);
        // Called without processing events first, so the conversions are cancelled before this
        // thread has taken in any queued result.
        tasks.cancelAllTasks();
        waitForTasks();
        EXPECT_EQ(structures(target), before);
        for (int id : placeholders)
            EXPECT_FALSE(resources.hasResource(id)) << id;
    }
    EXPECT_EQ(structures(TreeWidgetItem::Mask).size(), 3);
    for (TreeWidgetItem* item : masks)
        EXPECT_TRUE(maskOf(item->structure()) && maskOf(item->structure())->dataset());
}

// Memory running out in the middle of a conversion (here the refinement of
// an anisotropic grid, whose voxel blocks are refused): a message, and
// neither the placeholder structure nor its empty resource stays; the
// source mask is untouched and the next conversion works.
TEST_F(ConversionControlTest, OutOfMemoryShowsAMessageAndRemovesThePlaceholder)
{
    // Four times the spacing along z makes the refinement turn 24 slices into 96. At one byte a
    // voxel that is 24 * 24 * 96 = 55296 bytes, above the ceiling of 16384 set below, whereas the
    // unrefined 24 * 24 * 24 = 13824 would be under it.
    reference->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(1.0, 1.0, 4.0, 1.0));
    // The source is created before the ceiling is lowered, so its own voxels are not refused.
    TreeWidgetItem* source = addMask("a", 9);
    select({source}, TreeWidgetItem::Mask);
    QObject::connect(control.get(), &krv::ConversionControl::queryMeshConversionParams,
                     [](MeshCreatorParameters* p, kernel::CRSegmentedStructure*, KRV_ResourceMask*, bool* ok) {
                         p->useIsoValues = false;
                         p->cubify = true;
                         *ok = true;
                     });
    QList<int> placeholders;
    QObject::connect(control.get(), &krv::ConversionControl::taskStarted, [&](KRV_Task* task) {
        auto* meshTask = qobject_cast<KRV_TaskCreateMesh*>(task);
        ASSERT_TRUE(meshTask && meshTask->getTreeItem() && meshTask->getTreeItem()->structure());
        placeholders << int(kernel::getDbId(meshTask->getTreeItem()->structure()->getMesh(0))->getValue());
    });
    const int meshesBefore = resources.getResources(KrvResourceType::Mesh).size();
    QSignalSpy errors(control.get(), &krv::ConversionControl::showError);
    QSignalSpy shown(control.get(), &krv::ConversionControl::addMeshToViewport);
    // The refined 24 x 24 x 96 grid needs 55 KB per dataset.
    vorl::setVoxelMemoryCeiling(16 << 10);
    control->convertStructures(reference.get(), krv::ConversionControl::MasksToMeshes);
    waitForTasks();
    // The ceiling is not tied to this fixture and would also hold for later conversions and tests.
    // It is raised only after the wait, since the tasks allocate while they run, and before the
    // assertions, which may leave the test early.
    vorl::setVoxelMemoryCeiling(std::numeric_limits<std::size_t>::max());

    ASSERT_EQ(placeholders.size(), 1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0][0].toString(), "The 3D model could not be created: there is not enough memory.");
    EXPECT_EQ(shown.size(), 0);
    EXPECT_TRUE(structures(TreeWidgetItem::Mesh).isEmpty());
    // The count of resources alone could hide a swap, so the placeholder's own id is looked up as
    // well.
    EXPECT_FALSE(resources.hasResource(placeholders[0]));
    EXPECT_EQ(resources.getResources(KrvResourceType::Mesh).size(), meshesBefore);
    ASSERT_TRUE(maskOf(source->structure()) && maskOf(source->structure())->dataset());

    // The source is still selected, so the same request is simply repeated. The spies keep
    // counting: errors has to stay at 1 while shown goes from 0 to 1.
    control->convertStructures(reference.get(), krv::ConversionControl::MasksToMeshes);
    waitForTasks();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(structures(TreeWidgetItem::Mesh).size(), 1);
}

// Memory running out for the new mask (its voxel block is refused): the
// out-of-memory message rather than the no-voxel one, neither the
// placeholder structure nor its empty resource stays, and the next
// conversion works.
TEST_F(ConversionControlTest, OutOfMemoryForTheMaskSaysSoAndRemovesThePlaceholder)
{
    const double lo[3] = {4.5, 4.5, 4.5}, hi[3] = {14.5, 14.5, 14.5};
    select({addMesh("box", lo, hi, true)}, TreeWidgetItem::Mesh);
    const int masksBefore = resources.getResources(KrvResourceType::Mask).size();
    QList<int> placeholders;
    // Keeps the id of the placeholder's mask entry while the structure exists, to look for the
    // resource after the failure.
    QObject::connect(control.get(), &krv::ConversionControl::taskStarted, [&](KRV_Task* task) {
        auto* maskTask = qobject_cast<KRV_TaskCreateMask*>(task);
        ASSERT_TRUE(maskTask && maskTask->getTreeItem() && maskTask->getTreeItem()->structure());
        placeholders << int(kernel::getDbId(maskTask->getTreeItem()->structure()->getMask())->getValue());
    });
    QSignalSpy errors(control.get(), &krv::ConversionControl::showError);
    // The mask of the box's 11^3 voxels needs 1.3 KB.
    vorl::setVoxelMemoryCeiling(1 << 10);
    // The ceiling now stands at 1024 bytes, while 11 * 11 * 11 voxels at one byte each take 1331,
    // so the block for the new mask is refused.
    control->convertStructures(reference.get(), krv::ConversionControl::MeshesToMasks);
    waitForTasks();
    vorl::setVoxelMemoryCeiling(std::numeric_limits<std::size_t>::max());

    ASSERT_EQ(placeholders.size(), 1);
    ASSERT_EQ(errors.size(), 1);
    // This failure also ends without any voxels, so the text has to show that the lack of memory
    // was recognised as such.
    EXPECT_EQ(errors[0][0].toString(), "The segmentation could not be created: there is not enough memory.");
    EXPECT_TRUE(structures(TreeWidgetItem::Mask).isEmpty());
    EXPECT_FALSE(resources.hasResource(placeholders[0]));
    EXPECT_EQ(resources.getResources(KrvResourceType::Mask).size(), masksBefore);

    // Repeats the request with the selection unchanged and the ceiling lifted. The error count
    // includes the first attempt, so 1 means that no further message came.
    control->convertStructures(reference.get(), krv::ConversionControl::MeshesToMasks);
    waitForTasks();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(structures(TreeWidgetItem::Mask).size(), 1);
}
