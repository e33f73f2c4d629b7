/*
 * Declares a panel that hands out its radius and degree spin boxes to callers and keeps its other
 * controls private.
 */
#pragma once

#include "tools/framework/ToolWidget.h"

class MeshDeformTool;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;

// The deform tool's panel: deformation radius, smoothing degree, Apply and
// Cancel.
class MeshDeformToolWidget : public ToolWidget {
    Q_OBJECT
public:
    MeshDeformToolWidget(MeshDeformTool* tool, QWidget* parent = nullptr);
    ~MeshDeformToolWidget() override;

    void retranslateButtons() override;
    void connectToTool() override;

    QDoubleSpinBox* radiusBox() const { return radius; }
    QSpinBox* degreeBox() const { return degree; }

public slots:
    void showMeshProgressBar(bool visible);
    void saveSliderValue();
    void restoreSliderValue();
    // The answer travels through the two pointers, so a queued delivery would come too late for a
    // sender that reads them right after emitting.
    void grabSliderValues(int* currentValue, int* maxValue);

private:
    void makeConnections();

    MeshDeformTool* deformTool;
    // Starts at 1, so restoring before anything was saved still works with a defined value.
    int rememberedValue = 1;
    QGridLayout* grid;
    QFrame* frame;
    QLabel* header;
    QLabel* radiusLabel;
    QDoubleSpinBox* radius;
    QLabel* degreeLabel;
    QSpinBox* degree;
    QPushButton* applyPush;
    QPushButton* cancelPush;
    QFrame* abortFrame;
    QPushButton* progressCancel;
};
