/*
 * Pins down the small rules that resources share: how ids are given out, which option words mean
 * yes, how a file suffix is replaced and how the outcome of a save is put into words. No files are
 * read or written.
 */
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceMask.h"

#include <gtest/gtest.h>

namespace {

TEST(ResourceBase, IdsIncreaseAndAreNeverReused)
{
    // Deleted before the others are made, so a reused id would show as b getting first again.
    auto* a = new KRV_ResourceImage("a", nullptr);
    const int first = a->id();
    delete a;
    KRV_ResourceMask b("b", nullptr);
    KRV_ResourceImage c("c", nullptr);
    EXPECT_EQ(b.id(), first + 1);
    EXPECT_EQ(c.id(), first + 2);
}

TEST(ResourceBase, OptionWords)
{
    // Case does not matter, but the whole word does: "y" is too short and " 1" is not trimmed.
    const struct {
        const char* value;
        bool expected;
    } cases[] = {{"Yes", true}, {"ON", true}, {"+", true}, {"1", true}, {"true", true},
                 {"y", false},  {"2", false}, {" 1", false}, {"0", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(KRV_Resource::isOptionTrue({{"compressed", c.value}}, "compressed"), c.expected) << c.value;
    EXPECT_FALSE(KRV_Resource::isOptionTrue({}, "compressed"));
    EXPECT_TRUE(KRV_Resource::hasOption({{"compressed", ""}}, "compressed"));
}

TEST(ResourceBase, ReplaceSuffix)
{
    // The cut is at the last dot, even one in a folder name, so "a.b/c" becomes "a.raw". A leading
    // dot does not count, and without a dot the suffix is simply appended.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"/data/img1.mhd", "/data/img1.raw"}, {"a.b/c", "a.raw"}, {".hidden", ".hiddenraw"},
                 {"x.", "x.raw"}, {"plain", "plainraw"}};
    for (const auto& c : cases) {
        QString out;
        KRV_Resource::replaceSuffix(c.in, "raw", &out);
        EXPECT_EQ(out, c.out) << c.in;
    }
    KRV_Resource::replaceSuffix("a.mhd", "raw", nullptr);  // no target: nothing happens
}

TEST(ResourceBase, SaveResultMessages)
{
    EXPECT_EQ(KRV_Resource::saveResultMessages(true, "f", {"ignored"}), QStringList({"Successfully saved f"}));
    EXPECT_EQ(KRV_Resource::saveResultMessages(false, "f", {}), QStringList({"Failed to save f"}));
    // An empty first message drops the details, even when others follow.
    EXPECT_EQ(KRV_Resource::saveResultMessages(false, "f", {"", "x"}), QStringList({"Failed to save f"}));
    EXPECT_EQ(KRV_Resource::saveResultMessages(false, "f", {"a", "b"}),
              QStringList({"Failed to save f", "", "", "a", "b"}));
    KRV_ResourceImage image("x", nullptr);
    QStringList lines;
    EXPECT_FALSE(image.save("", "mhd", {}, nullptr, &lines));
    EXPECT_FALSE(image.save("/tmp/x.mhd", "mhd", {}, nullptr, &lines));
    EXPECT_EQ(lines.last(), "Cannot save 'image' to /tmp/x.mhd: no data");
}

}  // namespace
