/*
 * Checks labelBoundingBoxes, which lists a volume's labels as records of value, voxel count and
 * box, and extractLabelRegion, which cuts one such record out of a volume into a bool mask. Tests
 * write known labels into small volumes and compare the listing with records worked out by hand or
 * by a plain triple loop. Records from the listing, or built by hand with region(), then go into
 * the extraction, which resizes the mask to the box and places its origin at the box's lower
 * corner. Box corners are inclusive, so a width is upper minus lower plus one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <vector>

#include "datasetops/LabelRegions.h"
#include "RegionsTestSupport.h"

using namespace opsfixture;
using namespace regionstest;
using ImageDatasetOps::extractLabelRegion;
using ImageDatasetOps::labelBoundingBoxes;
using ImageDatasetOps::LabelRegion;

namespace {

// The label in the count's message tells which record of a listing failed. The box check compares
// all five coordinates of both corners, so t and the fifth must match too.
void expectRegion(const LabelRegion& r, long long value, unsigned long long count, const vorl::DatasetBoundingBox& b)
{
    EXPECT_EQ(r.value, value);
    EXPECT_EQ(r.voxelCount, count) << "label " << value;
    expectBox(r.box, b);
}

// voxelCount keeps its default of 0, so tests using this helper also show that the mask follows
// from value and box alone.
LabelRegion region(long long value, const vorl::DatasetBoundingBox& b)
{
    LabelRegion r;
    r.value = value;
    r.box = b;
    return r;
}

}  // namespace

TEST(LabelRegion, DefaultRecord)
{
    // With inclusive corners the default box is the single voxel at the origin, not an empty box.
    // The value -1 can also be a real label of a signed volume, so it is the count of 0 that tells
    // the record holds nothing.
    const LabelRegion r;
    expectRegion(r, -1, 0, box(0, 0, 0, 0, 0, 0));
}

TEST(LabelBoundingBoxes, ListsLabelsInKeyOrderWithCountsAndBoxes)
{
    Held u8(volume<std::uint8_t>(6, 5, 4));
    // Label 7 is written first, yet 3 must lead the list. The voxels of 3 at (5,0,0), (0,4,1) and
    // (1,4,1) span x 0 to 5, y 0 to 4 and z 0 to 1, so the box is far larger than the count of 3.
    put<std::uint8_t>(u8.get(), 1, 2, 3, 7);
    put<std::uint8_t>(u8.get(), 5, 0, 0, 3);
    put<std::uint8_t>(u8.get(), 0, 4, 1, 3);
    put<std::uint8_t>(u8.get(), 1, 4, 1, 3);
    auto list = labelBoundingBoxes(u8.get(), nullptr);
    ASSERT_EQ(list.size(), 2u);
    expectRegion(list[0], 3, 3, box(0, 0, 0, 5, 4, 1));
    expectRegion(list[1], 7, 1, box(1, 2, 3, 1, 2, 3));

    Held s16(volume<std::int16_t>(3, 3, 3));
    put<std::int16_t>(s16.get(), 2, 2, 2, 5);
    put<std::int16_t>(s16.get(), 0, 0, 0, -5);
    list = labelBoundingBoxes(s16.get(), nullptr);
    ASSERT_EQ(list.size(), 2u);
    // Keys sort as signed numbers, so a negative label comes before the positive ones.
    EXPECT_EQ(list[0].value, -5);
    EXPECT_EQ(list[1].value, 5);

    Held zeros(volume<std::int32_t>(4, 4, 4));
    // 0 is background and gets no record, so an all-zero volume lists nothing.
    EXPECT_TRUE(labelBoundingBoxes(zeros.get(), nullptr).empty());

    // Bool: one record; rows of 70 bits span words.
    Held mask(volume<bool>(70, 3, 2));
    EXPECT_TRUE(labelBoundingBoxes(mask.get(), nullptr).empty());
    // The four bits share one record of value 1. Columns 63 and 64 lie on either side of a
    // multiple of 64 and column 69 ends its row, so the box must reach x 69 and the count must not
    // lose a bit at either place.
    put<bool>(mask.get(), 2, 1, 0, true);
    put<bool>(mask.get(), 63, 1, 1, true);
    put<bool>(mask.get(), 64, 1, 1, true);
    put<bool>(mask.get(), 69, 2, 1, true);
    list = labelBoundingBoxes(mask.get(), nullptr);
    ASSERT_EQ(list.size(), 1u);
    expectRegion(list[0], 1, 4, box(2, 1, 0, 69, 2, 1));

    ForeignDataset foreign;
    EXPECT_TRUE(labelBoundingBoxes(&foreign, nullptr).empty());
}

TEST(LabelBoundingBoxes, FloatingKeysAndWideUnsigned)
{
    Held f(volume<float>(4, 1, 1));
    // The key is the value cut towards zero: 0.5 and -0.7 both give 0, and 2.7 gives 2. Background
    // is decided on the voxel's value and not on the key, so a record with value 0 can exist. Its
    // box runs from x 0 to 3 across the two voxels that are not part of it.
    put<float>(f.get(), 0, 0.5f);
    put<float>(f.get(), 1, 2.7f);
    put<float>(f.get(), 2, 1e-13f);  // background under the fuzzy test
    put<float>(f.get(), 3, -0.7f);
    auto list = labelBoundingBoxes(f.get(), nullptr);
    ASSERT_EQ(list.size(), 2u);
    expectRegion(list[0], 0, 2, box(0, 0, 0, 3, 0, 0));
    expectRegion(list[1], 2, 1, box(1, 0, 0, 1, 0, 0));

    Held mask(volume<bool>(1, 1, 1));
    put<bool>(mask.get(), 0, true);
    // Extraction compares the voxel itself with the record's value. 2.7 is not equal to the key 2,
    // so the bit set beforehand must be cleared, and a record listed from fractional voxels can
    // give an empty mask.
    extractLabelRegion(f.get(), mask.get(), list[1], nullptr);
    EXPECT_FALSE(at<bool>(mask.get(), 0));

    // NaN and infinities are labels; their key is the fixed INT64_MIN.
    Held d(volume<double>(3, 1, 1));
    put<double>(d.get(), 0, std::numeric_limits<double>::quiet_NaN());
    put<double>(d.get(), 1, -std::numeric_limits<double>::infinity());
    put<double>(d.get(), 2, 3.0);
    list = labelBoundingBoxes(d.get(), nullptr);
    ASSERT_EQ(list.size(), 2u);
    // NaN and minus infinity land on the same key, so they merge into one record of two voxels
    // that sorts before 3.
    expectRegion(list[0], LLONG_MIN, 2, box(0, 0, 0, 1, 0, 0));

    Held u64(volume<unsigned long long>(3, 2, 1));
    // 2^63 does not fit a signed 64-bit key and wraps to LLONG_MIN, so this label is listed ahead
    // of the much smaller 5.
    put<unsigned long long>(u64.get(), 1, 1, 0, 1ull << 63);
    put<unsigned long long>(u64.get(), 0, 0, 0, 5);
    list = labelBoundingBoxes(u64.get(), nullptr);
    ASSERT_EQ(list.size(), 2u);
    expectRegion(list[0], LLONG_MIN, 1, box(1, 1, 0, 1, 1, 0));
    Held m(volume<bool>(1, 1, 1));
    // The wrapped key has to match 2^63 again when voxels are compared. Only voxel (1,1,0) does,
    // at index 1 + 3 * 1 = 4; the 5 at index 0 stays clear.
    extractLabelRegion(u64.get(), m.get(), region(LLONG_MIN, box(0, 0, 0, 2, 1, 0)), nullptr);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(at<bool>(m.get(), i), i == 4) << i;
}

TEST(LabelBoundingBoxes, ProgressAfterEachSlice)
{
    Held d(volume<std::uint16_t>(2, 2, 4));
    RecordingProgress progress;
    labelBoundingBoxes(d.get(), &progress);
    // The reports are 0/4, 1/4, 2/4 and 3/4 for the four slices; a closing 1 is not sent.
    EXPECT_EQ(progress.reports, (std::vector<double>{0, 0.25, 0.5, 0.75}));
}

// The typed test's checks, for the voxel type typeId.
void expectMatchesBruteForceAndExtractsEachLabel(int typeId)
{
    const std::size_t nx = 77, ny = 5, nz = 4;
    Held d(volumeOfType(typeId, nx, ny, nz));
    // Labels 0 to 4 are exact in a double, and a bool voxel reads 0 or 1.
    auto labelAt = [&](std::size_t x, std::size_t y, std::size_t z) {
        // Reads back what the volume stored instead of remembering the label written, so the
        // expectation follows whatever the voxel type kept.
        return voxelAsDouble(d.get(), index(d.get(), x, y, z));
    };
    d->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(1, 2, 3, 0),
                                                    vorl::WorldCoordinates(0.5, 0.25, 2, 1));
    // A fixed seed repeats the same labels on each run with the same library, so a failure can be
    // reproduced.
    std::srand(5);
    for (std::size_t i = 0; i < nx * ny * nz;) {
        // Background makes up about 40% of the runs: 1/4 from the first draw plus 3/4 * 1/5 from
        // the second.
        const int label = std::rand() % 4 == 0 ? 0 : std::rand() % 5;
        // Runs are 1 to 30 voxels long and take no notice of the 77-voxel rows, so they can cross
        // a row end. The test on i cuts the last run at the end of the volume.
        for (std::size_t run = 1 + std::rand() % 30; run > 0 && i < nx * ny * nz; --run, ++i)
            putFromDouble(d.get(), i, label);
    }
    // The map iterates in ascending key order, the order the listing promises, so entry k of one
    // can be checked against entry k of the other.
    std::map<long long, std::pair<unsigned long long, vorl::DatasetBoundingBox>> expected;
    for (int z = 0; z < int(nz); ++z)
        for (int y = 0; y < int(ny); ++y)
            for (int x = 0; x < int(nx); ++x) {
                const double v = labelAt(x, y, z);
                if (v == 0.0)
                    continue;
                const long long key = (long long)v;
                auto it = expected.find(key);
                // A new entry starts with count 0 and a box of just this voxel; the increment
                // below then counts the first voxel like the later ones.
                if (it == expected.end())
                    it = expected.emplace(key, std::make_pair(0ull, box(x, y, z, x, y, z))).first;
                auto& b = it->second.second;
                ++it->second.first;
                const int c[3] = {x, y, z};
                for (int a = 0; a < 3; ++a) {
                    b.lower[a] = std::min(b.lower[a], c[a]);
                    b.upper[a] = std::max(b.upper[a], c[a]);
                }
            }
    const auto list = labelBoundingBoxes(d.get(), nullptr);
    // Must stop the test on a mismatch, because list[k] is indexed for each expected entry below.
    ASSERT_EQ(list.size(), expected.size());
    std::size_t k = 0;
    for (const auto& e : expected) {
        expectRegion(list[k], e.first, e.second.first, e.second.second);

        Held mask(volume<bool>(3, 3, 3));
        // Starting from a range of 0 to 0 means the maximum of 1 checked at the end has to come
        // from the extraction.
        mask->setMinMaxValue(0, 0);
        extractLabelRegion(d.get(), mask.get(), list[k], nullptr);
        const auto& b = list[k].box;
        const auto size = b.getSize();
        ASSERT_EQ(mask->dimensions()[0], std::size_t(size[0]));
        ASSERT_EQ(mask->dimensions()[1], std::size_t(size[1]));
        ASSERT_EQ(mask->dimensions()[2], std::size_t(size[2]));
        const auto origin = mask->worldEmbedding.getDatasetOrigin();
        // The mask's origin must be the world position of the box's lower corner, so that the
        // cut-out stays in place over its source.
        const auto corner = d->worldEmbedding.voxelToWorld(b.lower);
        for (int a = 0; a < 3; ++a)
            EXPECT_DOUBLE_EQ(origin[a], corner[a]);
        std::size_t set = 0;
        for (int z = 0; z < size[2]; ++z)
            for (int y = 0; y < size[1]; ++y)
                for (int x = 0; x < size[0]; ++x) {
                    const bool bit = at<bool>(mask.get(), x, y, z);
                    set += bit;
                    // Mask coordinates count from the box's lower corner, so the corner is added
                    // back to find the source voxel. Voxels of other labels inside the box must be
                    // clear.
                    ASSERT_EQ(bit, (long long)labelAt(x + b.lower[0], y + b.lower[1], z + b.lower[2]) ==
                                       list[k].value);
                }
        // A label's box holds all its voxels, so the bits set in the mask must add up to the count
        // in the record.
        EXPECT_EQ(set, list[k].voxelCount);
        EXPECT_EQ(mask->getMaxValue(), 1.0);
        ++k;
    }
}

template <typename T>
class LabelsTyped : public ::testing::Test {};
TYPED_TEST_SUITE(LabelsTyped, AllVoxelTypes);

// Runs of labels across row ends and words, checked against a brute-force
// listing, and every label cut out again.
TYPED_TEST(LabelsTyped, MatchesBruteForceAndExtractsEachLabel)
{
    expectMatchesBruteForceAndExtractsEachLabel(vorl::typeIdOf<TypeParam>);
}

TEST(ExtractLabelRegion, SingleVoxelAndSpan)
{
    Held d(volume<std::int32_t>(12, 9, 9));
    d->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(10, 20, 30, 0),
                                                    vorl::WorldCoordinates(0.5, 2, 3, 1));
    put<std::int32_t>(d.get(), 5, 6, 7, 42);
    // Eight columns times three slices at y 1 give the 24 voxels expected for label 9.
    for (int x = 2; x <= 9; ++x)
        for (int z = 4; z <= 6; ++z)
            put<std::int32_t>(d.get(), x, 1, z, 9);
    const auto list = labelBoundingBoxes(d.get(), nullptr);
    ASSERT_EQ(list.size(), 2u);
    expectRegion(list[0], 9, 24, box(2, 1, 4, 9, 1, 6));
    expectRegion(list[1], 42, 1, box(5, 6, 7, 5, 6, 7));

    Held single(volume<bool>(4, 4, 4));
    RecordingProgress progress;
    extractLabelRegion(d.get(), single.get(), list[1], &progress);
    EXPECT_EQ(single->dimensions()[0], 1u);
    EXPECT_TRUE(at<bool>(single.get(), 0));
    const auto o = single->worldEmbedding.getDatasetOrigin();
    // Origin plus index times spacing for voxel (5,6,7): 10 + 5 * 0.5 = 12.5, 20 + 6 * 2 = 32 and
    // 30 + 7 * 3 = 51.
    EXPECT_DOUBLE_EQ(o[0], 12.5);
    EXPECT_DOUBLE_EQ(o[1], 32);
    EXPECT_DOUBLE_EQ(o[2], 51);
    // Progress follows the slices of the box, not of the source: one slice gives one report,
    // although the source has nine.
    EXPECT_EQ(progress.reports, std::vector<double>{0});

    Held span(volume<bool>(1, 1, 1));
    extractLabelRegion(d.get(), span.get(), list[0], nullptr);
    EXPECT_EQ(span->dimensions()[0], 8u);
    EXPECT_EQ(span->dimensions()[2], 3u);
}

TEST(ExtractLabelRegion, SignedAndUnsignedBytesGiveTheSameMask)
{
    Held s(volume<std::int8_t>(5, 2, 2)), u(volume<std::uint8_t>(5, 2, 2));
    for (std::size_t i = 0; i < 20; ++i) {
        put<std::int8_t>(s.get(), i, std::int8_t(i % 3 == 0 ? -56 : 1));
        put<std::uint8_t>(u.get(), i, std::uint8_t(i % 3 == 0 ? 200 : 1));
    }
    // 200 and -56 are the same byte, since 200 - 256 = -56. Either value must select the same
    // voxels in both volumes, so the value is matched after conversion to the voxel type.
    for (long long value : {200LL, -56LL}) {
        Held ms(volume<bool>(1, 1, 1)), mu(volume<bool>(1, 1, 1));
        extractLabelRegion(s.get(), ms.get(), region(value, box(0, 0, 0, 4, 1, 1)), nullptr);
        extractLabelRegion(u.get(), mu.get(), region(value, box(0, 0, 0, 4, 1, 1)), nullptr);
        for (std::size_t i = 0; i < 20; ++i) {
            EXPECT_EQ(at<bool>(ms.get(), i), i % 3 == 0);
            EXPECT_EQ(at<bool>(mu.get(), i), i % 3 == 0);
        }
    }
}

// Label boxes come from import files: a box reaching outside the source is
// cut to it, one missing it, or a mask that is not bool, changes nothing.
TEST(ExtractLabelRegion, DamagedBoxesAndWrongMasks)
{
    Held d(volume<std::uint16_t>(6, 6, 6));
    d->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(1, 1, 1, 0),
                                                    vorl::WorldCoordinates(1, 1, 1, 1));
    for (std::size_t i = 0; i < 216; ++i)
        put<std::uint16_t>(d.get(), i, 4);

    Held mask(volume<bool>(2, 2, 2));
    // Cut to the 6-voxel cube, x -3..2 becomes 0..2, y 4..40 becomes 4..5 and z 2..INT_MAX becomes
    // 2..5, which gives 3 x 2 x 4 = 24 voxels. The origin follows the cut box: y is 1 + 4 * 1 = 5.
    extractLabelRegion(d.get(), mask.get(), region(4, box(-3, 4, 2, 2, 40, INT_MAX)), nullptr);
    EXPECT_EQ(mask->dimensions()[0], 3u);
    EXPECT_EQ(mask->dimensions()[1], 2u);
    EXPECT_EQ(mask->dimensions()[2], 4u);
    EXPECT_DOUBLE_EQ(mask->worldEmbedding.getDatasetOrigin()[1], 5.0);
    for (std::size_t i = 0; i < 24; ++i)
        ASSERT_TRUE(at<bool>(mask.get(), i));

    Held untouched(volume<bool>(2, 2, 2));
    // The first box begins at x 6, one past the last voxel, and the second ends at x -1, one
    // before the first. Neither overlaps the source, so the mask keeps its size of 2.
    extractLabelRegion(d.get(), untouched.get(), region(4, box(6, 0, 0, 9, 5, 5)), nullptr);
    extractLabelRegion(d.get(), untouched.get(), region(4, box(INT_MIN, 0, 0, -1, 5, 5)), nullptr);
    EXPECT_EQ(untouched->dimensions()[0], 2u);

    Held notBool(volume<std::uint8_t>(2, 2, 2));
    // The box covers the whole source, so a resize would have shown as 6 instead of 2.
    extractLabelRegion(d.get(), notBool.get(), region(4, box(0, 0, 0, 5, 5, 5)), nullptr);
    EXPECT_EQ(notBool->dimensions()[0], 2u);

    ForeignDataset foreign;
    extractLabelRegion(&foreign, untouched.get(), region(4, box(0, 0, 0, 1, 1, 1)), nullptr);
    EXPECT_EQ(untouched->dimensions()[0], 2u);
}

// Boxes whose rows are not a multiple of 8 or 64 voxels long, touching the
// volume's borders, over patterned labels and over volumes where the label
// fills the box or is absent from it: every mask bit is the comparison of
// the voxel under it, for each kind of source.
TEST(ExtractLabelRegion, OddBoxesAgainstEveryVoxel)
{
    const struct {
        std::size_t n[3];
        // Lower x, y, z and then upper x, y, z, both inclusive.
        int b[6];
    } cases[] = {
        {{131, 3, 2}, {0, 0, 0, 130, 2, 1}},   // the whole volume
        {{131, 3, 2}, {67, 1, 1, 130, 2, 1}},  // the upper corner, 64 voxels a row
        {{65, 3, 3}, {1, 0, 0, 64, 2, 2}},     // 64 a row, off a word start
        {{65, 3, 3}, {0, 1, 1, 62, 2, 2}},     // 63 a row
        {{7, 5, 3}, {0, 0, 0, 6, 4, 2}},       // rows of 7: many rows to a mask word
        {{200, 2, 2}, {3, 0, 0, 199, 1, 1}},   // 197 a row, ending at the storage's end
        {{9, 9, 9}, {8, 8, 8, 8, 8, 8}},       // the last voxel alone
    };
    using namespace vorl;
    for (int type : {TYPE_BOOL, TYPE_INT8, TYPE_UINT8, TYPE_INT16, TYPE_UINT16, TYPE_INT32, TYPE_UINT64, TYPE_FLOAT,
                     TYPE_DOUBLE})
        // Patterned, or 1 everywhere: label 1 then fills every box, 0 and 3 none.
        for (int fill = 0; fill < 2; ++fill)
            for (const auto& c : cases) {
                SCOPED_TRACE(::testing::Message() << "type " << type << " fill " << fill << " dims " << c.n[0] << " "
                                                  << c.n[1] << " " << c.n[2]);
                Held d(make(type, c.n[0], c.n[1], c.n[2]));
                const int labels = type == TYPE_BOOL ? 2 : 4;
                // The pattern repeats every 11 voxels, which shares no factor with 8 or 64, so
                // labels fall on changing bit positions. With four labels it starts 0, 3, 3, 2, 2,
                // 2, 1.
                for (std::size_t i = 0; i < voxels(d.get()); ++i)
                    setValue(d.get(), i, fill == 0 ? int(i * 7 % 11 % labels) : 1);
                const auto b = box(c.b[0], c.b[1], c.b[2], c.b[3], c.b[4], c.b[5]);
                for (long long value : {0LL, 1LL, 3LL}) {
                    // A bool voxel reads as 0 or 1, so the comparison with 3 below has no meaning
                    // for it.
                    if (type == TYPE_BOOL && value == 3)
                        continue;
                    SCOPED_TRACE(::testing::Message() << "value " << value);
                    Held mask(volume<bool>(2, 2, 2));
                    // All bits start set, so one that the extraction fails to clear shows up where
                    // the label is absent.
                    for (std::size_t i = 0; i < 8; ++i)
                        put<bool>(mask.get(), i, true);
                    extractLabelRegion(d.get(), mask.get(), region(value, b), nullptr);
                    const std::size_t* m = mask->dimensions();
                    ASSERT_EQ(m[0], std::size_t(c.b[3] - c.b[0] + 1));
                    ASSERT_EQ(m[1], std::size_t(c.b[4] - c.b[1] + 1));
                    ASSERT_EQ(m[2], std::size_t(c.b[5] - c.b[2] + 1));
                    for (std::size_t z = 0; z < m[2]; ++z)
                        for (std::size_t y = 0; y < m[1]; ++y)
                            for (std::size_t x = 0; x < m[0]; ++x) {
                                // The expected bit comes from reading the source voxel on its own,
                                // at the mask position shifted by the box's lower corner.
                                const double v = valueAt(d.get(), index(d.get(), x + c.b[0], y + c.b[1], z + c.b[2]));
                                ASSERT_EQ(at<bool>(mask.get(), x, y, z), v == double(value)) << x << " " << y << " " << z;
                            }
                }
            }
}
