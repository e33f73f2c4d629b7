/*
 * Builds a single dataset's display attributes and marks it as a leaf, in contrast to the dataset
 * groups it derives from.
 */
#include "kernel/CRDatasetLeaf.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"

namespace kernel {

CRDatasetLeaf::CRDatasetLeaf(const std::string& name)
    : CRDataset(name)
{
    CRDatasetLeaf::createDefaultChildren(true);
}

CRDatasetLeaf::~CRDatasetLeaf() = default;

std::string CRDatasetLeaf::getTypeName() const
{
    return "PRDataset";
}

void CRDatasetLeaf::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITVec4iAttribute>(*this, "Color");
    // An unsigned integer here, but a double in CRAnnotationLeaf and CRAnnotationAppearance, so
    // code handling both kinds must choose the attribute type by node.
    putDefaultChild<ITUIntAttribute>(*this, "Transparency");
    putDefaultChild<ITBoolAttribute>(*this, "Visibility");
    putDefaultChild<ITStringAttribute>(*this, "DatasetSize", true);
    putDefaultChild<ITStringAttribute>(*this, "DatasetType", true);
}

bool CRDatasetLeaf::isGroup() const
{
    return false;
}

}  // namespace kernel
