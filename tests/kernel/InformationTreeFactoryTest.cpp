/*
 * Checks the registry that turns type names into elements, as needed to rebuild a tree from stored
 * names and texts. The fixture registers the known types once in the shared factory, and the tests
 * then create elements by name and compare the type name each reports. Attributes and nodes are
 * looked up separately, with createAttribute falling back to nodes but createNode never to
 * attributes. The last test joins these pieces by copying a small tree through type names and
 * texts alone.
 */
#include "kernel/ITDateAttribute.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/ITUTCTimeAttribute.h"
#include "kernel/InformationTreeFactory.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/InformationTreeNode.h"
#include "kernel/InformationTreeTypes.h"

#include <gtest/gtest.h>

#include <string>

using namespace kernel;

namespace {

// All tests here use one process-wide factory, so a registration accepted in one test stays in
// force for the others. Registering the types before the first test makes the result independent
// of test order.
class InformationTreeFactoryTest : public testing::Test {
protected:
    static void SetUpTestSuite() { registerInformationTreeTypes(InformationTreeFactory::instance()); }
    InformationTreeFactory& factory = InformationTreeFactory::instance();
};

// Several names may create the same class, but an element reports only its own: "PRFloatAttribute"
// creates an element that calls itself "ITDoubleAttribute". A tree read under older names is
// therefore written back under the present ones.
TEST_F(InformationTreeFactoryTest, CreatesEveryAttributeKindUnderOwnAndOlderNames)
{
    // Each name and the type name the created element writes back.
    const struct {
        const char* name;
        const char* own;
    } cases[] = {
        {"InformationTreeLinkURI", "InformationTreeLinkURI"},
        {"ITBoolAttribute", "ITBoolAttribute"},             {"PRBoolAttribute", "ITBoolAttribute"},
        {"ITDateAttribute", "ITDateAttribute"},
        {"ITDoubleAttribute", "ITDoubleAttribute"},         {"ITFloatAttribute", "ITDoubleAttribute"},
        {"PRFloatAttribute", "ITDoubleAttribute"},          {"PRDoubleAttribute", "ITDoubleAttribute"},
        {"ITSIntAttribute", "ITSIntAttribute"},
        {"ITSLongAttribute", "ITSLongAttribute"},           {"PRSLongAttribute", "ITSLongAttribute"},
        {"ITStringAttribute", "ITStringAttribute"},         {"PRStringAttribute", "ITStringAttribute"},
        {"ITStringVectorAttribute", "ITStringVectorAttribute"},
        {"PRStringVectorAttribute", "ITStringVectorAttribute"},
        {"ITUIntAttribute", "ITUIntAttribute"},
        {"ITULongAttribute", "ITULongAttribute"},           {"PRULongAttribute", "ITULongAttribute"},
        {"ITUTCTimeAttribute", "ITUTCTimeAttribute"},       {"PRDateTimeAttribute", "ITUTCTimeAttribute"},
        {"ITVec2fAttribute", "ITVec2fAttribute"},           {"PRVec2fAttribute", "ITVec2fAttribute"},
        {"ITVec3dAttribute", "ITVec3dAttribute"},           {"ITVec3fAttribute", "ITVec3dAttribute"},
        {"PRVec3dAttribute", "ITVec3dAttribute"},           {"PRVec3fAttribute", "ITVec3dAttribute"},
        {"ITVec4dAttribute", "ITVec4dAttribute"},           {"ITVec4fAttribute", "ITVec4dAttribute"},
        {"PRVec4dAttribute", "ITVec4dAttribute"},           {"PRVec4fAttribute", "ITVec4dAttribute"},
        {"ITVec4iAttribute", "ITVec4iAttribute"},           {"PRVec4iAttribute", "ITVec4iAttribute"},
        {"ITVec6fAttribute", "ITVec6fAttribute"},           {"PRVec6fAttribute", "ITVec6fAttribute"},
        {"ITVec16dAttribute", "ITVec16dAttribute"},         {"PRVec16dAttribute", "ITVec16dAttribute"},
    };
    for (const auto& c : cases) {
        auto element = factory.createAttribute(c.name);
        ASSERT_NE(element, nullptr) << c.name;
        EXPECT_EQ(element->getTypeName(), c.own) << c.name;
        // The factory leaves the name empty; whoever stores the element must supply one.
        EXPECT_EQ(element->getAttributeName(), "") << c.name;
        EXPECT_FALSE(element->isTransient()) << c.name;
        EXPECT_EQ(element->kind(), 1) << c.name;
        // There is no fallback in this direction, so a caller asking for a node never receives a
        // value attribute or a link.
        EXPECT_EQ(factory.createNode(c.name), nullptr) << c.name;
    }
    auto text = factory.createAttribute("ITStringAttribute");
    EXPECT_EQ(text->toString(), "");
    // The cast checks the real class, which a matching type name alone would not prove.
    EXPECT_NE(dynamic_cast<ITSLongAttribute*>(factory.createAttribute("PRSLongAttribute").get()), nullptr);
    EXPECT_NE(dynamic_cast<ITDateAttribute*>(factory.createAttribute("ITDateAttribute").get()), nullptr);
}

TEST_F(InformationTreeFactoryTest, CreatesNodesAndListsAndFallsBackFromAttributes)
{
    const struct {
        const char* name;
        const char* own;
    } cases[] = {
        {"InformationTreeNode", "InformationTreeNode"},
        {"ITListDataContainer", "ITListDataContainer"},
        {"PRListDataContainer", "ITListDataContainer"},
        {"ITVec2fAttribute_List", "ITVec2fAttribute_List"},
        {"ITVec3dAttribute_List", "ITVec3dAttribute_List"},
        {"ITVec4dAttribute_List", "ITVec4dAttribute_List"},
        {"ITVec4fAttribute_List", "ITVec4dAttribute_List"},
    };
    for (const auto& c : cases) {
        auto node = factory.createNode(c.name);
        ASSERT_NE(node, nullptr) << c.name;
        EXPECT_EQ(node->getTypeName(), c.own) << c.name;
        EXPECT_EQ(node->getAttributeName(), "") << c.name;
        // The attribute look-up falls back to the node map.
        auto asAttribute = factory.createAttribute(c.name);
        // Code that does not know whether a stored name means an attribute or a node can therefore
        // ask createAttribute for both.
        ASSERT_NE(asAttribute, nullptr) << c.name;
        EXPECT_EQ(asAttribute->getTypeName(), c.own) << c.name;
    }
    EXPECT_EQ(factory.createNode("InformationTreeNode")->getChildCount(), 0u);
    auto list = factory.createNode("ITVec3dAttribute_List");
    // getEntries does not create a missing container, so a non-null result shows that the list was
    // constructed with one.
    ASSERT_NE(list->getEntries(), nullptr);
    EXPECT_EQ(list->getEntries()->getChildCount(), 0u);
    EXPECT_NE(dynamic_cast<ITList<ITVec3dAttribute>*>(list.get()), nullptr);
}

// Names must match exactly: a different case, a trailing blank or an empty name gives null from
// both look-ups, not an error or a default type.
TEST_F(InformationTreeFactoryTest, UnknownNamesGiveNull)
{
    for (const char* name : {"", "itboolattribute", "ITBoolAttribute ", "PRTreeElement", "Nothing"}) {
        EXPECT_EQ(factory.createAttribute(name), nullptr) << name;
        EXPECT_EQ(factory.createNode(name), nullptr) << name;
    }
}

TEST_F(InformationTreeFactoryTest, FirstRegistrationWins)
{
    // The creator offered here makes a different class, so if it were accepted the next line would
    // see "ITSIntAttribute".
    EXPECT_FALSE(factory.registerAttributeType("ITStringAttribute", [] { return new ITSIntAttribute(); }));
    EXPECT_EQ(factory.createAttribute("ITStringAttribute")->getTypeName(), "ITStringAttribute");
    EXPECT_FALSE(factory.registerNodeClass<ITListDataContainer>("InformationTreeNode"));
    EXPECT_EQ(factory.createNode("InformationTreeNode")->getTypeName(), "InformationTreeNode");
    // Registering again is harmless.
    registerInformationTreeTypes(factory);
    // Older names are registered in their own right, so the queries know them too.
    EXPECT_TRUE(factory.hasAttributeType("PRVec16dAttribute"));
    EXPECT_TRUE(factory.hasNodeType("PRListDataContainer"));
    // The node query does not look among attributes, in line with createNode.
    EXPECT_FALSE(factory.hasNodeType("ITStringAttribute"));
}

// A tree written with the registry's type names and text forms reads back.
TEST_F(InformationTreeFactoryTest, ElementsRebuiltFromTypeNameAndTextMatch)
{
    InformationTreeNode source;
    auto* colour = new ITVec4iAttribute("Colour");
    colour->setValue({1, 2, 3, 4});
    auto* id = new ITULongAttribute("Id");
    // This value is above 2147483647, so it survives only if it is written and read as unsigned.
    id->setValue(4000000000u);
    auto* when = new ITUTCTimeAttribute("When");
    when->fromText("2019-03-05 14:03:27");
    auto* link = new InformationTreeLinkURI("Link");
    // An absolute path holds no reference to the source tree, so the copied link can resolve
    // inside the copy.
    link->setPath("::Colour");
    // The list type is spelled out because the four pointers have different classes and no common
    // type would be deduced.
    for (InformationTreeAttribute* e : std::initializer_list<InformationTreeAttribute*>{colour, id, when, link})
        source.setChild(e);

    InformationTreeNode copy;
    for (const std::string& key : source.getKeys()) {
        InformationTreeAttribute* original = source.findByPath(key);
        auto rebuilt = factory.createAttribute(original->getTypeName());
        ASSERT_NE(rebuilt, nullptr) << key;
        rebuilt->fromText(original->toString());
        // The created element is unnamed, so the key is passed along and becomes its name.
        ASSERT_TRUE(copy.setChild(key, rebuilt.get()));
        // Ownership is given up only after setChild has accepted the element. If it were refused,
        // the assertion would leave the test with the unique_ptr still owning it.
        rebuilt.release();
    }
    // The serialized text holds names, type names and values, so one comparison covers all three
    // for every child.
    EXPECT_EQ(copy.serialize(), source.serialize());
    // The target must be the copy's own Colour and not the element of the same name in the source.
    EXPECT_EQ(static_cast<InformationTreeLinkURI*>(copy.findByPath("Link"))->getTarget(), copy.findByPath("Colour"));
}

}  // namespace
