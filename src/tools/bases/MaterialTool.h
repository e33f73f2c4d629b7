#pragma once

#include <memory>

#include "tools/framework/Tool.h"

class Material;
class ToolTransferFunctionController;

// Base of the tools that edit a material: the material being edited (shown
// at full opacity while the tool is open), its transfer-function controller
// and the preview in the volume renderer; Apply hands the material back to
// the materials tree as one result.
class MaterialTool : public Tool {
    Q_OBJECT
public:
    explicit MaterialTool(QObject* parent = nullptr);
    ~MaterialTool() override;

    OwnerResult ownerResult() override;
    bool usesVolumeRendererButtons() override { return true; }

    Material* material() const { return editedMaterial.get(); }
    ToolTransferFunctionController* controller() const { return tfController.get(); }
    double getSavedOpacity() const { return savedOpacity; }
    void previewMaterial(Material* m);
    void adjustOpacity(double delta);
    void beginOpacityAdjustment();

    virtual void setMaterial(Material* m);
    virtual void publishMaterial();

signals:
    void materialAvailable(bool available);
    void materialChanged();
    void closeTool();
    void materialPreviewChanged(VolumeTransferFunction* func);

public slots:
    void setInputDataset(const vorl::ImageDataset* ds) override;
    virtual void saveMaterial();

protected:
    std::unique_ptr<Material> editedMaterial;
    std::unique_ptr<ToolTransferFunctionController> tfController;
    double savedOpacity = 1.0;
};
