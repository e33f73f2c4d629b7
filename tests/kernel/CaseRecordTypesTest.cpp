// The case record schema in the type registry: own names, older names and the
// names that stay unregistered.

#include "kernel/CRMaterial.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/CaseRecordTypes.h"
#include "kernel/ITList.h"
#include "kernel/InformationTreeFactory.h"
#include "kernel/InformationTreeTypes.h"
#include "kernel/MedicalCaseRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace kernel {
namespace {

// All tests here share the one registry behind instance(). GoogleTest builds a new fixture object
// for each test, but whatever a test registers stays for those that follow.
class CaseRecordTypesTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Runs once, before the first test of the suite. Being static, it has no fixture object
        // yet, so it asks for the instance instead of using the factory member.
        registerInformationTreeTypes(InformationTreeFactory::instance());
        registerCaseRecordTypes(InformationTreeFactory::instance());
    }
    InformationTreeFactory& factory = InformationTreeFactory::instance();
};

TEST_F(CaseRecordTypesTest, EveryClassIsCreatedUnderItsOwnNameWithItsDefaults)
{
    // Each row pairs a registered name with the child count of a newly created node. Adding or
    // removing a default child of a class means changing its number here, such as the 21 for
    // PRSegmentedStructure.
    const struct {
        const char* name;
        unsigned children;
    } cases[] = {
        {"InformationTreeRoot", 0}, {"CaseRecord", 2}, {"ProjectRecord", 12},
        {"PRDataElement", 3}, {"PRDatasetGroup", 5}, {"PRDataset", 10}, {"PRDescriptionImage", 4},
        {"PRDescriptionImageDatabase", 1}, {"PRTranslateable", 1}, {"PRTranslatedDescription", 2},
        {"PRShortDescription", 1}, {"PRDetailedDescription", 1}, {"Feature", 1}, {"ApplicationSpec", 5},
        {"PRProjectData", 7}, {"PRStudyData", 0},
        {"PRHierarchies", 2}, {"PRMaterial", 11}, {"PRMaterialGroup", 5}, {"PRSegmentationMask", 3},
        {"PRSegmentationMesh", 9}, {"PRSegmentedStructure", 21}, {"PRSegmentedStructureGroup", 4},
        {"PRTexture", 6}, {"PRTextureImageDatabase", 1}, {"PRStructureAppearance", 12},
        {"PRAnnotationGroup", 5}, {"PRAnnotation", 24}, {"PRAnnotationAppearance", 4}, {"PRSnapshot", 38},
        {"PRSnapshot_List", 2}, {"PRViewportState", 22},
        {"PRDataElement_List", 1}, {"PRDescriptionImage_List", 1}, {"PRTranslatedDescription_List", 1},
        {"PRTreeElement_List", 1}, {"Feature_List", 1}, {"PRMaterial_List", 1}, {"PRMaterialGroup_List", 1},
        {"PRSegmentationMask_List", 1}, {"PRSegmentationMesh_List", 1}, {"PRSegmentedStructure_List", 1},
        {"PRSegmentedStructureGroup_List", 1}, {"PRTexture_List", 1}, {"PRAnnotationAppearance_List", 1},
        {"PRStructureAppearance_List", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = factory.createNode(c.name);
        // Stops the whole test at the first name that gives null, because the checks below
        // dereference the node.
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getTypeName(), c.name);
        EXPECT_EQ(node->getChildCount(), c.children);
        EXPECT_FALSE(node->isTransient());
        // The attribute look-up falls back to the node map.
        auto asAttribute = factory.createAttribute(c.name);
        ASSERT_NE(asAttribute, nullptr);
        EXPECT_EQ(asAttribute->getTypeName(), c.name);
    }
    // A type name is only text, so the casts check the C++ class as well. The temporary owner
    // lives until the end of the full expression, long enough for the comparison.
    EXPECT_NE(dynamic_cast<CRMaterial*>(factory.createAttribute("PRMaterial").get()), nullptr);
    EXPECT_NE(dynamic_cast<CRSnapshotList*>(factory.createNode("PRSnapshot_List").get()), nullptr);
    EXPECT_EQ(factory.createNode("ProjectRecord")->getAttributeName(), "ProjectRecord");
}

TEST_F(CaseRecordTypesTest, OlderListNameCreatesTheDescriptionImageList)
{
    auto list = factory.createNode("PRImage_List");
    ASSERT_NE(list, nullptr);
    // The node reports the current name, not the one it was asked for.
    EXPECT_EQ(list->getTypeName(), "PRDescriptionImage_List");
}

TEST_F(CaseRecordTypesTest, PlainTreeElementsAndUnknownSpellingsStayUnregistered)
{
    // Look-up is exact: other case, a trailing space or an extra "s" each miss.
    for (const char* name : {"PRTreeElement", "prmaterial", "PRMaterial ", "PRSnapshots_List"}) {
        EXPECT_EQ(factory.createNode(name), nullptr) << name;
        // Must miss in both maps, as the attribute look-up also tries the nodes.
        EXPECT_EQ(factory.createAttribute(name), nullptr) << name;
    }
}

TEST_F(CaseRecordTypesTest, RegisteringAgainKeepsTheFirstFactories)
{
    // Counted after the suite's own registration, so a second pass must add nothing.
    const auto nodes = factory.nodeTypeCount();
    registerCaseRecordTypes(factory);
    EXPECT_EQ(factory.nodeTypeCount(), nodes);
    // The refused factory would build a different class, so the cast below shows which one is
    // still in use.
    EXPECT_FALSE(factory.registerNodeType("PRMaterial", [] { return new MedicalCaseRecord(); }));
    EXPECT_NE(dynamic_cast<CRMaterial*>(factory.createNode("PRMaterial").get()), nullptr);
}

}  // namespace
}  // namespace kernel
