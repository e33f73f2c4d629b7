/*
 * Builds a material node from eleven fresh children and gives none of them a value here.
 */
#include "kernel/CRMaterial.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"

namespace kernel {

CRMaterial::CRMaterial(const std::string& name)
    : InformationTreeNode(name, false)
{
    CRMaterial::createDefaultChildren(true);
}

CRMaterial::~CRMaterial() = default;

std::string CRMaterial::getTypeName() const
{
    return "PRMaterial";
}

// Renewing also replaces both control point lists, so edited curves are lost.
void CRMaterial::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITStringAttribute>(*this, "Name");
    putDefaultChild<ITVec4iAttribute>(*this, "Color");
    putDefaultChild<ITDoubleAttribute>(*this, "Opacity");
    putDefaultChild<ITBoolAttribute>(*this, "Visibility");
    // The two ends of the interval are independent attributes; setting one does not adjust the
    // other.
    putDefaultChild<ITDoubleAttribute>(*this, "Min");
    putDefaultChild<ITDoubleAttribute>(*this, "Max");
    // Entries are pairs of floats here and four doubles per colour point below, so the two lists
    // cannot share entries.
    putDefaultChild<ITList<ITVec2fAttribute>>(*this, "OpacityControlPoints");
    putDefaultChild<ITList<ITVec4dAttribute>>(*this, "ColorControlPoints");
    putDefaultChild<ITUIntAttribute>(*this, "TransferFunctionShape");
    putDefaultChild<ITStringAttribute>(*this, "OriginMaterial");
    putDefaultChild<ITStringAttribute>(*this, "OriginPresetIdentifier");
}

}  // namespace kernel
