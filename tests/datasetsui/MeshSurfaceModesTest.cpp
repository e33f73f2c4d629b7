/*
 * Checks that the stored numbers for surface colour and normal mapping modes translate to the
 * viewport's numbers and back.
 */
#include "datasetsui/MeshSurfaceModes.h"

#include "widgets/SurfaceColorModes.h"

#include <gtest/gtest.h>

TEST(MeshSurfaceModes, StoredAndViewportModesConvertBothWaysAndUnknownsBecomeUniform)
{
    using krv::ColorTextureMode;
    struct Case {
        ColorTextureMode viewport;
        int stored;
    } cases[] = {{ColorTextureMode::UniformColor, 0},
                 {ColorTextureMode::VertexColors, 3},
                 {ColorTextureMode::TextureTriplanar, 1},
                 {ColorTextureMode::TextureUV, 2}};
    // Both directions are checked for each pair, so two entries swapped in one direction fail even
    // if the other is right.
    for (const Case& c : cases) {
        EXPECT_EQ(toStoredColorTextureMode(int(c.viewport)), c.stored);
        EXPECT_EQ(toViewportColorTextureMode(c.stored), int(c.viewport));
    }
    // -1 and 4 lie just outside the stored range of 0 to 3; the far larger 1 << 30 would expose a
    // lookup that indexes without a range check.
    for (int unknown : {-1, 4, 7, 1 << 30}) {
        EXPECT_EQ(toStoredColorTextureMode(unknown), 0) << unknown;
        EXPECT_EQ(toViewportColorTextureMode(unknown), 0) << unknown;
        EXPECT_EQ(toStoredNormalMappingMode(unknown), 0) << unknown;
        EXPECT_EQ(toViewportNormalMappingMode(unknown), 0) << unknown;
    }
    EXPECT_EQ(toStoredNormalMappingMode(int(krv::NormalMappingMode::NormalMapping)), 1);
    EXPECT_EQ(toViewportNormalMappingMode(1), int(krv::NormalMappingMode::NormalMapping));
    EXPECT_EQ(toStoredNormalMappingMode(0), 0);
}
