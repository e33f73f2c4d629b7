#pragma once

#include "materials/HistogramWidget.h"

class AbstractMaterial;
class QComboBox;
class QLabel;
class QSpinBox;
class QStandardItemModel;
class TFOverlay;

// The transfer-function editor: the histogram editor with a shape combo box
// in place of the material box, a base transparency spin box and an overlay
// that draws the material's opacity curve over the bars.
class TFWidget : public HistogramWidget {
    Q_OBJECT
public:
    TFWidget(bool spinBoxFirst, QWidget* parent = nullptr);
    ~TFWidget() override;

    void setupConnections() override;
    void retranslate();
    int currentShape() const;
    void setMaterial(AbstractMaterial* material);
    AbstractMaterial* material() const { return m_material; }
    QSpinBox* baseTransparency() const { return m_baseTransparency; }
    QComboBox* shapeComboBox() const { return m_shapeBox; }
    TFOverlay* overlay() const { return m_overlay; }

signals:
    void colorGradientClicked();
    void opacityChanged(double opacity);
    void tfShapeChanged(int shape);

public slots:
    void setCurrentShape(int currentTFShapeID);
    void setThreshold(double lower, double upper) { setValueModality(lower, upper); }

protected slots:
    void setOverlaySize(int width, int height);
    void updateOpacity();

private:
    TFOverlay* m_overlay;
    QStandardItemModel* m_shapeModel;
    AbstractMaterial* m_material = nullptr;
    QSpinBox* m_baseTransparency;
    QLabel* m_baseLabel;
    QComboBox* m_shapeBox;
};
