#include "kernel/CRDetailedDescription.h"

namespace kernel {

CRDetailedDescription::CRDetailedDescription(const std::string& name)
    : Translateable(name)
{
    // This level has no children of its own: the translatable level runs
    // again and renews "Descriptions".
    createDefaultChildren(true);
}

CRDetailedDescription::~CRDetailedDescription() = default;

std::string CRDetailedDescription::getTypeName() const
{
    return "PRDetailedDescription";
}

}  // namespace kernel
