#pragma once

#include <QColor>
#include <vtkSmartPointer.h>

#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"

class vtkMatrix4x4;
class vtkPolyData;

namespace krv {

class MeshTransformToolInfo : public ModelToolEnhancedInfo {
public:
    MeshTransformToolInfo();
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("mesh_skalieren"); }
};

// Moves, turns and scales one mesh through its world matrix: a box in the
// 3D view and a 4 x 4 table stay in step through this tool, which keeps the
// current matrix. The mesh's points are never touched.
class MeshTransformTool : public Tool {
    Q_OBJECT
public:
    explicit MeshTransformTool(QObject* parent = nullptr);
    ~MeshTransformTool() override;

    QList<ToolResult> results() override;
    QList<int> helpLineItems() override { return {22, 10, 23, 5, 11}; }
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;

    vtkPolyData* mesh() const;
    vtkMatrix4x4* currentMatrix() const;
    vtkMatrix4x4* initialMatrix() const;
    // A world matrix the tool takes: finite, last row (0, 0, 0, 1) and an
    // invertible linear part.
    static bool usable(const vtkMatrix4x4* matrix);
    // False after an unusable matrix came from the table, until a usable one.
    bool matrixUsable() const { return lastUsable; }

public slots:
    void setInputStructure(kernel::CRSegmentedStructure* structure) override;
    void forwardTransformationMatrixToWidget(vtkMatrix4x4* matrix);
    void forwardTransformationMatrixToCallback(vtkMatrix4x4* matrix);
    void setOpacityValue(int value);
    void rewriteMaskToCaseRecord() override;

signals:
    void inputDataReady(vtkPolyData* polyData, vtkMatrix4x4* worldMatrix, QColor color);
    void tellCallbackMatrixChanged(vtkMatrix4x4* matrix);
    void tellWidgetMatrixChanged(vtkMatrix4x4* matrix);
    void opacityChanged(double opacity);

private:
    vtkSmartPointer<vtkPolyData> meshData;
    vtkSmartPointer<vtkMatrix4x4> current;
    vtkSmartPointer<vtkMatrix4x4> initial;
    bool lastUsable = true;
};

}  // namespace krv
