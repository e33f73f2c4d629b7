/*
 * Builds one small case in memory with known numbers, so a modifier can be run on it and each
 * placement compared before and after. The constructor makes the datasets and the mesh, adds them
 * to the resource manager and then hangs nodes under root that name them by DB_ID; modifiers are
 * given both root and manager. The accessors read the live tree, so they show a modifier's changes
 * without any refresh. The mesh volume is taken through the placement stored at its node, which
 * makes a wrong winding visible as a change of sign.
 */
#pragma once

// A small case for the modifier tests: an image, a mask, a closed mesh, an
// annotation, a structure appearance and a stored view, held by a resource
// manager and one case-record tree.

#include <cmath>
#include <cstdint>

#include <vtkCellArray.h>
#include <vtkCubeSource.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkTriangleFilter.h>

#include "dataset/TImageDataset.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRStructureAppearance.h"
#include "kernel/CRViewportState.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "support/HeldDataset.h"
#include "viewport/ViewportState.h"

namespace casetest {

// Works whether or not the node already has a DB_ID. The cast gives null both for a missing child
// and for one of another attribute type; either way a fresh long attribute takes its place. An
// existing one is only given the new value.
inline void setDbId(kernel::InformationTreeNode* node, int id)
{
    auto* attribute = dynamic_cast<kernel::ITSLongAttribute*>(node->findByPath("DB_ID"));
    if (!attribute) {
        node->deleteChild("DB_ID");
        attribute = new kernel::ITSLongAttribute("DB_ID");
        node->setChild(attribute);
    }
    attribute->getValue() = id;
}

// Signed volume of a closed triangle mesh after its 4x4 placement: positive
// for outward windings.
inline double signedVolume(vtkPolyData* poly, const double m[16])
{
    // Adds up the signed tetrahedra between the origin and each triangle, a . (b x d) / 6. The
    // corners (1,0,0), (0,1,0), (0,0,1) give 1/6, and swapping two of them gives -1/6. For a
    // closed mesh the parts outside cancel, so the position does not matter.
    vtkNew<vtkTransform> t;
    t->SetMatrix(m);
    vtkNew<vtkTransformPolyDataFilter> f;
    f->SetInputData(poly);
    f->SetTransform(t);
    f->Update();
    vtkPolyData* out = f->GetOutput();
    double volume = 0.0;
    vtkNew<vtkIdList> ids;
    for (vtkIdType c = 0; c < out->GetNumberOfCells(); ++c) {
        out->GetCellPoints(c, ids);
        // Cells that are not triangles are left out, so a mesh of quads would yield 0.
        if (ids->GetNumberOfIds() != 3)
            continue;
        double a[3], b[3], d[3];
        out->GetPoint(ids->GetId(0), a);
        out->GetPoint(ids->GetId(1), b);
        out->GetPoint(ids->GetId(2), d);
        volume += (a[0] * (b[1] * d[2] - b[2] * d[1]) - a[1] * (b[0] * d[2] - b[2] * d[0]) +
                   a[2] * (b[0] * d[1] - b[1] * d[0])) / 6.0;
    }
    return volume;
}

// The raw pointers only look into resources and root; nothing here deletes them.
struct Case {
    KRV_ResourceManager resources{nullptr, nullptr};
    kernel::InformationTreeNode root{"root"};
    KRV_ResourceImage* image = nullptr;
    KRV_ResourceMask* mask = nullptr;
    KRV_ResourceMesh* mesh = nullptr;
    kernel::CRSegmentationMesh* meshNode = nullptr;
    kernel::CRAnnotationLeaf* leaf = nullptr;
    kernel::CRStructureAppearance* appearance = nullptr;
    kernel::CRViewportState* view = nullptr;
    kernel::InformationTreeNode* data = nullptr;

    // An n[0] x n[1] x n[2] uint8 image (voxel value from its index), a mask
    // of 3 x 2 x 1 whose origin lies on image voxel (2, 1, 0) with content
    // in its first column, and a closed cube mesh.
    Case(const std::size_t n[3], const vorl::DatasetWorldEmbedding& e)
    {
        auto* volume = vorl::test::volume<std::uint8_t>(n[0], n[1], n[2]);
        auto& v = volume->blocks.front().voxels;
        // 7 and 256 have no common factor, so values repeat only after 256 voxels. The 120 voxels
        // of a 10 x 4 x 3 image all differ, and a misplaced one shows.
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = std::uint8_t(i * 7 + 1);
        volume->worldEmbedding = e;
        image = new KRV_ResourceImage("/d/img1.mhd", volume);
        // Gives up the constructor's own reference; the resource keeps the dataset alive.
        volume->UnRegister();
        auto* m = vorl::test::volume<bool>(3, 2, 1);
        m->worldEmbedding = e;
        // Computed through the embedding, so the mask sits on the image grid for a rotated or
        // scaled placement too.
        m->worldEmbedding.setDatasetOrigin(e.voxelToWorld(vorl::DatasetCoordinates(2, 1, 0, 0, 0)));
        m->blocks.front().voxels[0] = true;  // (0, 0, 0)
        // Index 5 is 2 + 3 * 1. With the origin on (2, 1, 0), the two set voxels cover image
        // voxels (2, 1, 0) and (4, 2, 0).
        m->blocks.front().voxels[5] = true;  // (2, 1, 0)
        mask = new KRV_ResourceMask("/d/mask1.mhd", m);
        m->UnRegister();
        vtkNew<vtkCubeSource> cube;
        // Edges of 2, 1 and 1, hence a volume of 2.
        cube->SetBounds(1, 3, 0.5, 1.5, 0, 1);
        // Splits the cube's quads, since signedVolume counts triangles only.
        vtkNew<vtkTriangleFilter> triangles;
        triangles->SetInputConnection(cube->GetOutputPort());
        triangles->Update();
        vtkSmartPointer<vtkPolyData> poly = vtkSmartPointer<vtkPolyData>::New();
        poly->DeepCopy(triangles->GetOutput());
        mesh = new KRV_ResourceMesh("/d/mesh1.vtk", poly);
        for (KRV_Resource* r : std::initializer_list<KRV_Resource*>{image, mask, mesh})
            resources.addResource(r);

        data = new kernel::InformationTreeNode("data");
        root.setChild(data);
        auto* imageNode = new kernel::InformationTreeNode("a_image");
        data->setChild(imageNode);
        setDbId(imageNode, image->id());
        auto* maskNode = new kernel::InformationTreeNode("b_mask");
        data->setChild(maskNode);
        setDbId(maskNode, mask->id());
        meshNode = new kernel::CRSegmentationMesh("c_mesh");
        data->setChild(meshNode);
        setDbId(meshNode, mesh->id());
        leaf = new kernel::CRAnnotationLeaf("d_leaf");
        data->setChild(leaf);
        // The annotation stands for no resource, so it must not name one.
        leaf->deleteChild("DB_ID");
        point("AnnotationStart") = {1, 0.5, 0};
        point("AnnotationEnd") = {2, 1, 1};
        point("AnnotationAngle") = {0, 0, 0};
        appearance = new kernel::CRStructureAppearance("e_appearance");
        data->setChild(appearance);
        view = new kernel::CRViewportState("f_view");
        data->setChild(view);
        // The tests repeat these camera numbers to work out the expected view; change them
        // together.
        krv::ViewportState state;
        state.viewportMode = 2;
        state.camPos = {{1, -10, 0.5}};
        state.lookAt = {{1, 1, 0.5}};
        state.up = {{0, 0, 1}};
        state.writeToNode(*view);
    }

    // Returns the stored value itself, so it can be assigned to. The key must name a
    // three-component attribute of the leaf, because the cast result is used unchecked.
    std::array<double, 3>& point(const char* key)
    {
        return dynamic_cast<kernel::ITVec3dAttribute*>(leaf->findByPath(key))->getValue();
    }
    std::array<double, 16>& worldMatrix(kernel::InformationTreeNode* node)
    {
        return dynamic_cast<kernel::ITVec16dAttribute*>(node->findByPath("WorldMatrix"))->getValue();
    }
    krv::ViewportState storedView() const
    {
        krv::ViewportState s;
        s.readFromNode(*view);
        return s;
    }
    double meshVolume() { return signedVolume(mesh->polyData(), worldMatrix(meshNode).data()); }
};

}  // namespace casetest
