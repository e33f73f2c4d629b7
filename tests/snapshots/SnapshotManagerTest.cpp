/*
 * Exercises the snapshot manager on a real record tree and resource manager, with fakes in place
 * of window and views. A test takes snapshots or plants stored ones, calls the manager, and checks
 * the tree, the emitted signals and what the fake host received. The id that createSnapshot
 * returns ties these together: for a user's snapshot it is also the resource id of its thumbnail
 * and the id in the signals. Animated restores and recordings move on in the event loop, so tests
 * that start one spin until it has ended.
 */
#include "SnapshotFakes.h"

#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSnapshot.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/CRStructureAppearance.h"
#include "kernel/CRViewportState.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/MedicalCaseRecord.h"
#include "pictures/TextureImageDatabase.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "tasks/KRV_TaskManager.h"
#include "snapshots/SnapshotManager.h"

#include <QSignalSpy>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using krv::SnapshotManager;
using krv::SnapshotState;
using namespace snapshottest;

namespace {

// Each test starts with an empty list already handed to the manager, so a test that plants nodes
// directly must call setSnapshotList again or reload to have them announced.
class SnapshotManagerTest : public ::testing::Test {
protected:
    void SetUp() override { manager.setSnapshotList(&list); }

    kernel::ITListDataContainer* entries() { return list.getEntries(); }
    std::vector<std::string> names()
    {
        return entries()->getEntryOrder();
    }
    unsigned nextId() { return dynamic_cast<kernel::ITUIntAttribute*>(list.findByPath("NextSnapshotId"))->getValue(); }
    // A snapshot as a project file brings it: named, with a resource id
    // that may name no loaded thumbnail.
    kernel::CRSnapshot* stored(const std::string& name, int dbId, const std::string& category = "GUI")
    {
        auto* node = new kernel::CRSnapshot(name);
        dynamic_cast<kernel::ITSLongAttribute*>(node->findByPath("DB_ID"))->setValue(dbId);
        dynamic_cast<kernel::ITStringAttribute*>(node->findByPath("SnapshotCategory"))->setValue(category);
        entries()->insertAt(node, int(entries()->getChildCount()));
        return node;
    }
    QList<int> announcedIds(QSignalSpy& created)
    {
        QList<int> ids;
        // Argument 2 of snapshotCreated is the id; argument 1 is the picture.
        for (const QList<QVariant>& args : created)
            ids << args[2].toInt();
        return ids;
    }

    // Members are destroyed in reverse order, so the manager, declared last, goes before the list,
    // host, stage and resources it was given pointers to. Keep it last.
    KRV_TaskManager tasks;
    KRV_ResourceManager resources{&tasks, nullptr};
    kernel::CRSnapshotList list{"Snapshots"};
    FakeHost host;
    FakeStage stage;
    SnapshotManager manager{&resources, nullptr, &host, &stage};
};

// Deleting the user's Snapshot 0 does not free its number: the internal snapshot gets 1, the next
// user's snapshot 2, and the counter stands at 3.
TEST_F(SnapshotManagerTest, NamesCountUpAcrossDeletionsAndInternalSnapshotsWithThumbnails)
{
    const int first = manager.createSnapshot(SnapshotManager::GUI);
    EXPECT_EQ(names(), std::vector<std::string>{"Snapshot 0"});
    auto thumbnail = std::dynamic_pointer_cast<KRV_ResourceThumbnail>(resources.getResource(first));
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->image().size(), QSize(1600, 1200));
    EXPECT_TRUE(thumbnail->fileName().endsWith(".png"));
    EXPECT_EQ(dynamic_cast<kernel::ITStringAttribute*>(manager.findSnapshot(first)->findByPath("Filename"))->getValue(),
              thumbnail->fileName().toStdString());

    manager.deleteSnapshot(first);
    EXPECT_FALSE(resources.hasResource(first));
    const int internal = manager.createSnapshot(SnapshotManager::Internal);
    manager.createSnapshot(SnapshotManager::GUI);
    EXPECT_EQ(names(), (std::vector<std::string>{"Snapshot 1", "Snapshot 2"}));
    EXPECT_EQ(nextId(), 3u);
    EXPECT_EQ(manager.snapshotCount(), 1);
    EXPECT_EQ(manager.snapshotIdAt(SnapshotManager::Internal, 0), internal);
    // An index past the end and a category that does not exist both give -1 instead of an id.
    EXPECT_EQ(manager.snapshotIdAt(SnapshotManager::GUI, 1), -1);
    EXPECT_EQ(manager.snapshotIdAt(SnapshotManager::Category(7), 0), -1);
}

// The deletion is reported first; then the list is cleared and announced anew, with one created
// signal because only b is left. A listener must therefore expect changed twice for one deletion.
TEST_F(SnapshotManagerTest, DeletionSignalsInOrderThenAnnouncesTheRest)
{
    const int a = manager.createSnapshot(SnapshotManager::GUI);
    const int b = manager.createSnapshot(SnapshotManager::GUI);
    std::vector<std::string> order;
    QObject::connect(&manager, &SnapshotManager::snapshotDeleted, [&] { order.push_back("deleted"); });
    QObject::connect(&manager, &SnapshotManager::snapshotListChanged, [&] { order.push_back("changed"); });
    QObject::connect(&manager, &SnapshotManager::cleared, [&] { order.push_back("cleared"); });
    QObject::connect(&manager, &SnapshotManager::snapshotCreated, [&] { order.push_back("created"); });
    manager.deleteSnapshot(a);
    EXPECT_EQ(order, (std::vector<std::string>{"deleted", "changed", "cleared", "created", "changed"}));
    manager.deleteSnapshot(a);  // gone: nothing
    EXPECT_EQ(order.size(), 5u);
    EXPECT_EQ(manager.snapshotIds(SnapshotManager::GUI), QList<int>{b});
}

// Only the user's snapshots taken, deleted or moved are edits of the project;
// an export's view snapshot leaves even the name counter as it was.
TEST_F(SnapshotManagerTest, OnlyChangesToTheUsersSnapshotsAreEdits)
{
    const int a = manager.createSnapshot(SnapshotManager::GUI);
    const int b = manager.createSnapshot(SnapshotManager::GUI);
    QSignalSpy edited(&manager, &SnapshotManager::snapshotsEdited);
    struct Row {
        const char* what;
        std::function<void()> run;
        int edits;
    };
    // The rows share one manager and run in order. Moving a to the end gives b, a; the next row
    // moves index 1 back to 0, which restores a, b; then a third is taken and b is deleted, so a
    // must still be first after the loop.
    const std::vector<Row> rows = {
        {"restored", [&] { manager.restoreSnapImmediate(a); }, 0},
        {"restored animated", [&] { manager.restoreSnapshotAnimated(b); }, 0},
        {"first restored", [&] { manager.restoreFirstSnapshot(); }, 0},
        {"reloaded", [&] { manager.reloadSnapshots(); }, 0},
        {"an export's view kept and dropped",
         [&] {
             // An internal snapshot takes a number while it exists; deleting it must put the
             // counter back, or an export would change the project.
             const unsigned before = nextId();
             const int internal = manager.createSnapshot(SnapshotManager::Internal);
             manager.restoreSnapImmediate(internal, true);
             manager.deleteSnapshot(internal);
             EXPECT_EQ(nextId(), before);
         },
         0},
        {"moved nowhere", [&] { manager.moveSnapshot(0, 0, SnapshotManager::GUI); }, 0},
        {"moved", [&] { manager.moveSnapshotToPlaceOf(a, -1); }, 1},
        {"moved back", [&] { manager.moveSnapshot(1, 0, SnapshotManager::GUI); }, 1},
        {"taken", [&] { manager.createSnapshot(SnapshotManager::GUI); }, 1},
        {"deleted", [&] { manager.deleteSnapshot(b); }, 1},
    };
    for (const Row& row : rows) {
        edited.clear();
        row.run();
        // The animated restore can still be running when its row returns; without the wait the
        // next row would meet a busy manager.
        ASSERT_TRUE(spinUntil([&] { return manager.isPlaybackIdle(); })) << row.what;
        EXPECT_EQ(edited.count(), row.edits) << row.what;
    }
    EXPECT_EQ(manager.snapshotIds(SnapshotManager::GUI).first(), a);
}

// Three cases of thumbnail meet here: a loaded picture is announced, a resource with a null
// picture is announced with the placeholder, and an id without a resource is left out. The
// internal snapshot is not announced either.
TEST_F(SnapshotManagerTest, AnnouncingSkipsUnloadedThumbnailsHidesInternalsAndRepairsTheCounter)
{
    KRV_ResourceThumbnail* loaded = resources.addThumbnailResource(QImage(4, 4, QImage::Format_RGB32));
    KRV_ResourceThumbnail* empty = resources.addThumbnailResource(QImage());
    stored("Snapshot 7", loaded->id());
    stored("Snapshot 3", 999999);  // its thumbnail did not load
    stored("Snapshot 4", empty->id(), "");  // empty category is GUI
    stored("Snapshot 5", -1, "Internal");
    dynamic_cast<kernel::ITUIntAttribute*>(list.findByPath("NextSnapshotId"))->setValue(2);

    QSignalSpy created(&manager, &SnapshotManager::snapshotCreated);
    QSignalSpy available(&manager, &SnapshotManager::guiSnapshotsAvailable);
    manager.setSnapshotList(&list);
    EXPECT_EQ(announcedIds(created), (QList<int>{loaded->id(), empty->id()}));
    EXPECT_EQ(created[1][1].value<QImage>(), SnapshotManager::placeholderPicture());
    EXPECT_FALSE(SnapshotManager::placeholderPicture().isNull());
    ASSERT_EQ(available.count(), 1);
    EXPECT_TRUE(available[0][0].toBool());
    // Snapshots 7, 3 and 4 count, even though 3 cannot be shown; the count follows the list, not
    // the bar.
    EXPECT_EQ(manager.snapshotCount(), 3);
    EXPECT_EQ(manager.shownSnapshotIds(), (QList<int>{loaded->id(), empty->id()}));

    // "NextSnapshotId" was below a stored number: raised past the highest.
    EXPECT_EQ(nextId(), 8u);
    manager.createSnapshot(SnapshotManager::GUI);
    EXPECT_EQ(names().back(), "Snapshot 8");
    EXPECT_EQ(entries()->getChildCount(), 5u);
}

// One internal snapshot is in the list, yet the user has none: availability is announced as false
// and restoring the first does nothing.
TEST_F(SnapshotManagerTest, OnlyInternalSnapshotsAreNeitherCountedNorRestored)
{
    manager.createSnapshot(SnapshotManager::Internal);
    QSignalSpy available(&manager, &SnapshotManager::guiSnapshotsAvailable);
    QSignalSpy changed(&manager, &SnapshotManager::snapshotListChanged);
    manager.reloadSnapshots();
    ASSERT_EQ(available.count(), 1);
    EXPECT_FALSE(available[0][0].toBool());
    changed.clear();
    manager.restoreFirstSnapshot();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(host.appliedOptions.empty());
}

// Goes the whole way from host to tree and back, then overwrites two stored values to see how
// reading treats numbers outside the valid range.
TEST_F(SnapshotManagerTest, AStoredStateComesBackAsTakenAndBadLayoutsAreClamped)
{
    host.options.viewportLayout = 0;
    host.options.focusedViewport = 2;
    host.options.crosshairVisible = true;
    host.options.panelToggles[krv::MaskToggle2D] = true;
    host.options.viewportStates.resize(4);
    host.options.viewportStates[1].slice = 17;
    host.structures.insert("s1", meshAt("s1", 4.5, QColor(1, 2, 3)));
    const int id = manager.createSnapshot(SnapshotManager::GUI);
    SnapshotState back = manager.viewStatesFor({id, 12345}).value(0);
    EXPECT_EQ(manager.viewStatesFor({id, 12345}).size(), 1);
    EXPECT_EQ(back.viewportLayout, 0);
    EXPECT_EQ(back.focusedViewport, 2);
    EXPECT_TRUE(back.crosshairVisible);
    EXPECT_FALSE(back.rulerVisible);
    EXPECT_TRUE(back.panelToggles[krv::MaskToggle2D]);
    EXPECT_FALSE(back.panelToggles[krv::MaskToggle3D]);
    ASSERT_EQ(back.viewportStates.size(), 4);
    EXPECT_EQ(back.viewportStates[1].slice, 17);
    ASSERT_TRUE(back.structureAppearances.contains("s1"));
    EXPECT_EQ(back.structureAppearances["s1"].worldMatrix[3], 4.5);

    struct Case {
        long layout, focused;
        int wantLayout, wantFocused;
    };
    // Layouts 9 and -1 fall back to 3, while 5 is kept. Layout 0 needs a focused viewport, so 7
    // and -1 both become 3; in layout 2, -5 becomes -1, which is allowed there. A focus that is in
    // range, such as 1 with layout 9, stays.
    const Case cases[] = {{9, 1, 3, 1}, {-1, -1, 3, -1}, {0, 7, 0, 3}, {0, -1, 0, 3}, {2, -5, 2, -1}, {5, 3, 5, 3}};
    kernel::CRSnapshot* node = manager.findSnapshot(id);
    for (const Case& c : cases) {
        dynamic_cast<kernel::ITSLongAttribute*>(node->findByPath("Viewportsplitting"))->setValue(c.layout);
        dynamic_cast<kernel::ITSLongAttribute*>(node->findByPath("FocussedViewport"))->setValue(c.focused);
        const SnapshotState s = SnapshotState::readFromNode(*node);
        EXPECT_EQ(s.viewportLayout, c.wantLayout) << c.layout << "/" << c.focused;
        EXPECT_EQ(s.focusedViewport, c.wantFocused) << c.layout << "/" << c.focused;
    }
}

// Indices count within one category. The internal snapshot lies between b and c in the tree, so
// the user's index 2 means c at tree position 3.
TEST_F(SnapshotManagerTest, MovesByCategoryIndexAndByIdPastSnapshotsTheBarCannotShow)
{
    const int a = manager.createSnapshot(SnapshotManager::GUI);
    const int b = manager.createSnapshot(SnapshotManager::GUI);
    manager.createSnapshot(SnapshotManager::Internal);
    const int c = manager.createSnapshot(SnapshotManager::GUI);
    QSignalSpy cleared(&manager, &SnapshotManager::cleared);
    manager.moveSnapshot(0, 2, SnapshotManager::GUI);
    EXPECT_EQ(manager.snapshotIds(SnapshotManager::GUI), (QList<int>{b, c, a}));
    // A move onto itself and a target index of 9 with three snapshots change no order, but the
    // list is still cleared and announced, which makes three with the move above.
    manager.moveSnapshot(1, 1, SnapshotManager::GUI);
    manager.moveSnapshot(0, 9, SnapshotManager::GUI);
    EXPECT_EQ(manager.snapshotIds(SnapshotManager::GUI), (QList<int>{b, c, a}));
    EXPECT_EQ(cleared.count(), 3);  // re-announced every time

    // b's thumbnail is gone: the bar shows c, a. Dropping a onto c's
    // button must put a before c, not address b by position.
    resources.removeResource(b);
    EXPECT_EQ(manager.shownSnapshotIds(), (QList<int>{c, a}));
    manager.moveSnapshotToPlaceOf(a, c);
    EXPECT_EQ(manager.snapshotIds(SnapshotManager::GUI), (QList<int>{b, a, c}));
    manager.moveSnapshotToPlaceOf(b, -1);
    EXPECT_EQ(manager.snapshotIds(SnapshotManager::GUI), (QList<int>{a, c, b}));
    manager.moveSnapshotToPlaceOf(a, 777);  // unknown target: nothing moves
    EXPECT_EQ(manager.snapshotIds(SnapshotManager::GUI), (QList<int>{a, c, b}));
}

// The internal snapshot taken first must not unlock anything. One user's snapshot is enough to
// export and restore; playback needs two to move between.
TEST_F(SnapshotManagerTest, AvailabilityFollowsTheNumberOfGuiSnapshots)
{
    struct Row {
        int gui;
        bool exportLocked, restoreLocked, playLocked;
    };
    const Row rows[] = {{0, true, true, true}, {1, false, false, true}, {2, false, false, false}};
    manager.createSnapshot(SnapshotManager::Internal);
    for (const Row& row : rows) {
        // Only tops up and never deletes, so the rows must be in rising order of gui.
        while (manager.snapshotCount() < row.gui)
            manager.createSnapshot(SnapshotManager::GUI);
        EXPECT_EQ(manager.locks()->isLocked("SnapshotExport"), row.exportLocked) << row.gui;
        EXPECT_EQ(manager.locks()->isLocked("SnapshotRestoreLast"), row.restoreLocked) << row.gui;
        EXPECT_EQ(manager.locks()->isLocked("SnapshotPlayback"), row.playLocked) << row.gui;
    }
}

// The first deleteAllSnapshots arrives while the recording is running and must spare the internal
// snapshot, because it is still to be restored afterwards.
TEST_F(SnapshotManagerTest, ASaveDuringARecordingKeepsTheExportsInternalSnapshot)
{
    manager.createSnapshot(SnapshotManager::GUI);
    const int internal = manager.createSnapshot(SnapshotManager::Internal);
    auto queue = std::make_shared<krv::SnapshotFrameQueue>(100);
    krv::RecordingSettings settings;
    settings.frameSize = QSize(8, 8);
    settings.snapshotIndices = {0};
    QSignalSpy abortable(&manager, &SnapshotManager::recordingBecameAbortable);
    QSignalSpy finished(&manager, &SnapshotManager::recordingFinished);
    manager.recordSnapshots(queue, settings, false);
    EXPECT_EQ(abortable.count(), 1);
    manager.deleteAllSnapshots(SnapshotManager::Internal);
    EXPECT_TRUE(manager.findSnapshot(internal));
    ASSERT_TRUE(spinUntil([&] { return finished.count() == 1; }));
    // With the recording over and the internal view restored, the same call does remove it; the
    // user's snapshot is untouched, so the count stays 1.
    manager.restoreSnapImmediate(internal, true);
    manager.deleteAllSnapshots(SnapshotManager::Internal);
    EXPECT_FALSE(manager.findSnapshot(internal));
    EXPECT_EQ(manager.snapshotCount(), 1);
}

// The two snapshots differ in layout, 0 for a and 1 for b, so the layout last applied tells which
// one was restored.
TEST_F(SnapshotManagerTest, PlaybackAndRestoresGoThroughTheControl)
{
    const int a = manager.createSnapshot(SnapshotManager::GUI);
    host.options.viewportLayout = 1;
    const int b = manager.createSnapshot(SnapshotManager::GUI);
    QSignalSpy active(&manager, &SnapshotManager::playbackActiveChanged);
    EXPECT_TRUE(manager.restoreSnapshots({a, b}, {1000, {}}));
    // A timed restore returns while it is still under way, so a second one is refused until the
    // event loop has finished the first.
    EXPECT_FALSE(manager.isPlaybackIdle());
    EXPECT_FALSE(manager.restoreSnapshots({a}, {0, {}}));  // busy
    ASSERT_TRUE(spinUntil([&] { return manager.isPlaybackIdle(); }));
    ASSERT_EQ(active.count(), 2);
    EXPECT_TRUE(active[0][0].toBool());
    EXPECT_FALSE(active[1][0].toBool());
    EXPECT_EQ(stage.transitions.back().states.duration, 1000);
    EXPECT_FALSE(manager.restoreSnapshots({4242}, {0, {}}));

    manager.restoreSnapImmediate(a);
    EXPECT_EQ(host.appliedOptions.back().viewportLayout, 0);
    manager.restoreFirstSnapshot();
    EXPECT_EQ(host.appliedOptions.back().viewportLayout, 0);

    EXPECT_TRUE(manager.animateMeshes({a, b}, 100));
    manager.stopPlayback();
    ASSERT_TRUE(spinUntil([&] { return manager.isPlaybackIdle(); }));
    EXPECT_FALSE(manager.animateMeshes({}, 100));
}

// The restore on opening a project applies the snapshot to what it knows and
// leaves structures and annotations made after it as they are; a restore the
// user asks for hands over the snapshot's appearances alone.
TEST_F(SnapshotManagerTest, TheFirstSnapshotOnOpeningKeepsWhatItDoesNotKnow)
{
    const auto structure = [](const std::string& id, int visibility) {
        krv::StructureAppearance a;
        a.id = id;
        a.visibility = visibility;
        return a;
    };
    const auto note = [](const std::string& id, bool visible) {
        krv::AnnotationAppearance a;
        a.id = id;
        a.visible = visible;
        return a;
    };
    host.structures = {{"old", structure("old", 2)}};
    host.annotations = {{"old note", note("old note", true)}};
    const int first = manager.createSnapshot(SnapshotManager::GUI);
    ASSERT_GE(first, 0);
    // Afterwards the known ones are hidden and others are added, one structure visible and one
    // hidden, to show that the opening restore leaves each new one's own setting alone.
    host.structures = {{"old", structure("old", 0)}, {"new", structure("new", 2)}, {"new hidden", structure("new hidden", 0)}};
    host.annotations = {{"old note", note("old note", false)}, {"new note", note("new note", true)}};

    // Merges: old goes back from 0 to 2 as stored, while new stays at 2 and new hidden at 0.
    manager.restoreFirstSnapshot();
    EXPECT_EQ(host.structures.value("old").visibility, 2) << "as the snapshot has it";
    EXPECT_EQ(host.structures.value("new").visibility, 2);
    EXPECT_EQ(host.structures.value("new hidden").visibility, 0);
    EXPECT_TRUE(host.annotations.value("old note").visible);
    ASSERT_TRUE(host.annotations.contains("new note"));
    EXPECT_TRUE(host.annotations.value("new note").visible);

    // Replaces: the host receives just the stored entries, and the fake keeps exactly what it is
    // handed, so the later ones disappear from its maps.
    manager.restoreSnapImmediate(first);
    EXPECT_EQ(host.structures.keys(), QList<std::string>{"old"}) << "the window hides the others";
    EXPECT_EQ(host.annotations.keys(), QList<std::string>{"old note"});
}

// Repair happens when a list is set and needs the dataset's size, so the same nodes are read once
// without and once with a dataset.
TEST_F(SnapshotManagerTest, DegenerateFreePlanesAreRepairedOnlyWithADataset)
{
    KRV_ResourceThumbnail* thumbnail = resources.addThumbnailResource(QImage(4, 4, QImage::Format_RGB32));
    kernel::CRSnapshot* node = stored("Snapshot 0", thumbnail->id());
    // Free plane 2 valid in viewport 3 only; free plane 1 collapsed everywhere.
    auto* v3 = dynamic_cast<kernel::CRViewportState*>(node->findByPath("ViewportState 3"));
    // Index 1 is free plane 2. Its two points get different directions and so span a plane; index
    // 0 is left at its defaults and spans none.
    krv::ViewportState valid;
    valid.freePlanePoint1[1][0] = 1;
    valid.freePlanePoint2[1][1] = 1;
    valid.writeToNode(*v3);

    host.hasDataset = false;
    manager.setSnapshotList(&list);
    krv::ViewportState read;
    read.readFromNode(*v3);
    EXPECT_EQ(read.freePlanePoint1[0][1], 0.0);

    host.hasDataset = true;  // 100 x 80 x 41 voxels of 0.5 x 0.5 x 2
    manager.setSnapshotList(&list);
    for (int i = 0; i < 4; ++i) {
        krv::ViewportState s;
        s.readFromNode(*dynamic_cast<kernel::CRViewportState*>(node->findByPath("ViewportState " + std::to_string(i))));
        // The new plane covers the dataset at its middle slice: index 20 of 0 to 40 times 2 gives
        // 40 in z, 80 times 0.5 gives 40 in y, 100 times 0.5 gives 50 in x. All four viewports get
        // it.
        EXPECT_EQ(s.freePlaneCenter[0][2], 40.0) << i;
        EXPECT_EQ(s.freePlanePoint1[0][1], 40.0) << i;
        EXPECT_EQ(s.freePlanePoint2[0][0], 50.0) << i;
        // One valid viewport is enough for plane 2 to be left alone everywhere: viewport 3 keeps
        // its 1, the others keep their zeros.
        EXPECT_EQ(s.freePlanePoint1[1][0], i == 3 ? 1.0 : 0.0) << i;
    }
}

// Builds its own manager because the fixture's has no texture database. The usage count of the
// picture shows who holds it: 1 after addTexture, 2 while a snapshot refers to it, 1 again after
// the deletion.
TEST(SnapshotTextures, ASnapshotHoldsItsPicturesUntilDeletedAndUnknownNamesChangeNothing)
{
    KRV_TaskManager tasks;
    KRV_ResourceManager resources{&tasks, nullptr};
    kernel::MedicalCaseRecord record;
    TextureImageDatabase textures{&resources};
    textures.setTextureCaseRecord(&record);
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(textures.addTexture("t.png", picture));
    const std::string hash = TextureImageDatabase::pixelHash(picture);
    auto uses = [&] { return kernel::getTimesOfUsage(textures.findTexture(hash))->getValue(); };
    ASSERT_EQ(uses(), 1u);

    kernel::CRSnapshotList list("Snapshots");
    FakeHost host;
    FakeStage stage;
    SnapshotManager manager(&resources, &textures, &host, &stage);
    manager.setSnapshotList(&list);
    krv::StructureAppearance textured = meshAt("s1", 0, Qt::white);
    textured.textureFileHash = hash;
    krv::StructureAppearance unknown = meshAt("no such structure", 0, Qt::white);
    // A hash that the database lacks must neither stop the snapshot nor change the count of the
    // known picture.
    unknown.textureFileHash = "no such picture";
    host.structures.insert(textured.id, textured);
    host.structures.insert(unknown.id, unknown);
    const int id = manager.createSnapshot(SnapshotManager::GUI);
    EXPECT_EQ(uses(), 2u);
    manager.deleteSnapshot(id);
    EXPECT_EQ(uses(), 1u);
    EXPECT_TRUE(textures.findTexture(hash));
}

// Each call removes one appearance per snapshot, the first that refers to the mesh, so a mesh
// entered twice needs two calls.
TEST_F(SnapshotManagerTest, DeletingAMeshDropsItsFirstAppearanceInEachSnapshot)
{
    host.structures.insert("7", meshAt("7", 1, Qt::red));
    const int a = manager.createSnapshot(SnapshotManager::GUI);
    kernel::CRSnapshot* node = manager.findSnapshot(a);
    auto* list2 = dynamic_cast<kernel::InformationTreeNode*>(node->findByPath("StructureAppearances"))->getEntries();
    // A second entry for the same mesh under another name; the match goes by ReferringStructure,
    // not by the entry's name.
    auto* extra = new kernel::CRStructureAppearance("StructureAppearance 9");
    dynamic_cast<kernel::ITStringAttribute*>(extra->findByPath("ReferringStructure"))->setValue("7");
    list2->insertAt(extra, 1);
    ASSERT_EQ(list2->getChildCount(), 2u);
    manager.removeMeshFromSnapshots(nullptr);
    EXPECT_EQ(list2->getChildCount(), 2u);
    kernel::CRSegmentedStructure structure("Structure");
    dynamic_cast<kernel::ITStringAttribute*>(structure.findByPath("Id"))->setValue("7");
    manager.removeMeshFromSnapshots(&structure);
    ASSERT_EQ(list2->getChildCount(), 1u);
    manager.removeMeshFromSnapshots(&structure);
    EXPECT_EQ(list2->getChildCount(), 0u);
}

}  // namespace
