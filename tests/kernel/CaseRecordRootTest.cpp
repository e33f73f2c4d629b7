// The three root classes and the root getters of the project record.

#include "kernel/CRAnnotation.h"
#include "kernel/CRDataElement.h"
#include "kernel/CRDataset.h"
#include "kernel/CRDescriptionImageDatabase.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRMaterialGroup.h"
#include "kernel/CRProjectData.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSnapshot.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/CRStudyData.h"
#include "kernel/CRTextureImageDatabase.h"
#include "kernel/CaseRecord.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeRoot.h"
#include "kernel/MedicalCaseRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kernel {
namespace {

// Checks the default contents of the record roots and what the root getters return for fresh,
// replaced and deleted children. The tests build a record, alter it through setChild or
// deleteChild, and use findByPath as the reference for what is really stored. The helper here
// flattens a node's direct children into "key:type" strings, so one vector comparison covers
// names, types and order. Warnings on stderr count as part of a getter's behaviour, so calls are
// wrapped in a capture that has to be read back before the next capture starts.
std::vector<std::string> keysAndTypes(InformationTreeNode& node)
{
    std::vector<std::string> result;
    for (const std::string& key : node.getKeys())
        result.push_back(key + ":" + node.findByPath(key)->getTypeName());
    return result;
}

TEST(CaseRecordRootTest, RootsNameThemselvesWhateverNameIsPassed)
{
    InformationTreeRoot root;
    EXPECT_EQ(root.getAttributeName(), "InformationTreeRoot");
    EXPECT_EQ(root.getTypeName(), "InformationTreeRoot");
    EXPECT_EQ(root.getChildCount(), 0u);

    CaseRecord record("ignored");
    EXPECT_EQ(record.getAttributeName(), "CaseRecord");
    EXPECT_EQ(record.getTypeName(), "CaseRecord");
    EXPECT_EQ(keysAndTypes(record), (std::vector<std::string>{"CaseFileURL:ITStringAttribute", "Files:PRDataElement_List"}));
    EXPECT_TRUE(record.findByPath("CaseFileURL")->isTransient());

    // The class reports "ProjectRecord" as name and type, not its C++ name, and the same word
    // opens the warning text expected further down.
    MedicalCaseRecord project("ignored");
    EXPECT_EQ(project.getAttributeName(), "ProjectRecord");
    EXPECT_EQ(project.getTypeName(), "ProjectRecord");
}

TEST(CaseRecordRootTest, ProjectRecordHasItsTwelveChildren)
{
    MedicalCaseRecord project;
    // The list follows the byte order of the keys, so "Id" comes before "Images" because 'd' sorts
    // before 'm'.
    EXPECT_EQ(keysAndTypes(project),
              (std::vector<std::string>{"AnnotationRoot:PRAnnotationGroup", "CaseFileURL:ITStringAttribute",
                                        "DatasetRoot:PRDatasetGroup", "Hierarchies:PRHierarchies",
                                        "Id:ITStringAttribute", "Images:PRDescriptionImageDatabase",
                                        "MaterialRoot:PRMaterialGroup", "ProjectData:PRProjectData",
                                        "Snapshots:PRSnapshot_List", "Structures:PRSegmentedStructure_List",
                                        "StudyData:PRStudyData", "TextureImages:PRTextureImageDatabase"}));
    // The cast is needed because a plain ITList<CRSnapshot> also has the type name
    // "PRSnapshot_List", so the signature above cannot tell the two apart.
    EXPECT_NE(dynamic_cast<CRSnapshotList*>(project.findByPath("Snapshots")), nullptr);
    EXPECT_EQ(getId(&project)->getValue(), "ProjectRecord");
    EXPECT_FALSE(project.findByPath("Id")->isTransient());
    EXPECT_EQ(getCaseFileUrl(&project)->getValue(), "");
    EXPECT_TRUE(getCaseFileUrl(&project)->isTransient());
    EXPECT_EQ(getNextSnapshotId(getSnapshots(&project))->getValue(), 0u);

    // The transient file path is the only child that is not saved.
    for (const std::string& key : project.getKeys())
        EXPECT_EQ(project.findByPath(key)->isTransient(), key == "CaseFileURL") << key;
}

TEST(CaseRecordRootTest, GettersOfAFreshRecordNeverGiveNull)
{
    MedicalCaseRecord project;
    testing::internal::CaptureStderr();
    // Comparing pointers shows that a getter hands out the stored child itself, so changes made
    // through the result reach the record.
    EXPECT_EQ(project.getProjectData(), project.findByPath("ProjectData"));
    EXPECT_EQ(project.getImages(), project.findByPath("Images"));
    EXPECT_EQ(project.getTextureImages(), project.findByPath("TextureImages"));
    EXPECT_EQ(getDatasetRoot(&project), project.findByPath("DatasetRoot"));
    EXPECT_EQ(getMaterialRoot(&project), project.findByPath("MaterialRoot"));
    EXPECT_EQ(getAnnotationRoot(&project), project.findByPath("AnnotationRoot"));
    EXPECT_EQ(getSnapshots(&project), project.findByPath("Snapshots"));
    EXPECT_EQ(getStructures(&project), project.findByPath("Structures"));
    EXPECT_EQ(getHierarchies(&project), project.findByPath("Hierarchies"));
    // Silence on stderr shows that the typed getters found the right class and had nothing to
    // replace.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(CaseRecordRootTest, TypedGetterReplacesAWrongChildPlainGetterLeavesIt)
{
    MedicalCaseRecord project;
    // A generic node under the key "Structures" has the right name but the wrong class. The
    // structure "lost" inside it lets the test see whether old content is carried over.
    auto plain = std::make_unique<InformationTreeNode>("Structures");
    ASSERT_TRUE(plain->setChild(new CRSegmentedStructure("lost")));
    ASSERT_TRUE(project.setChild(plain.release()));

    testing::internal::CaptureStderr();
    ITList<CRSegmentedStructure>* structures = getStructures(&project);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: ProjectRecord::getChild( Structures) : Field has wrong type. Replaced with default target "
              "type.\n");
    ASSERT_NE(structures, nullptr);
    // The one child is the Entries container, and it is empty: the replacement starts from
    // defaults and "lost" is dropped.
    EXPECT_EQ(structures->getChildCount(), 1u);
    EXPECT_EQ(structures->getEntries()->getChildCount(), 0u);

    // Here the key is "ProjectData" but the class is CRStudyData. The plain getter answers null
    // without a warning, and the stored child stays as it was.
    ASSERT_TRUE(project.setChild(new CRStudyData("ProjectData")));
    testing::internal::CaptureStderr();
    EXPECT_EQ(project.getProjectData(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(project.findByPath("ProjectData")->getTypeName(), "PRStudyData");

    // A plain list of snapshots is not a snapshot list.
    ASSERT_TRUE(project.setChild(new ITList<CRSnapshot>("Snapshots")));
    testing::internal::CaptureStderr();
    // The replacement depends on the class, not on the type name, which is the same for both
    // lists. Afterwards the snapshot id counter exists again.
    CRSnapshotList* snapshots = getSnapshots(&project);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(snapshots, nullptr);
    EXPECT_NE(getNextSnapshotId(snapshots), nullptr);
}

TEST(CaseRecordRootTest, MissingRootChildrenGiveNull)
{
    MedicalCaseRecord project;
    for (const char* key : {"ProjectData", "Images", "TextureImages", "DatasetRoot", "Snapshots", "Hierarchies"})
        project.deleteChild(key);
    EXPECT_EQ(project.getProjectData(), nullptr);
    EXPECT_EQ(project.getImages(), nullptr);
    EXPECT_EQ(project.getTextureImages(), nullptr);
    EXPECT_EQ(getDatasetRoot(&project), nullptr);
    EXPECT_EQ(getSnapshots(&project), nullptr);
    EXPECT_EQ(getHierarchies(&project), nullptr);
    // Twelve default children less six deleted ones leave six. Counting after the getter calls
    // also shows that no getter created a missing child again.
    EXPECT_EQ(project.getChildCount(), 6u);
}

}  // namespace
}  // namespace kernel
