#pragma once

#include <memory>

#include <QString>
#include <vtkSmartPointer.h>

#include "dataset/ImageDatasetPtr.h"
#include "views/VolumeRendering.h"

class TransferFunctionManager;
class VolumeRenderOptions;
class VolumeTransferFunction;

namespace krv {

class VolumeManagerChain;
class VolumeMaskSource;
class VolumeRenderModule;

// The 3D view's volume rendering: the render module with its chain, fed by
// the transfer-function manager (window/level ramp, materials, preview; its
// window floor follows the card's texture limit once a render has read it).
// Chain switches: A the mask volume, B clipping by masks, the
// transfer-function switch colours the dataset into the mask volume.
class View3DVolumeRendering : public VolumeRendering {
public:
    // Keeps the mask source for as long as the chain may ask it.
    explicit View3DVolumeRendering(std::unique_ptr<const VolumeMaskSource> masks);
    ~View3DVolumeRendering() override;

    void setRenderer(vtkRenderer* renderer) override;
    void setInputDataset(const vorl::ImageDataset* dataset) override;
    void setVolumeVisible(bool visible) override;
    bool isVolumeVisible() const override;
    void setClippingPlanes(vtkPlanes* planes) override;
    void removeClippingPlanes() override;
    void recreateMapper() override;

    void setValueRange(double min, double max) override;
    void setWindowLevel(double window, double level) override;
    void windowLevel(double& window, double& level) const override;
    void setSwitch(int index, bool on) override;
    void setInvertedRamp(bool inverted) override;

    bool hasChain() const override { return true; }
    void setChainSwitchA(bool on) override;
    void setChainSwitchB(bool on) override;
    void setChainTransferFunctionSwitch(bool on) override;
    void resetChain() override;
    void invalidateChain() override;
    void restartComputation(bool blocking) override;
    QFuture<void> updateComputation(bool blocking) override;
    void setMaterialFunction(VolumeTransferFunction* function) override;
    void setPreviewFunction(VolumeTransferFunction* function, int mode) override;
    void setMaskDatasetBlending(bool on) override;
    void maskDataChanged(const vorl::ImageDataset* mask) override;
    void setHighQuality(bool on) override;
    void setStructuresShown(bool shown) override;
    bool isComputing() const override;

    void applyVolumeRenderOptions(const VolumeRenderOptions& options);
    VolumeRenderModule* module() const { return renderModule.get(); }
    void setRenderRequest(std::function<void()> request) override;
    VolumeManagerChain* chain() const { return volumeChain; }
    TransferFunctionManager* transferFunctions() const { return manager.get(); }

private:
    void takeTextureLimit();

    std::unique_ptr<const VolumeMaskSource> maskSource;
    std::unique_ptr<VolumeRenderModule> renderModule;
    VolumeManagerChain* volumeChain = nullptr;  // a child of the module
    std::unique_ptr<TransferFunctionManager> manager;
    vorl::ConstImageDatasetPtr dataset;
    bool integerData = true;
    double range[2] = {0, 1};
    QString lastMessage;
};

}  // namespace krv
