#pragma once

#include "model/SMSM.h"

namespace vorl {

// The shape model in space. Its own operations (creation on objects and
// contour surfaces, decimation, voxelisation, rotation into balance,
// comparison) are still to come.
class SMSM3D : public SMSM {
public:
    SMSM3D() : SMSM(3) {}
    ~SMSM3D() override;

protected:
    int getClassDimensionality() const override { return 3; }
};

}  // namespace vorl
