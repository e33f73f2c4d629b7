#include <gtest/gtest.h>

#include <vtkPolyData.h>

#include <limits>

#include "dataset/VoxelMemory.h"
#include "meshgen/MeshServices.h"
#include "resources/MeshCreatorParameters.h"
#include "resources/ResourceServices.h"
#include "tasks/ThreadProgress.h"
#include "MeshgenFixtures.h"

using namespace meshgenfixture;

// The resource tasks reach the creator and the conversion through the
// services; failures come back as no result, never as an exception.
TEST(MeshServices, TasksConvertBothWaysAndFailQuietly)
{
    krv::installMeshServices();
    Held mask(sphereMask(24, 8.0));
    MeshCreatorParameters p;
    p.useIsoValues = false;
    ThreadProgress progress;
    bool outOfMemory = false;
    vtkSmartPointer<vtkPolyData> mesh =
        krv::resourceServices().createMesh(&p, mask.get(), mask.get(), &progress, &outOfMemory);
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(outOfMemory);
    EXPECT_GT(mesh->GetNumberOfPolys(), 100);

    Held back(krv::resourceServices().meshToMask(mask.get(), mesh, 1, false, nullptr, &outOfMemory));
    ASSERT_TRUE(back);
    EXPECT_FALSE(outOfMemory);
    EXPECT_EQ(back->type_id(), vorl::TYPE_UINT8);

    // A mesh far off the grid: no mask, no huge allocation, and not for
    // want of memory.
    const double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {2e9, 2e9, 2e9};
    EXPECT_EQ(krv::resourceServices().meshToMask(mask.get(), boxMesh(lo, hi), 1, false, nullptr, &outOfMemory),
              nullptr);
    EXPECT_FALSE(outOfMemory);
    // No memory for the 24^3 mask: no mask, and the caller learns why.
    vorl::setVoxelMemoryCeiling(4 << 10);
    Held refused(krv::resourceServices().meshToMask(mask.get(), mesh, 1, false, nullptr, &outOfMemory));
    vorl::setVoxelMemoryCeiling(std::numeric_limits<std::size_t>::max());
    EXPECT_EQ(refused.get(), nullptr);
    EXPECT_TRUE(outOfMemory);
    outOfMemory = false;
    // Without the ceiling the same conversion works again (the flag is optional).
    Held again(krv::resourceServices().meshToMask(mask.get(), mesh, 1, false, nullptr, nullptr));
    EXPECT_NE(again.get(), nullptr);
    // No mask to convert: no mesh.
    EXPECT_EQ(krv::resourceServices().createMesh(&p, mask.get(), nullptr, &progress, &outOfMemory), nullptr);
    EXPECT_FALSE(outOfMemory);
    // Memory running out in the slice-thickness correction: no mesh, and
    // the caller learns why.
    mask->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(1.0, 1.0, 3.0, 1.0));
    p.cubify = true;
    vorl::setVoxelMemoryCeiling(4 << 10);
    mesh = krv::resourceServices().createMesh(&p, mask.get(), mask.get(), &progress, &outOfMemory);
    vorl::setVoxelMemoryCeiling(std::numeric_limits<std::size_t>::max());
    EXPECT_EQ(mesh, nullptr);
    EXPECT_TRUE(outOfMemory);
    krv::resetResourceServices();
}
