/*
 * Checks the stored names of the volume renderer types: an unknown type reads "Unknown", while
 * reading a name back ignores case and gives 0 for names it does not know.
 */
#include "app/services/VolumeRenderOptions.h"

#include <gtest/gtest.h>

TEST(VolumeRenderOptions, TypeNamesAsStored)
{
    EXPECT_EQ(VolumeRenderOptions::rendererTypeName(0), "GPURayCaster");
    EXPECT_EQ(VolumeRenderOptions::rendererTypeName(1), "CPURayCaster");
    EXPECT_EQ(VolumeRenderOptions::rendererTypeName(7), "Unknown");
    for (const char* name : {"CPURayCaster", "cpuraycaster", "CpuRayCaster"})
        EXPECT_EQ(VolumeRenderOptions::rendererTypeFromName(name), 1) << name;
    for (const char* name : {"GPURayCaster", "OpenGL", "", "Unknown"})
        EXPECT_EQ(VolumeRenderOptions::rendererTypeFromName(name), 0) << name;
}
