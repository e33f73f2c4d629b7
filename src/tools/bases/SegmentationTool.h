#pragma once

#include "dataset/ImageDatasetPtr.h"
#include "tools/framework/Tool.h"

#include <memory>

class Material;
class ToolMaterials;
namespace vorl {
template <typename T, std::size_t N>
class TImageDataset;
}

// Base of the tools that produce a mask: the result mask, the material it
// is shown with (from the input structure's "BaseMaterial", the panel's
// material box or the tree's custom material), and the signals that enable
// Apply and show previews. Lives on the GUI thread; concrete tools compute
// `segmentation` in computeSegmentation.
class SegmentationTool : public Tool {
    Q_OBJECT
public:
    using MaskDataset = vorl::TImageDataset<bool, 3>;
    static constexpr const char* customMaterialKey = "specialMaterial_custom";

    explicit SegmentationTool(QObject* parent = nullptr);
    ~SegmentationTool() override;

    QList<ToolResult> results() override;
    bool usesVolumeRendererButtons() override { return true; }
    void setCurrentPosition(vorl::DatasetCoordinates position) override;

    void setMaterialsController(ToolMaterials* controller) { materialsController = controller; }
    const Material* getMaskMaterial() const { return maskMaterial.get(); }
    MaskDataset* getSegmentation() const { return segmentation.get(); }
    bool isSegmentationSaveable() const { return saveableFlag; }
    int getMaterialMode() const { return materialMode; }

    // The mask material of a structure without "BaseMaterial" (and of no
    // structure); base: the input dataset's value range.
    virtual void initDefaultMaskMaterial();
    virtual void updatePreview() {}

signals:
    void queryHistogramThresholds(double* lower, double* upper, bool* available);
    void segmentationAvailable(bool available);
    void segmentationSaveable(bool saveable);
    void previewMaskChanged(vorl::ImageDataset* segmentation, double r = 0, double g = 1, double b = 0);
    void segmentationFinished();
    void segmentationChanged(vorl::ImageDataset* segmentation, double r = 0, double g = 1, double b = 0);
    void maskMaterialChanged(const Material* maskMaterial);
    void synchMaskMaterial();

public slots:
    void setInputDataset(const vorl::ImageDataset* ds) override;
    void setInputStructure(kernel::CRSegmentedStructure* inputStructure) override;
    void setMaskMaterial(const Material* material);
    void setCustomMaterial();
    virtual void computeSegmentation() {}
    virtual void setSegmentationAvailable(bool available);
    virtual void setSegmentationSaveable(bool saveable);
    void changeSegmentation(vorl::ImageDataset* segmentation, double r = 0, double g = 1, double b = 0);
    void changePreviewMask(vorl::ImageDataset* mask, double r = 0, double g = 1, double b = 0);
    void reset() override;
    void updateTransferfunction() override;

protected:
    // Adopts the reference of a new mask (or takes a reference of its own
    // with share()); the previous mask is released.
    vorl::DatasetPtr<MaskDataset> segmentation;
    std::unique_ptr<Material> maskMaterial;
    std::unique_ptr<Material> initialMaskMaterial;
    ToolMaterials* materialsController = nullptr;
    // Whether `segmentation` may be written unchanged (the signal of the
    // same name records it here).
    bool saveableFlag = false;
    int materialMode = 0;
};
