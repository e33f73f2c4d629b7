#pragma once

#include "model/SMSM.h"

namespace vorl {

// The shape model in the plane. Its faces are contour segments of two masses.
class SMSM2D : public SMSM {
public:
    SMSM2D() : SMSM(2) {}
    ~SMSM2D() override;

    // --- Geometry exchange ------------------------------------------------
    // With faces as lines, the faces become line cells in place of the
    // springs' lines; otherwise two-point polygons.
    vtkPolyData* exportAs2DVTKPolyData(Groups groups, bool masses, bool springs, bool faces,
                                       bool facesAsLines, std::map<int, int>* massIDToPointIndex);
    // With lines as faces, every line cell also becomes a face and polygons
    // are not read.
    void importFrom2DVTKPolyData(vtkPolyData* polyData, std::string group, bool linesAreFaces);
    SoSeparator* exportAsInventorSceneGraph(Groups groups, bool masses, bool springs,
                                            bool faces) override;
    SoSeparator* exportAs2DInventorSceneGraph(Groups groups, bool masses, bool springs,
                                              bool faces, bool facesAsLines);
    void importFromInventorSceneGraph(SoNode* node, std::string group) override;
    void importFrom2DInventorSceneGraph(SoNode* node, std::string group, bool linesAreFaces);

protected:
    int getClassDimensionality() const override { return 2; }
};

}  // namespace vorl
