#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ElementBlock.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeNode.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace kernel;

namespace {

// Makes count string attributes inside one scope of the given caller.
std::vector<ITStringAttribute*> makeInScope(std::atomic<std::size_t>& learned, int count)
{
    const ElementBlockScope scope(learned);
    std::vector<ITStringAttribute*> made;
    for (int i = 0; i < count; ++i) {
        made.push_back(new ITStringAttribute("e" + std::to_string(i)));
        made.back()->setValue(std::string(40, char('a' + i % 26)));
    }
    return made;
}

// The first scope of a caller learns its size; later ones carve from one
// block, and asking for more than was learned spills onto the heap. Every
// element is still deleted on its own, in any order; the address checks of
// the test build catch a block freed too early or twice.
TEST(ElementBlockTest, ElementsFromBlocksAreDeletedOneByOneInAnyOrder)
{
    std::atomic<std::size_t> learned{0};
    std::mt19937 shuffle(7);
    for (const int count : {3, 3, 5, 2, 8}) {
        SCOPED_TRACE(count);
        std::vector<ITStringAttribute*> made = makeInScope(learned, count);
        EXPECT_GT(learned.load(), 0u);
        std::shuffle(made.begin(), made.end(), shuffle);
        for (ITStringAttribute* element : made) {
            EXPECT_EQ(element->getValue().size(), 40u);
            delete element;
        }
    }
}

// What a structure makes by default lives in one block, but each child can
// still be replaced, taken out and kept past the structure, or deleted.
TEST(ElementBlockTest, DefaultChildrenOutliveTheirStructureWhenTakenOut)
{
    std::unique_ptr<InformationTreeAttribute> kept;
    for (int round = 0; round < 3; ++round) {
        auto structure = std::make_unique<CRSegmentedStructure>("s" + std::to_string(round));
        structure->getKeys();  // all made at once, in one block
        ASSERT_NE(getName(structure.get()), nullptr);
        getName(structure.get())->setValue("Liver");
        // Replacing a default child deletes the one in the block.
        ASSERT_TRUE(structure->setChild(new ITStringAttribute("Side")));
        structure->deleteChild("Comment");
        kept.reset(structure->takeChild("Name"));
        ASSERT_NE(kept, nullptr);
        ASSERT_NE(getMaskList(structure.get()), nullptr);
        EXPECT_EQ(getMaskList(structure.get())->getEntries()->getChildCount(), 0u);
        structure.reset();
        EXPECT_EQ(kept->toString(), "Liver");
        EXPECT_EQ(kept->getParent(), nullptr);
    }
}

// Reading a project replaces every default child of a structure with the
// one from the file: the block of the defaults made together goes with the
// last of them and holds no memory for the structure's child list.
TEST(ElementBlockTest, ABlockGoesWithTheLastDefaultChild)
{
    CRSegmentedStructure warmUp("first");
    warmUp.getKeys();  // the first structure learns the size
    const std::size_t before = ElementBlockScope::liveBlocks();
    CRSegmentedStructure structure("read");
    const std::vector<std::string> keys = structure.getKeys();
    EXPECT_EQ(ElementBlockScope::liveBlocks(), before + 1);
    for (const std::string& key : keys) {
        InformationTreeAttribute* old = structure.findByPath(key);
        InformationTreeAttribute* replacement = nullptr;
        if (old->kind() == 0)
            replacement = new InformationTreeNode(key);
        else
            replacement = new ITStringAttribute(key);
        ASSERT_TRUE(structure.setChild(replacement)) << key;
    }
    EXPECT_EQ(ElementBlockScope::liveBlocks(), before);
}

// The children a structure makes and the order of its keys are those of a
// structure whose children were made one by one.
TEST(ElementBlockTest, StructureChildrenAreTheDefaultOnes)
{
    CRSegmentedStructure first("a");
    CRSegmentedStructure second("b");
    const std::vector<std::string> keys = {
        "Clipping", "Color", "Comment", "Date", "Descriptions", "DestinationStructId", "Id", "Masks",
        "Meshes", "Name", "OriginalDataType", "OriginalStructureSize", "ParentID", "Rating", "Side",
        "SourceStructId", "Structure", "StructureGroup", "Transparency", "Visibility", "Wireframe"};
    EXPECT_EQ(first.getKeys(), keys);
    EXPECT_EQ(second.getKeys(), keys);
    EXPECT_EQ(first.serialize().substr(first.serialize().find('>')), second.serialize().substr(second.serialize().find('>')));
}

// Children of one block, taken out and deleted on two threads at once:
// the block's count of live elements is shared by both.
TEST(ElementBlockTest, ElementsOfOneBlockMayBeDeletedOnDifferentThreads)
{
    std::vector<std::unique_ptr<CRSegmentedStructure>> structures;
    std::vector<InformationTreeAttribute*> first;
    std::vector<InformationTreeAttribute*> second;
    for (int i = 0; i < 64; ++i) {
        structures.push_back(std::make_unique<CRSegmentedStructure>("s" + std::to_string(i)));
        structures.back()->getKeys();
        first.push_back(structures.back()->takeChild("Name"));
        second.push_back(structures.back()->takeChild("Comment"));
    }
    auto deleteAll = [](std::vector<InformationTreeAttribute*>& elements) {
        for (InformationTreeAttribute* element : elements)
            delete element;
    };
    std::unique_ptr<QThread> other(QThread::create([&] { deleteAll(first); }));
    other->start();
    deleteAll(second);
    ASSERT_TRUE(other->wait());
    structures.clear();
}

void makeNameIdAndColor(CRSegmentedStructure& structure)
{
    getName(&structure)->setValue("Liver");
    getId(&structure)->setValue("mask_0_Liver");
    getColor(&structure)->setValue({1, 2, 3, 4});
}

// Defaults made one at a time, each on its own first use, share one block;
// those made later at once share one more; the blocks go with the last of
// their elements.
TEST(ElementBlockTest, DefaultsMadeOneByOneShareOneBlockAndTheRestAnother)
{
    {
        CRSegmentedStructure warmUp("first");
        makeNameIdAndColor(warmUp);
        warmUp.getKeys();  // what each default asks for is learned
    }
    const std::size_t before = ElementBlockScope::liveBlocks();
    auto structure = std::make_unique<CRSegmentedStructure>("s");
    EXPECT_EQ(ElementBlockScope::liveBlocks(), before) << "nothing made yet";
    makeNameIdAndColor(*structure);
    EXPECT_EQ(ElementBlockScope::liveBlocks(), before + 1);
    structure->getKeys();
    EXPECT_EQ(ElementBlockScope::liveBlocks(), before + 2) << "the rest in one block";
    EXPECT_EQ(getName(structure.get())->getValue(), "Liver");
    EXPECT_EQ(getId(structure.get())->getValue(), "mask_0_Liver");
    EXPECT_EQ(getColor(structure.get())->getValue(), (std::array<int, 4>{1, 2, 3, 4}));
    structure.reset();
    EXPECT_EQ(ElementBlockScope::liveBlocks(), before);
}

// Bytes of the blocks opened while make runs and still held after it.
template <class Make>
std::size_t blockBytesOf(Make make)
{
    const std::size_t before = ElementBlockScope::liveBlockBytes();
    make();
    return ElementBlockScope::liveBlockBytes() - before;
}

// A typed node of 21 text defaults, as many as a structure has. Each Table
// has a table of its own that one test alone uses, so what its defaults made
// one by one learn comes from that test, whatever ran before it in the
// process.
template <int Table>
class TwentyOneDefaults : public InformationTreeNode {
public:
    explicit TwentyOneDefaults(std::string name) : InformationTreeNode(std::move(name))
    {
        deferDefaultChildren(table(), (std::uint32_t(1) << 21) - 1);
    }
    // Makes three of the defaults, one at a time.
    void makeThree()
    {
        for (const char* key : {"d02", "d09", "d17"})
            ASSERT_NE(findByPath(key), nullptr) << key;
    }

private:
    static const DeferredChildren& table()
    {
        static constexpr DeferredChild children[] = {
            {"d00", &makeDeferred<ITStringAttribute>}, {"d01", &makeDeferred<ITStringAttribute>},
            {"d02", &makeDeferred<ITStringAttribute>}, {"d03", &makeDeferred<ITStringAttribute>},
            {"d04", &makeDeferred<ITStringAttribute>}, {"d05", &makeDeferred<ITStringAttribute>},
            {"d06", &makeDeferred<ITStringAttribute>}, {"d07", &makeDeferred<ITStringAttribute>},
            {"d08", &makeDeferred<ITStringAttribute>}, {"d09", &makeDeferred<ITStringAttribute>},
            {"d10", &makeDeferred<ITStringAttribute>}, {"d11", &makeDeferred<ITStringAttribute>},
            {"d12", &makeDeferred<ITStringAttribute>}, {"d13", &makeDeferred<ITStringAttribute>},
            {"d14", &makeDeferred<ITStringAttribute>}, {"d15", &makeDeferred<ITStringAttribute>},
            {"d16", &makeDeferred<ITStringAttribute>}, {"d17", &makeDeferred<ITStringAttribute>},
            {"d18", &makeDeferred<ITStringAttribute>}, {"d19", &makeDeferred<ITStringAttribute>},
            {"d20", &makeDeferred<ITStringAttribute>},
        };
        static const DeferredChildren made{children, 21};
        return made;
    }
};

// A node whose defaults were all made at once (a save or a copy makes them
// so) leaves the block that later nodes' defaults made one by one share at
// the size of those: a new structure makes a few of its 21, and room for
// all in every new structure would go unused until it is saved. The rest,
// made at once, gets a block that holds all of it.
//
// Other tests of the process teach the structure's one-by-one block what
// they made, so for the structure only its size before and after a make
// at once is compared; the node above, taught by this test alone, also
// shows that the block holds about the three made.
TEST(ElementBlockTest, DefaultsMadeAtOnceLeaveTheBlockOfThoseMadeOneByOneSmall)
{
    for (int round = 0; round < 2; ++round) {  // the first learns every default's size
        CRSegmentedStructure few("few");
        makeNameIdAndColor(few);
        CRSegmentedStructure all("all");
        all.getKeys();
        TwentyOneDefaults<0> nodeFew("few");
        nodeFew.makeThree();
        TwentyOneDefaults<0> nodeAll("all");
        nodeAll.getKeys();
    }
    {
        SCOPED_TRACE("structure");
        std::unique_ptr<CRSegmentedStructure> few;
        const std::size_t fewBytes = blockBytesOf([&] {
            few = std::make_unique<CRSegmentedStructure>("few");
            makeNameIdAndColor(*few);
        });
        CRSegmentedStructure all("all");
        const std::size_t allBytes = blockBytesOf([&] { all.getKeys(); });
        std::unique_ptr<CRSegmentedStructure> later;
        const std::size_t laterBytes = blockBytesOf([&] {
            later = std::make_unique<CRSegmentedStructure>("later");
            makeNameIdAndColor(*later);
        });
        EXPECT_GT(fewBytes, 0u);
        EXPECT_EQ(laterBytes, fewBytes) << "a make at once teaches the one-by-one block nothing";

        const std::size_t restBytes = blockBytesOf([&] { few->getKeys(); });
        EXPECT_GE(fewBytes + restBytes, allBytes) << "none of the rest made outside a block";
        EXPECT_LT(restBytes, allBytes);
        EXPECT_EQ(getName(few.get())->getValue(), "Liver");
        EXPECT_EQ(getColor(few.get())->getValue(), (std::array<int, 4>{1, 2, 3, 4}));
        EXPECT_EQ(few->getKeys(), all.getKeys());
    }
    {
        SCOPED_TRACE("node of this test alone");
        std::unique_ptr<TwentyOneDefaults<0>> few;
        const std::size_t fewBytes = blockBytesOf([&] {
            few = std::make_unique<TwentyOneDefaults<0>>("few");
            few->makeThree();
        });
        TwentyOneDefaults<0> all("all");
        const std::size_t allBytes = blockBytesOf([&] { all.getKeys(); });
        std::unique_ptr<TwentyOneDefaults<0>> later;
        const std::size_t laterBytes = blockBytesOf([&] {
            later = std::make_unique<TwentyOneDefaults<0>>("later");
            later->makeThree();
        });
        EXPECT_GT(fewBytes, 0u);
        EXPECT_LT(fewBytes, allBytes / 2) << "three of 21 defaults";
        EXPECT_EQ(laterBytes, fewBytes) << "a make at once teaches the one-by-one block nothing";

        const std::size_t restBytes = blockBytesOf([&] { few->getKeys(); });
        EXPECT_GE(fewBytes + restBytes, allBytes) << "none of the rest made outside a block";
        EXPECT_LT(restBytes, allBytes);
        EXPECT_EQ(few->getKeys(), all.getKeys());
    }
}

// The block of defaults made one at a time is held by its elements, not by
// the structure once every default is made: replacing them all frees it,
// and a child taken out keeps it past the structure.
TEST(ElementBlockTest, ABlockOfDefaultsMadeOneByOneGoesWithItsElements)
{
    {
        CRSegmentedStructure warmUp("first");
        getName(&warmUp)->setValue("x");
        getId(&warmUp)->setValue("y");
    }
    const std::size_t before = ElementBlockScope::liveBlocks();
    CRSegmentedStructure replaced("replaced");
    getName(&replaced)->setValue("a");
    getId(&replaced)->setValue("b");
    ASSERT_EQ(ElementBlockScope::liveBlocks(), before + 1);
    for (const std::string& key : replaced.getKeys()) {
        InformationTreeAttribute* old = replaced.findByPath(key);
        InformationTreeAttribute* replacement =
            old->kind() == 0 ? new InformationTreeNode(key) : static_cast<InformationTreeAttribute*>(new ITStringAttribute(key));
        ASSERT_TRUE(replaced.setChild(replacement)) << key;
    }
    EXPECT_EQ(ElementBlockScope::liveBlocks(), before) << "the structure holds no block of its own";

    auto structure = std::make_unique<CRSegmentedStructure>("kept");
    getName(structure.get())->setValue("Spleen");
    getId(structure.get())->setValue("mask_0_Spleen");
    std::unique_ptr<InformationTreeAttribute> kept(structure->takeChild("Name"));
    ASSERT_NE(kept, nullptr);
    structure.reset();
    EXPECT_EQ(ElementBlockScope::liveBlocks(), before + 1);
    EXPECT_EQ(kept->toString(), "Spleen");
    kept.reset();
    EXPECT_EQ(ElementBlockScope::liveBlocks(), before);
}

// Making defaults again after a reset starts a new block; the old one goes
// with the children the reset deleted.
TEST(ElementBlockTest, DefaultsMadeAgainAfterAResetTakeANewBlock)
{
    {
        CRSegmentedStructure warmUp("first");
        getName(&warmUp)->setValue("x");
    }
    const std::size_t before = ElementBlockScope::liveBlocks();
    CRSegmentedStructure structure("s");
    getName(&structure)->setValue("Heart");
    ASSERT_EQ(ElementBlockScope::liveBlocks(), before + 1);
    structure.reset();
    EXPECT_EQ(ElementBlockScope::liveBlocks(), before);
    getName(&structure)->setValue("Lung");
    EXPECT_EQ(ElementBlockScope::liveBlocks(), before + 1);
    EXPECT_EQ(getName(&structure)->getValue(), "Lung");
}

// Texts written one default at a time, in the order given, each made on its
// write: a node taught by an earlier, smaller one carves past its learned
// block, and its child pointers grow past the room first made for them.
// Every text reads back, and the node lists and writes as one whose
// defaults were all made first. Texts past the short-string length live on
// the heap.
TEST(ElementBlockTest, DefaultsWrittenOneByOneKeepTheirTextsPastTheLearnedRoom)
{
    auto textFor = [](const std::string& key) {
        return key.size() % 2 ? key + "-value" : "a text longer than a short string: " + key;
    };
    auto write = [&](InformationTreeNode& node, const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            auto* text = dynamic_cast<ITStringAttribute*>(node.findByPath(key));
            ASSERT_NE(text, nullptr) << key;
            text->setValue(textFor(key));
        }
    };
    auto check = [&](InformationTreeNode& oneByOne, InformationTreeNode& atOnce, const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            const InformationTreeAttribute* read = oneByOne.readChild(key);
            ASSERT_NE(read, nullptr) << key;
            EXPECT_EQ(read->toString(), textFor(key)) << key;
        }
        atOnce.getKeys();
        write(atOnce, keys);
        EXPECT_EQ(oneByOne.serialize(), atOnce.serialize());
        EXPECT_EQ(oneByOne.getKeys(), atOnce.getKeys());
    };
    struct Case {
        const char* what;
        std::vector<std::string> taught;  // made one by one by a node before
        std::vector<std::string> written;
    };
    const std::vector<Case> cases = {
        {"two taught, twelve written", {"d03", "d11"},
         {"d19", "d00", "d07", "d12", "d03", "d15", "d01", "d20", "d09", "d05", "d17", "d11"}},
        {"twelve taught, all written backwards",
         {"d19", "d00", "d07", "d12", "d03", "d15", "d01", "d20", "d09", "d05", "d17", "d11"},
         {"d20", "d19", "d18", "d17", "d16", "d15", "d14", "d13", "d12", "d11", "d10",
          "d09", "d08", "d07", "d06", "d05", "d04", "d03", "d02", "d01", "d00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TwentyOneDefaults<1> teacher("teacher");
            write(teacher, c.taught);
        }
        TwentyOneDefaults<1> oneByOne("node");
        write(oneByOne, c.written);
        TwentyOneDefaults<1> atOnce("node");
        check(oneByOne, atOnce, c.written);
    }
    {
        SCOPED_TRACE("a new structure's seven, as the structure tree writes them");
        const std::vector<std::string> seven = {"Name", "Transparency", "Visibility", "ParentID", "Id",
                                                "OriginalDataType", "Clipping"};
        for (int round = 0; round < 2; ++round) {  // the second carves from what the first taught
            CRSegmentedStructure oneByOne("mask_0_Liver");
            write(oneByOne, seven);
            CRSegmentedStructure atOnce("mask_0_Liver");
            check(oneByOne, atOnce, seven);
        }
    }
}

#if defined(__SANITIZE_ADDRESS__)
// An element deleted inside a block is poisoned at once, so a use after the
// delete is still caught while its neighbours live on.
TEST(ElementBlockDeathTest, UseAfterDeleteInsideABlockIsCaught)
{
    std::atomic<std::size_t> learned{0};
    for (ITStringAttribute* element : makeInScope(learned, 4))
        delete element;
    std::vector<ITStringAttribute*> made = makeInScope(learned, 4);
    ITStringAttribute* gone = made[1];
    delete gone;
    EXPECT_DEATH(
        {
            volatile std::size_t size = gone->getAttributeName().size();
            (void)size;
        },
        "use-after-poison");
    for (ITStringAttribute* element : made) {
        if (element != gone)
            delete element;
    }
}
#endif

}  // namespace
