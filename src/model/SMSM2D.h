#pragma once

#include "model/SMSM.h"

namespace vorl {

// The shape model in the plane. Its faces are contour segments of two masses.
class SMSM2D : public SMSM {
public:
    SMSM2D() : SMSM(2) {}
    ~SMSM2D() override;

    bool makeValid() override;
    // A spatial model with this model's values and elements, owned by the
    // caller; faces do not cross between the kinds.
    SMSM* cloneModelTo3D();
    void enableMovementInDimension(bool x, bool y, Groups groups);

    // --- Models on image objects -----------------------------------------
    // Reads one x-y plane of the dataset; the virtual forms read slice 0.
    void createRandomMassesOnObject(Dataset* dataset, int count, int maximumAttempts,
                                    double threshold, int timePoint, std::string group) override;
    void createRandomMassesOn2DObject(Dataset* dataset, int count, int maximumAttempts,
                                      double threshold, int slice, int timePoint,
                                      std::string group);
    // Not available in the plane: writes a warning and creates nothing.
    void createGridMassesOnObject(Dataset* dataset, double* steps, double threshold,
                                  bool stepsInWorldUnits, int timePoint,
                                  std::string group) override;
    void createGridMassesOn2DObject(Dataset* dataset, double* steps, double threshold,
                                    bool stepsInWorldUnits, int slice, int timePoint,
                                    std::string group);
    // The contour at 0.5 of the plane, in voxel index coordinates: a chain
    // of springs with one face each.
    void createContourAroundObject(Dataset* dataset, double threshold, int timePoint,
                                   std::string group) override;
    void createContourAround2DObject(Dataset* dataset, double threshold, int slice,
                                     int timePoint, std::string group);
    void keepElementsOnObject(Groups groups, Dataset* dataset, double threshold, bool byCorners,
                              bool byCentres, bool byContourCrossing, bool invert,
                              int timePoint) override;
    void keepElementsOn2DObject(Groups groups, Dataset* dataset, double threshold,
                                bool byCorners, bool byCentres, bool byContourCrossing,
                                bool invert, int slice, int timePoint);
    // Keeps the target count of masses on the contour chain of the groups,
    // those farthest from the simplified chain first.
    void decimateFaces(Groups groups, int targetMassCount) override;
    void splitFaces(Groups groups, double minimumDistance, std::string group) override;
    void splitFaceSprings(Groups groups, double minimumDistance, std::string group) override;

    // --- Rotation --------------------------------------------------------
    void rotate(double angle, bool skipFixed, int pivotKind);
    void rotate(Vector pivot, double angle, bool skipFixed);
    void setRotation(double angle, bool skipFixed, int pivotKind);
    void resetRotation(bool skipFixed, int pivotKind);
    // Mean signed turn of the springs seen from their masses since the
    // reference state.
    double getOverallRotationAngle(int referenceState, bool activeOnly);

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
    void rotateMassesIntoBalance(bool independently, bool global) override;
};

}  // namespace vorl
