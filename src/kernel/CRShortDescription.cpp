#include "kernel/CRShortDescription.h"

namespace kernel {

CRShortDescription::CRShortDescription(const std::string& name)
    : Translateable(name)
{
    // This level has no children of its own: the translatable level runs
    // again and renews "Descriptions".
    createDefaultChildren(true);
}

CRShortDescription::~CRShortDescription() = default;

std::string CRShortDescription::getTypeName() const
{
    return "PRShortDescription";
}

}  // namespace kernel
