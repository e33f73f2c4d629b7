#pragma once

#include <memory>
#include <vector>

#include <vtkSmartPointer.h>

#include "core/WorldCoordinates.h"
#include "resources/MeshPlacement.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"

class KRV_ResourceMesh;
class vtkPolyData;

namespace krv {
class MeshDeformation;
}

class MeshDeformToolInfo : public ToolInfo {
public:
    MeshDeformToolInfo();
    int group() const override { return 4; }
    QString displayName() const override;
};

// Pulls a region of one mesh with the mouse (Laplacian deformation of a
// chosen degree) and smooths regions of it, on a working copy that Apply
// hands over. Everything runs on the GUI thread.
class MeshDeformTool : public Tool {
    Q_OBJECT
public:
    explicit MeshDeformTool(QObject* parent = nullptr);
    ~MeshDeformTool() override;

    QList<ToolResult> results() override;
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;

    double smoothingRadius() const;
    int smoothingDegree() const;
    // The working copy the views show and Apply returns (null before a mesh
    // was loaded).
    vtkPolyData* workingPolyData() const;
    krv::MeshDeformation& deformation() { return *deform; }

    bool findClosestVertex(const double point[3], vtkIdType& vertex) const;
    bool findClosestContourVertex(const double point[3], const std::vector<std::vector<int>>& contours,
                                  vtkIdType& vertex) const;
    void vertexPointAndNormal(vtkIdType vertex, double point[3], double normal[3]) const;
    std::vector<vorl::WorldCoordinates> vertexPositions(const std::vector<int>& ids) const;
    std::vector<std::vector<vorl::WorldCoordinates>> sliceContours(const vorl::WorldCoordinates& slicePoint, int axis,
                                                                   std::vector<std::vector<int>>& contourIds);

    std::vector<int> computeRegion(vtkIdType handle);
    std::vector<int> beginDeformation(vtkIdType handle);
    void moveHandle(const double target[3]);
    void finishDeformation();
    void smoothRegion(vtkIdType centre);

public slots:
    void setInputStructure(kernel::CRSegmentedStructure* structure) override;
    void setSmoothingRadius(double radius);
    void setSmoothingDegree(int degree);
    void updateViews();

signals:
    void updateDataView(vtkPolyData* m_tempdata);
    void viewUpdate();
    void smoothingRadiusChanged(double radius);
    void smoothingDegreeChanged(int degree);

private:
    bool hasMesh() const;

    KRV_ResourceMesh* meshResource = nullptr;
    // The structure's world matrix. The working copy stands where it puts
    // the mesh, so that picks and drags in the views meet it; Apply hands the
    // mesh back in its own coordinates, with the matrix as its placement.
    krv::MeshWorldMatrix placement{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::unique_ptr<krv::MeshDeformation> deform;
    bool loaded = false;
    bool rigidFallbackReported = false;
};
