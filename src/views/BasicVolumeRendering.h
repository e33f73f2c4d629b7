#pragma once

#include <vtkSmartPointer.h>

#include "dataset/ImageDatasetPtr.h"
#include "views/VolumeRendering.h"

class vtkColorTransferFunction;
class vtkFixedPointVolumeRayCastMapper;
class vtkImageData;
class vtkPiecewiseFunction;
class vtkVolume;

namespace krv {

// The 3D view's own volume rendering, used until its owner installs the
// render module with materials and mask stages (the main window always
// does): draws the dataset with VTK's CPU ray caster under a grey
// window/level ramp (opacity rising with the grey), with a chain that only
// records its switches.
class BasicVolumeRendering : public VolumeRendering {
public:
    BasicVolumeRendering();
    ~BasicVolumeRendering() override;

    void setRenderer(vtkRenderer* renderer) override;
    void setInputDataset(const vorl::ImageDataset* dataset) override;
    void setVolumeVisible(bool visible) override;
    bool isVolumeVisible() const override { return visible; }
    void setClippingPlanes(vtkPlanes* planes) override;
    void removeClippingPlanes() override;
    void recreateMapper() override;

    void setValueRange(double min, double max) override;
    void setWindowLevel(double window, double level) override;
    void windowLevel(double& window, double& level) const override;
    void setSwitch(int index, bool on) override;
    void setInvertedRamp(bool inverted) override;

    bool hasChain() const override { return true; }
    void setChainSwitchA(bool on) override { switchA = on; }
    void setChainSwitchB(bool on) override { switchB = on; }
    void setChainTransferFunctionSwitch(bool on) override { tfSwitch = on; }
    void resetChain() override {}
    void invalidateChain() override {}
    void restartComputation(bool) override {}

    vtkVolume* volume() const { return prop; }
    int clippingPlaneCount() const;

private:
    void rebuildRamp();
    void ensureMapper();
    void createMapper();

    vtkRenderer* renderer = nullptr;
    vorl::ConstImageDatasetPtr dataset;
    vtkSmartPointer<vtkImageData> image;
    vtkSmartPointer<vtkVolume> prop;
    vtkSmartPointer<vtkFixedPointVolumeRayCastMapper> mapper;  // made when first needed
    vtkSmartPointer<vtkColorTransferFunction> color;
    vtkSmartPointer<vtkPiecewiseFunction> opacity;
    bool visible = false;
    bool inverted = false;
    bool switches[3] = {false, false, false};
    bool switchA = false;
    bool switchB = false;
    bool tfSwitch = false;
    double range[2] = {0, 1};
    double window = 1;
    double level = 0.5;
};

}  // namespace krv
