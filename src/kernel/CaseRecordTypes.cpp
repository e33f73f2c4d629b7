/*
 * Fills a factory with pairs of serialised type name and node class, so that an element met under
 * one of the names can be built as its typed class. Nothing is returned and no state is kept here;
 * the factory passed in receives every pair. A list class needs a row separate from its element
 * class, because an instance such as ITList<CRMaterial> is a type of its own. The last row gives a
 * second name to a list class that already has one.
 */
#include "kernel/CaseRecordTypes.h"

#include "kernel/CRAcquisition.h"
#include "kernel/CRAnnotation.h"
#include "kernel/CRAnnotationAppearance.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRApplicationSpec.h"
#include "kernel/CRDataElement.h"
#include "kernel/CRDataset.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/CRDescriptionImage.h"
#include "kernel/CRDescriptionImageDatabase.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/CRFeatureSpec.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRMaterial.h"
#include "kernel/CRMaterialGroup.h"
#include "kernel/CRProjectData.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/CRShortDescription.h"
#include "kernel/CRSnapshot.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/CRStructureAppearance.h"
#include "kernel/CRStudy.h"
#include "kernel/CRStudyData.h"
#include "kernel/CRTexture.h"
#include "kernel/CRTextureImageDatabase.h"
#include "kernel/CRTranslatedDescription.h"
#include "kernel/CRTreeElement.h"
#include "kernel/CRViewportState.h"
#include "kernel/CaseRecord.h"
#include "kernel/ITList.h"
#include "kernel/InformationTreeFactory.h"
#include "kernel/InformationTreeRoot.h"
#include "kernel/MedicalCaseRecord.h"
#include "kernel/Translateable.h"

namespace kernel {

// The names are the contract with stored projects, while the C++ class names are free to change.
// If a name is altered, elements stored under the old text no longer find their class through
// these rows, so a renamed type needs its old name kept as an extra row, as the end of the
// function does.
void registerCaseRecordTypes(InformationTreeFactory& factory)
{
    // Roots.
    factory.registerNodeClass<InformationTreeRoot>("InformationTreeRoot");
    factory.registerNodeClass<CaseRecord>("CaseRecord");
    // Class and stored name differ here: "ProjectRecord" makes a MedicalCaseRecord, whereas
    // "CaseRecord" makes the class of the same name.
    factory.registerNodeClass<MedicalCaseRecord>("ProjectRecord");

    // Data elements, datasets, descriptions and project data. "PRTreeElement"
    // stays unregistered: a project never holds a plain tree element.
    factory.registerNodeClass<CRDataElement>("PRDataElement");
    // The words cross over in these two rows: "PRDatasetGroup" makes a CRDataset and the shorter
    // "PRDataset" makes a CRDatasetLeaf. Pairing them by likeness would build leaves where groups
    // are stored, and the reverse.
    factory.registerNodeClass<CRDataset>("PRDatasetGroup");
    factory.registerNodeClass<CRDatasetLeaf>("PRDataset");
    factory.registerNodeClass<CRDescriptionImage>("PRDescriptionImage");
    factory.registerNodeClass<CRDescriptionImageDatabase>("PRDescriptionImageDatabase");
    factory.registerNodeClass<Translateable>("PRTranslateable");
    factory.registerNodeClass<CRTranslatedDescription>("PRTranslatedDescription");
    factory.registerNodeClass<CRShortDescription>("PRShortDescription");
    factory.registerNodeClass<CRDetailedDescription>("PRDetailedDescription");
    // This name and the next carry no "PR" prefix, so the prefix cannot be assumed when a name is
    // looked up or added.
    factory.registerNodeClass<CRFeatureSpec>("Feature");
    factory.registerNodeClass<CRApplicationSpec>("ApplicationSpec");
    factory.registerNodeClass<CRProjectData>("PRProjectData");

    // Structures, masks, meshes, materials and textures.
    factory.registerNodeClass<CRHierarchies>("PRHierarchies");
    factory.registerNodeClass<CRMaterial>("PRMaterial");
    factory.registerNodeClass<CRMaterialGroup>("PRMaterialGroup");
    factory.registerNodeClass<CRSegmentationMask>("PRSegmentationMask");
    factory.registerNodeClass<CRSegmentationMesh>("PRSegmentationMesh");
    factory.registerNodeClass<CRSegmentedStructure>("PRSegmentedStructure");
    factory.registerNodeClass<CRSegmentedStructureGroup>("PRSegmentedStructureGroup");
    factory.registerNodeClass<CRTexture>("PRTexture");
    factory.registerNodeClass<CRTextureImageDatabase>("PRTextureImageDatabase");
    factory.registerNodeClass<CRStructureAppearance>("PRStructureAppearance");

    // Snapshots, viewport states and annotations. The snapshot list owns the
    // plain list's name "PRSnapshot_List".
    factory.registerNodeClass<CRAnnotation>("PRAnnotationGroup");
    // Crossed like the dataset rows: "PRAnnotation" is the leaf, and CRAnnotation itself goes by
    // "PRAnnotationGroup".
    factory.registerNodeClass<CRAnnotationLeaf>("PRAnnotation");
    factory.registerNodeClass<CRAnnotationAppearance>("PRAnnotationAppearance");
    factory.registerNodeClass<CRSnapshot>("PRSnapshot");
    // A row for ITList<CRSnapshot> among the lists below would claim this same name for a
    // different class.
    factory.registerNodeClass<CRSnapshotList>("PRSnapshot_List");
    factory.registerNodeClass<CRViewportState>("PRViewportState");

    // Lists of case record elements.
    factory.registerNodeClass<ITList<CRDataElement>>("PRDataElement_List");
    // List names are the element's serialised name plus "_List", so "Feature" gives
    // "Feature_List".
    factory.registerNodeClass<ITList<CRDescriptionImage>>("PRDescriptionImage_List");
    factory.registerNodeClass<ITList<CRTranslatedDescription>>("PRTranslatedDescription_List");
    // Only the list has a row for this element class, so its entries have to arrive under the
    // names of other classes.
    factory.registerNodeClass<ITList<CRTreeElement>>("PRTreeElement_List");
    factory.registerNodeClass<ITList<CRFeatureSpec>>("Feature_List");
    factory.registerNodeClass<ITList<CRMaterial>>("PRMaterial_List");
    factory.registerNodeClass<ITList<CRMaterialGroup>>("PRMaterialGroup_List");
    factory.registerNodeClass<ITList<CRSegmentationMask>>("PRSegmentationMask_List");
    factory.registerNodeClass<ITList<CRSegmentationMesh>>("PRSegmentationMesh_List");
    factory.registerNodeClass<ITList<CRSegmentedStructure>>("PRSegmentedStructure_List");
    factory.registerNodeClass<ITList<CRSegmentedStructureGroup>>("PRSegmentedStructureGroup_List");
    factory.registerNodeClass<ITList<CRTexture>>("PRTexture_List");
    factory.registerNodeClass<ITList<CRAnnotationAppearance>>("PRAnnotationAppearance_List");
    factory.registerNodeClass<ITList<CRStructureAppearance>>("PRStructureAppearance_List");

    // The study level of projects up to format 3.5.0, dissolved on opening.
    factory.registerNodeClass<CRAcquisition>("PRAcquisition");
    // The old level must first be built as typed nodes before it can be dissolved, so these rows
    // are needed for as long as such projects are opened.
    factory.registerNodeClass<ITList<CRAcquisition>>("PRAcquisition_List");
    factory.registerNodeClass<CRStudy>("PRStudy");
    factory.registerNodeClass<CRStudyData>("PRStudyData");

    // Older names, read only; the element reports its own name.
    factory.registerNodeType("PRImage_List", &InformationTreeFactory::makeNode<ITList<CRDescriptionImage>>);
}

}  // namespace kernel
