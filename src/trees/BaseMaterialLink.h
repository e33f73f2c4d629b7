#pragma once

namespace kernel {
class InformationTreeNode;
}

// The one thing a structure tree asks of a material: to become the
// "BaseMaterial" link of a structure node (replacing an older link). The
// materials live in a module above the trees, so the trees see them only
// through this interface, which the material class implements.
class BaseMaterialLink {
public:
    virtual ~BaseMaterialLink() = default;
    virtual void linkAsBaseMaterial(kernel::InformationTreeNode* structure) = 0;
};
