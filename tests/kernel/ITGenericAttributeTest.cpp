/*
 * Pins down how single-value, string and vector attributes turn their values into text and read
 * them back. Integer, real and flag parsing goes through readBack, which stores a start value,
 * parses a text over it and returns what the attribute then holds, so a refused text can be told
 * from one that was never applied. The other tests drive setValue, toString, fromText and clear
 * directly, often feeding an attribute's own text back into fromText. The recurring rule is that
 * unreadable scalar text gives zero and does not keep the old value.
 */
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

using namespace kernel;

namespace {

// The start value matters when zero is expected: for "abc" with start 7, a result of 0 proves that
// fromText overwrote the value, while 7 would mean it had left it alone.
template <class A>
typename A::ValueType readBack(const std::string& text, typename A::ValueType start = {})
{
    A attribute;
    attribute.setValue(start);
    attribute.fromText(text);
    return attribute.getValue();
}

TEST(ITGenericAttributeTest, TypeNamesAndStorageWidths)
{
    EXPECT_EQ(ITSIntAttribute().getTypeName(), "ITSIntAttribute");
    EXPECT_EQ(ITUIntAttribute().getTypeName(), "ITUIntAttribute");
    EXPECT_EQ(ITSLongAttribute().getTypeName(), "ITSLongAttribute");
    EXPECT_EQ(ITULongAttribute().getTypeName(), "ITULongAttribute");
    EXPECT_EQ(ITDoubleAttribute().getTypeName(), "ITDoubleAttribute");
    EXPECT_EQ(ITBoolAttribute().getTypeName(), "ITBoolAttribute");
    EXPECT_EQ(ITStringAttribute().getTypeName(), "ITStringAttribute");
    EXPECT_EQ(ITStringVectorAttribute().getTypeName(), "ITStringVectorAttribute");
    // The "long" kinds hold 32 bits on every platform, in classes of their own.
    static_assert(std::is_same_v<ITSLongAttribute::ValueType, std::int32_t>);
    static_assert(std::is_same_v<ITULongAttribute::ValueType, std::uint32_t>);
    // An alias would pass the width checks but could not report a type name of its own, and
    // getChild or the factory could not tell the two classes apart.
    static_assert(!std::is_same_v<ITSLongAttribute, ITSIntAttribute>);
    static_assert(!std::is_same_v<ITULongAttribute, ITUIntAttribute>);
}

// The whole text must be an optional sign and decimal digits within range. Values outside the
// range become 0 and are not clamped: 2147483647 is read, 2147483648 gives 0. Leading zeros do not
// mean octal, so "+0042" is 42.
TEST(ITGenericAttributeTest, SignedIntegersRead32BitDecimalOnly)
{
    const struct {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483647", 2147483647},
        {"+0042", 42},
        {"2147483648", 0},
        {"-2147483649", 0},
        {" 5", 0},
        {"5 ", 0},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"1,000", 0},
        {"0x10", 0},
        {"99999999999999999999999", 0},
    };
    // Both classes hold 32 bits and must agree on every row. No row expects 7, so a value left
    // untouched always fails.
    for (const auto& c : cases) {
        EXPECT_EQ(readBack<ITSIntAttribute>(c.text, 7), c.expected) << c.text;
        EXPECT_EQ(readBack<ITSLongAttribute>(c.text, 7), c.expected) << c.text;
    }
    ITSLongAttribute attribute;
    attribute.setValue(-12);
    EXPECT_EQ(attribute.toString(), "-12");
}

// The digits after a minus must fit 32 bits by themselves, and are then negated modulo 4294967296.
// So "-4294967295" gives 4294967296 - 4294967295 = 1, and "-1" gives the largest value.
TEST(ITGenericAttributeTest, UnsignedIntegersWrapALeadingMinus)
{
    const struct {
        const char* text;
        std::uint32_t expected;
    } cases[] = {
        {"-1", 4294967295u}, {"4294967295", 4294967295u}, {"4294967296", 0u},
        {"-4294967295", 1u}, {"-4294967296", 0u},         {"007", 7u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readBack<ITUIntAttribute>(c.text, 9), c.expected) << c.text;
        EXPECT_EQ(readBack<ITULongAttribute>(c.text, 9), c.expected) << c.text;
    }
    ITULongAttribute attribute;
    attribute.setValue(4294967295u);
    EXPECT_EQ(attribute.toString(), "4294967295");
}

// Seventeen significant digits are enough to restore any double exactly, which is why 0.1 is
// written as 0.10000000000000001. Trailing zeros are dropped, and very large or small values
// switch to exponent form.
TEST(ITGenericAttributeTest, RealsUse17SignificantDigits)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},
        {100, "100"},
        {0.1, "0.10000000000000001"},
        {1e20, "1e+20"},
        {-2.5e-7, "-2.4999999999999999e-07"},
        {0.0001, "0.0001"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& c : cases) {
        ITDoubleAttribute attribute;
        attribute.setValue(c.value);
        EXPECT_EQ(attribute.toString(), c.text);
        ITDoubleAttribute back;
        back.fromText(attribute.toString());
        // Comparing bytes is stricter than ==, which would not notice a changed sign of zero.
        EXPECT_EQ(std::memcmp(&back.getValue(), &c.value, sizeof(double)), 0) << c.text;
    }
    ITDoubleAttribute nan;
    nan.setValue(std::nan(""));
    ITDoubleAttribute nanBack;
    nanBack.fromText(nan.toString());
    // NaN compares unequal even to itself, so only its being NaN is checked after the round trip.
    EXPECT_TRUE(std::isnan(nanBack.getValue()));
}

TEST(ITGenericAttributeTest, RealsReadLikeLexicalCast)
{
    const double inf = std::numeric_limits<double>::infinity();
    // An unfinished exponent, a leading blank or a word refuses the whole text. The 1 in "1e" is
    // not kept, and the start value 5.0 is replaced by 0.0.
    EXPECT_EQ(readBack<ITDoubleAttribute>("1e", 5.0), 0.0);
    EXPECT_EQ(readBack<ITDoubleAttribute>("1e+", 5.0), 0.0);
    EXPECT_EQ(readBack<ITDoubleAttribute>(" 1", 5.0), 0.0);
    EXPECT_EQ(readBack<ITDoubleAttribute>("abc", 5.0), 0.0);
    EXPECT_EQ(readBack<ITDoubleAttribute>("INF"), inf);
    EXPECT_EQ(readBack<ITDoubleAttribute>("-Infinity"), -inf);
    EXPECT_TRUE(std::isnan(readBack<ITDoubleAttribute>("nan(123)")));
    EXPECT_EQ(readBack<ITDoubleAttribute>("-1.5e3"), -1500.0);
    EXPECT_EQ(readBack<ITDoubleAttribute>(".5"), 0.5);
}

// setValue stores only a value that compares unequal to the present one. Since 0.0 == -0.0, the
// negative zero is dropped; since NaN equals nothing, the second NaN replaces the first.
TEST(ITGenericAttributeTest, RealChangeDetection)
{
    ITDoubleAttribute attribute;
    attribute.setValue(0.0);
    attribute.setValue(-0.0);
    EXPECT_FALSE(std::signbit(attribute.getValue()));  // equal: not stored
    attribute.setValue(std::nan("1"));
    attribute.setValue(std::nan("2"));  // NaN always differs
    std::uint64_t bits;
    const double expected = std::nan("2");
    // The bits are copied into integers because two NaNs cannot be compared with ==, and only the
    // bits show which of the two was stored.
    std::memcpy(&bits, &attribute.getValue(), sizeof bits);
    std::uint64_t expectedBits;
    std::memcpy(&expectedBits, &expected, sizeof expectedBits);
    EXPECT_EQ(bits, expectedBits);
}

TEST(ITGenericAttributeTest, FlagsReadOnlyZerosAndALastDigit)
{
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"1", true},  {"001", true},   {"+1", true},  {"0", false},  {"-0", false}, {"-1", false},
        {"true", false}, {"", false}, {"+", false}, {"10", false}, {"2", false}, {"+00", false},
    };
    // Starting from the opposite of the expected flag makes each row prove a write, for true and
    // false alike.
    for (const auto& c : cases)
        EXPECT_EQ(readBack<ITBoolAttribute>(c.text, !c.expected), c.expected) << c.text;
    ITBoolAttribute flag;
    EXPECT_EQ(flag.toString(), "0");
    flag.setValue(true);
    EXPECT_EQ(flag.toString(), "1");
}

// A list is joined with ";" and nothing is escaped, so its text does not always read back as the
// same list. Empty entries are written but dropped on reading: {"a", "", "b"} becomes "a;;b" and
// then {"a", "b"}.
TEST(ITGenericAttributeTest, StringsAndStringLists)
{
    ITStringAttribute text;
    text.fromText(" any <text> ; ");
    EXPECT_EQ(text.toString(), " any <text> ; ");

    ITStringVectorAttribute list;
    list.setValue({"a", "", "b"});
    EXPECT_EQ(list.toString(), "a;;b");
    list.fromText(list.toString());
    EXPECT_EQ(list.getValue(), (std::vector<std::string>{"a", "b"}));
    // A separator inside an entry splits it, so one entry comes back as two.
    list.setValue({"x;y"});
    list.fromText(list.toString());
    EXPECT_EQ(list.getValue(), (std::vector<std::string>{"x", "y"}));
    // Only empty pieces are dropped; blanks around an entry belong to it.
    list.fromText(";; a ;");
    EXPECT_EQ(list.getValue(), (std::vector<std::string>{" a "}));
    list.fromText("");
    EXPECT_TRUE(list.getValue().empty());
    EXPECT_EQ(list.toString(), "");
}

TEST(ITGenericAttributeTest, ValueAccessClearAndAssign)
{
    ITSIntAttribute number("n", true);
    EXPECT_TRUE(number.isTransient());
    EXPECT_EQ(number.getValue(), 0);
    // getValue gives a writable reference here, so this assignment changes the attribute without
    // passing through setValue.
    number.getValue() = 5;
    EXPECT_EQ(number.value(), 5);
    EXPECT_EQ(&number.assign(9), &number);
    EXPECT_EQ(number.getValue(), 9);
    number.clear();
    EXPECT_EQ(number.getValue(), 0);

    ITStringAttribute text;
    text.setValue("abc");
    text.clear();
    EXPECT_EQ(text.getValue(), "");
}

TEST(ITGenericVectorAttributeTest, TypeNamesAndTextForms)
{
    EXPECT_EQ(ITVec4iAttribute().getTypeName(), "ITVec4iAttribute");
    EXPECT_EQ(ITVec2fAttribute().getTypeName(), "ITVec2fAttribute");
    EXPECT_EQ(ITVec3dAttribute().getTypeName(), "ITVec3dAttribute");
    EXPECT_EQ(ITVec4dAttribute().getTypeName(), "ITVec4dAttribute");
    EXPECT_EQ(ITVec6fAttribute().getTypeName(), "ITVec6fAttribute");
    EXPECT_EQ(ITVec16dAttribute().getTypeName(), "ITVec16dAttribute");

    ITVec3dAttribute point;
    point.setValue({1, 0.5, -2});
    EXPECT_EQ(point.toString(), "1 0.5 -2");
    // Text with too few numbers changes only the leading components: the third keeps its -2.
    point.fromText("7 8");
    EXPECT_EQ(point.getValue(), (std::array<double, 3>{7, 8, -2}));
    // Any white space separates numbers. Only the components before the unreadable x are checked,
    // so the third should not be relied on.
    point.fromText("\t3\n 4e1 x 9");
    EXPECT_EQ(point.getValue()[0], 3);
    EXPECT_EQ(point.getValue()[1], 40);

    ITVec4iAttribute colour;
    colour.fromText("255 128 0 255");
    EXPECT_EQ(colour.toString(), "255 128 0 255");
    colour.clear();
    EXPECT_EQ(colour.toString(), "0 0 0 0");

    ITVec16dAttribute matrix;
    double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    matrix.setValue(identity);
    EXPECT_EQ(matrix.toString(), "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1");
    ITVec16dAttribute copy;
    copy.fromText(matrix.toString());
    EXPECT_EQ(copy.getValue(), matrix.getValue());

    ITVec2fAttribute precise;
    // Equality is exact, so each component's text must carry enough digits to restore it to the
    // last bit.
    precise.setValue({0.1, 1e-300});
    ITVec2fAttribute back;
    back.fromText(precise.toString());
    EXPECT_EQ(back.getValue(), precise.getValue());
}

}  // namespace
