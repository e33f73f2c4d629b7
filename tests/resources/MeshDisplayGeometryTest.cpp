#include "resources/MeshDisplayGeometry.h"

#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkWeakPointer.h>

#include <gtest/gtest.h>

namespace {

vtkSmartPointer<vtkPolyData> sphere()
{
    vtkNew<vtkSphereSource> s;
    s->Update();
    vtkSmartPointer<vtkPolyData> out = vtkSmartPointer<vtkPolyData>::New();
    out->DeepCopy(s->GetOutput());
    return out;
}

TEST(MeshDisplayGeometry, RememberedWhileTheMeshIsUnchangedAndReleasedWithIt)
{
    vtkSmartPointer<vtkPolyData> mesh = sphere();
    EXPECT_EQ(krv::MeshDisplayGeometry::find(mesh), nullptr);
    ASSERT_TRUE(krv::MeshDisplayGeometry::prepare(mesh));
    vtkWeakPointer<vtkPolyData> geometry = krv::MeshDisplayGeometry::find(mesh).Get();
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->GetNumberOfPolys(), mesh->GetNumberOfPolys());
    EXPECT_NE(geometry->GetPointData()->GetNormals(), nullptr);

    // A changed mesh has no geometry until it is prepared again; the old one
    // is let go at once.
    mesh->GetPoints()->Modified();
    EXPECT_EQ(krv::MeshDisplayGeometry::find(mesh), nullptr);
    EXPECT_EQ(geometry, nullptr);
    ASSERT_TRUE(krv::MeshDisplayGeometry::prepare(mesh));
    geometry = krv::MeshDisplayGeometry::find(mesh).Get();
    ASSERT_NE(geometry, nullptr);

    // Another mesh has its own; a deleted mesh takes its geometry along.
    vtkSmartPointer<vtkPolyData> other = sphere();
    EXPECT_EQ(krv::MeshDisplayGeometry::find(other), nullptr);
    mesh = nullptr;
    EXPECT_EQ(geometry, nullptr);
}

}  // namespace
