#pragma once

namespace vorl {
class ImageDataset;
}

namespace krv {

// What the window asks of its 3D view until the window holds the real one
// (krv::View3D of the views module); named apart from it so that a program
// linking both never merges the two classes.
class View3DStandIn {
public:
    virtual ~View3DStandIn() = default;
    virtual void setInput(const vorl::ImageDataset* dataset) = 0;
    // Slice planes back on the middle slices, camera reset.
    virtual void resetPlanesAndCamera() = 0;
    virtual void refresh() = 0;
};

}  // namespace krv
