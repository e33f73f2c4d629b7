#pragma once

#include <QString>

class Material;

// What tools need of the program's materials controller: a material of the
// materials tree by its node key, and the current selection. The materials
// module implements it; tools never own what it hands out.
class ToolMaterials {
public:
    virtual ~ToolMaterials() = default;
    // Exact, case-sensitive key search from the tree's root; null if none.
    virtual const Material* findMaterialByKey(const QString& key) const = 0;
    virtual Material* selectedMaterial() const = 0;
};
