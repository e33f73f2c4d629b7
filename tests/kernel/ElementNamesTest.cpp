#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ElementNames.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/InformationTreeNode.h"
#include "kernel/MedicalCaseRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace kernel;

namespace {

struct Kind {
    const char* label;
    std::function<InformationTreeAttribute*(const std::string& name, bool transient)> make;
};

// A leaf keeps an own name in a block of its own, nodes and links inside
// themselves: each way is checked.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all = {
        {"leaf", [](const std::string& n, bool t) { return new ITStringAttribute(n, t); }},
        {"node", [](const std::string& n, bool t) { return new InformationTreeNode(n, t); }},
        {"link", [](const std::string& n, bool t) { return new InformationTreeLinkURI(n, t); }},
    };
    return all;
}

struct NameCase {
    std::string name;
    bool shared;
};

// Names of the table and names beside them: same length and outer bytes
// (the table's probe looks at those first), a prefix, one byte more,
// another case, long ones past the string's inline room, the empty name.
const std::vector<NameCase> kNameCases = {
    {"Color", true},
    {"OriginalDataType", true},
    {"Entries", true},
    {"", true},
    {"Cofor", false},
    {"OriginalDataTxpe", false},
    {"Colo", false},
    {"Colorr", false},
    {"color", false},
    {"mask_0_liver_with_a_long_name", false},
    {"S1", false},
};

}  // namespace

// Two elements under one name, in two parents, read the same name; a table
// name is one shared text, any other name each element's own, so deleting
// one leaves the other's name whole.
TEST(ElementNames, TableNamesAreSharedAndOtherNamesStayEachElementsOwn)
{
    for (const NameCase& c : kNameCases) {
        EXPECT_EQ(sharedElementName(c.name) != nullptr, c.shared) << '"' << c.name << '"';
        if (const std::string* text = sharedElementName(c.name)) {
            EXPECT_EQ(*text, c.name);
        }
        for (const Kind& kind : kinds()) {
            SCOPED_TRACE(std::string(kind.label) + " \"" + c.name + "\"");
            auto first = std::make_unique<InformationTreeNode>("first");
            InformationTreeNode second("second");
            InformationTreeAttribute* a = kind.make(c.name, false);
            InformationTreeAttribute* b = kind.make(c.name, true);
            ASSERT_TRUE(first->setChild(a));
            ASSERT_TRUE(second.setChild(b));
            EXPECT_EQ(a->getKey(), c.name);
            EXPECT_EQ(b->getKey(), a->getKey());
            EXPECT_EQ(&a->getKey() == &b->getKey(), c.shared);
            EXPECT_FALSE(a->isTransient());
            EXPECT_TRUE(b->isTransient());
            first.reset();
            EXPECT_EQ(b->getKey(), c.name);
            EXPECT_EQ(second.findByPath(c.name), b);
        }
    }
}

// Renames back and forth between table names and own names, held by a
// parent and alone: the parent finds the element under its new name only,
// and the transient flag, kept beside the name, stays.
TEST(ElementNames, RenamesBetweenSharedAndOwnNamesKeepLookupsAndFlags)
{
    const std::vector<std::string> steps = {"liver", "Color", "a_name_longer_than_fifteen", "Name",
                                            "OriginalDataType", "x", "x_longer_than_fifteen_bytes", "Id"};
    for (const Kind& kind : kinds()) {
        for (bool transient : {false, true}) {
            // The guid flag shares the name's word with the transient flag.
            for (const std::string guid : {"", "{5f0c2a7e-guid}"}) {
                SCOPED_TRACE(std::string(kind.label) + (transient ? " transient" : "") + " guid " + guid);
                InformationTreeNode parent("parent");
                InformationTreeAttribute* element = kind.make("start_name_of_some_length", transient);
                element->setGuid(guid);
                ASSERT_TRUE(parent.setChild(element));
                std::string former = element->getKey();
                for (const std::string& name : steps) {
                    ASSERT_TRUE(element->setName(name)) << name;
                    EXPECT_EQ(element->getKey(), name);
                    EXPECT_EQ(parent.findByPath(name), element) << name;
                    EXPECT_EQ(parent.findByPath(former), nullptr) << former;
                    EXPECT_EQ(element->isTransient(), transient);
                    EXPECT_EQ(element->getGuid(), guid);
                    former = name;
                }
                // Refused: a sibling holds the name; the element keeps its own.
                ASSERT_TRUE(parent.setChild(new ITStringAttribute("Visibility")));
                EXPECT_FALSE(element->setName("Visibility"));
                EXPECT_EQ(element->getKey(), former);
                EXPECT_EQ(parent.findByPath(former), element);

                std::unique_ptr<InformationTreeAttribute> alone(parent.takeChild(former));
                ASSERT_EQ(alone.get(), element);
                for (const std::string& name : steps) {
                    ASSERT_TRUE(alone->setName(name));
                    EXPECT_EQ(alone->getKey(), name);
                    EXPECT_EQ(alone->isTransient(), transient);
                    EXPECT_EQ(alone->getGuid(), guid);
                }
                // Stored under another name, as setChild(name, element) does.
                ASSERT_TRUE(parent.setChild("Comment", alone.get()));
                EXPECT_EQ(parent.findByPath("Comment"), alone.release());
                EXPECT_EQ(element->getKey(), "Comment");
                EXPECT_EQ(element->getGuid(), guid);
            }
        }
    }
}

// Structures of two records under the same keys, one moved from the first
// record into the second, which then outlives the first: each record finds
// its own elements by name, the moved one keeps its names and values.
TEST(ElementNames, NamesHoldAcrossRecordsAndMoves)
{
    auto first = std::make_unique<MedicalCaseRecord>();
    MedicalCaseRecord second;
    ITListDataContainer* firstList = getStructures(first.get())->getEntries();
    ITListDataContainer* secondList = getStructures(&second)->getEntries();
    for (const std::string key : {"liver", "a_structure_key_longer_than_fifteen"}) {
        for (ITListDataContainer* list : {firstList, secondList}) {
            auto* structure = new CRSegmentedStructure(key);
            structure->findByPath("Name")->fromText(key + (list == firstList ? " 1" : " 2"));
            ASSERT_TRUE(list->addChild(structure));
        }
    }
    for (const std::string key : {"liver", "a_structure_key_longer_than_fifteen"}) {
        auto* a = dynamic_cast<CRSegmentedStructure*>(firstList->findByPath(key));
        auto* b = dynamic_cast<CRSegmentedStructure*>(secondList->findByPath(key));
        ASSERT_TRUE(a && b && a != b);
        EXPECT_EQ(a->getKey(), b->getKey());
        EXPECT_NE(&a->getKey(), &b->getKey());
        EXPECT_EQ(&a->findByPath("Name")->getKey(), &b->findByPath("Name")->getKey());
        EXPECT_EQ(a->findByPath("Name")->toString(), key + " 1");
        EXPECT_EQ(b->findByPath("Name")->toString(), key + " 2");
    }
    InformationTreeAttribute* moved = firstList->takeChild("liver");
    ASSERT_TRUE(moved);
    ASSERT_TRUE(moved->setName("liver_moved"));
    ASSERT_TRUE(secondList->addChild(moved));
    first.reset();
    auto* found = dynamic_cast<CRSegmentedStructure*>(secondList->findByPath("liver_moved"));
    ASSERT_EQ(found, moved);
    EXPECT_EQ(found->getAbsolutePath(), "::Structures::Entries::liver_moved");
    EXPECT_EQ(found->findByPath("Name")->toString(), "liver 1");
    auto* stayed = dynamic_cast<CRSegmentedStructure*>(secondList->findByPath("liver"));
    ASSERT_TRUE(stayed);
    EXPECT_EQ(stayed->findByPath("Name")->toString(), "liver 2");
}
