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
};

}  // namespace kernel
