#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dataset/ImageDatasetPtr.h"

namespace vorl {
template <typename T, std::size_t N>
class TImageDataset;
}

namespace IRGAH {

// Splits every wave of a finished growth into its 26-connected pieces and
// labels them as branches of the growth front: a piece that is the only
// continuation of its parent piece (the piece of the wave before that it
// touches first) keeps the parent's label; every other piece, and every
// piece of wave 1, gets a new label.
class ComponentHandler {
public:
    ComponentHandler();
    ~ComponentHandler();
    ComponentHandler(const ComponentHandler&) = delete;
    ComponentHandler& operator=(const ComponentHandler&) = delete;

    // Relabels waves 1 to highestWave; voxels of other waves get label 0.
    // Labels past 65535 stay at 65535 rather than wrapping to 0. A wave
    // dataset of 2^32 or more voxels (with a one-voxel border) is left all 0.
    void extractComponents(const vorl::TImageDataset<std::uint16_t, 3>* waveDataset, std::uint16_t highestWave);

    std::uint16_t getHighestComponent() const;
    vorl::TImageDataset<std::uint16_t, 3>* getComponentDataset() const { return componentDataset.get(); }
    // Index = wave number; entry 0 is 0. Counts past 65535 stay at 65535.
    const std::vector<std::uint16_t>& getComponentsPerWave() const { return componentsPerWave; }

    // Planes of the volume in each piece the threads take (0: chosen by
    // size). Every choice gives the same labels (tests).
    void setPlanesPerPiece(std::size_t planes) { planesPerPiece = planes; }

private:
    std::vector<std::uint16_t> componentsPerWave{0};
    vorl::DatasetPtr<vorl::TImageDataset<std::uint16_t, 3>> componentDataset;
    std::uint16_t componentCount = 0;
    std::size_t planesPerPiece = 0;
};

}  // namespace IRGAH
