/*
 * Checks the groundwork that the dataset operations share: the table of voxel type properties, the
 * step from a run-time type id to a compile-time type, the creation and sizing of datasets, and
 * the thinning of progress reports. Ids 1 to 11 are full voxel types. Id 12 has a table row but
 * can be neither dispatched nor created, and ids outside the table get fixed defaults.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "datasetops/DatasetFactory.h"
#include "datasetops/ProgressStepper.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelTypeTable.h"
#include "DatasetOpsTestSupport.h"

using namespace ImageDatasetOps;
using namespace datasetops_test;

TEST(VoxelTypeTable, RowsAndDefaults)
{
    struct Row {
        int id;
        const char* name;
        const char* display;
        int bytes, bits;
        double min, max;
        bool isSigned;
    };
    // As doubles, 2^63 - 1 and 2^64 - 1 round up to 2^63 and 2^64, hence the two ldexp maxima. The
    // minima of float and double are their most negative values, and both types report false for
    // isSigned because that query concerns integers only.
    const Row rows[] = {
        {1, "bool", "bool", 1, 1, 0, 1, false},
        {2, "int8_t", "int8", 1, 8, -128, 127, true},
        {3, "uint8_t", "uint8", 1, 8, 0, 255, false},
        {4, "int16_t", "int16", 2, 16, -32768, 32767, true},
        {5, "uint16_t", "uint16", 2, 16, 0, 65535, false},
        {6, "int32_t", "int32", 4, 32, -2147483648.0, 2147483647.0, true},
        {7, "uint32_t", "uint32", 4, 32, 0, 4294967295.0, false},
        {8, "int64_t", "int64", 8, 64, -9223372036854775808.0, std::ldexp(1.0, 63), true},
        {9, "uint64_t", "uint64", 8, 64, 0, std::ldexp(1.0, 64), false},
        {10, "float", "float", 4, 32, -3.4028234663852886e38, 3.4028234663852886e38, false},
        {11, "double", "double", 8, 64, -1.7976931348623157e308, 1.7976931348623157e308, false},
        {12, "rgb8_t", "rgb", 3, -1, 0, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_STREQ(typeName(r.id), r.name);
        EXPECT_EQ(typeDisplayName(r.id), QString::fromLatin1(r.display));
        EXPECT_EQ(bytesPerVoxel(r.id), r.bytes);
        EXPECT_EQ(bitsPerVoxel(r.id), r.bits);
        EXPECT_EQ(typeMinValue(r.id), r.min);
        EXPECT_EQ(typeMaxValue(r.id), r.max);
        EXPECT_EQ(isSignedIntegerType(r.id), r.isSigned);
    }
    // 0 and 13 sit just outside the table. An unknown id gives 0 bytes but -1 bits; rgb8_t also
    // has -1 bits, so the byte count tells the two apart.
    for (int id : {0, 13, -1, 1000}) {
        EXPECT_STREQ(typeName(id), "unknown");
        EXPECT_TRUE(typeDisplayName(id).isNull());
        EXPECT_EQ(bytesPerVoxel(id), 0);
        EXPECT_EQ(bitsPerVoxel(id), -1);
        EXPECT_EQ(typeMinValue(id), 0.0);
        EXPECT_EQ(typeMaxValue(id), 0.0);
        EXPECT_FALSE(isSignedIntegerType(id));
    }
}

TEST(TypedDispatch, EveryTypeIdReachesItsTypeAndOthersTakeTheDefault)
{
    for (int id = -1; id <= 13; ++id) {
        // -7 is no type id, so it can only come from the default path; id 12 takes that path as
        // well although the table names it.
        const int seen = dispatchVoxelType(id, -7, [](auto tag) {
            using T = typename decltype(tag)::type;
            return int(vorl::typeIdOf<T>);
        });
        EXPECT_EQ(seen, id >= 1 && id <= 11 ? id : -7) << id;
    }
    int pairs = 0;
    // Of the 169 pairs, the 11 * 11 with both ids in 1 to 11 call the visitor and add 1 each; the
    // others must add 0.
    for (int a = 0; a <= 12; ++a)
        for (int b = 0; b <= 12; ++b)
            pairs += visitVoxelTypePair(a, b, [&](auto ta, auto tb) {
                EXPECT_EQ(int(vorl::typeIdOf<typename decltype(ta)::type>), a);
                EXPECT_EQ(int(vorl::typeIdOf<typename decltype(tb)::type>), b);
            });
    EXPECT_EQ(pairs, 121);
}

TEST(DatasetFactory, CreateForEveryTypeAndRefuseOthers)
{
    for (int id = 1; id <= 11; ++id) {
        vorl::ImageDataset* d = nullptr;
        // The pointer is set through the reference argument and holds one reference, which the
        // loop releases with UnRegister.
        createDataset(d, id);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(int(d->type_id()), id);
        EXPECT_TRUE(d->isEmpty());
        EXPECT_EQ(d->GetRefCount(), 1);
        setDimensionsXYZ(d, 3, 2, 1);
        EXPECT_EQ(d->dimensions()[0], 3u);
        d->UnRegister();
    }
    for (int id : {0, 12, 99}) {
        vorl::ImageDataset* d = nullptr;
        createDataset(d, id);
        EXPECT_EQ(d, nullptr);
        const std::size_t dims[3] = {4, 3, 2};
        EXPECT_FALSE(createHeldDataset(id, dims));
    }
    const std::size_t dims[3] = {4, 3, 2};
    auto shared = createHeldDataset(5, dims);
    ASSERT_TRUE(shared);
    auto* u16 = static_cast<vorl::TImageDataset<std::uint16_t, 3>*>(shared.get());
    ASSERT_EQ(u16->blocks.size(), 1u);
    EXPECT_EQ(u16->blocks[0].voxels, std::vector<std::uint16_t>(24, 0));
}

TEST(DatasetFactory, UnchangedDimensionsKeepCachedRangeAndInitLikeClears)
{
    auto src = makeVolume<std::int16_t>(5, 4, 3);
    src->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(1, 2, 3, 0));
    src->setMinMaxValue(-4, 9);
    setDimensionsXYZ(src.get(), 5, 4, 3);
    EXPECT_EQ(src->getMinValue(), -4);
    EXPECT_EQ(src->getMaxValue(), 9);

    auto target = makeVolume<bool>(70, 1, 1);
    // The 70 set bits outnumber the 60 voxels of the new size, so a resize that kept old contents
    // would leave true bits here.
    target->blocks[0].voxels.assign(70, true);
    initLike(src.get(), target.get(), nullptr, 0, 1);
    EXPECT_EQ(target->extent[0], 5u);
    EXPECT_EQ(target->blocks[0].voxels, std::vector<bool>(60, false));
    EXPECT_EQ(target->worldEmbedding, src->worldEmbedding);
}

TEST(DatasetFactory, InsideDimensionsAndPlaneAxes)
{
    auto d = makeVolume<std::uint8_t>(4, 5, 6);
    EXPECT_TRUE(isInsideDimensions(d.get(), vorl::DatasetCoordinates(0, 0, 0, 0, 0)));
    // Coordinates past the third are ignored for a 3D dataset, so the two nines don't matter.
    EXPECT_TRUE(isInsideDimensions(d.get(), vorl::DatasetCoordinates(3, 4, 5, 9, 9)));
    EXPECT_FALSE(isInsideDimensions(d.get(), vorl::DatasetCoordinates(-1, 0, 0, 0, 0)));
    EXPECT_FALSE(isInsideDimensions(d.get(), vorl::DatasetCoordinates(4, 0, 0, 0, 0)));
    auto flat = makeVolume<std::uint8_t>(4, 0, 6);
    EXPECT_FALSE(isInsideDimensions(flat.get(), vorl::DatasetCoordinates(0, 0, 0, 0, 0)));

    // Starting at -1 shows that both outputs get written. Of the two axes other than the plane's
    // own, the higher goes to r, and 3 behaves like 2.
    int r = -1, c = -1;
    planeAxes(1, r, c);
    EXPECT_EQ(r, 2);
    EXPECT_EQ(c, 0);
    planeAxes(0, r, c);
    EXPECT_EQ(r, 2);
    EXPECT_EQ(c, 1);
    planeAxes(2, r, c);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(c, 0);
    planeAxes(3, r, c);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(c, 0);
}

TEST(ProgressStepper, ReportsOnlyMovesAboveThreshold)
{
    RecordingProgress p;
    // One step moves 0.2 / 10000 = 0.00002, so the first report is 0.20002. Later reports need a
    // move of more than 0.001, about fifty steps, which keeps the total at 200 or less.
    ProgressStepper s(&p, 0.2, 0.4, 10000);
    for (int i = 0; i < 10000; ++i)
        s.step();
    ASSERT_FALSE(p.values.empty());
    EXPECT_DOUBLE_EQ(p.values.front(), 0.20002);
    for (std::size_t i = 1; i < p.values.size(); ++i)
        EXPECT_GT(p.values[i] - p.values[i - 1], 0.001);
    EXPECT_LT(p.values.size(), 201u);
    EXPECT_GT(p.values.size(), 150u);

    RecordingProgress q;
    ProgressStepper zero(&q, 0.1, 0.7, 0);
    // With no steps to divide by, a single step jumps to the end value; valueAt clamps to the
    // range and maps NaN to the start.
    zero.step();
    EXPECT_EQ(q.values, std::vector<double>{0.7});
    EXPECT_EQ(zero.valueAt(-1), 0.1);
    EXPECT_EQ(zero.valueAt(2), 0.7);
    EXPECT_EQ(zero.valueAt(std::nan("")), 0.1);

    ProgressStepper none(nullptr, 0, 1, 3);
    // Without a progress object a step records nothing, so lastValue keeps its initial -1.
    none.step();
    EXPECT_EQ(none.lastValue(), -1.0);
    EXPECT_FALSE(none.isCanceled());
    RecordingProgress c(0);
    EXPECT_TRUE(ProgressStepper(&c, 0, 1, 1).isCanceled());
}
