#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace kernel;

namespace {

// Children, in key order, with their classes and values: what a writer sees.
std::string contents(InformationTreeNode& node)
{
    std::string text = std::to_string(node.getChildCount()) + ":";
    for (const std::string& key : node.getKeys()) {
        InformationTreeAttribute* child = node.findByPath(key);
        text += key + "=" + child->getTypeName() + "[" + child->toString() + "];";
    }
    return text;
}

struct Step {
    const char* what;
    std::function<void(CRSegmentedStructure&)> run;
};

// Each step on a structure whose defaults were never asked for gives what
// it gives on one whose defaults were all made first: the count, the keys,
// the classes and values, and what the step itself returns.
TEST(DeferredDefaultsTest, UntouchedDefaultsBehaveAsMadeOnes)
{
    const std::vector<Step> steps = {
        {"nothing", [](CRSegmentedStructure&) {}},
        {"count", [](CRSegmentedStructure& s) { EXPECT_EQ(s.getChildCount(), 21u); }},
        {"read one", [](CRSegmentedStructure& s) { EXPECT_EQ(s.findByPath("Comment")->toString(), ""); }},
        {"path into a list",
         [](CRSegmentedStructure& s) { EXPECT_NE(s.findByPath("Masks::Entries"), nullptr); }},
        {"delete one stays deleted",
         [](CRSegmentedStructure& s) {
             s.deleteChild("Comment");
             EXPECT_EQ(s.findByPath("Comment"), nullptr);
         }},
        {"take one",
         [](CRSegmentedStructure& s) {
             std::unique_ptr<InformationTreeAttribute> taken(s.takeChild("Name"));
             ASSERT_NE(taken, nullptr);
             EXPECT_EQ(taken->getParent(), nullptr);
             EXPECT_EQ(s.findByPath("Name"), nullptr);
         }},
        {"replace one",
         [](CRSegmentedStructure& s) {
             auto* side = new ITStringAttribute("Side");
             side->setValue("left");
             ASSERT_TRUE(s.setChild(side));
             EXPECT_EQ(s.findByPath("Side"), side);
         }},
        {"replace by another class",
         [](CRSegmentedStructure& s) { ASSERT_TRUE(s.setChild(new ITSIntAttribute("Rating"))); }},
        {"rename onto a default is refused",
         [](CRSegmentedStructure& s) { EXPECT_EQ(s.renameChild("Comment", "Side"), nullptr); }},
        {"rename a default",
         [](CRSegmentedStructure& s) { EXPECT_NE(s.renameChild("Comment", "Remark"), nullptr); }},
        {"child at a position", [](CRSegmentedStructure& s) { EXPECT_EQ(s.childAt(4)->getKey(), "Descriptions"); }},
        {"cursor",
         [](CRSegmentedStructure& s) {
             s.rewindChildren();
             int seen = 0;
             while (s.nextChild())
                 ++seen;
             EXPECT_EQ(seen, 21);
         }},
        {"typed access", [](CRSegmentedStructure& s) { EXPECT_NE(getMaskList(&s), nullptr); }},
        {"typed access of another class",
         [](CRSegmentedStructure& s) { EXPECT_NE(s.getChild<ITSIntAttribute>("Rating"), nullptr); }},
        {"mask entry",
         [](CRSegmentedStructure& s) {
             CRSegmentationMask* mask = s.getMask();
             ASSERT_NE(mask, nullptr);
             EXPECT_TRUE(mask->setName("m"));  // the same on both sides
         }},
        {"reset", [](CRSegmentedStructure& s) { s.reset(); }},
        {"reset after a change",
         [](CRSegmentedStructure& s) {
             getName(&s)->setValue("Liver");
             s.deleteChild("Side");
             s.reset();
         }},
        {"defaults made again",
         [](CRSegmentedStructure& s) {
             getName(&s)->setValue("Liver");
             s.createDefaultChildren(false);
         }},
        {"delete all", [](CRSegmentedStructure& s) { s.deleteChildren(); }},
        {"add a new name", [](CRSegmentedStructure& s) { ASSERT_TRUE(s.setChild(new ITStringAttribute("Extra"))); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        CRSegmentedStructure untouched("s");
        CRSegmentedStructure made("s");
        made.getKeys();
        step.run(untouched);
        step.run(made);
        EXPECT_EQ(contents(untouched), contents(made));
        EXPECT_EQ(untouched.serialize(), made.serialize());
    }
}

// Reading a default not made yet gives its class and value and makes
// nothing; a made, replaced, deleted or unknown child reads as it is.
TEST(DeferredDefaultsTest, ReadingADefaultMakesNothing)
{
    CRSegmentedStructure made("s");
    made.getKeys();
    CRSegmentedStructure structure("s");
    for (const std::string& key : made.getKeys()) {
        SCOPED_TRACE(key);
        const InformationTreeAttribute* read = structure.readChild(key);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->getTypeName(), made.findByPath(key)->getTypeName());
        EXPECT_EQ(read->toString(), made.findByPath(key)->toString());
    }
    // Nothing was made: what was read belongs to no structure, and the
    // first write makes the structure's own child, which later reads give.
    const InformationTreeAttribute* shared = structure.readChild("Name");
    EXPECT_EQ(shared->getParent(), nullptr);
    ITStringAttribute* name = getName(&structure);
    ASSERT_NE(name, shared);
    EXPECT_EQ(name->getParent(), &structure);
    name->setValue("Liver");
    EXPECT_EQ(structure.readChild("Name"), name);
    EXPECT_EQ(CRSegmentedStructure("t").readChild("Name")->toString(), "");

    structure.deleteChild("Comment");
    EXPECT_EQ(structure.readChild("Comment"), nullptr);
    auto* side = new ITSIntAttribute("Side");
    ASSERT_TRUE(structure.setChild(side));
    EXPECT_EQ(structure.readChild("Side"), side);
    EXPECT_EQ(structure.readChild("Nothing"), nullptr);
    EXPECT_EQ(structure.readChild("Masks::Entries"), nullptr);
    EXPECT_EQ(contents(structure).substr(0, 3), "20:");
}

// Children let go of are not made afterwards, and none is left to free.
TEST(DeferredDefaultsTest, ReleasedChildrenAreNotMadeLater)
{
    CRSegmentedStructure structure("s");
    std::unique_ptr<InformationTreeAttribute> name(structure.takeChild("Name"));
    structure.releaseChildren();
    EXPECT_EQ(structure.getChildCount(), 0u);
    EXPECT_EQ(structure.findByPath("Comment"), nullptr);
    EXPECT_TRUE(structure.getKeys().empty());
}

}  // namespace

namespace {

// A structure's first eight children stay in the node itself, more go to a
// heap block: set, replaced, removed and added children read back by name,
// class and value, and in key order, on either side of that line, as they
// do on a structure whose defaults were all made at once.
TEST(DeferredDefaultsTest, ChildrenReadBackOnEitherSideOfTheNodesOwnRoom)
{
    const std::vector<std::string> strings = {"Clipping", "Comment", "DestinationStructId", "Id",
                                              "Name", "OriginalDataType", "ParentID", "Side",
                                              "SourceStructId", "Structure", "StructureGroup",
                                              "Transparency", "Visibility"};
    for (const std::size_t set : {std::size_t(1), std::size_t(6), std::size_t(8), std::size_t(9), strings.size()})
    for (const int extra : {0, 3, 40}) {
        SCOPED_TRACE(std::to_string(set) + " set, " + std::to_string(extra) + " added");
        CRSegmentedStructure untouched("s");
        CRSegmentedStructure made("s");
        made.getKeys();
        std::map<std::string, std::pair<std::string, std::string>> expected;  // type, value
        for (CRSegmentedStructure* s : {&untouched, &made}) {
            for (std::size_t i = 0; i < set; ++i) {
                // Short texts and ones too long to stay inside a string.
                const std::string value = (i % 2 ? "v" : "a value longer than any inline text ") + std::to_string(i);
                auto* text = dynamic_cast<ITStringAttribute*>(s->findByPath(strings[i]));
                ASSERT_NE(text, nullptr) << strings[i];
                text->setValue(value);
                expected[strings[i]] = {text->getTypeName(), value};
            }
            // Replaced by another class, removed, and new names past the
            // defaults.
            for (std::size_t i = 0; i < set; i += 3) {
                auto* number = new ITSIntAttribute(strings[i]);
                number->setValue(static_cast<int>(i) + 7);
                ASSERT_TRUE(s->setChild(number));
                expected[strings[i]] = {number->getTypeName(), std::to_string(i + 7)};
            }
            for (std::size_t i = 1; i < set; i += 4) {
                s->deleteChild(strings[i]);
                expected.erase(strings[i]);
            }
            for (int i = 0; i < extra; ++i) {
                auto* added = new ITDoubleAttribute("Extra" + std::to_string(i));
                added->setValue(i * 0.5);
                ASSERT_TRUE(s->setChild(added));
                expected[added->getKey()] = {added->getTypeName(), added->toString()};
            }
        }
        for (CRSegmentedStructure* s : {&untouched, &made}) {
            for (const auto& [key, typeAndValue] : expected) {
                const InformationTreeAttribute* read = s->readChild(key);
                ASSERT_NE(read, nullptr) << key;
                EXPECT_EQ(read->getTypeName(), typeAndValue.first) << key;
                EXPECT_EQ(read->toString(), typeAndValue.second) << key;
                EXPECT_EQ(read->getParent(), s) << key;
            }
            for (std::size_t i = 1; i < set; i += 4)
                EXPECT_EQ(s->readChild(strings[i]), nullptr) << strings[i];
        }
        EXPECT_EQ(contents(untouched), contents(made));
        EXPECT_EQ(untouched.serialize(), made.serialize());
        // Emptied and filled again, past the node's own room and back.
        untouched.deleteChildren();
        EXPECT_EQ(untouched.getChildCount(), 0u);
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(untouched.setChild(new ITUIntAttribute("k" + std::to_string(11 - i))));
        EXPECT_EQ(untouched.childAt(0)->getKey(), "k0");
        EXPECT_EQ(untouched.childAt(11)->getKey(), "k9");
        EXPECT_EQ(untouched.getChildCount(), 12u);
    }
}

}  // namespace
