/*
 * Checks the factory and copy functions of CaseRecordHelper against real kernel nodes. The two
 * name tables turn a type name into a node or an attribute and compare the type it reports, its
 * key and its transient flag. The copy tests build a small record, copy it, and judge the result
 * either by the XML that KRVXMLWriter writes for both trees or by reading single attributes back.
 * Created and copied nodes come back as raw pointers that the caller owns, so the tests put them
 * into a unique_ptr at once.
 */
#include "ProjectTestSupport.h"

#include "kernel/CRApplicationSpec.h"
#include "kernel/CRFeatureSpec.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordHelper.h"
#include "project/KRVXMLWriter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kernel;

namespace {

// The names the node factory must know. The test below also pins their number, so adding or
// dropping a name means changing the count there as well.
const char* const helperNodeNames[] = {
    "ProjectRecord", "PRProjectData", "ITListDataContainer", "InformationTreeRoot", "PRDataElement",
    "PRSegmentationMask", "PRSegmentationMesh", "ApplicationSpec", "Feature", "PRSegmentedStructure",
    "PRSegmentedStructureGroup", "PRMaterial", "PRMaterialGroup", "PRDatasetGroup", "PRDataset", "PRTreeElement",
    "PRTexture", "PRAnnotation", "PRAnnotationGroup", "PRAnnotationAppearance", "PRHierarchies", "PRViewportState",
    "PRStructureAppearance", "PRSnapshot", "PRSnapshot_List", "PRStructureAppearance_List",
    "PRTranslatedDescription", "PRTranslatedDescription_List", "PRShortDescription", "PRDetailedDescription",
    "PRDescriptionImageDatabase", "PRTextureImageDatabase", "PRDescriptionImage", "PRDescriptionImage_List",
    "InformationTreeNode", "PRTexture_List", "PRSegmentedStructureGroup_List", "PRSegmentedStructure_List",
    "PRMaterialGroup_List", "PRMaterial_List", "PRTreeElement_List", "PRAnnotationAppearance_List",
    "PRSegmentationMask_List", "PRSegmentationMesh_List", "ITVec4fAttribute_List", "ITVec4dAttribute_List",
    "ITVec3dAttribute_List", "ITVec2fAttribute_List"};

}  // namespace

// Each listed name yields its class; the class reports the name, or for the
// aliases the name of the class it stands for.
TEST(CaseRecordHelperTest, NodeNameTable)
{
    EXPECT_EQ(std::size(helperNodeNames), 48u);
    for (const char* name : helperNodeNames) {
        std::unique_ptr<InformationTreeNode> node(CaseRecordHelper::create(name, "key"));
        ASSERT_TRUE(node) << name;
        // Only one listed name is an alias: asking for ITVec4fAttribute_List gives a list that
        // reports ITVec4dAttribute_List. The other names must come back unchanged.
        const std::string expected = std::string(name) == "ITVec4fAttribute_List" ? "ITVec4dAttribute_List" : name;
        EXPECT_EQ(node->getTypeName(), expected);
        // The two root types are left out of the key check, so nothing is required here of the key
        // they carry.
        if (std::string(name) != "ProjectRecord" && std::string(name) != "InformationTreeRoot") {
            EXPECT_EQ(node->getKey(), "key") << name;
        }
    }
    // Names close to known ones must still fail: the lookup needs the whole name and the right
    // case, so prsnapshot is refused although PRSnapshot is listed above.
    for (const char* unknown : {"PRListDataContainer", "CaseRecord", "Feature_List", "PRDataElement_List",
                                "PRImage_List", "PRTranslateable", "PRAcquisition", "PRAcquisition_List", "PRStudy",
                                "PRStudyData", "", "prsnapshot"}) {
        // The capture starts anew for each name, so the comparison is with the exact output of one
        // call: a single error line that quotes the name, and a null result.
        testing::internal::CaptureStderr();
        EXPECT_EQ(CaseRecordHelper::create(unknown, "k"), nullptr) << unknown;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Error in CaseRecordHelper::create() elementType " + std::string(unknown) + " unknown\n");
    }
    std::unique_ptr<InformationTreeNode> list(CaseRecordHelper::create("PRSegmentedStructure_List", "Structures"));
    // A fresh list already holds its container under the key Entries, with no other child. Paths
    // such as ::Structures::Entries::Zeta further down depend on that key.
    EXPECT_EQ(list->getKeys(), std::vector<std::string>{"Entries"});
}

// Each attribute is created with the transient flag set, so the last column tells which types take
// the flag over and which ignore it.
TEST(CaseRecordHelperTest, AttributeNameTable)
{
    struct Case {
        const char* name;
        // Differs from the requested name where a float type is served by its double counterpart:
        // ITFloatAttribute reports ITDoubleAttribute, and ITVec3fAttribute reports
        // ITVec3dAttribute. ITVec2fAttribute and ITVec6fAttribute keep their own types.
        const char* reported;
        // False for the date, the UTC time and the four attribute lists: they report not transient
        // even though true was passed in.
        bool keepsTransient;
    };
    const Case cases[] = {
        {"ITStringAttribute", "ITStringAttribute", true},       {"ITULongAttribute", "ITULongAttribute", true},
        {"ITUIntAttribute", "ITUIntAttribute", true},           {"ITSLongAttribute", "ITSLongAttribute", true},
        {"ITSIntAttribute", "ITSIntAttribute", true},           {"ITFloatAttribute", "ITDoubleAttribute", true},
        {"ITDoubleAttribute", "ITDoubleAttribute", true},       {"ITBoolAttribute", "ITBoolAttribute", true},
        {"ITStringVectorAttribute", "ITStringVectorAttribute", true},
        {"ITVec2fAttribute", "ITVec2fAttribute", true},         {"ITVec3fAttribute", "ITVec3dAttribute", true},
        {"ITVec3dAttribute", "ITVec3dAttribute", true},         {"ITVec4dAttribute", "ITVec4dAttribute", true},
        {"ITVec4fAttribute", "ITVec4dAttribute", true},         {"ITVec6fAttribute", "ITVec6fAttribute", true},
        {"ITVec16dAttribute", "ITVec16dAttribute", true},       {"ITVec4iAttribute", "ITVec4iAttribute", true},
        {"ITUTCTimeAttribute", "ITUTCTimeAttribute", false},    {"ITDateAttribute", "ITDateAttribute", false},
        {"InformationTreeLinkURI", "InformationTreeLinkURI", true},
        {"ITVec4fAttribute_List", "ITVec4dAttribute_List", false},
        {"ITVec4dAttribute_List", "ITVec4dAttribute_List", false},
        {"ITVec2fAttribute_List", "ITVec2fAttribute_List", false},
        {"ITVec3dAttribute_List", "ITVec3dAttribute_List", false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<InformationTreeAttribute> a(CaseRecordHelper::createAttribute(c.name, "k", true));
        ASSERT_TRUE(a) << c.name;
        EXPECT_EQ(a->getTypeName(), c.reported);
        EXPECT_EQ(a->isTransient(), c.keepsTransient) << c.name;
    }
    // A node name such as ProjectRecord is no attribute name, so this factory returns null for it
    // although the node factory accepts it.
    for (const char* unknown : {"PRStringAttribute", "ITVec4iAttribute_List", "ProjectRecord"})
        EXPECT_EQ(CaseRecordHelper::createAttribute(unknown, "k", false), nullptr) << unknown;
}

// A deep copy keeps values, links, list order, guids and the subtrees the
// helper's tables do not name (the "Features" list), so a frozen save writes
// the same document as the live record.
TEST(CaseRecordHelperTest, DeepCopyWritesTheSameDocument)
{
    // Comes before the copy, because classes the helper's table does not name are copied through
    // the type registry.
    projecttest::registerTypes();
    MedicalCaseRecord record;
    auto* spec = new CRApplicationSpec("Generator");
    auto* feature = new CRFeatureSpec("F1");
    // The name attribute is set only if the feature has one; without it the search for Measure at
    // the end would fail.
    getName(feature) ? getName(feature)->setValue("Measure") : void();
    ASSERT_TRUE(spec->getChild<ITList<CRFeatureSpec>>("Features")->getEntries()->addChild(feature));
    ASSERT_TRUE(record.setChild(spec));
    auto* structures = getStructures(&record);
    // Added in reverse alphabetical order on purpose of the comparison: a copy that sorted its
    // children would write Alpha before Zeta and the documents would differ.
    for (const char* name : {"Zeta", "Alpha"}) {
        auto* s = new CRSegmentedStructure(name);
        getName(s)->setValue(name);
        s->setGuid(std::string("{") + name + "}");
        ASSERT_TRUE(structures->getEntries()->addChild(s));
    }
    auto* link = new InformationTreeLinkURI("Ref");
    // An absolute path: it begins with the separator and names a key at each level down to the
    // structure added above. The copy must carry it over as it is.
    link->setPath("::Structures::Entries::Zeta");
    ASSERT_TRUE(getHierarchies(&record)->setChild(link));

    std::unique_ptr<InformationTreeNode> copy(CaseRecordHelper::createDeepCopy(&record));
    ASSERT_TRUE(copy);
    XMLStatus a, b;
    std::string original, copied;
    ASSERT_TRUE(KRVXMLWriter::WriteToString(a, original, &record, nullptr));
    ASSERT_TRUE(KRVXMLWriter::WriteToString(b, copied, copy.get(), nullptr));
    // The whole documents are compared as text, so a lost value, a changed guid or a different
    // order of children shows up here.
    EXPECT_EQ(copied, original);
    // Equal documents could both lack the feature or the guid, so the two searches make sure that
    // these were written at all.
    EXPECT_NE(copied.find("Measure"), std::string::npos);
    EXPECT_NE(copied.find("{Zeta}"), std::string::npos);
}

// Every record holds the older study node the helper's table does not
// name: the registry copies it, and nothing is reported.
TEST(CaseRecordHelperTest, DeepCopyOfARecordIsQuiet)
{
    projecttest::registerTypes();
    MedicalCaseRecord record;
    // Precondition of the test: without this node in a new record the copy would have nothing
    // unusual to go through, and a quiet run would prove nothing.
    ASSERT_NE(record.findByPath("StudyData"), nullptr);
    // Capturing begins after the record is built, so only output from the copy itself counts.
    testing::internal::CaptureStderr();
    std::unique_ptr<InformationTreeNode> copy(CaseRecordHelper::createDeepCopy(&record));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(copy);
    auto* study = dynamic_cast<InformationTreeNode*>(copy->findByPath("StudyData"));
    ASSERT_NE(study, nullptr);
    EXPECT_EQ(study->getTypeName(), "PRStudyData");
}

// Follows a single structure through copyStructure: its own attributes, the file name and id of
// its mask, and the key under which the copy goes.
TEST(CaseRecordHelperTest, CopyStructureTakesValuesAndFiles)
{
    CRSegmentedStructure source("S");
    getName(&source)->setValue("Liver");
    source.findByPath("Comment")->fromText("note");
    source.getMask()->findByPath("Filename")->fromText("mask1.mhd");
    source.getMask()->findByPath("DB_ID")->fromText("4");
    std::unique_ptr<CRSegmentedStructure> copy(CaseRecordHelper::copyStructure(&source, ""));
    // The copy's key is the source's name, Liver, and not the source's key S. Code that looks the
    // copy up must not expect the old key.
    EXPECT_EQ(copy->getKey(), "Liver");
    EXPECT_EQ(copy->findByPath("Comment")->toString(), "note");
    EXPECT_EQ(copy->getMask()->findByPath("Filename")->toString(), "mask1.mhd");
    EXPECT_EQ(copy->getMask()->findByPath("DB_ID")->toString(), "4");
    // The copy has a mesh at index 0 as well, although the test set nothing on the source's mesh.
    ASSERT_TRUE(copy->getMesh(0));
}
