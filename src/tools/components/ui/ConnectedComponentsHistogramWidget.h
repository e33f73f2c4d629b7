/*
 * Declares the size histogram panel and the spin box it uses for both range ends. The range is
 * stored as axis values, and the boxes are a rounded view of it in voxels. The slots accept either
 * unit, and the signals carry axis values, so a receiver has to convert if it wants voxels.
 */
#pragma once

#include <QDoubleSpinBox>
#include <QWidget>
#include <vector>

class BarChartWidget;
class DraggableTriangleWidget;
class QFrame;
class QLabel;
class QStandardItemModel;
class QVBoxLayout;

// A double spin box that reports a changed value once per interaction (at
// the focus loss or mouse release that ends it), not on every step.
class SparseSignalDoubleSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit SparseSignalDoubleSpinBox(QWidget* parent = nullptr);

signals:
    void sparseValueChanged(double value);

public slots:
    // A slot for the box's own valueChanged signal; it ignores the argument, since the value is
    // read only when it is reported.
    void valueHasChanged(double);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void reportIfDirty();
    bool valueDirty = false;
};

// The log-size histogram of regions (axis value 256 * log2 voxels) with a
// two-handle range and spin boxes showing the range ends as voxel counts.
class ConnectedComponentsHistogramWidget : public QWidget {
    Q_OBJECT
public:
    explicit ConnectedComponentsHistogramWidget(QWidget* parent = nullptr);
    ~ConnectedComponentsHistogramWidget() override;

    void setHistogram(const std::vector<double>& histogram, double minimum, double maximum);
    int countInRange() const;
    int totalCount() const;
    void setRangeControlsVisible(bool visible);
    void retranslate();

    // Axis values, not voxels: an end at 1024 voxels reads 2560. The spin box accessors below give
    // the voxel counts.
    double lowEnd() const { return lowValue; }
    double highEnd() const { return highValue; }
    // Owned by this widget and deleted by the next setHistogram, so do not keep the pointer.
    QStandardItemModel* model() const { return barModel; }
    int highestBar() const { return highest; }
    SparseSignalDoubleSpinBox* lowSpinBox() const { return thresholdLow; }
    SparseSignalDoubleSpinBox* highSpinBox() const { return thresholdHigh; }
    DraggableTriangleWidget* rangeSlider() const { return triangles; }

signals:
    void modelChanged(QStandardItemModel* model);
    void lowValueChanged(double value);
    void highValueChanged(double value);
    void highestChanged(int highest);
    void editingFinished();

public slots:
    void setLowValue(double value);
    void setHighValue(double value);
    void setMinimumValue(double minVal);
    void setMaximumValue(double maxVal);
    void setLowValueSpinbox(double voxels);
    void setHighValueSpinbox(double voxels);

private:
    double lowValue = 0, highValue = 1;
    double minimumValue = 0, maximumValue = 1;
    // True while an end is being written to its box and signalled; setLowValue and setHighValue
    // then return at once.
    bool updating = false;
    // Regions per bin, where the index is the axis value; kept at full resolution for counting,
    // while the model holds only 100 summed rows.
    std::vector<int> binCounts;
    QStandardItemModel* barModel;
    int highest = 0;
    BarChartWidget* barChart;
    DraggableTriangleWidget* triangles;
    QWidget* thresholdGroup;
    QVBoxLayout* centeredLayout;
    QLabel* labelVoxelNumber;
    SparseSignalDoubleSpinBox* thresholdLow;
    SparseSignalDoubleSpinBox* thresholdHigh;
};
