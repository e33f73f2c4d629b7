/*
 * Checks ArrayDatasetMemory, a flat store of elements, and the static buffer conversions of
 * DatasetMemory. Allocation fixes size, element type and start coordinates; element access, layout
 * indices and iterators build on those, with the fifth coordinate running fastest, then x, y, z
 * and t. Access converts between the stored and the requested type by fixed rules, which are
 * spelled out with numbers and then used to check typed clones. An iterator is advanced through
 * the memory it came from, and its valid flag, not its position, tells when a walk has ended.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "dataset/ArrayDatasetMemory.h"

using namespace vorl;

namespace {

// The defaults of 0 suit voxel indices. Sizes have to name all five axes, because allocate refuses
// an axis of 0.
DatasetCoordinates dc(int x, int y, int z = 0, int t = 0, int f = 0)
{
    return DatasetCoordinates(x, y, z, t, f);
}
const DatasetCoordinates origin(0, 0, 0, 0, 0);

}  // namespace

TEST(DatasetMemory, ElementTypeSizesFollowTheTable)
{
    struct Row {
        VORLElementType type;
        int bytes, bits;
    };
    // Element widths follow this table and not the compiler: long counts as 4 bytes and long
    // double as 8, also where the native types are wider. Bool reports one byte as its access unit
    // but one bit of storage.
    const Row rows[] = {{VORL_BOOL, 1, 1},         {VORL_SIGNED_CHAR, 1, 8},
                        {VORL_UNSIGNED_CHAR, 1, 8}, {VORL_SHORT, 2, 16},
                        {VORL_UNSIGNED_SHORT, 2, 16}, {VORL_INT, 4, 32},
                        {VORL_UNSIGNED_INT, 4, 32}, {VORL_LONG, 4, 32},
                        {VORL_UNSIGNED_LONG, 4, 32}, {VORL_FLOAT, 4, 32},
                        {VORL_DOUBLE, 8, 64},       {VORL_LONG_DOUBLE, 8, 64}};
    for (const Row& r : rows) {
        ArrayDatasetMemory m;
        ASSERT_TRUE(m.allocate(dc(3, 2, 1, 1, 1), r.type, origin)) << r.type;
        EXPECT_EQ(m.getElementByteSize(), r.bytes) << r.type;
        EXPECT_EQ(m.getElementBitSize(), r.bits) << r.type;
        // Six bools share a single byte, while the other types take six times their width.
        EXPECT_EQ(m.getMemoryUsage(), r.type == VORL_BOOL ? 1 : 6 * r.bytes) << r.type;
    }
    EXPECT_EQ(elementTypeOf<long>, VORL_LONG);
    EXPECT_EQ(elementTypeOf<long double>, VORL_LONG_DOUBLE);
}

TEST(DatasetMemory, RejectedAllocationKeepsTheOldBlock)
{
    ArrayDatasetMemory m;
    // Start (1, 1, 0) with size 2 x 2 makes (2, 2) the last voxel, so a start that got lost would
    // show in getEnd.
    ASSERT_TRUE(m.allocate<short>(dc(2, 2, 1, 1, 1), dc(1, 1, 0)));
    m.setElement<int>(dc(2, 2), 77);
    EXPECT_FALSE(m.allocate(dc(2, 0, 1, 1, 1), VORL_SHORT, origin));
    // The tags 2 and 15 are not accepted as element types. A refused call returns false and must
    // leave the type, values and extent of the block as they were.
    EXPECT_FALSE(m.allocate(dc(2, 2, 1, 1, 1), static_cast<VORLElementType>(2), origin));
    EXPECT_FALSE(m.allocate(dc(2, 2, 1, 1, 1), static_cast<VORLElementType>(15), origin));
    EXPECT_TRUE(m.isAllocated());
    EXPECT_EQ(m.getElement<int>(dc(2, 2)), 77);
    EXPECT_EQ(m.getEnd(), dc(2, 2, 0, 0, 0));
}

TEST(DatasetMemory, ElementCountThatDoesNotFitIsRefusedNotWrapped)
{
    ArrayDatasetMemory m;
    ASSERT_TRUE(m.allocate<float>(dc(2, 2, 1, 1, 1), origin));
    // 2^16 per axis in four axes times 4: 2^66 elements, which wraps to 0 in
    // 64 bits and to a tiny block in 32 bits.
    EXPECT_FALSE(m.allocate<float>(dc(65536, 65536, 65536, 65536, 4), origin));
    // Packing does not rescue this one: about 2^95 elements are still 2^92 bytes at one bit each.
    EXPECT_FALSE(m.allocate<bool>(DatasetCoordinates(INT32_MAX, INT32_MAX, INT32_MAX, 4, 1), origin));
    EXPECT_TRUE(m.isAllocated());
    EXPECT_EQ(m.getElementCount(), 4u);
}

TEST(DatasetMemory, ReleaseReturnsToTheEmptyState)
{
    ArrayDatasetMemory m;
    ASSERT_TRUE(m.allocate<double>(dc(2, 3, 4, 1, 1), dc(1, 1, 1)));
    m.release();
    EXPECT_FALSE(m.isAllocated());
    EXPECT_EQ(m.getElementType(), VORL_NO_TYPE);
    EXPECT_EQ(m.getElementCount(), 0u);
    EXPECT_EQ(m.getSize(), origin);
    EXPECT_EQ(m.getExtent().lower, origin);
    // An empty memory reports an extent from origin to origin, which looks like a box of one
    // voxel, so isAllocated() or the size has to tell the two apart.
    EXPECT_EQ(m.getExtent().upper, origin);
    EXPECT_FALSE(m.hasNumericalElementType());
    EXPECT_FALSE(m.getStartCoordinatesIterator().valid);
}

TEST(DatasetMemory, BoolElementsArePackedOneBitEach)
{
    ArrayDatasetMemory m;
    ASSERT_TRUE(m.allocate<bool>(dc(10, 1, 1, 1, 1), origin));
    EXPECT_EQ(m.getMemoryUsage(), 2);
    for (int x = 0; x < 10; ++x)
        m.setElement<bool>(dc(x, 0), false);
    m.setElement<int>(dc(9, 0), 5);
    m.setElement<bool>(dc(0, 0), true);
    // Element 9 is bit 1 of the second byte: check through a raw copy.
    std::unique_ptr<DatasetMemory> copy(m.clone());
    auto* raw = static_cast<ArrayDatasetMemory*>(copy.get())->getData();
    EXPECT_EQ(raw[0] & 0xFF, 0x01);
    // Only elements 8 and 9 live in the second byte, so the mask keeps its six unused bits out of
    // the comparison.
    EXPECT_EQ(raw[1] & 0x03, 0x02);
    m.setElement<bool>(dc(9, 0), false);
    EXPECT_FALSE(m.getElement<bool>(dc(9, 0)));
    EXPECT_TRUE(m.getElement<bool>(dc(0, 0)));
}

TEST(DatasetMemory, LayoutIndexRunsFifthThenXYZT)
{
    ArrayDatasetMemory m;
    ASSERT_TRUE(m.allocate<int>(dc(2, 2, 1, 1, 3), origin));
    // With three components and two voxels per row the index is f + 3 * (x + 2 * y): 2 + 3 * 1 = 5
    // here and 3 * 2 = 6 for the next row.
    EXPECT_EQ(m.layoutIndex(dc(1, 0, 0, 0, 2)), 5);
    EXPECT_EQ(m.layoutIndex(dc(0, 1, 0, 0, 0)), 6);
    DatasetCoordinatesIterator it = m.getStartCoordinatesIterator();
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(it.valid);
        EXPECT_EQ(it.linearIndex, m.layoutIndex(it.coordinates));
        // Values are written through the iterator and read back by coordinates below, so both ways
        // must reach the same element.
        m.setElement<int>(it, i);
        m.incrementCoordinatesIterator(it);
    }
    EXPECT_FALSE(it.valid);
    EXPECT_EQ(m.getElement<int>(dc(1, 0, 0, 0, 2)), 5);
    EXPECT_EQ(m.getElement<int>(dc(0, 1, 0, 0, 0)), 6);
}

TEST(DatasetMemory, WholeIteratorVisitsInOrderAndEndsAtStart)
{
    ArrayDatasetMemory m;
    ASSERT_TRUE(m.allocate<signed char>(dc(2, 2, 1, 1, 1), origin));
    const DatasetCoordinates expected[] = {dc(0, 0), dc(1, 0), dc(0, 1), dc(1, 1)};
    DatasetCoordinatesIterator it = m.getStartCoordinatesIterator();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(it.valid);
        EXPECT_EQ(it.coordinates, expected[i]);
        EXPECT_EQ(it.linearIndex, i);
        m.incrementCoordinatesIterator(it);
    }
    EXPECT_FALSE(it.valid);
    // After the last element the iterator wraps back to the start, so its position cannot serve as
    // an end test.
    EXPECT_EQ(it.coordinates, origin);
    EXPECT_EQ(it.linearIndex, 0);
}

TEST(DatasetMemory, BoxIteratorSkipsOutsideElements)
{
    ArrayDatasetMemory m;
    ASSERT_TRUE(m.allocate<int>(dc(4, 3, 1, 1, 1), origin));
    DatasetBoundingBox box(dc(1, 1), dc(2, 1));
    std::vector<std::int64_t> seen;
    DatasetCoordinatesIterator it = m.getStartCoordinatesIterator(box);
    for (; it.valid; m.incrementCoordinatesIterator(box, it))
        seen.push_back(it.linearIndex);
    // Row 1 of a block 4 wide begins at index 4, so x = 1 and x = 2 are 5 and 6.
    EXPECT_EQ(seen, (std::vector<std::int64_t>{5, 6}));
    EXPECT_EQ(it.coordinates, box.lower);
    EXPECT_EQ(it.linearIndex, 5);

    // A box over several axes keeps the index equal to the layout index.
    ArrayDatasetMemory m5;
    // The block starts at x = -1 and y = 2, so the index has to count from the block start and not
    // from coordinate 0.
    ASSERT_TRUE(m5.allocate<float>(dc(5, 4, 3, 2, 3), dc(-1, 2, 0, 0, 0)));
    DatasetBoundingBox b5(dc(0, 3, 1, 0, 1), dc(2, 5, 2, 1, 2));
    int count = 0;
    for (it = m5.getStartCoordinatesIterator(b5); it.valid; m5.incrementCoordinatesIterator(b5, it)) {
        ASSERT_EQ(it.linearIndex, m5.layoutIndex(it.coordinates));
        ASSERT_TRUE(b5.isInside(it.coordinates));
        ++count;
    }
    EXPECT_EQ(count, 3 * 3 * 2 * 2 * 2);
}

TEST(DatasetMemory, BoxStartIteratorIsInvalidForEmptyOrOutsideBoxes)
{
    ArrayDatasetMemory m;
    ASSERT_TRUE(m.allocate<int>(dc(4, 3, 1, 1, 1), origin));
    DatasetBoundingBox empty(dc(2, 1), dc(1, 1));
    DatasetCoordinatesIterator it = m.getStartCoordinatesIterator(empty);
    EXPECT_FALSE(it.valid);
    EXPECT_EQ(it.coordinates, empty.lower);
    // A box reaching x = 4 in a block that ends at 3 is not cut to fit; the iterator is just
    // invalid, so callers have to clip the box first.
    EXPECT_FALSE(m.getStartCoordinatesIterator(DatasetBoundingBox(dc(0, 0), dc(4, 0))).valid);
    // A fifth index beyond the block would walk outside it.
    EXPECT_FALSE(m.getStartCoordinatesIterator(DatasetBoundingBox(dc(0, 0), dc(1, 0, 0, 0, 3))).valid);
    // Unlike the box iterator, this test does not look at the fifth index: 7 passes although the
    // block has a single component.
    EXPECT_TRUE(m.areCoordinatesInside(dc(1, 1, 0, 0, 7)));
}

TEST(DatasetMemory, ConversionRules)
{
    ArrayDatasetMemory u8, b, f, u32, i32, i16;
    ASSERT_TRUE(u8.allocate<unsigned char>(dc(1, 1, 1, 1, 1), origin));
    ASSERT_TRUE(b.allocate<bool>(dc(1, 1, 1, 1, 1), origin));
    ASSERT_TRUE(f.allocate<float>(dc(1, 1, 1, 1, 1), origin));
    ASSERT_TRUE(u32.allocate(dc(1, 1, 1, 1, 1), VORL_UNSIGNED_INT, origin));
    ASSERT_TRUE(i32.allocate(dc(1, 1, 1, 1, 1), VORL_INT, origin));
    ASSERT_TRUE(i16.allocate<short>(dc(1, 1, 1, 1, 1), origin));
    const DatasetCoordinates o = origin;

    u8.setElement<float>(o, 300.7f);
    // The fraction is cut and the low byte kept: 300.7 becomes 300, and 300 - 256 = 44. Below,
    // -1.5 becomes -1 and wraps to 255.
    EXPECT_EQ(u8.getElement<int>(o), 44);
    u8.setElement<float>(o, -1.5f);
    EXPECT_EQ(u8.getElement<int>(o), 255);
    EXPECT_EQ(u8.getElement<signed char>(o), -1);
    // NaN is not equal to 0 and so counts as true, while -0.0 equals 0 and counts as false.
    b.setElement<float>(o, std::nanf(""));
    EXPECT_TRUE(b.getElement<bool>(o));
    f.setElement<double>(o, -0.0);
    EXPECT_FALSE(f.getElement<bool>(o));
    u32.setElement<double>(o, 2147483648.0 + 5);
    EXPECT_EQ(u32.getElement<double>(o), 2147483653.0);
    // The same 32 bits read as signed: 2147483653 - 4294967296 = -2147483643.
    EXPECT_EQ(u32.getElement<long>(o), -2147483643L);  // long is 32-bit here
    i32.setElement<double>(o, -2.7);
    EXPECT_EQ(i32.getElement<int>(o), -2);
    // Narrow values widen with their own signedness.
    i32.setElement<signed char>(o, -1);
    EXPECT_EQ(i32.getElement<int>(o), -1);
    i32.setElement<unsigned char>(o, 255);
    EXPECT_EQ(i32.getElement<int>(o), 255);
    // Reading keeps the low bits.
    i16.setElement<int>(o, 300);
    // 300 is 256 + 44, and since 44 is below 128 the signed and the unsigned byte agree.
    EXPECT_EQ(i16.getElement<unsigned char>(o), 44);
    EXPECT_EQ(i16.getElement<signed char>(o), 44);
    // NaN and out-of-range floats give the fixed x86 results.
    i32.setElement<double>(o, std::nan(""));
    EXPECT_EQ(i32.getElement<int>(o), INT32_MIN);
    i32.setElement<double>(o, 1e20);
    EXPECT_EQ(i32.getElement<int>(o), INT32_MIN);
    f.setElement<double>(o, 1e300);
    EXPECT_TRUE(std::isinf(f.getElement<double>(o)));
    // long double is stored as double.
    ArrayDatasetMemory ld;
    ASSERT_TRUE(ld.allocate<long double>(dc(1, 1, 1, 1, 1), origin));
    ld.setElement<long double>(o, 0.1L);
    EXPECT_EQ(ld.getElement<double>(o), 0.1);
    EXPECT_EQ(ld.getMemoryUsage(), 8);
}

TEST(DatasetMemory, BufferValueWithInvalidTypes)
{
    unsigned char buf[16] = {1, 2, 3, 4};
    // An invalid tag has no conversion, so a read yields 0 and a write leaves the buffer alone;
    // the first byte is still 1 after the attempt to store 99.
    EXPECT_EQ(DatasetMemory::getBufferValue<int>(buf, VORL_NO_TYPE), 0);
    DatasetMemory::setBufferValue<int>(buf, static_cast<VORLElementType>(15), 99);
    EXPECT_EQ(buf[0], 1);
    unsigned char out[16] = {9};
    short s = -3;
    DatasetMemory::castBufferValue(&s, out, VORL_SHORT, static_cast<VORLElementType>(1));
    EXPECT_EQ(out[0], 9);
    DatasetMemory::castBufferValue(&s, out, VORL_SHORT, VORL_DOUBLE);
    EXPECT_EQ(DatasetMemory::getBufferValue<double>(out, VORL_DOUBLE), -3.0);
}

TEST(DatasetMemory, CloneKeepsStartAndConverts)
{
    ArrayDatasetMemory m;
    ASSERT_TRUE(m.allocate<unsigned short>(dc(3, 2, 2, 1, 2), dc(1, 2, 3, 0, 0)));
    int v = 0;
    // The 24 elements get 690 to 713, none of them 0, so the bool clone has to be true everywhere.
    for (auto it = m.getStartCoordinatesIterator(); it.valid; m.incrementCoordinatesIterator(it))
        m.setElement<int>(it, 690 + v++);
    std::unique_ptr<DatasetMemory> f(m.clone(VORL_FLOAT));
    ASSERT_TRUE(f->isAllocated());
    EXPECT_EQ(f->getElementType(), VORL_FLOAT);
    EXPECT_EQ(f->getStart(), m.getStart());
    std::unique_ptr<DatasetMemory> b(m.clone<bool>());
    std::unique_ptr<DatasetMemory> same(m.clone());
    for (auto it = m.getStartCoordinatesIterator(); it.valid; m.incrementCoordinatesIterator(it)) {
        EXPECT_EQ(f->getElement<float>(it.coordinates), m.getElement<float>(it.coordinates));
        EXPECT_TRUE(b->getElement<bool>(it.coordinates));
        EXPECT_EQ(same->getElement<int>(it.coordinates), m.getElement<int>(it.coordinates));
    }
    // Two kinds of failure have to be told apart: an invalid type gives a null pointer, while
    // cloning an empty memory gives an object that is not allocated.
    EXPECT_EQ(m.clone(static_cast<VORLElementType>(1)), nullptr);
    ArrayDatasetMemory empty;
    std::unique_ptr<DatasetMemory> e(empty.clone());
    EXPECT_FALSE(e->isAllocated());
}

TEST(DatasetMemory, BaseCloneAndArrayCloneAgreeForEveryTypePair)
{
    // The array store's typed clone must equal the element-wise rules.
    const VORLElementType types[] = {VORL_BOOL, VORL_SIGNED_CHAR, VORL_UNSIGNED_CHAR, VORL_SHORT,
                                     VORL_UNSIGNED_SHORT, VORL_INT, VORL_UNSIGNED_INT, VORL_LONG,
                                     VORL_UNSIGNED_LONG, VORL_FLOAT, VORL_DOUBLE, VORL_LONG_DOUBLE};
    const double values[] = {0, 1, -1, 300.7, -1.5, 65537, -70000.25, 3e9, std::nan(""), 1e20};
    for (VORLElementType src : types) {
        ArrayDatasetMemory m;
        ASSERT_TRUE(m.allocate(dc(10, 1, 1, 1, 1), src, origin));
        for (int i = 0; i < 10; ++i)
            m.setElement<double>(dc(i, 0), values[i]);
        for (VORLElementType dst : types) {
            std::unique_ptr<DatasetMemory> c(m.clone(dst));
            for (int i = 0; i < 10; ++i) {
                unsigned char a[16] = {}, e[16] = {};
                m.getElementByBuffer(dc(i, 0), a);
                DatasetMemory::castBufferValue(a, e, src, dst);
                unsigned char got[16] = {};
                c->getElementByBuffer(dc(i, 0), got);
                // Bytes are compared instead of numbers because NaN is not equal to itself. The
                // expected bytes come from the raw source element sent through castBufferValue,
                // limited to the width of the target type.
                EXPECT_EQ(std::memcmp(got, e, elementByteSizeOf(dst)), 0) << src << "->" << dst << " " << i;
            }
        }
    }
}
