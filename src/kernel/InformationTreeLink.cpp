#include "kernel/InformationTreeLink.h"

namespace kernel {

InformationTreeLink::InformationTreeLink(const std::string& name, bool transient)
    : InformationTreeAttribute(name, transient)
{
}

InformationTreeLink::~InformationTreeLink() = default;

int InformationTreeLink::linkKind() const
{
    return 2;
}

}  // namespace kernel
