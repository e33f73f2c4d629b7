/*
 * Builds the root of a project and gives typed access to three of its children. The constructor
 * creates the full set of defaults, and the getters later find them again by the same name
 * strings, so a name changed in createDefaultChildren must change in its getter too.
 */
#include "kernel/MedicalCaseRecord.h"

#include "kernel/CRAnnotation.h"
#include "kernel/CRDataset.h"
#include "kernel/CRDefaultChild.h"
#include "kernel/CRDescriptionImageDatabase.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRMaterialGroup.h"
#include "kernel/CRProjectData.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/CRStudyData.h"
#include "kernel/CRTextureImageDatabase.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"

#include <memory>

namespace kernel {

MedicalCaseRecord::MedicalCaseRecord(const std::string& /*name*/)
    : InformationTreeNode("ProjectRecord", false)
{
    // The qualified call names this class's version outright; while a constructor runs, a virtual
    // call would not reach a derived override anyway.
    MedicalCaseRecord::createDefaultChildren(true);
}

MedicalCaseRecord::~MedicalCaseRecord() = default;

std::string MedicalCaseRecord::getTypeName() const
{
    return "ProjectRecord";
}

void MedicalCaseRecord::createDefaultChildren(bool includeBases)
{
    // Passing false leaves out the base class's defaults and adds just this class's own; the
    // constructor passes true to get both.
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    // The path of the opened file is run-time state, never saved.
    putDefaultChild<ITStringAttribute>(*this, "CaseFileURL", true);
    putDefaultChild<CRProjectData>(*this, "ProjectData");
    putDefaultChild<CRDataset>(*this, "DatasetRoot");
    putDefaultChild<CRMaterialGroup>(*this, "MaterialRoot");
    putDefaultChild<CRAnnotation>(*this, "AnnotationRoot");
    putDefaultChild<CRSnapshotList>(*this, "Snapshots");
    putDefaultChild<CRDescriptionImageDatabase>(*this, "Images");
    putDefaultChild<CRTextureImageDatabase>(*this, "TextureImages");
    putDefaultChild<ITList<CRSegmentedStructure>>(*this, "Structures");
    putDefaultChild<CRHierarchies>(*this, "Hierarchies");
    putDefaultChild<CRStudyData>(*this, "StudyData");
    // Every project record carries the same "Id"; it is saved like any value.
    auto id = std::make_unique<ITStringAttribute>("Id");
    // The value is set while the attribute is still held here; the next line moves the pointer
    // away, so id must not be used after it.
    id->setValue("ProjectRecord");
    adoptDefaultChild(*this, std::move(id));
}

CRProjectData* MedicalCaseRecord::getProjectData()
{
    return dynamic_cast<CRProjectData*>(findByPath("ProjectData"));
}

CRDescriptionImageDatabase* MedicalCaseRecord::getImages()
{
    return dynamic_cast<CRDescriptionImageDatabase*>(findByPath("Images"));
}

CRTextureImageDatabase* MedicalCaseRecord::getTextureImages()
{
    return dynamic_cast<CRTextureImageDatabase*>(findByPath("TextureImages"));
}

}  // namespace kernel
