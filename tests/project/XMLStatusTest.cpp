/*
 * Checks that a status prints its code as four lower-case hex digits behind a category prefix:
 * 0x1f in category 2 gives "XML:001f", while category 9 gets no prefix.
 */
#include "project/XMLStatus.h"

#include <gtest/gtest.h>

TEST(XMLStatusTest, TextFormByCategory)
{
    struct Case {
        int category;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "OK:0000"},      {1, 2, "SYS:0002"},    {2, 0x1f, "XML:001f"},
        {3, 0x2101, "DOM:2101"}, {4, 0x2103, "KRV:2103"}, {9, 0xabc, "0abc"},
    };
    for (const Case& c : cases) {
        kernel::XMLStatus status{c.category, static_cast<std::int16_t>(c.code)};
        EXPECT_EQ(status.toString(), c.text) << c.category << " " << c.code;
    }
}
