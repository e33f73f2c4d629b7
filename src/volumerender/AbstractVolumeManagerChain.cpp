/*
 * Gives the chain interface its destructor and its moc code.
 */
#include "volumerender/AbstractVolumeManagerChain.h"

namespace krv {

AbstractVolumeManagerChain::~AbstractVolumeManagerChain() = default;

}  // namespace krv

#include "moc_AbstractVolumeManagerChain.cpp"
