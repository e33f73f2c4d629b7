/*
 * Checks that the build revision string is non-null and exactly twelve hexadecimal digits long, in
 * either letter case.
 */
#include "core/BuildRevision.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

TEST(BuildRevision, IsTwelveHexDigits)
{
    ASSERT_NE(vorl::build_revision, nullptr);
    ASSERT_EQ(std::strlen(vorl::build_revision), 12u);
    for (const char* c = vorl::build_revision; *c; ++c)
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(*c))) << *c;
}
