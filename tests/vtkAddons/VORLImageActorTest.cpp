/*
 * Checks how VORLImageActor turns one slice of a volume into a texture on a quad, and the grey and
 * colour rules behind its texels. The usual path is to set an input with its embedding, choose
 * axis and index with setSlice, call updateTexture, and then read the texture image or the quad.
 * Expected texels come from calling greyTexel on voxels read through VTK's generic accessor, or
 * from short tables written out by hand. The helpers in the unnamed namespace build an actor and
 * expose its texture bytes.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "SliceFixtures.h"
#include "vtkAddons/SliceTexels.h"
#include "vtkAddons/VORLImageActor.h"

using krv::VORLImageActor;
using vorl::test::vtkImage;

namespace {

// Leaves the slice unset and the texture unbuilt, so a caller must run setSlice and updateTexture
// before reading texels.
vtkSmartPointer<VORLImageActor> actorFor(vtkSmartPointer<vtkImageData> image)
{
    auto actor = vtkSmartPointer<VORLImageActor>::New();
    actor->setInput(image, vorl::DatasetWorldEmbedding());
    return actor;
}

// Returns a pointer into memory that the texture image owns. Rows are as wide as the texture,
// which may be wider than the slice, so index with the texture's own width.
const unsigned char* texels(VORLImageActor* actor)
{
    return static_cast<const unsigned char*>(actor->textureImage()->GetScalarPointer());
}

}  // namespace

TEST(VORLImageActor, RangeRuleFromWindowLevelAndRange)
{
    // The inputs a and b are window and level when windowLevel is true, otherwise the low and high
    // end. Window 400 at level 40 gives 40 - 200 = -160 and 40 + 200 = 240. A window of zero or
    // less, or two equal ends, puts the low end at 0, which for -3 yields an inverted range.
    struct Case {
        bool windowLevel;
        double a, b, low, high;
    } cases[] = {
        {true, 400, 40, -160, 240}, {true, -5, 40, 0, 40}, {true, 0, 0, 0, 1},
        {false, 5, 5, 0, 5},        {false, -3, -3, 0, -3}, {false, 2, 7, 2, 7},
    };
    for (const Case& c : cases) {
        auto actor = vtkSmartPointer<VORLImageActor>::New();
        if (c.windowLevel)
            actor->setWindowLevel(c.a, c.b);
        else
            actor->setScalarRange(c.a, c.b);
        double range[2];
        actor->getScalarRange(range);
        EXPECT_EQ(range[0], c.low) << c.a << " " << c.b;
        EXPECT_EQ(range[1], c.high) << c.a << " " << c.b;
    }
}

TEST(VORLImageActor, GreyRuleMapsNonFiniteValuesToDefinedTexels)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Level 40 lies halfway through the range, and 0.5 * 255 = 127.5 is cut to 127. The upper end
    // itself gives 254, while larger values saturate at 255. NaN has to be mapped explicitly,
    // because converting it to an integer is undefined.
    struct Case {
        double v;
        int texel;
    } cases[] = {{-160, 0}, {-1000, 0}, {240, 254}, {1e9, 255}, {40, 127}, {nan, 0}, {inf, 255}, {-inf, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(krv::greyTexel(c.v, -160, 240), c.texel) << c.v;
    // An empty or inverted range draws black.
    EXPECT_EQ(krv::greyTexel(5, 0, -3), 0);
    EXPECT_EQ(krv::greyTexel(5, 2, 2), 0);
}

TEST(VORLImageActor, TextureSizeAndCoordinatesFollowTheSlice)
{
    auto actor = actorFor(vtkImage(VTK_SHORT, 300, 3, 2, [](int, int, int) { return 0; }));
    actor->setSlice(2, 1);
    actor->updateTexture();
    int dims[3];
    actor->textureImage()->GetDimensions(dims);
    // The sides 300 and 3 are padded to the powers of two 512 and 4, so the texture coordinates
    // must stop at the filled part or the padding would be drawn.
    EXPECT_EQ(dims[0], 512);
    EXPECT_EQ(dims[1], 4);
    auto* tc = vtkFloatArray::SafeDownCast(actor->quad()->GetPointData()->GetTCoords());
    ASSERT_NE(tc, nullptr);
    EXPECT_FLOAT_EQ(tc->GetComponent(1, 0), 300.0f / 512.0f);
    EXPECT_FLOAT_EQ(tc->GetComponent(2, 1), 3.0f / 4.0f);

    // The quad reaches half a voxel beyond the outer voxel centres.
    double p[3];
    actor->quad()->GetPoint(0, p);
    EXPECT_DOUBLE_EQ(p[0], -0.5);
    EXPECT_DOUBLE_EQ(p[1], -0.5);
    EXPECT_DOUBLE_EQ(p[2], 1.0);
    actor->quad()->GetPoint(2, p);
    EXPECT_DOUBLE_EQ(p[0], 299.5);
    EXPECT_DOUBLE_EQ(p[1], 2.5);

    // A side of 1 is already a power of two, so nothing is padded and the coordinate reaches 1.
    auto single = actorFor(vtkImage(VTK_SHORT, 1, 1, 1, [](int, int, int) { return 0; }));
    single->setSlice(0, 0);
    single->updateTexture();
    single->textureImage()->GetDimensions(dims);
    EXPECT_EQ(dims[0], 1);
    tc = vtkFloatArray::SafeDownCast(single->quad()->GetPointData()->GetTCoords());
    EXPECT_FLOAT_EQ(tc->GetComponent(1, 0), 1.0f);
}

TEST(VORLImageActor, SliceIndexIsClampedAndInvalidInputsAreRefused)
{
    auto actor = actorFor(vtkImage(VTK_SHORT, 4, 5, 6, [](int, int, int) { return 0; }));
    actor->setSlice(2, 99);
    EXPECT_EQ(actor->getSliceIndex(), 5);
    EXPECT_EQ(actor->getExtent()[4], 5);
    EXPECT_EQ(actor->getExtent()[1], 3);
    actor->setSlice(0, -4);
    EXPECT_EQ(actor->getSliceIndex(), 0);
    EXPECT_EQ(actor->getExtent()[0], 0);
    EXPECT_EQ(actor->getExtent()[1], 0);
    EXPECT_EQ(actor->getExtent()[3], 4);

    // A volume without depth is refused and also drops the earlier valid input. Rendering must
    // then return 0 before it needs the viewport, which is null here.
    auto flat = vtkSmartPointer<vtkImageData>::New();
    flat->SetDimensions(256, 256, 0);
    actor->setInput(flat, vorl::DatasetWorldEmbedding());
    EXPECT_EQ(actor->getInput(), nullptr);
    EXPECT_EQ(actor->RenderOpaqueGeometry(nullptr), 0);
}

// The slice texels match the per-voxel generic read and the range rule on
// every axis and voxel type, thinned slices included.
TEST(VORLImageActor, TexelsMatchTheGenericReadOnEveryAxis)
{
    for (int type : {VTK_SHORT, VTK_UNSIGNED_CHAR, VTK_FLOAT, VTK_INT, VTK_UNSIGNED_SHORT, VTK_DOUBLE}) {
        // The pattern spans at most -40 to 159, so it crosses both ends of the range used below.
        // The unsigned types get it without the offset, as they cannot hold negative values.
        auto image = vtkImage(type, 7, 6, 5, [](int x, int y, int z) { return (x * 37 + y * 11 + z * 5) % 200 - 40; });
        if (type == VTK_UNSIGNED_CHAR || type == VTK_UNSIGNED_SHORT)
            image = vtkImage(type, 7, 6, 5, [](int x, int y, int z) { return (x * 37 + y * 11 + z * 5) % 200; });
        // Step 0 keeps the default size limit. A limit of 4 makes the sides 7, 6 and 5 take every
        // second voxel, leaving 4, 3 and 3 texels.
        for (int step : {0, 4}) {
            auto actor = actorFor(image);
            actor->setWindowLevel(150, 30);
            if (step)
                actor->setTextureSizeLimit(step);
            for (int axis = 0; axis < 3; ++axis) {
                actor->setSlice(axis, 2);
                actor->updateTexture();
                int dims[3];
                actor->textureImage()->GetDimensions(dims);
                // s and t are the volume axes along a texture row and column: y and z for axis 0,
                // x and z for axis 1, x and y for axis 2.
                const int s = axis == 0 ? 1 : 0, t = axis == 2 ? 1 : 2;
                const int n[3] = {7, 6, 5};
                const int thin = step ? 2 : 1;
                for (int j = 0; j * thin < n[t]; ++j)
                    for (int i = 0; i * thin < n[s]; ++i) {
                        int v[3];
                        v[axis] = 2;
                        v[s] = i * thin;
                        v[t] = j * thin;
                        const double value = image->GetScalarComponentAsDouble(v[0], v[1], v[2], 0);
                        ASSERT_EQ(texels(actor)[j * dims[0] + i], krv::greyTexel(value, -45, 105))
                            << "type " << type << " axis " << axis << " texel " << i << "," << j;
                    }
            }
        }
    }
}

TEST(VORLImageActor, ColourModeLooksValuesUpWithTheActorsOpacity)
{
    auto image = vtkImage(VTK_FLOAT, 4, 1, 1, [](int x, int, int) {
        // Values are cut towards zero to find their key: 2.7 finds 2 and -0.5 finds 0. The value 5
        // has no entry and NaN has no key, so both become fully transparent.
        const double v[4] = {2.7, -0.5, 5, std::numeric_limits<double>::quiet_NaN()};
        return v[x];
    });
    auto actor = actorFor(image);
    actor->setColorMode(true);
    actor->setInterpolate(true);
    EXPECT_FALSE(actor->getInterpolate());
    QMap<int, QColor> colours;
    colours[2] = QColor(255, 0, 0);
    colours[0] = QColor(0, 0, 255, 0);  // its own alpha plays no part
    actor->setColorTable(colours, 0.5);
    // The value 2.7 lies outside this range yet keeps its colour, so the range does not limit the
    // lookup.
    actor->setScalarRange(0, 1);
    actor->setSlice(2, 0);
    actor->updateTexture();
    ASSERT_EQ(actor->textureImage()->GetNumberOfScalarComponents(), 4);
    const unsigned char* t = texels(actor);
    const unsigned char expected[4][4] = {{255, 0, 0, 127}, {0, 0, 255, 127}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    for (int x = 0; x < 4; ++x)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(t[x * 4 + c], expected[x][c]) << "voxel " << x << " component " << c;
}

TEST(VORLImageActor, WideLabelTablesStayBounded)
{
    // The keys lie about two billion apart, so an array covering the whole span would take
    // gigabytes. The entries are completed with finish before the first lookup.
    krv::SliceColourTable table;
    table.insert(1, 11);
    table.insert(1 << 30, 22);
    table.insert(-(1 << 30), 33);
    table.finish();
    EXPECT_EQ(table.lookup(1.9), 11u);
    EXPECT_EQ(table.lookup(double(1 << 30)), 22u);
    EXPECT_EQ(table.lookupKey(-(1 << 30)), 33u);
    EXPECT_EQ(table.lookup(2), 0u);
    EXPECT_EQ(table.lookup(1e300), 0u);
    EXPECT_EQ(table.lookup(std::numeric_limits<double>::quiet_NaN()), 0u);

    auto labels = vtkImage(VTK_UNSIGNED_INT, 3, 1, 1, [](int x, int, int) { return x == 1 ? 4000000000.0 : 1.0; });
    auto actor = actorFor(labels);
    actor->setColorMode(true);
    QMap<int, QColor> colours;
    colours[1] = Qt::green;
    actor->setColorTable(colours, 1.0);
    actor->setScalarRange(0, 1);
    actor->setSlice(2, 0);
    actor->updateTexture();
    const unsigned char* t = texels(actor);
    EXPECT_EQ(t[1], 255);
    EXPECT_EQ(t[4 + 3], 0);  // 4e9 is no int: no colour
    EXPECT_EQ(t[8 + 1], 255);
}

TEST(VORLImageActor, BoundsFollowVoxelCentresOfTheSlice)
{
    auto actor = vtkSmartPointer<VORLImageActor>::New();
    const vorl::DatasetWorldEmbedding embedding(vorl::WorldCoordinates(10, 20, 30, 0), vorl::WorldCoordinates(2, 3, 4, 0));
    actor->setInput(vtkImage(VTK_SHORT, 5, 6, 7, [](int, int, int) { return 0; }), embedding);
    actor->setSlice(1, 2);
    const double* b = actor->GetBounds();
    // Bounds run from the first to the last voxel centre, without the quad's half voxel margin: x
    // ends at 10 + 4 * 2 = 18, y stays at 20 + 2 * 3 = 26, z ends at 30 + 6 * 4 = 54.
    const double expected[6] = {10, 18, 26, 26, 30, 54};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(b[i], expected[i]) << i;
}
