#pragma once

#include <cstdint>

#include "dataset/ImageDatasetPtr.h"
#include "tools/casemods/CaseRecordWalker.h"

// The walker of a data flip: image and mask voxels are reversed along one
// axis of the image grid E, and meshes, annotations and structure
// appearances are mirrored with them about the plane through the grid's
// centre (exact voxel coordinate (n - 1) / 2) perpendicular to that axis.
// Stored viewport states stay as they are.
//
// The image on E keeps its embedding and becomes the result dataset; an
// image or mask on a grid of its own keeps its voxels and is mirrored
// through its embedding instead (its matrix pre-multiplied by the
// reflection). A mask on E's grid is reversed in its own box, which lands
// at the mirrored place, its origin snapped onto E's grid.
class CaseRecordFlipWalker : public CaseRecordWalker {
public:
    CaseRecordFlipWalker(KRV_ResourceManager* resources, const vorl::DatasetWorldEmbedding& sourceEmbedding,
                         const vorl::DatasetWorldEmbedding& targetEmbedding, const std::uint64_t* dimensions,
                         int axis);

    // T+ * O * S * O^-1 * T-: a reflection keeping the grid centre c fixed.
    static bool reflection(const vorl::DatasetWorldEmbedding& e, const std::uint64_t dimensions[3], int axis,
                           vorl::TransformationMatrix& m);

    int flipAxis;
    const std::uint64_t* flipDimensions;

protected:
    void modifyImage(KRV_Resource* resource) override;
    void modifyMask(KRV_Resource* resource) override;
    void modifyViewportState(kernel::CRViewportState*) override {}

private:
    // A reversed copy of a dataset, or null (nothing to reverse, or no memory).
    vorl::ImageDatasetPtr reversedCopy(const vorl::ImageDataset* source) const;
};
