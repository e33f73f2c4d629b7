#pragma once

#include "dataset/ModalityLUT.h"

#include <QObject>

#include <vector>

class Material;
class TFWidget;
namespace vorl {
class ImageDataset;
}

// Sits between one transfer-function editor and one material: turns the
// editor's range, shape and base opacity into the material's opacity
// control points and announces every rebuilt transfer function. The dataset
// is not kept beyond the values read from it.
class TFController : public QObject {
    Q_OBJECT
public:
    explicit TFController(QObject* parent = nullptr);
    ~TFController() override;

    void setTFWidget(TFWidget* editor);
    void setMaterial(Material* material);
    Material* material() const { return m_material; }
    void setBusy(bool busy) { m_busy = busy; }
    void storeBaseOpacity();
    void changeOpacityBy(double delta);
    double lowValueModality() const;
    double highValueModality() const;
    double weightedCenter(double lower, double upper, bool useTransferFunction) const;
    double weightedSum(double lower, double upper) const;
    void applyShape();
    const std::vector<double>& binWeights() const { return m_binWeights; }

signals:
    void transferFunctionChanged();

public slots:
    void updateDataset(const vorl::ImageDataset* dataset);
    void update();
    void setCurrentOpacity(double opacity);
    void setCurrentShape(int currentTFShapeID);
    void setThreshold(double lower, double upper);

private:
    double materialOpacityAt(double x) const;
    bool ready() const { return !m_busy && m_material && m_hasDataset; }

    TFWidget* m_editor = nullptr;
    std::vector<double> m_binWeights;
    Material* m_material = nullptr;
    const vorl::ImageDataset* m_dataset = nullptr;
    bool m_hasDataset = false;
    double m_dataMin = 0;
    double m_dataMax = 0;
    vorl::ModalityLUT m_table;
    double m_baseOpacity = 0;
    Material* m_snapshot;
    bool m_busy = false;
};
