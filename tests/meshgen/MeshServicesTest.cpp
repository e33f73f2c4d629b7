#include <gtest/gtest.h>

#include <vtkPolyData.h>

#include "meshgen/MeshServices.h"
#include "resources/MeshCreatorParameters.h"
#include "resources/ResourceServices.h"
#include "resources/ThreadProgress.h"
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
    vtkSmartPointer<vtkPolyData> mesh = krv::resourceServices().createMesh(&p, mask.get(), mask.get(), &progress);
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->GetNumberOfPolys(), 100);

    Held back(krv::resourceServices().meshToMask(mask.get(), mesh, 1, false, nullptr));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->type_id(), vorl::TYPE_UINT8);

    // A mesh far off the grid: no mask, no huge allocation.
    const double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {2e9, 2e9, 2e9};
    EXPECT_EQ(krv::resourceServices().meshToMask(mask.get(), boxMesh(lo, hi), 1, false, nullptr), nullptr);
    // No mask to convert: no mesh.
    EXPECT_EQ(krv::resourceServices().createMesh(&p, mask.get(), nullptr, &progress), nullptr);
    krv::resetResourceServices();
}
