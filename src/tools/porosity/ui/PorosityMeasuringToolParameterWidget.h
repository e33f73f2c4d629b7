/*
 * Declares a Qt panel that shows the results and the state of a porosity run. Data comes in
 * through public slots: one takes a whole measurement record, two take histogram bins with their
 * value range, and others switch what is visible. The accessors hand out the child widgets
 * themselves, so a caller can read or change them directly. Labels and histograms sit in fixed
 * arrays, addressed by position.
 */
#pragma once

#include <vector>

#include "tools/framework/ToolWidget.h"
#include "tools/porosity/PorosityComputation.h"

class ConnectedComponentsHistogramWidget;
class PorosityMeasuringTool;
class QFrame;
class QLabel;
class QProgressBar;
class QToolButton;
class QVBoxLayout;
class StructureInputField;

// The porosity tool's panel: the scope choice, five volumes, three
// porosities, four counts and four size histograms of the last record, the
// progress of a run, and Close (Cancel while running: it closes the tool).
class PorosityMeasuringToolParameterWidget : public ToolWidget {
    Q_OBJECT
public:
    PorosityMeasuringToolParameterWidget(PorosityMeasuringTool* tool, QWidget* parent = nullptr);
    ~PorosityMeasuringToolParameterWidget() override;

    // Deliberately empty: the panel has a progress bar and frame of its own, so a call through the
    // base class adds nothing to the grid.
    void addProgressBar(Tool*, QGridLayout*) override {}
    void retranslateButtons() override;

    // The value labels in table order: five volumes, three porosities, four
    // counts.
    QLabel* value(int index) const { return values[index]; }
    // The index runs from 0 to 3 and is not checked; the same index picks the matching axis
    // labels.
    ConnectedComponentsHistogramWidget* histogram(int index) const { return histograms[index]; }
    QLabel* axisMinimum(int index) const { return axisMin[index]; }
    QLabel* axisMaximum(int index) const { return axisMax[index]; }
    StructureInputField* scopeField() const { return maskInputField; }
    QToolButton* closeControl() const { return closeButton; }
    QFrame* contentFrame() const { return frameContent; }
    QFrame* progressFrame() const { return frameProgressBar; }
    QFrame* invalidFrame() const { return frameInvalid; }
    QProgressBar* runProgressBar() const { return progressBar; }

public slots:
    void updateInputFields();
    void setProgressBarVisible(bool visible) override;
    void updateComponentHistogram(const double minval, const double maxval, const std::vector<double>& histogram);
    void updateHolesHistogram(const double minval, const double maxval, const std::vector<double>& histogram);
    void updateDisplay(const PorosityMeasurement measurement);
    void showInvalidFrame();

private:
    QLabel* section(QVBoxLayout* layout);
    QLabel* row(QVBoxLayout* layout, QLabel** valueLabel);
    void histogramBlock(QVBoxLayout* layout, int index);
    void line(QVBoxLayout* layout, bool expanding);
    // The bins come before the range here, but after it in the public slots. Both limits are
    // doubles, so swapping them still compiles.
    void loadHistogram(int index, const std::vector<double>& h, double minval, double maxval);

    PorosityMeasuringTool* tool;
    int decimals = 3;
    // The pointers have no default initialiser, and the accessors return them unchecked, so the
    // constructor must set them before any use.
    QFrame* frameContent;
    QFrame* frameProgressBar;
    QFrame* frameInvalid;
    QProgressBar* progressBar;
    QToolButton* closeButton;
    QLabel* labelInvalid;
    StructureInputField* maskInputField;
    QLabel* sections[5];
    QLabel* names[12];
    // Indices 0 to 4 are volumes, 5 to 7 porosities and 8 to 11 counts, so value(5) is the first
    // porosity.
    QLabel* values[12];
    QLabel* histogramCaptions[4];
    ConnectedComponentsHistogramWidget* histograms[4];
    QLabel* axisMin[4];
    QLabel* axisCaption[4];
    QLabel* axisMax[4];
    int nameCount = 0;
};
