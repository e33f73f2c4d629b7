#include "model/SMSM2D.h"

namespace vorl {

SMSM2D::~SMSM2D() = default;

}  // namespace vorl
