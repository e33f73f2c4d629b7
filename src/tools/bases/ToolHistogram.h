#pragma once

#include <functional>

#include <QPoint>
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
    // The value range the selected range is clamped to (the data range).
    virtual double minimumValue() const = 0;
    virtual double maximumValue() const = 0;
    // Connects the value boxes to the modality-value setters.
    virtual void useModalityValues() = 0;
    virtual void setModel(QStandardItemModel* bars) = 0;
    virtual void setFlag(bool flag) = 0;
    // Value range, modality table and bars of another histogram.
    virtual void copyFrom(const ToolHistogram* source) = 0;

signals:
    // The selected range after a change, from any source (slider, boxes,
    // setValue, navigateValue); never sent for a call that changed nothing.
    void valueChanged(double lower, double upper);
    void editingFinished();
    // The material box's choice.
    void materialSelected(const Material* material);

public slots:
    // Clamps both ends to [minimumValue, maximumValue], meets crossed ends in
    // the middle, and reports a change through valueChanged.
    virtual void setValue(double lower, double upper) = 0;
    // A drag of `delta` pixels: x widens the range, y moves it, 2 grey
    // values per pixel.
    virtual void navigateValue(QPoint delta) = 0;
    virtual void setMinimumValue(double value) = 0;
    virtual void setMaximumValue(double value) = 0;
    virtual void setSelectedMaterialFromMaskMaterial(const Material* maskMaterial) = 0;
    // Sends the box's current choice through materialSelected.
    virtual void synchronizeMaterial() = 0;
};
