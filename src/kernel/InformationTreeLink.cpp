/*
 * Gives links a text member for names outside the shared ones, filled after base construction and
 * offered again by ownNameSlot() on renaming.
 */
#include "kernel/InformationTreeLink.h"

namespace kernel {

InformationTreeLink::InformationTreeLink(const std::string& name, bool transient)
    : InformationTreeAttribute(OwnNameSlot{}, transient)
{
    initOwnName(name, m_ownName);
}

std::string* InformationTreeLink::ownNameSlot()
{
    return &m_ownName;
}

InformationTreeLink::~InformationTreeLink() = default;

int InformationTreeLink::linkKind() const
{
    return 2;
}

}  // namespace kernel
