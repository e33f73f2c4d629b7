#pragma once

#include "core/sqMatrix.h"

namespace vorl {

class Vector3D;
class WorldCoordinates;

// Homogeneous 4x4 transformation acting on column vectors: rotation and
// scale in rows/columns 0 to 2, translation in column 3, row 3 (0, 0, 0, 1).
class TransformationMatrix : public sqMatrix<4, double> {
public:
    // The identity.
    TransformationMatrix();
    TransformationMatrix(const Matrix<4, 4, double>& m);

    // this = t times this: first the old transformation, then t.
    void concatenate(const TransformationMatrix& t);
    // Identity with columns u, v and u x v; the caller passes orthonormal
    // vectors for a proper rotation.
    void makeRotation(const Vector3D& u, const Vector3D& v);
    void makeScaling(const Vector3D& s);
    void makeTranslation(const Vector3D& t);
    // Overwrite only the diagonal (0..2) or the translation column.
    void setScaling(const Vector3D& s);
    void setTranslation(const Vector3D& t);

    // As a direction (no translation).
    void transform(Vector3D& d) const;
    // As a point; t is unchanged and there is no perspective division.
    void transform(WorldCoordinates& p) const;
};

}  // namespace vorl
