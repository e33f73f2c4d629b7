// Registry, descriptors, predicates and the tool set over the stub table.
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>

#include "StubTools.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "tools/framework/ToolSet.h"

using namespace frameworktest;
using Avail = ToolInputInfo::AvailableInput;

TEST(ToolRegistry, UnknownIdGivesTheFallbackDescriptorAndNoTool)
{
    app();
    ToolRegistry& r = ToolRegistry::instance();
    // The two lookups answer an unknown id differently: the descriptor is never null here, so
    // callers can show a name and icon, while the tool itself is null and must be checked.
    const std::shared_ptr<ToolInfo> info = r.createToolInfo(41);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->group(), 7);
    EXPECT_EQ(info->displayName(), "Unnamed Tool");
    EXPECT_EQ(info->identifier(), "unknown");
    EXPECT_TRUE(info->inputInfo().accepts(Avail{3, 2, 1, 1, 5}));
    // The fallback's own pictures; the disabled look is the grey one.
    for (int style : {1, 2}) {
        const QIcon icon = info->icon(style);
        ASSERT_FALSE(icon.isNull()) << style;
        const QImage normal = icon.pixmap(32, QIcon::Normal).toImage();
        const QImage grey = icon.pixmap(32, QIcon::Disabled).toImage();
        EXPECT_NE(normal, grey) << style;
        // Equal red and green in one corner pixel serve as the sign of a grey picture. The
        // inequality above makes sure that the disabled look is not simply the normal one.
        EXPECT_EQ(qRed(grey.pixel(0, 0)), qGreen(grey.pixel(0, 0))) << style;
    }
    // Styles 1 and 2 have pictures, and they differ from each other. Another style gives a null
    // icon rather than a substitute.
    EXPECT_TRUE(info->icon(3).isNull());
    EXPECT_NE(info->icon(1).pixmap(32).toImage(), info->icon(2).pixmap(32).toImage());
    EXPECT_FALSE(r.createTool(41));
    EXPECT_FALSE(r.hasTool(41));
}

TEST(ToolRegistry, CreatedToolsCarryTheirIdAndReRegistrationReplaces)
{
    app();
    ToolRegistry& r = ToolRegistry::instance();
    std::shared_ptr<Tool> tool = r.createTool(7);
    ASSERT_TRUE(tool);
    // The id is set on the way out of the registry, so a tool can be traced back to its
    // descriptor, as the next check does.
    EXPECT_EQ(tool->getToolId(), 7);
    EXPECT_EQ(r.createToolInfo(tool->getToolId())->identifier(), "adaptiveIntensity");

    int made = 0;
    // The registry is shared by the tests, and this factory holds a reference to a local variable.
    // It must be replaced before the test returns.
    r.registerTool(7, [&made] {
        ++made;
        return new StubTool;
    });
    EXPECT_TRUE(r.createTool(7));
    // One request calls the new factory exactly once, and the replaced factory no longer answers
    // for id 7.
    EXPECT_EQ(made, 1);
    // A factory that gives nothing counts as no tool; its descriptor falls back.
    r.registerTool(42, [] { return nullptr; });
    r.registerToolInfo(42, [] { return nullptr; });
    EXPECT_FALSE(r.createTool(42));
    EXPECT_EQ(r.createToolInfo(42)->identifier(), "unknown");
    // Puts the stub factories back, so that later tests find the usual tool under id 7 and no
    // factory refers to the local counter.
    r.registerTools({&registerStubTools});
}

TEST(ToolInputInfo, StandardAndOwnPredicates)
{
    // In each input the first four numbers count masks, meshes, annotations and groups, and the
    // last is the annotation type. The type matters in the distance rows, where type 2 is accepted
    // as a point and type 3 refused as text. The single predicates want exactly one item and
    // nothing beside it, while structureOrMesh takes a mix such as one mask with two meshes but
    // refuses an empty selection.
    struct Case {
        const char* name;
        const ToolInputInfo::Predicate& p;
        Avail in;
        bool accepted;
    } cases[] = {
        {"mask", ToolInputInfo::singleMask, {1, 0, 0, 0, 11}, true},
        {"mask any type", ToolInputInfo::singleMask, {1, 0, 0, 0, 3}, true},
        {"mask+mesh", ToolInputInfo::singleMask, {1, 1, 0, 0, 11}, false},
        {"two masks", ToolInputInfo::singleMask, {2, 0, 0, 0, 11}, false},
        {"mask+annotation", ToolInputInfo::singleMask, {1, 0, 1, 0, 2}, false},
        {"mesh", ToolInputInfo::singleMesh, {0, 1, 0, 0, 11}, true},
        {"mesh+group", ToolInputInfo::singleMesh, {0, 1, 0, 1, 11}, false},
        {"group", ToolInputInfo::singleAnnotationGroup, {0, 0, 0, 1, 11}, true},
        {"group+annotation", ToolInputInfo::singleAnnotationGroup, {0, 0, 1, 1, 11}, false},
        {"mask two meshes", ToolInputInfo::structureOrMesh, {1, 2, 0, 0, 11}, true},
        {"mesh only", ToolInputInfo::structureOrMesh, {0, 1, 0, 0, 11}, true},
        {"nothing", ToolInputInfo::structureOrMesh, {0, 0, 0, 0, 11}, false},
        {"mask+annotation", ToolInputInfo::structureOrMesh, {1, 0, 1, 0, 2}, false},
        {"point", ToolInputInfo::distanceInput, {0, 0, 1, 0, 2}, true},
        {"text", ToolInputInfo::distanceInput, {0, 0, 1, 0, 3}, false},
        {"mask", ToolInputInfo::distanceInput, {1, 0, 0, 0, 11}, true},
        {"point while group", ToolInputInfo::distanceInput, {0, 0, 1, 1, 2}, false},
        {"mask while group", ToolInputInfo::distanceInput, {1, 0, 0, 1, 11}, false},
        {"anything", ToolInputInfo::anyInput, {5, 5, 1, 1, 0}, true},
    };
    // The case name is printed on failure, since the loop reports the same source line for every
    // row.
    for (const Case& c : cases)
        EXPECT_EQ(c.p(c.in), c.accepted) << c.name;
}

TEST(ToolSet, GroupsAndTitles)
{
    app();
    EXPECT_EQ(ToolSet::toolIdsOfGroup(3), (QList<int>{27, 28, 29, 30, 31, 32, 33, 34, 35, 36}));
    EXPECT_EQ(ToolSet::toolIdsOfGroup(4), (QList<int>{37, 38, 39, 40}));
    EXPECT_EQ(ToolSet::toolIdsOfGroup(0), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Group 7 is what the fallback descriptor reports. No registered tool belongs to it, so ids
    // without a registration do not turn up in the lists.
    EXPECT_TRUE(ToolSet::toolIdsOfGroup(7).isEmpty());
    EXPECT_EQ(ToolSet::groupName(4), "3D-Model");
    EXPECT_EQ(ToolSet::groupName(0), "Dataset");
    EXPECT_EQ(ToolSet::groupName(6), "Analysis");
    // Numbers with no title of their own, such as 9 and -1, share this one instead of giving an
    // empty name.
    EXPECT_EQ(ToolSet::groupName(9), "Development");
    EXPECT_EQ(ToolSet::groupName(-1), "Development");
}

// The group question is asked for every id at every window build: it must
// not read pictures, yet a descriptor asked for its icon only afterwards
// still shows the tool's own ones.
TEST(ToolSet, GroupsAreAnsweredWithoutPicturesWhichComeOnFirstIcon)
{
    app();
    ToolRegistry& r = ToolRegistry::instance();
    // Static because a local class cannot use the automatic variables of the function around it.
    static int identifiersRead = 0;
    class Counting : public ToolInfo {
    public:
        // Stays in group 4, so the list for that group must still contain id 40 while this
        // descriptor stands in for the stub.
        int group() const override { return 4; }
        QString identifier() const override
        {
            ++identifiersRead;
            // The identifier selects the pictures. Returning the fallback's own one means the
            // icons can be compared with those of the unknown id 41.
            return QStringLiteral("unknown");
        }
    };
    r.registerToolInfo(40, [] { return new Counting; });
    // Reset after registration, so that only reads made by the group question and the descriptor
    // lookup are counted.
    identifiersRead = 0;
    EXPECT_EQ(ToolSet::toolIdsOfGroup(4), (QList<int>{37, 38, 39, 40}));
    const std::shared_ptr<ToolInfo> info = r.createToolInfo(40);
    EXPECT_EQ(identifiersRead, 0);
    const std::shared_ptr<ToolInfo> fallback = r.createToolInfo(41);
    for (int style : {1, 2}) {
        ASSERT_FALSE(info->icon(style).isNull()) << style;
        EXPECT_EQ(info->icon(style).pixmap(32).toImage(), fallback->icon(style).pixmap(32).toImage()) << style;
    }
    // Both styles were asked for, and more than once, yet the identifier was read a single time:
    // the first icon request loads the pictures and later ones reuse them.
    EXPECT_EQ(identifiersRead, 1);
    r.registerTools({&registerStubTools});
    EXPECT_EQ(ToolSet::toolIdsOfGroup(4), (QList<int>{37, 38, 39, 40}));
}

TEST(ToolSet, CreatesToolsWithManagersAndRelaysTheirSignals)
{
    app();
    // Made-up addresses that are only stored and compared and must not be dereferenced. They
    // differ, so swapped managers would be noticed.
    auto* tasks = reinterpret_cast<KRV_TaskManager*>(0x10);
    auto* resources = reinterpret_cast<KRV_ResourceManager*>(0x20);
    ToolSet set(tasks, resources);
    EXPECT_FALSE(set.createTool(41));
    std::shared_ptr<Tool> tool = set.createTool(29);
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->getTaskManager(), tasks);
    EXPECT_EQ(tool->getResourceManager(), resources);

    // The spies listen to the set, not to the tool, so each count proves that the signal was
    // passed on.
    QSignalSpy errors(&set, &ToolSet::showErrorMessage);
    QSignalSpy results(&set, &ToolSet::rewriteMaskToCaseRecordClicked);
    QSignalSpy status(&set, &ToolSet::statusChanged);
    QSignalSpy mode(&set, &ToolSet::changeVolumeRendererType);
    QSignalSpy preview(&set, &ToolSet::previewVolumeChanged);
    emit tool->showErrorMessage("No room left");
    emit tool->statusChanged();
    emit tool->changeVolumeRendererType(5);
    emit tool->previewVolumeChanged(nullptr);
    tool->rewriteMaskToCaseRecord();
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].toString(), "No room left");
    EXPECT_EQ(status.count(), 1);
    ASSERT_EQ(mode.count(), 1);
    EXPECT_EQ(mode[0][0].toInt(), 5);
    EXPECT_EQ(preview.count(), 1);
    ASSERT_EQ(results.count(), 1);
    // The relayed signal carries the tool that sent it, so a listener that knows just the set can
    // still tell whose result it is.
    EXPECT_EQ(results[0][0].value<Tool*>(), tool.get());

    // Without a tool as sender nothing is relayed.
    set.rewriteMaskToCaseRecord({});
    EXPECT_EQ(results.count(), 1);
}

TEST(ToolResult, PayloadsTravelInVariantsAndQueuedSignals)
{
    app();
    registerToolResultTypes();
    // Qt returns 0 for a type name it does not know. The list type has to be registered because a
    // queued connection copies its arguments by type.
    EXPECT_NE(QMetaType::type("QList<ToolResult>"), 0);
    auto mask = vorl::makeDataset<vorl::TImageDataset<bool, 3>>();
    // The address is kept so that later checks can show that the same dataset arrives and not a
    // copy of its voxels.
    const vorl::ImageDataset* sent = mask.get();
    MaskResult payload;
    payload.mask = std::move(mask);
    ToolResult r = std::move(payload);
    const QVariant held = QVariant::fromValue(r);
    // Each call makes a temporary result, and the pointer into it is valid only until the end of
    // the statement. It is therefore asked for anew each time and not stored.
    ASSERT_NE(held.value<ToolResult>().as<MaskResult>(), nullptr);
    EXPECT_EQ(held.value<ToolResult>().as<MaskResult>()->mask.get(), sent);
    // Asking for another payload type gives null instead of a wrong cast.
    EXPECT_EQ(held.value<ToolResult>().as<MeshResult>(), nullptr);

    StubTool tool;
    QObject receiver;
    int received = 0;
    const vorl::ImageDataset* arrived = nullptr;
    QObject::connect(&tool, &Tool::rewriteMaskToCaseRecordClicked, &receiver,
                     [&](QList<ToolResult> l) {
                         received = l.size();
                         // The queued copy keeps the mask alive after the sender dropped it.
                         if (!l.isEmpty() && l[0].as<MaskResult>())
                             arrived = l[0].as<MaskResult>()->mask.get();
                         if (arrived)
                             EXPECT_TRUE(arrived->isEmpty());
                     },
                     Qt::QueuedConnection);
    emit tool.rewriteMaskToCaseRecordClicked({r, r});
    // The queued call has not run yet, so the receiver must work from the copies in the event and
    // not from this variable. It runs inside processEvents on this thread, which is why the locals
    // captured by reference are still alive.
    r = ToolResult();
    QCoreApplication::processEvents();
    EXPECT_EQ(received, 2);
    EXPECT_EQ(arrived, sent);
}
