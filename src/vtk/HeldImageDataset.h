#pragma once

namespace vorl {
class ImageDataset;
}

namespace krv {

// Keeps one reference of an image dataset while it is held: taken when a
// dataset is stored, given back when another is stored or the holder ends.
// Stands in for the dataset holder type of the dataset library until the
// filters can use that one.
class HeldImageDataset {
public:
    HeldImageDataset() = default;
    ~HeldImageDataset() { reset(nullptr); }
    HeldImageDataset(const HeldImageDataset&) = delete;
    HeldImageDataset& operator=(const HeldImageDataset&) = delete;

    // Holds `dataset` (may be null) in place of the one held before.
    void reset(vorl::ImageDataset* dataset);
    vorl::ImageDataset* get() const { return held; }

private:
    vorl::ImageDataset* held = nullptr;
};

}  // namespace krv
