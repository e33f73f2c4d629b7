/*
 * Feeds damaged, extreme and random input to the kernel's text and stream readers, and checks that
 * each reader settles on a value that can be written again or fails in a defined way. One list of
 * texts serves both the attribute round trip and the version parser, while path lookup and the
 * big-endian reads build inputs of their own. Random input comes from fixed seeds, so a failure
 * comes back on the next run. The attribute test fills the factory singleton with types before it
 * creates anything from it.
 */
#include "kernel/BigEndianStream.h"
#include "kernel/FileFormatVersion.h"
#include "kernel/InformationTreeAttribute.h"
#include "kernel/InformationTreeFactory.h"
#include "kernel/InformationTreeNode.h"
#include "kernel/InformationTreeTypes.h"

#include <gtest/gtest.h>

#include "support/AttributeTypeNames.h"

#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kernel;

namespace {

using vorl::test::attributeTypeNames;

// Texts a damaged or crafted project file may hold.
std::vector<std::string> hostileTexts()
{
    // The explicit length 3 keeps the zero byte inside the "a\0b" entry; built from the bare
    // literal the string would end after "a".
    std::vector<std::string> texts = {
        "", " ", ";", "::", "nan(" + std::string(5000, 'x') + ")", "0x1p3", "1e400", "-1e400", "1e-400",
        std::string(40, '9'), "-" + std::string(40, '9'), "2019-03-05 2147483647:00:00",
        "2019-03-05 -2147483647:00:00", "2019-03-05 14:03:27." + std::string(100, '9'), "2019-Mar-05",
        "9999-Dec-31 23:59:59.999999", "1400-Jan-01 00:00:00", "2", "201", "99999999", "65535.65535.65535",
        "1.1.65535", std::string("a\0b", 3), "\xFF\xFE", "+", "-", "e", "inf inf inf", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17",
    };
    std::mt19937 random(12345);
    const std::string alphabet = "0123456789+-.:;, /eEinfaMrJTx\t";
    for (int i = 0; i < 300; ++i) {
        std::string text;
        // Lengths run from 0 to 29, so an empty text can turn up here too.
        const int length = static_cast<int>(random() % 30);
        for (int j = 0; j < length; ++j)
            text += alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    return texts;
}

// Whatever a value reads, it can be written again and read back to the
// same text: a later save never fails because of an earlier read.
TEST(ValueTextRobustnessTest, EveryAttributeKindSurvivesHostileTexts)
{
    InformationTreeFactory& factory = InformationTreeFactory::instance();
    registerInformationTreeTypes(factory);
    const std::vector<std::string> texts = hostileTexts();
    for (const char* type : attributeTypeNames) {
        for (const std::string& text : texts) {
            auto attribute = factory.createAttribute(type);
            ASSERT_NE(attribute, nullptr) << type;
            std::string written;
            ASSERT_NO_THROW(attribute->fromText(text)) << type << " <- " << text;
            ASSERT_NO_THROW(written = attribute->toString()) << type << " <- " << text;
            // A second, fresh attribute reads the written text, so nothing left over from the
            // first can hide a loss. The hostile text itself need not come back; only what was
            // written from it must be stable.
            auto again = factory.createAttribute(type);
            again->fromText(written);
            // Double NaN payloads print alike, so compare texts.
            EXPECT_EQ(again->toString(), written) << type << " <- " << text;
        }
    }
}

TEST(ValueTextRobustnessTest, PathsWithManyComponentsResolveQuietly)
{
    InformationTreeNode root("root");
    std::string path;
    // Each piece goes up and then stays, which makes 200,000 components in 700,000 characters. The
    // root has no parent, so resolving ends at the root itself, while the two lookups below give
    // null.
    for (int i = 0; i < 100000; ++i)
        path += "..::.::";
    EXPECT_EQ(root.resolvePath(path), &root);
    EXPECT_EQ(root.findByPath(path), nullptr);
    EXPECT_EQ(root.takeChild(path), nullptr);
}

TEST(ValueTextRobustnessTest, FormatVersionTextsParseOrThrowOutOfRange)
{
    struct Case {
        std::string text;
        FileFormatVersion expected;
    };
    // The first three runs of digits count and everything else separates them: "v4 build 0 rev 12
    // and 13" gives 4, 0, 12 and drops 13. A hyphen is a separator, not a sign, and numbers not
    // found stay -1.
    const Case cases[] = {
        {"", FileFormatVersion(-1, -1, -1)},
        {"2", FileFormatVersion(2, -1, -1)},
        {"1.1.65535", FileFormatVersion(1, 1, 65535)},
        {"65535.65535.65535", FileFormatVersion(65535, 65535, 65535)},
        {"2019-03-05 14:03:27.5", FileFormatVersion(2019, 3, 5)},
        {"v4 build 0 rev 12 and 13", FileFormatVersion(4, 0, 12)},
        {"2147483647.0.0", FileFormatVersion(2147483647, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileFormatVersion(c.text), c.expected) << c.text;
    EXPECT_THROW(FileFormatVersion(std::string(40, '9')), std::out_of_range);
    // 2147483648 is one more than a 32-bit signed number holds, here in the second place.
    EXPECT_THROW(FileFormatVersion("1.2147483648"), std::out_of_range);

    // Whatever parses gives numbers that are absent (-1) or taken from the
    // text, and a version whose numbers are all present reads back from its
    // own text.
    for (const std::string& text : hostileTexts()) {
        // Only out_of_range is an accepted failure; another exception leaves the test body and
        // fails it.
        try {
            const FileFormatVersion version(text);
            for (std::int32_t part : {version.major, version.minor, version.patch}) {
                EXPECT_GE(part, -1) << text;
                if (part >= 0) {
                    // Looks for the last digit only: a part of 201 needs a "1" somewhere in the
                    // text.
                    EXPECT_NE(text.find(std::to_string(part).back()), std::string::npos) << text;
                }
            }
            if (version.major >= 0 && version.minor >= 0 && version.patch >= 0) {
                EXPECT_EQ(FileFormatVersion(version.toString()), version) << text;
            }
        } catch (const std::out_of_range&) {
            // The largest value, 2147483647, has ten digits, so a run of nine or fewer fits.
            EXPECT_GE(text.size(), 10u) << "only a run of ten or more digits overflows: " << text;
        }
    }
}

TEST(ValueTextRobustnessTest, RandomDirectoryBytesNeverOverread)
{
    std::mt19937 random(99);
    for (int i = 0; i < 2000; ++i) {
        std::string data(random() % 24, '\0');
        for (char& c : data)
            c = static_cast<char>(random());
        std::istringstream in(data);
        std::uint64_t number = 0;
        std::string text;
        // The loop ends only when a read reports failure, and the stream itself must then be in
        // the failed state.
        while (krv::file::readBigEndianInt64(in, number) && krv::file::readBigEndianString(in, text)) {
        }
        EXPECT_TRUE(in.fail());
    }
}

}  // namespace
