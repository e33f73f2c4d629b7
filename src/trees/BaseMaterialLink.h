#pragma once

namespace kernel {
class InformationTreeNode;
}

// Stands in for the material of the materials module until that module
// lands: the one thing a structure tree asks of a material, to become the
// "BaseMaterial" link of a structure node (replacing an older link).
class BaseMaterialLink {
public:
    virtual ~BaseMaterialLink() = default;
    virtual void linkAsBaseMaterial(kernel::InformationTreeNode* structure) = 0;
};
