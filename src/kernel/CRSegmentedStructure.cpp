#include "kernel/CRSegmentedStructure.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/ElementBlock.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/ITUTCTimeAttribute.h"

#include <atomic>
#include <memory>

namespace kernel {

namespace {

// A record holds thousands of structures: the elements each one makes share
// one block of memory.
std::atomic<std::size_t>& structureBlockBytes()
{
    static std::atomic<std::size_t> bytes{0};
    return bytes;
}

}  // namespace

CRSegmentedStructure::CRSegmentedStructure(const std::string& name)
    : CRSegmentedStructure(name, ElementBlockScope(structureBlockBytes()))
{
}

CRSegmentedStructure::CRSegmentedStructure(const std::string& name, ElementBlockScope&&)
    : Translateable(name)
{
    CRSegmentedStructure::createDefaultChildren(true);
}

CRSegmentedStructure::~CRSegmentedStructure() = default;

std::string CRSegmentedStructure::getTypeName() const
{
    return "PRSegmentedStructure";
}

void CRSegmentedStructure::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    // The child list has room for all children at once, and they come in
    // name order, so that each one is appended.
    reserveChildren(getChildCount() + 20);
    putDefaultChild<ITStringAttribute>(*this, "Clipping");
    putDefaultChild<ITVec4iAttribute>(*this, "Color");
    putDefaultChild<ITStringAttribute>(*this, "Comment");
    putDefaultChild<ITUTCTimeAttribute>(*this, "Date");
    putDefaultChild<ITStringAttribute>(*this, "DestinationStructId");
    putDefaultChild<ITStringAttribute>(*this, "Id");
    putDefaultChild<ITList<CRSegmentationMask>>(*this, "Masks");
    putDefaultChild<ITList<CRSegmentationMesh>>(*this, "Meshes");
    putDefaultChild<ITStringAttribute>(*this, "Name");
    putDefaultChild<ITStringAttribute>(*this, "OriginalDataType");
    putDefaultChild<ITDoubleAttribute>(*this, "OriginalStructureSize");
    putDefaultChild<ITStringAttribute>(*this, "ParentID");
    putDefaultChild<ITUIntAttribute>(*this, "Rating");
    putDefaultChild<ITStringAttribute>(*this, "Side");
    putDefaultChild<ITStringAttribute>(*this, "SourceStructId");
    putDefaultChild<ITStringAttribute>(*this, "Structure");
    putDefaultChild<ITStringAttribute>(*this, "StructureGroup");
    putDefaultChild<ITStringAttribute>(*this, "Transparency");
    putDefaultChild<ITStringAttribute>(*this, "Visibility");
    putDefaultChild<ITBoolAttribute>(*this, "Wireframe");
}

CRSegmentationMask* CRSegmentedStructure::getMask()
{
    ITList<CRSegmentationMask>* masks = getMaskList(this);
    ITListDataContainer* entries = masks ? masks->getEntries() : nullptr;
    if (!entries)
        return nullptr;
    if (entries->getChildCount() == 0) {
        auto mask = std::make_unique<CRSegmentationMask>();
        if (entries->addChild(mask.get()))
            mask.release();
    }
    return dynamic_cast<CRSegmentationMask*>(entries->childAt(0));
}

CRSegmentationMesh* CRSegmentedStructure::getMesh(std::uint8_t index)
{
    const int position = index > 1 ? 1 : index;
    ITList<CRSegmentationMesh>* meshes = getMeshList(this);
    ITListDataContainer* entries = meshes ? meshes->getEntries() : nullptr;
    if (!entries)
        return nullptr;
    while (entries->getChildCount() < static_cast<std::uint32_t>(position) + 1) {
        auto mesh = std::make_unique<CRSegmentationMesh>();
        if (!entries->addChild(mesh.get()))
            return nullptr;
        mesh.release();
    }
    return dynamic_cast<CRSegmentationMesh*>(entries->childAt(position));
}

}  // namespace kernel
