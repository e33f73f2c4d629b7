#pragma once

namespace vorl {
class ImageDataset;
}

namespace krv {

// What the window asks of a 3D view until the 3D view arrives.
class View3D {
public:
    virtual ~View3D() = default;
    virtual void setInput(const vorl::ImageDataset* dataset) = 0;
    // Slice planes back on the middle slices, camera reset.
    virtual void resetPlanesAndCamera() = 0;
    virtual void refresh() = 0;
};

}  // namespace krv
