#include "kernel/CRSegmentedStructure.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/ITUTCTimeAttribute.h"

#include <memory>

namespace kernel {

CRSegmentedStructure::CRSegmentedStructure(const std::string& name)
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
    putDefaultChild<ITStringAttribute>(*this, "Id");
    putDefaultChild<ITStringAttribute>(*this, "Name");
    putDefaultChild<ITStringAttribute>(*this, "ParentID");
    putDefaultChild<ITStringAttribute>(*this, "StructureGroup");
    putDefaultChild<ITStringAttribute>(*this, "Structure");
    putDefaultChild<ITStringAttribute>(*this, "Side");
    putDefaultChild<ITUIntAttribute>(*this, "Rating");
    putDefaultChild<ITUTCTimeAttribute>(*this, "Date");
    putDefaultChild<ITList<CRSegmentationMask>>(*this, "Masks");
    putDefaultChild<ITList<CRSegmentationMesh>>(*this, "Meshes");
    putDefaultChild<ITStringAttribute>(*this, "Comment");
    putDefaultChild<ITVec4iAttribute>(*this, "Color");
    putDefaultChild<ITStringAttribute>(*this, "Clipping");
    putDefaultChild<ITStringAttribute>(*this, "Transparency");
    putDefaultChild<ITStringAttribute>(*this, "Visibility");
    putDefaultChild<ITStringAttribute>(*this, "OriginalDataType");
    putDefaultChild<ITDoubleAttribute>(*this, "OriginalStructureSize");
    putDefaultChild<ITStringAttribute>(*this, "SourceStructId");
    putDefaultChild<ITStringAttribute>(*this, "DestinationStructId");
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
