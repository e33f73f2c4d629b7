#pragma once

#include <memory>

#include "structuretrees/KRVStandardStructurePropertiesDialog.h"

class Material;
class TFController;
class TFWidget;
namespace vorl {
class ImageDataset;
}

// The properties of one material: the shared name, colour, transparency
// and visibility pages and a "Material Ranges" page with the material's
// transfer-function editor. Every change goes into the material at once so
// that the 3D view follows; Cancel restores the material exactly as it was
// opened (from a copy). A name another material of the case has is
// refused and the dialog stays open. GUI thread only.
class MaterialPropertiesDialog : public KRVStandardStructurePropertiesDialog {
    Q_OBJECT
public:
    explicit MaterialPropertiesDialog(QWidget* parent = nullptr);
    ~MaterialPropertiesDialog() override;

    void setMaterial(Material* material, const vorl::ImageDataset* dataset);
    bool hasStructure() override { return m_material != nullptr; }
    void loadDescription(int) override {}
    void resetProperties() override;
    void retranslate() override;

    TFWidget* editor() const { return m_editor; }
    TFController* controller() const { return m_controller; }
    QWidget* rangesPage() const { return m_page; }

    static int levelOfOpacity(double opacity);
    static double opacityOfLevel(int level);

signals:
    void materialVisibilityChanged();

public slots:
    StructurePropertiesError applyProperties(ChangeType parameterToChange) override;
    void markTransferFunctionAsChanged() { m_tfChanged = true; }
    void initForDifferentTab(QWidget* newTab);

private:
    Material* m_material = nullptr;
    std::unique_ptr<Material> m_backup;
    TFController* m_controller;
    TFWidget* m_editor;
    QWidget* m_page;
    bool m_tfChanged = false;
    bool m_visibilityForced = false;
};
