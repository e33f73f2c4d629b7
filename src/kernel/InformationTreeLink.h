#pragma once

#include "kernel/InformationTreeAttribute.h"

#include <string>

namespace kernel {

// An attribute that leads to another element of the tree.
class InformationTreeLink : public InformationTreeAttribute {
public:
    InformationTreeLink(const std::string& name, bool transient);
    ~InformationTreeLink() override;

    virtual int linkKind() const;
    virtual InformationTreeAttribute* getTarget() const = 0;

protected:
    std::string* ownNameSlot() override;

private:
    // A link is named by what it leads to: a name of its own.
    std::string m_ownName;
};

}  // namespace kernel
