#pragma once

#include <list>

#include "core/DatasetCoordinates.h"

namespace vorl {

class Dataset;

// Operations on binary segmentations held in datasets: a voxel whose value
// read as bool is true is an object voxel, every other one background.
// Counts and distances work on the 3D volume of one time index t; an index
// outside the dataset's t extent counts as an empty volume. Distances are
// in world units.
class BinarySegmentations {
public:
    static bool isBinarySegmentation(Dataset* dataset);
    static void transformIntoBinarySegmentation(Dataset* dataset);
    static void transformIntoBinarySegmentation(Dataset* dataset, double minimum, double maximum);

    static int getSegmentationVoxelCount(Dataset* dataset, int t);
    // The two-dataset counts are 0 for datasets that are not compatible.
    static int getSharedSegmentationVoxelCount(Dataset* a, Dataset* b, int t);
    static int getExclusiveSegmentationVoxelCount(Dataset* a, Dataset* b, int t);
    static int getTotalSegmentationVoxelCount(Dataset* a, Dataset* b, int t);
    static int getSegmentationVoxelCountDifference(Dataset* a, Dataset* b, int t);

    // An object voxel with a face neighbour outside the dataset or in the
    // background.
    static bool isBorderElement(Dataset* dataset, const DatasetCoordinates& c);
    static bool isObjectElement(Dataset* dataset, const DatasetCoordinates& c);
    static bool isSpaceWorldObjectElement(Dataset* dataset, double x, double y, double z, int t);
    static bool isPlaneWorldObjectElement(Dataset* dataset, double x, double y, int z, int t);

    // Symmetric Hausdorff distance; 0.0 for incompatible or empty volumes.
    static double getHausdorffDistance(Dataset* a, Dataset* b, int t);
    // Mean distance of every border voxel of each to the other's border.
    static double getAverageBorderDistance(Dataset* a, Dataset* b, int t);

    // Sets 6-connected groups of at most maximalGroupSize voxels of the
    // value to 0; logical datasets are left alone.
    static void removeSmallVoxelGroups(Dataset* dataset, double value, int maximalGroupSize);
    static void fillConvexHull(Dataset* dataset);
    static void setEmpty(Dataset* dataset);
    static void setObjectElement(Dataset* dataset, bool value, const DatasetCoordinates& c);

protected:
    static double getSquaredPointSegmentationDistance(Dataset* segmentation,
                                                      const DatasetCoordinates& point);
    static double getSquaredBorderPointSegmentationDistance(Dataset* segmentation,
                                                            const DatasetCoordinates& point);
    static double getSquaredSegmentationToSegmentationDistance(Dataset* a, Dataset* b, int t);
    // The 6-connected group of voxels of exactly the value that holds start,
    // grown breadth first until it has more than limit members.
    static std::list<DatasetCoordinates> getGroup(Dataset* dataset, double value, int limit,
                                                  const DatasetCoordinates& start);
};

}  // namespace vorl
