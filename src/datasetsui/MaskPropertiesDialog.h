#pragma once

#include "datasetsui/TreeItemPropertiesDialog.h"

class HistogramWidget;
class KRV_ResourceManager;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class TreeWidgetItem;
namespace kernel {
class CRSegmentedStructure;
}
namespace vorl {
class ImageDataset;
}

// The properties of one mask: the shared name, colour, transparency,
// visibility and description pages, a "Volume Clipping" row and a Material
// page that gives the mask a base material with an intensity range (from a
// histogram, from the values under the mask or from the threshold
// estimate). Colour, transparency, visibility and clipping apply at once;
// the rest at OK. Result 0 means the mask now differs from how it was
// opened, 10 that it does not. GUI thread only.
class MaskPropertiesDialog : public TreeItemPropertiesDialog {
    Q_OBJECT
public:
    explicit MaskPropertiesDialog(QWidget* parent = nullptr);
    ~MaskPropertiesDialog() override;

    void setResourceManager(KRV_ResourceManager* resources) { m_resources = resources; }
    void setStructure(TreeWidgetItem* item, vorl::ImageDataset* dataset, HistogramWidget* sourceHistogram);

    void retranslate() override;
    void setReadOnly(bool readOnly) override;
    void showProperties() override;
    void resetProperties() override;

    HistogramWidget* histogram() const { return m_histogram; }
    QCheckBox* clipBox() const { return m_clipBox; }
    bool materialEnabled() const { return m_materialEnabled; }

signals:
    void maskStructureChanged(kernel::CRSegmentedStructure* structure);

public slots:
    StructurePropertiesError applyProperties(ChangeType parameterToChange) override;
    void resetMaterial();
    void estimateAutoThreshold();
    void computeBoundingBoxThreshold();

private:
    void showMaterialControls(bool shown);
    void setMaterialButtonText();
    // The voxel data of the mask's resource; null when there is none.
    const vorl::ImageDataset* maskVoxels();

    QWidget* m_materialPage = nullptr;
    HistogramWidget* m_histogram = nullptr;
    QPushButton* m_resetMaterial = nullptr;
    QPushButton* m_boundingBox = nullptr;
    QPushButton* m_estimate = nullptr;
    QFrame* m_separator = nullptr;
    QLabel* m_rangeLabel = nullptr;
    QWidget* m_histogramHolder = nullptr;
    QLabel* m_clipLabel = nullptr;
    QCheckBox* m_clipBox = nullptr;
    bool m_initialClipping = false;
    bool m_appliedClipping = false;
    bool m_materialEnabled = false;
};
