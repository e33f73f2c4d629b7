/*
 * Gives masks their own type name over the children that the CRDataElement constructor puts.
 */
#include "kernel/CRSegmentationMask.h"

namespace kernel {

CRSegmentationMask::CRSegmentationMask(const std::string& name)
    : CRDataElement(name)
{
}

CRSegmentationMask::~CRSegmentationMask() = default;

std::string CRSegmentationMask::getTypeName() const
{
    return "PRSegmentationMask";
}

}  // namespace kernel
