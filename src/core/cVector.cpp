#include "core/cVector.h"

namespace vorl {

template class cVector<4, double>;

}  // namespace vorl
