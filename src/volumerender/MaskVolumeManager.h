#pragma once

#include <vtkSmartPointer.h>

#include "volumerender/AbstractVolumeManager.h"

namespace krv {

// The mask volume stage: paints the visible masks, each in its colour and
// transparency, and optionally the dataset through its transfer function,
// into one RGBA volume (uint32 voxels, bytes red, green, blue, opacity),
// rendered under a transfer function of its own that takes the four bytes
// as colour and opacity. Without memory for that volume the stage leaves
// the image as it was and says so in the throughput's message.
class MaskVolumeManager : public AbstractVolumeManager {
    Q_OBJECT
public:
    explicit MaskVolumeManager(QObject* parent = nullptr);
    ~MaskVolumeManager() override;

    VolumeTransferFunction* rgbaTransferFunction() const { return transferFunction; }

    // Test seam: the output volume is refused as if memory had run out.
    void setRefuseOutputForTest(bool on) { refuseOutput = on; }

protected:
    void compute(const Input& input, Throughput& throughput) override;

private:
    vtkSmartPointer<VolumeTransferFunction> transferFunction;
    bool refuseOutput = false;
};

}  // namespace krv
