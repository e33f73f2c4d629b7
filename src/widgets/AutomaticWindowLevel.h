#pragma once

#include <vector>

namespace vorl {
class ImageDataset;
}

// Proposes a window and level for showing a dataset from its 100-bin value
// histogram: the lowest tenth is dropped, the rest trimmed from its ends
// down to 70 to 90 % of the voxel mass (by how peaked it is), and the level
// put at 80 % of the kept interval. isHU tells whether window and level are
// modality values (true) or stored values (false); the numbers always match
// the flag.
void computeAutomaticWindowLevel(const vorl::ImageDataset* dataset, double& window, double& level, bool& isHU);

// The same from a given histogram over the dataset's value range (counts or
// frequencies; fewer than 100 bins count as empty bins at the top).
void estimateWindowLevelFromHistogram(const vorl::ImageDataset* dataset, std::vector<double> histogram,
                                      double& window, double& level, bool& isHU);
