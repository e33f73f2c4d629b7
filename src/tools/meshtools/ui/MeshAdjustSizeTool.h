/*
 * Declares a tool that resizes a mesh as a thin layer over the decimate-smooth tool, view and
 * widget. The tool supplies its own widget and view through createWidget and createView, and
 * configureWorker is its hook for setting up the DecimateSmooth worker. The view inherits its
 * constructors and adds no behaviour of its own.
 */
#pragma once

#include "tools/framework/ToolInfo.h"
#include "tools/meshtools/ui/DecimateSmoothTool.h"
#include "tools/meshtools/ui/DecimateSmoothToolWidget.h"

class MeshAdjustSizeToolInfo : public ModelToolBasicInfo {
public:
    MeshAdjustSizeToolInfo();
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("mesh_verfeinern"); }
};

// Changes the triangle count of a mesh to 1 % .. 300 % of its count.
class MeshAdjustSizeTool : public DecimateSmoothTool {
    Q_OBJECT
public:
    // A tool wired as the registry hands it out.
    static MeshAdjustSizeTool* create();
    explicit MeshAdjustSizeTool(QObject* parent = nullptr);
    ~MeshAdjustSizeTool() override;
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;

signals:
    // The signature matches the widget's slot of the same name. An answer can come back only
    // through the pointers, so the emitter may read them after the emit only over a direct
    // connection.
    void grabSliderValues(int* currentValue, int* minValue, int* maxValue);

protected:
    bool configureWorker(DecimateSmooth* worker) override;
};

class MeshAdjustSizeToolView : public DecimateSmoothToolView {
    Q_OBJECT
public:
    using DecimateSmoothToolView::DecimateSmoothToolView;
    ~MeshAdjustSizeToolView() override;
};

class MeshAdjustSizeToolWidget : public DecimateSmoothToolWidget {
    Q_OBJECT
public:
    MeshAdjustSizeToolWidget(MeshAdjustSizeTool* tool, QWidget* parent = nullptr);
    ~MeshAdjustSizeToolWidget() override;
    void retranslateButtons() override;
    void connectToTool() override;

public slots:
    void updateCellLabel(int num);
    void updateSliderText() override;
    void showMeshProgressBar(bool visible);
    void grabSliderValues(int* currentValue, int* minValue, int* maxValue);

private:
    MeshAdjustSizeTool* sizeTool;
};
