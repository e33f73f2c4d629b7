#include "kernel/CRDataset.h"

namespace kernel {

CRDataset::CRDataset(const std::string& name)
    : CRTreeElement(name)
{
    CRDataset::createDefaultChildren(true);
}

CRDataset::~CRDataset() = default;

std::string CRDataset::getTypeName() const
{
    return "PRDatasetGroup";
}

void CRDataset::createDefaultChildren(bool includeBases)
{
    // A group adds nothing to the tree element's children.
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
}

}  // namespace kernel
