/*
 * Checks the copying of voxels between image datasets and plain buffers, with conversion between
 * element types. Single values go through one-voxel datasets in both directions, first against a
 * table of expected results and then for every pair of buffer types. Further tests cover voxel
 * order, bool volumes, ignored input, the cached value range and colour words. Datasets are
 * reference counted, so the tests hold them in smart pointers that call UnRegister.
 */
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "dataset/ImageDatasetDump.h"
#include "dataset/TImageDataset.h"

namespace {

using vorl::ImageDataset;
using vorl::TImageDataset;
using vorl::TypeID;

// Gives the reference back instead of deleting the object, as the dataset manages its own
// lifetime.
struct Releaser {
    void operator()(const ImageDataset* ds) const { ds->UnRegister(); }
};
template <typename T>
using Owned = std::unique_ptr<TImageDataset<T, 3>, Releaser>;

template <typename T>
Owned<T> makeDataset(std::size_t x, std::size_t y, std::size_t z)
{
    Owned<T> ds(new TImageDataset<T, 3>());
    const std::size_t e[3] = {x, y, z};
    ds->setDimensions(e);
    return ds;
}

// One value through a 1x1x1 dataset, both ways: reading out of a dataset of
// S into a buffer of D, and filling a dataset of D from a buffer of S. Both
// directions follow one conversion rule, so they must agree.
template <typename S, typename D>
D convertOut(S value)
{
    auto ds = makeDataset<S>(1, 1, 1);
    ds->blocks[0].voxels[0] = value;
    D out{};
    vorl::dump(ds.get(), &out, vorl::typeIdOf<D>);
    return out;
}

template <typename S, typename D>
D convertIn(S value)
{
    auto ds = makeDataset<D>(1, 1, 1);
    vorl::dump(&value, vorl::typeIdOf<S>, ds.get());
    return ds->blocks[0].voxels[0];
}

template <typename S, typename D>
void expectConversion(S value, D expected)
{
    // NaN never equals itself, so it is tested separately for floating-point targets. The unary
    // plus promotes character types to int, so that messages show a number and not a character.
    auto check = [&](D got, const char* how) {
        if constexpr (std::is_floating_point<D>::value) {
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(got)) << how;
                return;
            }
        }
        EXPECT_EQ(got, expected) << how << " " << +value;
    };
    check(convertOut<S, D>(value), "read out");
    // A bool source is checked only as a dataset, not as a buffer.
    if constexpr (!std::is_same<S, bool>::value)
        check(convertIn<S, D>(value), "filled");
}

constexpr float fnan = std::numeric_limits<float>::quiet_NaN();
constexpr double dnan = std::numeric_limits<double>::quiet_NaN();
constexpr double finf = std::numeric_limits<float>::infinity();

TEST(ImageDatasetDump, ConversionRuleTable)
{
    // Truncation toward zero, then the intermediate's low bits.
    expectConversion<float, signed char>(2.7f, 2);
    expectConversion<float, signed char>(-2.7f, -2);
    // 300.7 is cut to 300 = 256 + 44, and the low byte is 44.
    expectConversion<float, unsigned char>(300.7f, 44);
    expectConversion<float, signed char>(300.7f, 44);
    expectConversion<float, unsigned char>(-1.0f, 255);
    expectConversion<float, unsigned int>(-1.0f, 4294967295u);
    // NaN turns into the smallest int, 0x80000000, whose low 16 bits are 0.
    expectConversion<float, short>(fnan, 0);
    expectConversion<float, int>(3.0e9f, std::numeric_limits<int>::min());
    // Unsigned int goes through a 64-bit intermediate, so 3.0e9 fits here although it overflows
    // int in the line above. NaN gives 0 for the same type because the low 32 bits of the smallest
    // 64-bit value are 0.
    expectConversion<float, unsigned int>(3.0e9f, 3000000000u);
    expectConversion<double, int>(-2147483648.9, std::numeric_limits<int>::min());
    expectConversion<double, unsigned int>(dnan, 0u);
    expectConversion<double, long long>(dnan, std::numeric_limits<long long>::min());
    expectConversion<double, long long>(-1e19, std::numeric_limits<long long>::min());
    expectConversion<double, unsigned long long>(dnan, 1ull << 63);
    expectConversion<double, unsigned long long>(-1.0, 18446744073709551615ull);
    // Values from 2^63 up to 2^64 are still exact for this target. NaN and values out of range
    // give the single top bit.
    expectConversion<double, unsigned long long>(1.5e19, 15000000000000000000ull);
    expectConversion<double, unsigned long long>(1e20, 1ull << 63);
    expectConversion<float, unsigned long long>(-finf, 1ull << 63);

    // Integers: sign or zero extension, low bits, same-width bit patterns.
    expectConversion<short, unsigned short>(-1, 0xFFFF);
    expectConversion<short, unsigned int>(-1, 4294967295u);
    expectConversion<short, signed char>(-1, -1);
    expectConversion<short, unsigned char>(-1, 255);
    expectConversion<short, signed char>(300, 44);
    expectConversion<unsigned short, int>(0xFFFF, 65535);
    expectConversion<signed char, unsigned short>(-1, 0xFFFF);
    expectConversion<unsigned char, short>(255, 255);
    expectConversion<unsigned char, signed char>(255, -1);
    expectConversion<long long, unsigned char>(-257, 255);
    expectConversion<unsigned long long, long long>(18446744073709551615ull, -1);
    expectConversion<unsigned int, long long>(4294967295u, 4294967295ll);

    // Into floating point: nearest value; double to float saturates to inf.
    expectConversion<double, float>(1e300, std::numeric_limits<float>::infinity());
    expectConversion<double, float>(dnan, fnan);
    expectConversion<float, double>(0.1f, static_cast<double>(0.1f));
    // 16777217 is 2^24 + 1, halfway between two floats, and the tie goes to the even neighbour
    // 16777216.
    expectConversion<int, float>(16777217, 16777216.0f);
    expectConversion<unsigned long long, double>(18446744073709551615ull, 18446744073709551616.0);
    expectConversion<long long, double>(-(1ll << 53) - 1, -9007199254740992.0);

    // Bool into numbers and numbers into bool.
    expectConversion<bool, unsigned char>(true, 1);
    expectConversion<bool, double>(true, 1.0);
    expectConversion<bool, long long>(false, 0);
    // Bool asks whether the value differs from zero and does not truncate first, so 0.5 is true.
    // NaN also differs from zero, while -0.0 does not. The extra parentheses keep the template
    // comma from splitting the macro argument.
    EXPECT_TRUE((convertIn<float, bool>(0.5f)));
    EXPECT_TRUE((convertIn<float, bool>(fnan)));
    EXPECT_FALSE((convertIn<float, bool>(-0.0f)));
    EXPECT_TRUE((convertIn<short, bool>(-1)));
    EXPECT_FALSE((convertIn<unsigned long long, bool>(0)));
}

// Every pair of dataset and buffer type, over values that stress the rule
// (extremes, signs, fractions, NaN): both directions must give the same
// bits, and same-type pairs must give the value back unchanged.
// The pairs' checks take the two types at run time: only the making,
// writing and reading of a one-voxel dataset is compiled per type, not a
// check per pair. Values travel as their bytes.
using Bytes = std::array<unsigned char, 8>;

// Passes ownership to the caller, who has to wrap the pointer in a Releaser again.
ImageDataset* oneVoxelOfType(TypeID id)
{
    ImageDataset* ds = nullptr;
    vorl::dispatchTypeId<vorl::BufferTypes>(id, [&](auto tag) {
        ds = makeDataset<typename decltype(tag)::type>(1, 1, 1).release();
    });
    return ds;
}
Bytes voxelBytes(const ImageDataset* ds)
{
    Bytes b{};
    vorl::dispatchTypeId<vorl::BufferTypes>(ds->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        // The voxel is copied into a plain variable first because memcpy needs an address, which a
        // packed bool element does not have. Bytes beyond sizeof(T) stay 0.
        const T v = static_cast<const TImageDataset<T, 3>*>(ds)->blocks[0].voxels[0];
        std::memcpy(b.data(), &v, sizeof(T));
    });
    return b;
}
void setVoxelBytes(ImageDataset* ds, const Bytes& b)
{
    vorl::dispatchTypeId<vorl::BufferTypes>(ds->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        // Copying the bytes into a real T avoids reading the array through a pointer of another
        // type.
        T v;
        std::memcpy(&v, b.data(), sizeof(T));
        static_cast<TImageDataset<T, 3>*>(ds)->blocks[0].voxels[0] = v;
    });
}
std::size_t sizeOfType(TypeID id)
{
    std::size_t n = 0;
    vorl::dispatchTypeId<vorl::BufferTypes>(id, [&](auto tag) { n = sizeof(typename decltype(tag)::type); });
    return n;
}

// convertOut and convertIn for types known at run time.
Bytes convertOutOfType(TypeID s, const Bytes& value, TypeID d)
{
    std::unique_ptr<ImageDataset, Releaser> ds(oneVoxelOfType(s));
    setVoxelBytes(ds.get(), value);
    Bytes out{};
    vorl::dump(ds.get(), out.data(), d);
    return out;
}
Bytes convertInOfType(TypeID s, const void* value, TypeID d)
{
    std::unique_ptr<ImageDataset, Releaser> ds(oneVoxelOfType(d));
    vorl::dump(value, s, ds.get());
    return voxelBytes(ds.get());
}

void checkPair(TypeID S, TypeID D, const std::vector<double>& seeds)
{
    // Only the bytes of the target type are compared. Comparing bits lets equal NaNs match and
    // tells -0.0 from 0.0, which == would not.
    const std::size_t size = sizeOfType(D);
    for (double seed : seeds) {
        // Seed into S first (itself through the rule under test: double
        // buffer into an S dataset).
        const Bytes s = convertInOfType(vorl::TYPE_DOUBLE, &seed, S);
        const Bytes out = convertOutOfType(S, s, D);
        const Bytes in = convertInOfType(S, s.data(), D);
        EXPECT_EQ(std::memcmp(out.data(), in.data(), size), 0)
            << vorl::typeIdName(S) << " -> " << vorl::typeIdName(D) << " seed " << seed;
        if (S == D) {
            EXPECT_EQ(std::memcmp(out.data(), s.data(), size), 0);
        }
    }
}

template <typename... Ts>
std::vector<TypeID> idsOf(vorl::TypeList<Ts...>)
{
    return {vorl::typeIdOf<Ts>...};
}

void checkAll(const std::vector<double>& seeds)
{
    const std::vector<TypeID> types = idsOf(vorl::BufferTypes{});
    for (TypeID s : types)
        for (TypeID d : types)
            checkPair(s, d, seeds);
}

TEST(ImageDatasetDump, EveryPairAgreesInBothDirections)
{
    // The seeds sit near type limits: -32769 is one below the short range, 9.3e18 is just above
    // 2^63, and 2^32 + 7 leaves 7 in its low 32 bits. In float, -1e40 overflows to infinity and
    // 1e-40 is subnormal.
    const std::vector<double> seeds = {0.0,   -0.0,  1.0,    -1.0,   2.7,    -2.7,    127.5,
                                       300.7, 65535, -32769, 3.0e9,  -3.0e9, 1.5e19,  1e300,
                                       -1e40, dnan,  1e-40,  4294967296.0 + 7.0, 9.3e18};
    checkAll(seeds);
}

TEST(ImageDatasetDump, BufferOrderIsXFastest)
{
    auto ds = makeDataset<int>(3, 2, 2);
    ds->blocks[0].voxels.assign(12, 0);
    // Voxel (2, 1, 1) is the last of the 12: 2 + 3 + 6 = 11.
    ds->blocks[0].voxels[2 + 3 * 1 + 6 * 1] = 77;
    std::vector<int> buffer(12, -1);
    vorl::dump(ds.get(), buffer.data(), vorl::TYPE_INT32);
    EXPECT_EQ(buffer[11], 77);
    EXPECT_EQ(buffer[0], 0);

    std::vector<double> in(12);
    for (int i = 0; i < 12; ++i)
        in[i] = i * 1.5;
    vorl::dump(in.data(), vorl::TYPE_DOUBLE, ds.get());
    EXPECT_EQ(ds->blocks[0].voxels[7], 10);  // 10.5 truncated
}

TEST(ImageDatasetDump, BoolVolumesConvertBitByBit)
{
    // 7 x 5 x 3 = 105 voxels: more than one storage word and a partial one.
    auto ds = makeDataset<bool>(7, 5, 3);
    // 104 is not a multiple of 3, so it is set separately to test the last bit of the partial
    // word.
    for (std::size_t i = 0; i < 105; ++i)
        ds->blocks[0].voxels[i] = (i % 3 == 0) || i == 104;
    // The buffers start at 9, a value no bool gives, so a skipped element would show.
    std::vector<unsigned char> bytes(105, 9);
    vorl::dump(ds.get(), bytes.data(), vorl::TYPE_UINT8);
    std::vector<float> floats(105, 9.0f);
    vorl::dump(ds.get(), floats.data(), vorl::TYPE_FLOAT);
    for (std::size_t i = 0; i < 105; ++i) {
        const bool set = (i % 3 == 0) || i == 104;
        EXPECT_EQ(bytes[i], set ? 1 : 0) << i;
        EXPECT_EQ(floats[i], set ? 1.0f : 0.0f) << i;
    }

    std::vector<short> words(105, 0);
    // 2 has a clear lowest bit but must still become true, so any non-zero value counts.
    words[0] = 2;
    words[64] = -1;
    words[104] = 1;
    vorl::dump(words.data(), vorl::TYPE_INT16, ds.get());
    std::size_t setCount = 0;
    for (std::size_t i = 0; i < 105; ++i)
        setCount += ds->blocks[0].voxels[i] ? 1 : 0;
    // The volume held 36 set voxels before, so a count of 3 shows that filling also clears bits.
    EXPECT_EQ(setCount, 3u);
    EXPECT_TRUE(ds->blocks[0].voxels[64]);
    EXPECT_TRUE(ds->blocks[0].voxels[104]);

    const float fromFloat[3] = {0.5f, -0.0f, fnan};
    auto row = makeDataset<bool>(3, 1, 1);
    vorl::dump(fromFloat, vorl::TYPE_FLOAT, row.get());
    EXPECT_TRUE(row->blocks[0].voxels[0]);
    EXPECT_FALSE(row->blocks[0].voxels[1]);
    EXPECT_TRUE(row->blocks[0].voxels[2]);
}

TEST(ImageDatasetDump, UnsupportedTypesChangeNothing)
{
    auto ds = makeDataset<unsigned short>(2, 2, 1);
    ds->blocks[0].voxels = {1, 2, 3, 4};
    // For these type numbers neither direction may write: the buffer keeps its 55s and the dataset
    // its 1 to 4.
    for (int type : {0, 1, 12, 13, -1}) {
        std::vector<unsigned short> buffer(4, 55);
        vorl::dump(ds.get(), buffer.data(), static_cast<TypeID>(type));
        EXPECT_EQ(buffer, (std::vector<unsigned short>(4, 55))) << type;
        vorl::dump(buffer.data(), static_cast<TypeID>(type), ds.get());
        EXPECT_EQ(ds->blocks[0].voxels, (std::vector<unsigned short>{1, 2, 3, 4})) << type;
    }

    // Null pointers and a dataset without storage are ignored too.
    unsigned short value = 7;
    vorl::dump(nullptr, &value, vorl::TYPE_UINT16);
    vorl::dump(&value, vorl::TYPE_UINT16, nullptr);
    vorl::dump(ds.get(), nullptr, vorl::TYPE_UINT16);
    vorl::dump(nullptr, vorl::TYPE_UINT16, ds.get());
    // No dimensions are set, so this dataset has no voxels to read or fill.
    Owned<unsigned short> empty(new TImageDataset<unsigned short, 3>());
    vorl::dump(empty.get(), &value, vorl::TYPE_UINT16);
    vorl::dump(&value, vorl::TYPE_UINT16, empty.get());
    EXPECT_EQ(value, 7);
}

TEST(ImageDatasetDump, ZeroExtentMovesNothing)
{
    auto ds = makeDataset<float>(4, 0, 3);
    // With a y extent of 0 there are 4 * 0 * 3 = 0 voxels. A single float is enough as the buffer
    // only because nothing is moved.
    float sentinel = 3.0f;
    vorl::dump(ds.get(), &sentinel, vorl::TYPE_FLOAT);
    vorl::dump(&sentinel, vorl::TYPE_FLOAT, ds.get());
    EXPECT_EQ(sentinel, 3.0f);
}

TEST(ImageDatasetDump, FillingLeavesTheCachedRange)
{
    auto ds = makeDataset<int>(2, 1, 1);
    // This first call matters: it caches the range of the still zero voxels, which filling then
    // leaves in place.
    EXPECT_EQ(ds->getMaxValue(), 0.0);
    const int values[2] = {5, 9};
    vorl::dump(values, vorl::TYPE_INT32, ds.get());
    EXPECT_EQ(ds->getMaxValue(), 0.0);
    // A minimum above the maximum marks the range as unknown, so the next query scans the voxels
    // and finds 9.
    ds->setMinMaxValue(1, 0);
    EXPECT_EQ(ds->getMaxValue(), 9.0);
}

TEST(ImageDatasetDump, RgbaWordsTravelAsNumbers)
{
    auto ds = makeDataset<unsigned int>(2, 1, 1);
    ds->rgba = true;
    ds->blocks[0].voxels = {0xAABBCCDDu, 0x01020304u};
    unsigned int words[2] = {};
    vorl::dump(ds.get(), words, vorl::TYPE_UINT32);
    EXPECT_EQ(words[0], 0xAABBCCDDu);
    EXPECT_EQ(words[1], 0x01020304u);
    // The colour flag does not change the conversion: narrowing keeps the low byte, so 0xAABBCCDD
    // gives 0xDD.
    unsigned char low[2] = {};
    vorl::dump(ds.get(), low, vorl::TYPE_UINT8);
    EXPECT_EQ(low[0], 0xDD);
    EXPECT_EQ(low[1], 0x04);
}

}  // namespace
