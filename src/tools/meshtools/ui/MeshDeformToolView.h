#pragma once

#include <vector>

#include <vtkSmartPointer.h>
#include <vtkType.h>
#include <vtkActor.h>
#include <vtkPolyDataMapper.h>

#include "tools/framework/ToolView.h"

class CurveSegmentationToolCurve;
class MeshDeformTool;
class vtkPolyData;

// The deform tool in one viewport. 3D: the working mesh, a red line along
// the normal of the vertex under the mouse and the region it would move as
// blue points. 2D: the mesh's cut with the slice as green curves and the
// radius circle. Shift + left drag deforms, Shift + right click smooths,
// the wheel changes the radius.
class MeshDeformToolView : public ToolView {
    Q_OBJECT
public:
    explicit MeshDeformToolView(MeshDeformTool* tool);
    ~MeshDeformToolView() override;

    vtkActor* meshActor() const { return actor; }
    vtkActor* lineActor() const { return line; }
    vtkActor* pointsActor() const { return points; }
    const std::vector<CurveSegmentationToolCurve*>& contourCurves() const { return curves; }
    CurveSegmentationToolCurve* radiusCircle() const { return circle; }
    bool isDragging() const { return dragging; }

signals:
    void viewChanged();
    void smoothRadiusChanged(double radius);

public slots:
    void addDataActor(vtkPolyData* m_tempdata);
    void update2DContour();
    void updateMeshColor();

protected:
    void scenePressEvent(krv::SceneMouseEvent* e) override;
    void sceneReleaseEvent(krv::SceneMouseEvent* e) override;
    void sceneMoveEvent(krv::SceneMouseEvent* e) override;
    void sceneSliceEvent(krv::SceneSliceEvent* e) override;
    void sceneEnterEvent() override;
    void sceneLeaveEvent() override;
    void sceneWheelEvent(QWheelEvent* e) override;

private:
    bool is3D() const;
    bool is2D() const;
    int sliceAxis() const;
    bool slicePoint(double out[3]) const;
    // The vertex nearest to the picked point: the mesh's in 3D, the current
    // contours' in 2D.
    bool vertexUnder(krv::SceneMouseEvent* e, double picked[3], vtkIdType& vertex);
    void showHandleLine(vtkIdType vertex);
    void showHandleInSlice(vtkIdType vertex);
    void showRegionPoints(const std::vector<int>& ids);
    void redrawCurves(const std::vector<std::vector<vorl::WorldCoordinates>>& loops);
    void dragAlongNormal(krv::SceneMouseEvent* e);
    void addOnce(vtkProp* prop, int layer);
    void releaseMesh();

    MeshDeformTool* deformTool;
    vtkSmartPointer<vtkPolyDataMapper> mapper;
    vtkSmartPointer<vtkActor> actor;
    bool dragging = false;
    vtkIdType handle = -1;
    std::vector<int> region;
    vtkSmartPointer<vtkActor> line;
    vtkSmartPointer<vtkActor> points;
    std::vector<std::vector<int>> contourIds;
    std::vector<CurveSegmentationToolCurve*> curves;
    CurveSegmentationToolCurve* circle;
};
