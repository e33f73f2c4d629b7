#pragma once

#include "core/Quaternion.h"
#include "model/SMSM.h"

namespace vorl {

// The shape model in space. Its faces are triangles.
class SMSM3D : public SMSM {
public:
    SMSM3D();
    ~SMSM3D() override;

    void initializeValues() override;
    void initializeValuesFrom(SMSM* source) override;
    void cloneValuesTo(SMSM* target) override;
    bool makeValid() override;

    // --- Models on image objects -----------------------------------------
    // Refuses steps of 0 or less (it would never end); steps in world units
    // become voxel steps in the caller's array.
    void createGridMassesOnObject(Dataset* dataset, double* steps, double threshold,
                                  bool stepsInWorldUnits, int timePoint,
                                  std::string group) override;
    void createRandomMassesOnObject(Dataset* dataset, int count, int maximumAttempts,
                                    double threshold, int timePoint, std::string group) override;
    // The triangulated iso-surface at the threshold, in world coordinates.
    void createContourAroundObject(Dataset* dataset, double threshold, int timePoint,
                                   std::string group) override;
    // Fills the inside of the outer faces' surface along z: value, or the
    // present value plus value when adding.
    void voxelizeInDataset(Dataset* dataset, double value, bool add, int timePoint,
                           Groups groups) override;
    void keepElementsOnObject(Groups groups, Dataset* dataset, double threshold, bool byCorners,
                              bool byCentres, bool byContourCrossing, bool invert,
                              int timePoint) override;
    // Quadric decimation of the groups' surface towards the mass count.
    void decimateFaces(Groups groups, int targetMassCount) override;
    void splitFaces(Groups groups, double minimumDistance, std::string group) override;
    void splitFaceSprings(Groups groups, double minimumDistance, std::string group) override;

    // --- Rotation and copies --------------------------------------------
    void rotate(Vector pivot, Vector axis, double angle, bool skipFixed);
    void rotate(Vector axis, double angle, bool skipFixed, int pivotKind);
    void setRotation(Vector axis, double angle, bool skipFixed, int pivotKind);
    void resetRotation(bool skipFixed, int pivotKind);
    // The mean turn of the springs seen from their masses since the
    // reference state, as a quaternion, and its angle.
    Quaternion getOverallRotationNormalizedQuaternion(int referenceState, bool activeOnly);
    double getOverallRotationAngle(int referenceState, bool activeOnly);
    // A plane model with this model's values and elements, owned by the
    // caller; faces do not cross between the kinds.
    SMSM* cloneModelTo2D();
    void enableMovementInDimension(bool x, bool y, bool z, Groups groups);

    // --- Geometry exchange ------------------------------------------------
    using SMSM::importFromVTKPolyData;
    // Points are moved by the matrix before they become masses; triangle
    // strips are split into triangles, polygons other than triangles skipped.
    void importFromVTKPolyData(vtkPolyData* polyData, const TransformationMatrix& matrix,
                               std::string group);

    int RotationStepCount;

protected:
    int getClassDimensionality() const override { return 3; }
    bool readModelSpecificValue(std::string key, std::istream& in) override;
    void rotateMassesIntoBalance(bool independently, bool global) override;
    void writeModelSpecificValue(std::ostream& out) override;
};

}  // namespace vorl
