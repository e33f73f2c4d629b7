#pragma once

#include <cstdint>
#include <string>

#include "dataset/TImageDataset.h"

class vtkPolyData;

namespace vorl {
class ImageDataset;
class Progress;
}

// Voxelises a closed triangle surface on the grid of a reference dataset:
// every row of voxels along x collects the points where it crosses the
// surface, and voxels whose centres lie between a crossing pair (even-odd)
// get the label. The result covers the mesh's box on the reference grid
// (one voxel of margin below), clipped to it. Polygons and strips are
// triangulated first; cells naming points that do not exist are skipped.
// A mesh whose box misses the grid or has no finite bounds gives no result
// and a failure text, never a grid sized from nonsense.
class MeshToMaskConversion {
public:
    MeshToMaskConversion(std::uint8_t label, const vorl::ImageDataset* reference, vtkPolyData* mesh);

    // A new mask (one reference, the caller's), or null with failureText()
    // saying why. Reports progress, never polls cancel. Throws
    // std::bad_alloc, leaving nothing behind, when memory runs out.
    vorl::TImageDataset<unsigned char, 3>* run(vorl::Progress* progress);
    // The empty result grid, or null when the mesh's box misses the grid;
    // std::bad_alloc when its voxels cannot be had.
    vorl::TImageDataset<unsigned char, 3>* createMaskDataset();

    const std::string& failureText() const { return failure; }

private:
    std::uint8_t label;
    const vorl::ImageDataset* reference;
    vtkPolyData* mesh;
    std::string failure;
};
