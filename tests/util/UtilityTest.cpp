/*
 * Checks that parseGroups and writeGroups of Utility turn text into a set of names and back
 * without loss.
 */
#include "util/Utility.h"

#include <gtest/gtest.h>

namespace {

using Groups = std::set<std::string>;
using vorl::Utility;

TEST(UtilityTest, ParseGroupsSplitsAtWhiteSpace)
{
    const struct {
        std::string text;
        Groups expected;
    } cases[] = {
        {"b a  b\ta", {"a", "b"}},
        {"", {}},
        {" \t\n ", {}},             // white space alone: no empty group
        {"liver ", {"liver"}},
        {"\nab a abc\r\n", {"a", "ab", "abc"}},
        {"x\vy\fz", {"x", "y", "z"}},
        {std::string("nul\0byte", 8), {std::string("nul\0byte", 8)}},  // not white space
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utility::parseGroups(c.text), c.expected) << '"' << c.text << '"';
}

TEST(UtilityTest, WriteGroupsJoinsWithSingleSpacesAndParsesBack)
{
    EXPECT_EQ(Utility::writeGroups({"b", "a", "c"}), "a b c");
    EXPECT_EQ(Utility::writeGroups({}), "");
    EXPECT_EQ(Utility::writeGroups({"only"}), "only");

    const Groups groups = {"Z", "a", "ab", "a.b", "\xc3\xa4rm", "1"};
    // A set sorts by unsigned byte value: digits, capitals, small letters, then the UTF-8 byte
    // 0xc3. The dot sorts before b, so a.b precedes ab. Parsing back works because no name
    // contains white space.
    EXPECT_EQ(Utility::writeGroups(groups), "1 Z a a.b ab \xc3\xa4rm");
    EXPECT_EQ(Utility::parseGroups(Utility::writeGroups(groups)), groups);
}

}  // namespace
