#pragma once

#include "dataset/ModalityLUT.h"

#include <QVector>
#include <QWidget>

#include <vector>

class BarChartWidget;
class ColorGradientWidget;
class DraggableTriangleWidget;
class MaterialsComboBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QHBoxLayout;
class QStandardItemModel;
class QVBoxLayout;
namespace vorl {
class ImageDataset;
}

// The editor with which a value range of a dataset is picked: 100 bars of
// the value distribution, a range slider, a colour strip and a row of lower
// spin box, material combo box and upper spin box. The range is kept in
// data values; spin boxes and everything named "Modality" speak modality
// values through the dataset's modality table. A table that cannot be
// inverted (slope 0 or not finite) is replaced by the identity, so that
// typed values never divide by zero.
class HistogramWidget : public QWidget {
    Q_OBJECT
public:
    explicit HistogramWidget(QWidget* parent = nullptr);
    ~HistogramWidget() override;

    // Connections are made here, not in the constructor, so that a derived
    // editor can leave out the combo box.
    virtual void connectSignals(bool withPresetBox);
    virtual void setupConnections() { connectSignals(true); }

    void setDataset(const vorl::ImageDataset* dataset);
    const vorl::ImageDataset* dataset() const { return m_dataset; }
    void setHistogram(const std::vector<double>& counts, double minimum, double maximum,
                      const vorl::ModalityLUT& table);
    void barValues(QVector<double>& values) const;
    void setModel(QStandardItemModel* model);
    void updateBars();
    void copyFrom(const HistogramWidget& other);
    double minimumValue() const { return m_minimum; }
    double maximumValue() const { return m_maximum; }
    void setFlag(bool flag) { emit flagChanged(flag); }
    void setIntegerValues();
    void setDecimalValues();
    bool integerMode() const { return m_integerMode; }
    MaterialsComboBox* presetComboBox() const { return m_preset; }
    // The combo box as the older panel code knows it.
    QComboBox* materialsComboBox() const;
    const vorl::ModalityLUT& modalityTable() const { return m_table; }
    QStandardItemModel* barModel() const { return m_barModel; }
    QStandardItemModel* presetList() const { return m_presetList; }
    int highest() const { return m_highest; }

    BarChartWidget* barChart() const { return m_barChart; }
    DraggableTriangleWidget* rangeSlider() const { return m_slider; }
    ColorGradientWidget* colorStrip() const { return m_colorStrip; }
    QDoubleSpinBox* lowSpinBox() const { return m_low; }
    QDoubleSpinBox* highSpinBox() const { return m_high; }

signals:
    void modelChanged(QStandardItemModel*);
    void sizeChanged(QSize);
    void lowValueChanged(double);
    void lowValueChangedModality(double);
    void highValueChanged(double);
    void highValueChangedModality(double);
    void valueChanged(double lower, double upper);
    void valueModalityChanged(double lower, double upper);
    void highestChanged(int);
    void flagChanged(bool);
    void editingFinished();

public slots:
    // A bound set on its own is kept as given: the other one follows it
    // where it would cross, rather than both meeting halfway.
    void setLowValue(double l) { setValue(l, l > m_upper ? l : m_upper); }
    double getLowValue() const { return m_lower; }
    void setLowValueModality(double lowModalityValue) { setLowValue(unmap(lowModalityValue)); }
    double getLowValueModality() const { return map(m_lower); }
    void setHighValue(double h) { setValue(h < m_lower ? h : m_lower, h); }
    double getHighValue() const { return m_upper; }
    void setHighValueModality(double highModalityValue) { setHighValue(unmap(highModalityValue)); }
    double getHighValueModality() const { return map(m_upper); }
    void setValue(double lower, double upper);
    void setValueModality(double lower, double upper);
    void navigateValue(QPoint delta);
    void saveFile();
    void deleteEntry();
    void setMinimumValue(double minVal);
    void setMaximumValue(double maxVal);

private slots:
    void onHighChanged();
    void onLowChanged();

protected:
    double map(double v) const { return m_table.map(v); }
    double unmap(double v) const { return m_table.unmap(v); }
    void setTable(const vorl::ModalityLUT& table);
    void setSpinRange(double a, double b);

    QVBoxLayout* m_outerLayout = nullptr;
    QHBoxLayout* m_thresholdLayout = nullptr;
    QFrame* m_background = nullptr;
    BarChartWidget* m_barChart = nullptr;
    ColorGradientWidget* m_colorStrip = nullptr;
    DraggableTriangleWidget* m_slider = nullptr;
    QWidget* m_thresholdGroup = nullptr;
    QDoubleSpinBox* m_low = nullptr;
    MaterialsComboBox* m_preset = nullptr;
    QDoubleSpinBox* m_high = nullptr;

private:
    QStandardItemModel* m_barModel = nullptr;
    QStandardItemModel* m_presetList = nullptr;
    const vorl::ImageDataset* m_dataset = nullptr;
    int m_highest = 0;
    double m_upper = 1.0;
    double m_lower = 0.0;
    double m_minimum = 0.0;
    double m_maximum = 1.0;
    vorl::ModalityLUT m_table;
    bool m_updating = false;
    bool m_integerMode = false;
};
