#pragma once

#include <functional>

#include <QFuture>

class VolumeTransferFunction;
class vtkPlanes;
class vtkRenderer;

namespace vorl {
class ImageDataset;
}

namespace krv {

// What the 3D view asks of its volume rendering: the render module, its
// transfer-function manager and its volume manager chain seen through one
// narrow interface, so the view can be built and tested before the real
// module arrives.
class VolumeRendering {
public:
    virtual ~VolumeRendering() = default;

    virtual void setRenderer(vtkRenderer* renderer) = 0;
    // The dataset to draw (null for none); held while drawn.
    virtual void setInputDataset(const vorl::ImageDataset* dataset) = 0;
    virtual void setVolumeVisible(bool visible) = 0;
    virtual bool isVolumeVisible() const = 0;
    // The six planes of the clipping box; with no input they are dropped.
    virtual void setClippingPlanes(vtkPlanes* planes) = 0;
    virtual void removeClippingPlanes() = 0;
    virtual void recreateMapper() = 0;

    // Transfer-function manager: window/level ramp over the value range.
    virtual void setValueRange(double min, double max) = 0;
    virtual void setWindowLevel(double window, double level) = 0;
    virtual void windowLevel(double& window, double& level) const = 0;
    // Switch 0 window/level, 1 material, 2 preview.
    virtual void setSwitch(int index, bool on) = 0;
    virtual void setInvertedRamp(bool inverted) = 0;

    // Volume manager chain; the switches only matter when one exists.
    virtual bool hasChain() const = 0;
    virtual void setChainSwitchA(bool on) = 0;
    virtual void setChainSwitchB(bool on) = 0;
    virtual void setChainTransferFunctionSwitch(bool on) = 0;
    virtual void resetChain() = 0;
    virtual void invalidateChain() = 0;
    virtual void restartComputation(bool blocking) = 0;
    // As restartComputation, with the future of what it started; a rendering
    // without a computation of its own answers with a finished one.
    virtual QFuture<void> updateComputation(bool blocking)
    {
        restartComputation(blocking);
        return QFuture<void>();
    }
    // True while a computation started in the background has not reached
    // the screen yet.
    virtual bool isComputing() const { return false; }

    // What the window hands on: the materials' function, a tool's preview
    // (mode 1 smooth colours), mask/dataset blending, a changed mask and the
    // renderer's quality. A rendering without such sources ignores them.
    virtual void setMaterialFunction(VolumeTransferFunction*) {}
    virtual void setPreviewFunction(VolumeTransferFunction*, int /*mode*/) {}
    virtual void setMaskDatasetBlending(bool) {}
    virtual void maskDataChanged(const vorl::ImageDataset*) {}
    virtual void setHighQuality(bool) {}
    // Whether structures (meshes) are shown in the view: a rendering that
    // can, draws the volume see-through while they are, so that they stay
    // visible inside it.
    virtual void setStructuresShown(bool) {}
    // Called whenever a result computed in the background is ready to be
    // drawn: it mostly arrives after the view's last frame, and nothing
    // else would draw the view again before the user touches it.
    virtual void setRenderRequest(std::function<void()>) {}
};

}  // namespace krv
