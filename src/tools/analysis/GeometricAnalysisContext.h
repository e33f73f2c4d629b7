#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/WorldCoordinates.h"
#include "dataset/DatasetWorldEmbedding.h"
#include "tools/analysis/PrincipalDiameters.h"
#include "tools/geometry/LazyOctreeNode.h"

namespace vorl {
class ImageDataset;
}

// One mask prepared for geometric measurement: its voxels as one byte each
// (x fastest, a non-zero byte is set), dimensions, world embedding, the
// reference dataset's spacing, and two lazily split point octrees over its
// surface voxels (their centres, and the corners where 1 to 7 of the 8
// adjacent voxels are set). Outside the volume counts as unset everywhere.
// Sizes and counts are 64-bit.
//
// Threads: loadMask and clear change everything and run alone. The other
// queries only read, except that the voxel count is cached (atomically, so
// two measures may fill it at once) and principalDiameters splits the
// octree it walks: one such search per octree at a time.
class GeometricAnalysisContext {
public:
    GeometricAnalysisContext();
    ~GeometricAnalysisContext();
    GeometricAnalysisContext(const GeometricAnalysisContext&) = delete;
    GeometricAnalysisContext& operator=(const GeometricAnalysisContext&) = delete;

    // Takes the reference's voxel spacing and the mask's embedding and
    // dimensions, copies the voxels and builds both octrees (none for a mask
    // without voxels). A null mask leaves the context empty; a null
    // reference keeps the default spacing (1, 1, 1). Without `octrees` only
    // the voxels are taken: the slice centroids need nothing more, and the
    // octrees of a large mask take seconds that no cancel can cut short.
    void loadMask(const vorl::ImageDataset* reference, const vorl::ImageDataset* mask, bool octrees = true);
    // The same operation under the cross-section analysis' name.
    void prepare(const vorl::ImageDataset* reference, const vorl::ImageDataset* mask, bool octrees = true)
    {
        loadMask(reference, mask, octrees);
    }
    // Drops buffer and octrees; dimensions, spacing and embedding stay.
    void clear();

    bool hasVoxels() const { return !voxels.empty(); }
    std::int64_t dimension(int axis) const { return dims[axis]; }
    const vorl::WorldCoordinates& voxelSpacing() const { return spacing; }
    const vorl::DatasetWorldEmbedding& worldEmbedding() const { return embedding; }
    bool voxelSet(std::int64_t x, std::int64_t y, std::int64_t z) const;

    // Box of the set voxels' centres widened by half a voxel on every side;
    // both corners (0, 0, 0) when nothing is set.
    void worldBoundingBox(vorl::WorldCoordinates& minimum, vorl::WorldCoordinates& maximum) const;
    // World position of the mean (fractional) set-voxel index; (inf, inf,
    // inf) for a grid with a zero dimension, not a number when nothing is set.
    vorl::WorldCoordinates barycenter() const;
    // World position of the mean (fractional) index of the set voxels of
    // slice `slice` along `axis` (0 x, 1 y, 2 z); (inf, inf, inf) for an
    // empty slice, one outside the volume or another axis.
    vorl::WorldCoordinates sliceCentroid(int axis, std::int64_t slice) const;
    std::vector<double> sliceCentroidValues(int axis, std::int64_t slice) const;
    // Area of the faces between set and unset voxels (the volume's border
    // included), in mm² of the spacing.
    double voxelFaceArea() const;
    // Number of set voxels, counted once and cached.
    std::int64_t voxelCount() const;
    // computePrincipalDiameters over the centre octree (true) or the corner
    // octree (false); inf, inf, inf when that octree was not built. A set
    // *cancelFlag cuts the searches short (the values are then void).
    std::vector<double> principalDiameters(bool useCentres, const std::atomic<bool>* cancelFlag = nullptr);

    geometry::PointOctree* centreOctree() const { return centerOctree.get(); }
    geometry::PointOctree* cornerOctreeRoot() const { return cornerOctree.get(); }

private:
    std::vector<std::uint8_t> voxels;
    std::unique_ptr<geometry::PointOctree> centerOctree;
    std::unique_ptr<geometry::PointOctree> cornerOctree;
    vorl::WorldCoordinates spacing;
    vorl::DatasetWorldEmbedding embedding;
    std::int64_t dims[3] = {0, 0, 0};
    mutable std::atomic<std::int64_t> cachedVoxelCount{-1};
};

// The mask measures of the structure analysis, each a list of doubles.
namespace StructureAnalysisKernels {
std::vector<double> voxelCount(const GeometricAnalysisContext& context);
// Voxel count times the spacing's product, mm³.
std::vector<double> maskVolume(const GeometricAnalysisContext& context);
std::vector<double> maskSurface(const GeometricAnalysisContext& context);
// Centre x, y, z (inf, inf, inf for an empty mask), then extent x, y, z.
std::vector<double> boundingBoxCenterAndExtent(const GeometricAnalysisContext& context);
// Barycentre x, y, z, then the spacing x, y, z.
std::vector<double> barycenterAndSpacing(const GeometricAnalysisContext& context);
// principalDiameters(false): spans of full voxels.
std::vector<double> fullVoxelDiameters(GeometricAnalysisContext& context,
                                       const std::atomic<bool>* cancelFlag = nullptr);
}  // namespace StructureAnalysisKernels

namespace krv {
// The structure analysis' name for the same object.
using MaskInformationSearcher = GeometricAnalysisContext;
}  // namespace krv
