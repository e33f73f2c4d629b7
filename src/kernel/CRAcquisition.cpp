/*
 * Builds an acquisition node by putting freshly made children under fixed names, so running the
 * defaults again discards the values and subtrees they held.
 */
#include "kernel/CRAcquisition.h"

#include "kernel/CRAnnotation.h"
#include "kernel/CRDataset.h"
#include "kernel/CRDefaultChild.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRMaterialGroup.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/ITList.h"

namespace kernel {

CRAcquisition::CRAcquisition(const std::string& name)
    : CRDataElement(name)
{
    CRAcquisition::createDefaultChildren(true);
}

CRAcquisition::~CRAcquisition() = default;

std::string CRAcquisition::getTypeName() const
{
    return "PRAcquisition";
}

void CRAcquisition::createDefaultChildren(bool includeBases)
{
    // False keeps CRDataElement from running the root level; its file children are still renewed
    // here and "DB_ID" returns to -1.
    if (includeBases)
        CRDataElement::createDefaultChildren(false);
    for (const char* key : {"Id", "Name", "Comment", "SegmentationsComment"})
        putDefaultChild<ITStringAttribute>(*this, key, false);
    putDefaultChild<ITList<CRSegmentedStructure>>(*this, "Structures");
    putDefaultChild<CRHierarchies>(*this, "Hierarchies");
    putDefaultChild<CRSnapshotList>(*this, "Snapshots");
    putDefaultChild<CRMaterialGroup>(*this, "MaterialRoot");
    putDefaultChild<CRAnnotation>(*this, "AnnotationRoot");
    putDefaultChild<CRDataset>(*this, "DatasetRoot");
}

ITStringAttribute* CRAcquisition::nameAttribute()
{
    // The pointer holds only until the defaults are renewed, which puts a new attribute in its
    // place.
    return dynamic_cast<ITStringAttribute*>(findByPath("Name"));
}

}  // namespace kernel
