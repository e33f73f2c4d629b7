#include "volumerender/AbstractVolumeManagerChain.h"

namespace krv {

AbstractVolumeManagerChain::~AbstractVolumeManagerChain() = default;

}  // namespace krv
