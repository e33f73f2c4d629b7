#pragma once

#include <functional>

#include <QWidget>

class Material;
class QStandardItemModel;

// What a segmentation panel needs of the program's histogram widget and its
// material box. The materials module implements it; the panel makes its
// histogram through factory(), which the program fills (without one a panel
// has no histogram and threshold queries keep their presets).
class ToolHistogram : public QWidget {
    Q_OBJECT
public:
    using Factory = std::function<ToolHistogram*(QWidget* parent)>;
    static Factory& factory();

    explicit ToolHistogram(QWidget* parent = nullptr) : QWidget(parent) {}
    virtual double getLowValue() const = 0;
    virtual double getHighValue() const = 0;
    // Connects the value boxes to the modality-value setters.
    virtual void useModalityValues() = 0;
    virtual void setModel(QStandardItemModel* bars) = 0;
    virtual void setFlag(bool flag) = 0;
    // Value range, modality table and bars of another histogram.
    virtual void copyFrom(const ToolHistogram* source) = 0;

signals:
    void editingFinished();
    // The material box's choice.
    void materialSelected(const Material* material);

public slots:
    virtual void setSelectedMaterialFromMaskMaterial(const Material* maskMaterial) = 0;
    // Sends the box's current choice through materialSelected.
    virtual void synchronizeMaterial() = 0;
};
