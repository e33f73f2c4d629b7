#include "model/SMSM3D.h"

namespace vorl {

SMSM3D::~SMSM3D() = default;

}  // namespace vorl
