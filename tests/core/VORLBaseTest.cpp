/*
 * Checks the reference count and the text attribute map that objects inherit from VORLBase. A
 * small derived class exposes the raw fields, so the tests can compare them with what the public
 * calls report. Counting, map lookup and deletion come first, then what copying and moving carry
 * over, where the state of the source matters as much as that of the target.
 */
#include "core/VORLBase.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Derived classes reach the fields; the tests use the same door.
class Probe : public vorl::VORLBase {
public:
    using VORLBase::VORLBase;
    using VORLBase::operator=;
    // Needed because isRefered() gives false at 0 as well as at -1 and cannot tell the two apart.
    std::int32_t count() const { return referenceCount; }
    const std::map<std::string, std::string>& attributes() const { return textAttributes; }
};

}  // namespace

TEST(VORLBase, ReferenceCountHasNoLowerBound)
{
    Probe p;
    EXPECT_FALSE(p.isRefered());
    p.refer();
    p.refer();
    p.unrefer();
    EXPECT_TRUE(p.isRefered());
    p.unrefer();
    EXPECT_FALSE(p.isRefered());
    // One unrefer() more than refer(): the count runs 0, 1, 2, 1, 0, -1. It is not held at zero,
    // and a negative count still reads as not referred.
    p.unrefer();
    EXPECT_EQ(p.count(), -1);
    EXPECT_FALSE(p.isRefered());
}

TEST(VORLBase, TextAttributesAreAnExactByteWiseMap)
{
    Probe p;
    p.setTextAttribute("a", "1");
    p.setTextAttribute("a", "2");
    EXPECT_EQ(p.getTextAttributeCount(), 1);
    EXPECT_EQ(p.getTextAttribute("a"), "2");

    EXPECT_EQ(p.getTextAttribute("A"), "");  // case-sensitive
    EXPECT_FALSE(p.isTextAttributeSet("A"));
    EXPECT_EQ(p.getTextAttributeCount(), 1);  // a lookup adds nothing

    p.setTextAttribute("", "");
    // The explicit length 3 keeps the nul byte inside the key. Cut at the nul it would become "x",
    // the key checked as absent below.
    p.setTextAttribute(std::string("x\0y", 3), "nul");
    EXPECT_TRUE(p.isTextAttributeSet(""));
    EXPECT_EQ(p.getTextAttribute(std::string("x\0y", 3)), "nul");
    EXPECT_FALSE(p.isTextAttributeSet("x"));

    p.setTextAttribute("B", "b");
    std::string order;
    for (const auto& kv : p.attributes())
        order += kv.first.empty() ? std::string("<>") : kv.first.substr(0, 1);
    EXPECT_EQ(order, "<>Bax");  // byte order: upper case before lower case

    p.deleteTextAttribute("missing");
    EXPECT_EQ(p.getTextAttributeCount(), 4);
    p.deleteTextAttribute("a");
    EXPECT_FALSE(p.isTextAttributeSet("a"));
    EXPECT_EQ(p.getTextAttributeCount(), 3);
}

TEST(VORLBase, CopyAndMoveCarryCountAndAttributes)
{
    Probe src;
    src.refer();
    src.refer();
    src.setTextAttribute("k", "v");

    Probe copy(src);
    EXPECT_TRUE(copy.isRefered());  // a copy does not start at 0
    EXPECT_EQ(copy.count(), 2);
    EXPECT_EQ(copy.getTextAttribute("k"), "v");
    EXPECT_EQ(src.getTextAttributeCount(), 1);

    // The move takes the map but copies the count, so the source still shows 2 afterwards with no
    // attributes left.
    Probe moved(std::move(src));
    EXPECT_EQ(moved.count(), 2);
    EXPECT_EQ(moved.getTextAttribute("k"), "v");
    EXPECT_EQ(src.count(), 2);
    EXPECT_EQ(src.getTextAttributeCount(), 0);

    Probe target;
    target.setTextAttribute("old", "x");
    // Assignment replaces the map instead of merging into it, so "old" disappears.
    target = copy;
    EXPECT_EQ(target.count(), 2);
    EXPECT_FALSE(target.isTextAttributeSet("old"));
    EXPECT_EQ(target.getTextAttribute("k"), "v");

    Probe& alias = target;
    target = alias;  // self-assignment keeps the attributes
    EXPECT_EQ(target.getTextAttribute("k"), "v");

    Probe other;
    other.setTextAttribute("old", "x");
    other = std::move(target);
    EXPECT_EQ(other.count(), 2);
    EXPECT_EQ(other.getTextAttributeCount(), 1);
    EXPECT_EQ(other.getTextAttribute("k"), "v");
    EXPECT_EQ(target.getTextAttributeCount(), 0);
    EXPECT_EQ(target.count(), 2);

    Probe& same = other;
    other = std::move(same);  // self move keeps everything
    EXPECT_EQ(other.getTextAttribute("k"), "v");
    EXPECT_EQ(other.count(), 2);
}
