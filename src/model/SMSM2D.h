#pragma once

#include "model/SMSM.h"

namespace vorl {

// The shape model in the plane. Its own operations (creation on objects,
// decimation, rotation into balance, comparison) are still to come.
class SMSM2D : public SMSM {
public:
    SMSM2D() : SMSM(2) {}
    ~SMSM2D() override;

protected:
    int getClassDimensionality() const override { return 2; }
};

}  // namespace vorl
