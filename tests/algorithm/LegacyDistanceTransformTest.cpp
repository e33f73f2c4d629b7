/*
 * Checks the distance transform entries that take Dataset objects against a brute-force map
 * computed from the same random inside mask. LegacySource fills a short dataset and its mask in
 * one loop, the transform writes into a target prefilled with a marker value, and valuesOf reads
 * that target back in the mask's index order, so the two compare element by element. The plane is
 * state of the transform, so a test that needs a particular one sets it before calling
 * computeTwoSided. Refused calls are recognised by the marker value surviving in the whole target,
 * and messages by redirecting std::cerr.
 */
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "algorithm/AlgorithmTestSupport.h"
#include "algorithm/EuclideanDistanceTransform2D.h"
#include "dataset/Dataset.h"

namespace {

using vorl::Dataset;
using vorl::DatasetCoordinates;
using vorl::EuclideanDistanceTransform2D;
using Plane = EuclideanDistanceTransform2D::PlaneOrientationE;

// Three different extents, so that a mix-up of axes shows as wrong values instead of passing by
// symmetry.
constexpr int X = 6, Y = 5, Z = 4;

std::unique_ptr<Dataset> makeLegacy(VORLElementType type, float fill)
{
    auto dataset = std::make_unique<Dataset>(true);
    dataset->newDataset(DatasetCoordinates(X, Y, Z, 1, 1), type, vorl::DatasetWorldEmbedding());
    for (int z = 0; z < Z; ++z)
        for (int y = 0; y < Y; ++y)
            for (int x = 0; x < X; ++x)
                dataset->setElement<float>(DatasetCoordinates(x, y, z, 0, 0), fill);
    return dataset;
}

// Reads as float whatever the element type, with x running fastest, so element (x, y, z) lands at
// x + X * (y + Y * z): (1, 2, 3) is at 1 + 6 * (2 + 15) = 103. The mask and the brute-force map
// must keep the same order.
std::vector<float> valuesOf(Dataset& dataset)
{
    std::vector<float> values;
    for (int z = 0; z < Z; ++z)
        for (int y = 0; y < Y; ++y)
            for (int x = 0; x < X; ++x)
                values.push_back(dataset.getElement<float>(DatasetCoordinates(x, y, z, 0, 0)));
    return values;
}

// A random short source: negative values are outside, as in typed sources.
struct LegacySource {
    explicit LegacySource(unsigned seed) : dataset(makeLegacy(VORL_SHORT, 0.0f)), inside(X * Y * Z)
    {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> value(-3, 3);
        for (int z = 0; z < Z; ++z)
            for (int y = 0; y < Y; ++y)
                for (int x = 0; x < X; ++x) {
                    const int v = value(rng);
                    dataset->setElement<float>(DatasetCoordinates(x, y, z, 0, 0), float(v));
                    // Zero is outside too: of the seven possible values only 1, 2 and 3 count as
                    // inside.
                    inside[x + X * (y + Y * z)] = v > 0;
                }
    }
    std::unique_ptr<Dataset> dataset;
    std::vector<std::uint8_t> inside;
};

class CaptureStderr {
public:
    CaptureStderr() : old(std::cerr.rdbuf(text.rdbuf())) {}
    // The old buffer goes back before text is destroyed; otherwise std::cerr would keep writing
    // into a dead stream.
    ~CaptureStderr() { std::cerr.rdbuf(old); }
    std::string str() const { return text.str(); }

private:
    // Must stay declared before old, whose initialiser already uses text's buffer.
    std::ostringstream text;
    std::streambuf* old;
};

const std::size_t extent[3] = {X, Y, Z};

TEST(LegacyDistanceTransform, VolumeEntryTransformsEveryPlaneIntoFloatingTargets)
{
    LegacySource source(21);
    for (VORLElementType type : {VORL_FLOAT, VORL_DOUBLE, VORL_LONG_DOUBLE})
        for (int plane = 0; plane < 3; ++plane) {
            // The marker 7.5 must be gone from every element for the comparison to hold, so an
            // element the transform skipped is caught.
            auto target = makeLegacy(type, 7.5f);
            EuclideanDistanceTransform2D transform;
            transform.setPlane(static_cast<Plane>(plane));
            transform.computeTwoSided(source.dataset.get(), target.get());
            EXPECT_EQ(valuesOf(*target), vorl::test::bruteForceDistanceMap(source.inside, extent, plane))
                << "type " << type << " plane " << plane;
        }
}

TEST(LegacyDistanceTransform, SliceEntryWritesOnlyItsSlice)
{
    LegacySource source(22);
    // Plane index 1 is the brute-force counterpart of PlaneXZ, whose slices are counted along y;
    // slice 3 is therefore y == 3.
    const auto expected = vorl::test::bruteForceDistanceMap(source.inside, extent, 1);
    auto target = makeLegacy(VORL_FLOAT, 7.5f);
    EuclideanDistanceTransform2D transform;
    transform.setPlane(EuclideanDistanceTransform2D::PlaneXZ);
    const Dataset* constSource = source.dataset.get();
    transform.computeTwoSided(constSource, target.get(), 3);
    const auto values = valuesOf(*target);
    for (int z = 0; z < Z; ++z)
        for (int y = 0; y < Y; ++y)
            for (int x = 0; x < X; ++x) {
                const int i = x + X * (y + Y * z);
                EXPECT_EQ(values[i], y == 3 ? expected[i] : 7.5f) << x << "," << y << "," << z;
            }
}

TEST(LegacyDistanceTransform, IntegerTargetIsRefusedWithItsMessage)
{
    LegacySource source(23);
    auto target = makeLegacy(VORL_UNSIGNED_CHAR, 9.0f);
    EuclideanDistanceTransform2D transform;
    std::string message;
    {
        // One capture spans both calls. The text is compared as a whole, so a message from the
        // slice entry would be appended and fail the test.
        CaptureStderr capture;
        transform.computeTwoSided(source.dataset.get(), target.get());
        // The slice entry refuses it too, silently.
        const Dataset* constSource = source.dataset.get();
        transform.computeTwoSided(constSource, target.get(), 0);
        message = capture.str();
    }
    EXPECT_EQ(message, " EuclideanDistanceTransform2D::computeTwoSided(): Element datatype of dataset "
                       "needs to be a floating point type.\n");
    EXPECT_EQ(valuesOf(*target), std::vector<float>(X * Y * Z, 9.0f));
}

TEST(LegacyDistanceTransform, MismatchedOrMissingDatasetsChangeNothing)
{
    LegacySource source(24);
    auto target = makeLegacy(VORL_FLOAT, 7.5f);
    Dataset other(true);
    other.newDataset(DatasetCoordinates(X, Y, Z + 1, 1, 1), VORL_FLOAT, vorl::DatasetWorldEmbedding());
    EuclideanDistanceTransform2D transform;
    const Dataset* constSource = source.dataset.get();
    transform.computeTwoSided(static_cast<Dataset*>(nullptr), target.get());
    transform.computeTwoSided(source.dataset.get(), static_cast<Dataset*>(nullptr));
    transform.computeTwoSided(static_cast<const Dataset*>(nullptr), target.get(), 0);
    // Z is 4, which would still be a valid index along x or y, so this case relies on the default
    // plane counting its slices along z.
    transform.computeTwoSided(constSource, target.get(), Z);
    transform.computeTwoSided(constSource, target.get(), -1);
    transform.computeTwoSided(&other, target.get());
    // Comes last because the plane stays set on the transform: any call after it would be refused
    // for the plane and no longer for its own reason.
    transform.setPlane(static_cast<Plane>(-1));
    transform.computeTwoSided(source.dataset.get(), target.get());
    EXPECT_EQ(valuesOf(*target), std::vector<float>(X * Y * Z, 7.5f));
}

TEST(LegacyDistanceTransform, ComputeIsUnmaintained)
{
    LegacySource source(25);
    EuclideanDistanceTransform2D transform;
    CaptureStderr capture;
    EXPECT_EQ(transform.compute(source.dataset.get(), source.dataset.get()), nullptr);
    EXPECT_EQ(transform.compute(nullptr, nullptr), nullptr);
    EXPECT_EQ(capture.str(), "This part of the code is currently not maintained and needs revision.\n"
                             "This part of the code is currently not maintained and needs revision.\n");
}

}  // namespace
