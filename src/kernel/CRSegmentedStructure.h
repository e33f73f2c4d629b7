#pragma once

#include "kernel/Translateable.h"

#include <cstdint>
#include <string>

namespace kernel {

class CRSegmentationMask;
class CRSegmentationMesh;

// One segmented structure of the project with its mask and mesh entries,
// display fields and classification texts. A "BaseMaterial" child (a
// CRMaterial) is added by the material code, never by default.
class CRSegmentedStructure : public Translateable {
public:
    explicit CRSegmentedStructure(const std::string& name = std::string());
    ~CRSegmentedStructure() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;

    // The first mask entry; an empty mask list gets one new entry first.
    // Null when the first entry is of another class.
    CRSegmentationMask* getMask();
    // The mesh entry at index 0 or 1 (higher indices count as 1); missing
    // entries up to it are appended first. Null when the entry is of another
    // class.
    CRSegmentationMesh* getMesh(std::uint8_t index);

private:
    struct Defaults;
};

}  // namespace kernel
