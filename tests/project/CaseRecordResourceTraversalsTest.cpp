/*
 * Checks the passes over a record that deal with its resource files: collecting them, writing
 * their hashes, and removing elements whose files are dropped or were not loaded. All tests start
 * from the same small record, in which the liver is referred to from several places, and a fake
 * resource manager supplies ids and paths. The tests then change ids or file names, run one pass
 * and look at what is left in the tree. Removal has to take the references along, while the
 * dataset stays.
 */
#include "ProjectTestSupport.h"

#include "kernel/CRDatasetLeaf.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSnapshot.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/CRStructureAppearance.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordQueries.h"
#include "project/CaseRecordResourceTraversals.h"

#include <gtest/gtest.h>

using namespace kernel;

namespace {

// A record with two structures, a snapshot and a dataset. The liver and kidney pointers lead into
// the record's tree, so they must not be used once a test has removed that structure.
struct Fixture {
    MedicalCaseRecord record;
    projecttest::FakeResourceManager resources;
    CRSegmentedStructure* liver = nullptr;
    CRSegmentedStructure* kidney = nullptr;

    Fixture()
    {
        liver = add("Liver", "liver.vti", resources.add(2, "/a/liver.vti", ""));
        // Registered second and given the id 2, which tests below write as a literal; changing the
        // order of these calls would break them.
        kidney = add("Kidney", "kidney.vti", resources.add(2, "/b/kidney.vti", ""));
        // The first of three references to the liver. The snapshot's appearance names the same id,
        // and the link under the hierarchies holds the liver's path.
        kidney->findByPath("SourceStructId")->fromText("Liver-id");
        auto* snapshot = new CRSnapshot("shot");
        snapshot->findByPath("Filename")->fromText("shot.png");
        auto* appearance = new CRStructureAppearance("a");
        appearance->findByPath("ReferringStructure")->fromText("Liver-id");
        snapshot->getChild<ITList<CRStructureAppearance>>("StructureAppearances")->getEntries()->addChild(appearance);
        getSnapshots(&record)->getEntries()->addChild(snapshot);
        auto* link = new InformationTreeLinkURI("ToLiver");
        link->setPath("::" + liver->getPath());
        // If the record refuses the link, it is still ours and has to be freed here.
        if (!getHierarchies(&record)->setChild(link))
            delete link;
        firstDatasetLeaf(&record)->findByPath("Filename")->fromText("img.vti");
        firstDatasetLeaf(&record)->findByPath("DB_ID")->fromText(std::to_string(resources.add(1, "/c/img.vti", "")));
    }

    // Key, name and id all derive from one name, so Liver has the id Liver-id, the text by which
    // the other elements refer to it.
    CRSegmentedStructure* add(const std::string& name, const std::string& file, int id)
    {
        auto* s = new CRSegmentedStructure(name);
        getName(s)->setValue(name);
        getId(s)->setValue(name + "-id");
        s->getMask()->findByPath("Filename")->fromText(file);
        s->getMask()->findByPath("DB_ID")->fromText(std::to_string(id));
        getStructures(&record)->getEntries()->addChild(s);
        return s;
    }
};

}  // namespace

TEST(CaseRecordResourceTraversalsTest, ExtractionFindsDuplicates)
{
    Fixture f;
    ResourceFileList out;
    QStringList errors;
    EXPECT_TRUE(extractResourceFiles(&f.record, &f.resources, true, true, out, errors));
    // The two masks and the dataset; the snapshot's picture is not among the extracted files.
    EXPECT_EQ(out.size(), 3u);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(f.liver->getMask()->findByPath("Filename")->toString(), "liver.vti");

    // The same resource twice, then two resources under one file name.
    f.kidney->getMask()->findByPath("DB_ID")->fromText(f.liver->getMask()->findByPath("DB_ID")->toString());
    out.clear();
    EXPECT_FALSE(extractResourceFiles(&f.record, &f.resources, true, false, out, errors));
    // The message quotes the path known to the resource manager, as it is the resource that occurs
    // twice.
    EXPECT_EQ(errors, QStringList{"Found duplicate structure (/a/liver.vti) in project file."});
    f.kidney->getMask()->findByPath("DB_ID")->fromText("2");
    // The kidney has its own resource again, but its file name now ends like the liver's. Only the
    // last part of the path is compared, so a different directory does not help.
    f.kidney->getMask()->findByPath("Filename")->fromText("/else/liver.vti");
    out.clear();
    EXPECT_FALSE(extractResourceFiles(&f.record, &f.resources, true, false, out, errors));
    // The test clears the file list but not the errors, so a list with just this message shows
    // that each call starts its errors afresh.
    EXPECT_EQ(errors, QStringList{"Found duplicate filename (liver.vti) in project file."});
}

TEST(CaseRecordResourceTraversalsTest, HashesReplaceStaleOnesUpToNine)
{
    Fixture f;
    CRSegmentationMask* mask = f.liver->getMask();
    // One stale hash right after the new ones, one at the upper limit and one beyond it.
    for (int i : {3, 9, 10}) {
        auto* stale = new ITStringAttribute("Hash" + std::to_string(i));
        ASSERT_TRUE(mask->setChild(stale));
    }
    // Three hashes become Hash0 to Hash2, matched to the element by its file name. Leftovers from
    // Hash3 to Hash9 go, while Hash10 lies outside the range and stays.
    EXPECT_TRUE(applyResourceHashes(&f.record, {{"liver.vti", {"a", "b", "c"}}}));
    EXPECT_EQ(mask->findByPath("Hash2")->toString(), "c");
    EXPECT_FALSE(mask->findByPath("Hash3"));
    EXPECT_FALSE(mask->findByPath("Hash9"));
    EXPECT_TRUE(mask->findByPath("Hash10"));
}

// Removing a mask's file removes its structure and every reference to it;
// a dataset's file is never removed.
TEST(CaseRecordResourceTraversalsTest, RemovalTakesStructureAndReferences)
{
    Fixture f;
    // Read beforehand, because the structure no longer exists after the removal.
    const std::string liverPath = f.liver->getPath();
    // The call succeeds although one name belongs to nothing and another to the dataset, which is
    // kept.
    EXPECT_TRUE(removeResourceFiles(&f.record, {"liver.vti", "img.vti", "missing.vti"}));
    EXPECT_FALSE(f.record.resolvePath(liverPath));
    EXPECT_EQ(getStructures(&f.record)->getEntries()->getChildCount(), 1u);
    EXPECT_FALSE(f.record.findByPath("Hierarchies::ToLiver"));
    // The reference is removed as a whole attribute, not just emptied.
    EXPECT_FALSE(f.kidney->findByPath("SourceStructId"));
    CRSnapshot* shot = findSnapshotByKey(&f.record, "shot");
    ASSERT_TRUE(shot);
    // The snapshot itself survives; it only loses the appearance that pointed to the liver.
    EXPECT_EQ(shot->getChild<ITList<CRStructureAppearance>>("StructureAppearances")->getEntries()->getChildCount(), 0u);
    EXPECT_EQ(firstDatasetLeaf(&f.record)->findByPath("Filename")->toString(), "img.vti");
    // A snapshot goes when its own picture is dropped.
    EXPECT_TRUE(removeResourceFiles(&f.record, {"shot.png"}));
    EXPECT_FALSE(findSnapshotByKey(&f.record, "shot"));
    EXPECT_EQ(elementKindOf(nullptr), 0);
}

// Before a save, in the copy: what names a file but was not loaded goes (a
// structure only when nothing of it was loaded, with every reference to it);
// what was loaded, and the dataset, stay as they were.
TEST(CaseRecordResourceTraversalsTest, UnloadedResourcesLeaveTheSavedCopy)
{
    Fixture f;
    const std::string liverPath = f.liver->getPath();
    // An id of -1 marks the liver's mask as not loaded, and as nothing else of the liver is
    // loaded, the whole structure has to go.
    f.liver->getMask()->findByPath("DB_ID")->fromText("-1");
    // The kidney's mask is loaded though its element names no file yet.
    f.kidney->getMask()->findByPath("Filename")->fromText("");
    CRSegmentationMesh* mesh = f.kidney->getMesh(0);
    mesh->findByPath("Filename")->fromText("kidney.vtp");
    auto* hash = new ITStringAttribute("Hash0");
    hash->setValue("abc");
    ASSERT_TRUE(mesh->setChild(hash));
    firstDatasetLeaf(&f.record)->findByPath("DB_ID")->fromText("-1");

    // The three are the liver, the kidney's mesh and the snapshot. The dataset also has the id -1
    // but is neither removed nor counted.
    EXPECT_EQ(removeUnloadedResources(&f.record, &f.resources), 3);
    EXPECT_FALSE(f.record.resolvePath(liverPath));
    EXPECT_FALSE(f.record.findByPath("Hierarchies::ToLiver"));
    EXPECT_FALSE(f.kidney->findByPath("SourceStructId"));
    EXPECT_EQ(getStructures(&f.record)->getEntries()->getChildCount(), 1u);
    EXPECT_EQ(f.kidney->getMask()->findByPath("DB_ID")->toString(), "2");
    // The kidney stays because its mask is loaded, so its mesh element stays too and only gives up
    // its file name and hash.
    EXPECT_EQ(mesh->findByPath("Filename")->toString(), "");
    EXPECT_FALSE(mesh->findByPath("Hash0"));
    EXPECT_FALSE(findSnapshotByKey(&f.record, "shot"));
    EXPECT_EQ(firstDatasetLeaf(&f.record)->findByPath("Filename")->toString(), "img.vti");
    // A second run finds nothing left to remove, and a null record counts as empty.
    EXPECT_EQ(removeUnloadedResources(&f.record, &f.resources), 0);
    EXPECT_EQ(removeUnloadedResources(nullptr, &f.resources), 0);
}
