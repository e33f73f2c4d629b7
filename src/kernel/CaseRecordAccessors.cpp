#include "kernel/CaseRecordAccessors.h"

#include "kernel/CRAnnotation.h"
#include "kernel/CRAnnotationAppearance.h"
#include "kernel/CRDataset.h"
#include "kernel/CRDescriptionImage.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRMaterial.h"
#include "kernel/CRMaterialGroup.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/CRShortDescription.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/CRStructureAppearance.h"
#include "kernel/CRTexture.h"
#include "kernel/CRTranslatedDescription.h"
#include "kernel/CRTreeElement.h"
#include "kernel/CRViewportState.h"
#include "kernel/ITDateAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/ITUTCTimeAttribute.h"
#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

namespace {

template <class T>
T* typedChild(InformationTreeNode* node, const char* key)
{
    return node ? node->getChild<T>(key) : nullptr;
}

template <class T>
T* plainChild(InformationTreeNode* node, const char* key)
{
    return node ? dynamic_cast<T*>(node->findByPath(key)) : nullptr;
}

}  // namespace

ITVec3dAttribute* getAnnotationAngle(InformationTreeNode* node)
{
    return typedChild<ITVec3dAttribute>(node, "AnnotationAngle");
}

ITList<CRAnnotationAppearance>* getAnnotationAppearances(InformationTreeNode* node)
{
    return typedChild<ITList<CRAnnotationAppearance>>(node, "AnnotationAppearances");
}

ITList<ITVec3dAttribute>* getAnnotationAreaPoints(InformationTreeNode* node)
{
    return typedChild<ITList<ITVec3dAttribute>>(node, "AnnotationAreaPoints");
}

ITStringAttribute* getAnnotationDisplayType(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "AnnotationDisplayType");
}

ITVec3dAttribute* getAnnotationEnd(InformationTreeNode* node)
{
    return typedChild<ITVec3dAttribute>(node, "AnnotationEnd");
}

ITStringAttribute* getAnnotationImageTextPosition(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "AnnotationImageTextPosition");
}

ITStringAttribute* getAnnotationLineType(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "AnnotationLineType");
}

ITDoubleAttribute* getAnnotationPointSize(InformationTreeNode* node)
{
    return typedChild<ITDoubleAttribute>(node, "AnnotationPointSize");
}

ITBoolAttribute* getAnnotationRenderer2D(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "AnnotationRenderer2D");
}

ITBoolAttribute* getAnnotationRenderer3D(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "AnnotationRenderer3D");
}

CRAnnotation* getAnnotationRoot(InformationTreeNode* node)
{
    return typedChild<CRAnnotation>(node, "AnnotationRoot");
}

ITBoolAttribute* getAnnotations(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "Annotations");
}

ITVec3dAttribute* getAnnotationStart(InformationTreeNode* node)
{
    return typedChild<ITVec3dAttribute>(node, "AnnotationStart");
}

ITStringAttribute* getAnnotationText(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "AnnotationText");
}

ITStringAttribute* getAnnotationTextPosition(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "AnnotationTextPosition");
}

ITSIntAttribute* getAnnotationTextSize(InformationTreeNode* node)
{
    return typedChild<ITSIntAttribute>(node, "AnnotationTextSize");
}

ITStringAttribute* getAnnotationType(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "AnnotationType");
}

ITVec4iAttribute* getAnnotationViewports(InformationTreeNode* node)
{
    return typedChild<ITVec4iAttribute>(node, "AnnotationViewports");
}

ITStringAttribute* getBaseDir(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "BaseDir");
}

CRMaterial* getBaseMaterial(InformationTreeNode* node)
{
    return typedChild<CRMaterial>(node, "BaseMaterial");
}

bool hasBaseMaterial(InformationTreeNode* node)
{
    return plainChild<CRMaterial>(node, "BaseMaterial") != nullptr;
}

ITBoolAttribute* getBoundingBoxes(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "BoundingBoxes");
}

ITVec3dAttribute* getCamPos(InformationTreeNode* node)
{
    return typedChild<ITVec3dAttribute>(node, "CamPos");
}

ITStringAttribute* getCaseFileUrl(InformationTreeNode* node)
{
    return plainChild<ITStringAttribute>(node, "CaseFileURL");
}

ITStringAttribute* getClipping(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "Clipping");
}

ITBoolAttribute* getClippingPlanes(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "ClippingPlanes");
}

ITVec16dAttribute* getClippingPlaneTransform(InformationTreeNode* node)
{
    return typedChild<ITVec16dAttribute>(node, "ClippingPlaneTransform");
}

ITVec4iAttribute* getColor(InformationTreeNode* node)
{
    return typedChild<ITVec4iAttribute>(node, "Color");
}

ITList<ITVec4dAttribute>* getColorControlPoints(InformationTreeNode* node)
{
    return typedChild<ITList<ITVec4dAttribute>>(node, "ColorControlPoints");
}

ITDoubleAttribute* getColorLevel(InformationTreeNode* node)
{
    return typedChild<ITDoubleAttribute>(node, "ColorLevel");
}

ITDoubleAttribute* getColorWindow(InformationTreeNode* node)
{
    return typedChild<ITDoubleAttribute>(node, "ColorWindow");
}

ITStringAttribute* getComment(InformationTreeNode* node)
{
    return plainChild<ITStringAttribute>(node, "Comment");
}

ITBoolAttribute* getCoordinateSystem(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "CoordinateSystem");
}

ITBoolAttribute* getCrosshair(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "Crosshair");
}

CRDataset* getDatasetRoot(InformationTreeNode* node)
{
    return typedChild<CRDataset>(node, "DatasetRoot");
}

ITStringAttribute* getDatasetSize(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "DatasetSize");
}

ITStringAttribute* getDatasetType(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "DatasetType");
}

ITUTCTimeAttribute* getDate(InformationTreeNode* node)
{
    return plainChild<ITUTCTimeAttribute>(node, "Date");
}

ITSLongAttribute* getDbId(InformationTreeNode* node)
{
    return typedChild<ITSLongAttribute>(node, "DB_ID");
}

ITStringAttribute* getDescriptionText(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "Description");
}

CRDetailedDescription* getDetailedDescription(InformationTreeNode* node)
{
    return typedChild<CRDetailedDescription>(node, "Description");
}

ITList<CRDescriptionImage>* getDescriptionImageList(InformationTreeNode* node)
{
    return typedChild<ITList<CRDescriptionImage>>(node, "DescriptionImageList");
}

ITList<CRTranslatedDescription>* getDescriptions(InformationTreeNode* node)
{
    return typedChild<ITList<CRTranslatedDescription>>(node, "Descriptions");
}

ITStringAttribute* getDestinationStructId(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "DestinationStructId");
}

ITStringAttribute* getFilename(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "Filename");
}

ITSLongAttribute* getFocussedViewport(InformationTreeNode* node)
{
    return typedChild<ITSLongAttribute>(node, "FocussedViewport");
}

ITBoolAttribute* getGrayscaleRederer(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "GrayscaleRederer");
}

ITBoolAttribute* getGrayscaleRederer2D(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "GrayscaleRederer2D");
}

CRHierarchies* getHierarchies(InformationTreeNode* node)
{
    return typedChild<CRHierarchies>(node, "Hierarchies");
}

ITStringAttribute* findId(InformationTreeNode* node)
{
    return plainChild<ITStringAttribute>(node, "Id");
}

ITStringAttribute* getId(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "Id");
}

ITStringAttribute* getLanguageTag(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "LanguageTag");
}

ITVec3dAttribute* getLookAt(InformationTreeNode* node)
{
    return typedChild<ITVec3dAttribute>(node, "LookAt");
}

CRSegmentedStructureGroup* getMaskGroup(InformationTreeNode* node)
{
    return typedChild<CRSegmentedStructureGroup>(node, "Masks");
}

ITList<CRSegmentationMask>* getMaskList(InformationTreeNode* node)
{
    return typedChild<ITList<CRSegmentationMask>>(node, "Masks");
}

ITBoolAttribute* getMaskVolumeRenderer(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "MaskVolumeRenderer");
}

ITBoolAttribute* getMaskVolumeRenderer2D(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "MaskVolumeRenderer2D");
}

ITList<CRMaterialGroup>* getMaterialGroups(InformationTreeNode* node)
{
    return typedChild<ITList<CRMaterialGroup>>(node, "MaterialGroups");
}

ITBoolAttribute* getMaterialRederer(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "MaterialRederer");
}

CRMaterialGroup* getMaterialRoot(InformationTreeNode* node)
{
    return typedChild<CRMaterialGroup>(node, "MaterialRoot");
}

ITList<CRMaterial>* getMaterials(InformationTreeNode* node)
{
    return typedChild<ITList<CRMaterial>>(node, "Materials");
}

ITDoubleAttribute* getMax(InformationTreeNode* node)
{
    return typedChild<ITDoubleAttribute>(node, "Max");
}

ITStringAttribute* getMD5Hash(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "MD5Hash");
}

CRSegmentedStructureGroup* getMeshGroup(InformationTreeNode* node)
{
    return typedChild<CRSegmentedStructureGroup>(node, "Meshes");
}

ITList<CRSegmentationMesh>* getMeshList(InformationTreeNode* node)
{
    return typedChild<ITList<CRSegmentationMesh>>(node, "Meshes");
}

ITBoolAttribute* getMeshVolumeRenderer(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "MeshVolumeRenderer");
}

ITDoubleAttribute* getMin(InformationTreeNode* node)
{
    return typedChild<ITDoubleAttribute>(node, "Min");
}

ITStringAttribute* getName(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "Name");
}

ITUIntAttribute* getNextSnapshotId(InformationTreeNode* node)
{
    return typedChild<ITUIntAttribute>(node, "NextSnapshotId");
}

ITStringAttribute* getNormalMapFileHash(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "NormalMapFileHash");
}

ITUIntAttribute* getNormalMapMethod(InformationTreeNode* node)
{
    return typedChild<ITUIntAttribute>(node, "NormalMapMethod");
}

ITDoubleAttribute* getOpacity(InformationTreeNode* node)
{
    return typedChild<ITDoubleAttribute>(node, "Opacity");
}

ITList<ITVec2fAttribute>* getOpacityControlPoints(InformationTreeNode* node)
{
    return typedChild<ITList<ITVec2fAttribute>>(node, "OpacityControlPoints");
}

ITBoolAttribute* getOrientationWidgetEnabled(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "OrientationWidgetEnabled");
}

ITStringAttribute* getOriginalDataType(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "OriginalDataType");
}

ITDoubleAttribute* getOriginalStructureSize(InformationTreeNode* node)
{
    return typedChild<ITDoubleAttribute>(node, "OriginalStructureSize");
}

ITStringAttribute* getOriginMaterial(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "OriginMaterial");
}

ITStringAttribute* getOriginPresetIdentifier(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "OriginPresetIdentifier");
}

ITStringAttribute* getParentId(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "ParentID");
}

ITBoolAttribute* getPlaneAxial(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "PlaneAxial");
}

ITBoolAttribute* getPlaneCoronal(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "PlaneCoronal");
}

ITBoolAttribute* getPlaneFree(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "PlaneFree");
}

ITBoolAttribute* getPlaneFree2(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "PlaneFree2");
}

ITVec3dAttribute* getPlaneFree2Center(InformationTreeNode* node)
{
    return typedChild<ITVec3dAttribute>(node, "PlaneFree2Center");
}

ITVec3dAttribute* getPlaneFree2Point1(InformationTreeNode* node)
{
    return typedChild<ITVec3dAttribute>(node, "PlaneFree2Point1");
}

ITVec3dAttribute* getPlaneFree2Point2(InformationTreeNode* node)
{
    return typedChild<ITVec3dAttribute>(node, "PlaneFree2Point2");
}

ITVec3dAttribute* getPlaneFreeCenter(InformationTreeNode* node)
{
    return typedChild<ITVec3dAttribute>(node, "PlaneFreeCenter");
}

ITVec3dAttribute* getPlaneFreePoint1(InformationTreeNode* node)
{
    return typedChild<ITVec3dAttribute>(node, "PlaneFreePoint1");
}

ITVec3dAttribute* getPlaneFreePoint2(InformationTreeNode* node)
{
    return typedChild<ITVec3dAttribute>(node, "PlaneFreePoint2");
}

ITBoolAttribute* getPlaneSagittal(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "PlaneSagittal");
}

CRShortDescription* getProjectAbstract(InformationTreeNode* node)
{
    return typedChild<CRShortDescription>(node, "ProjectAbstract");
}

ITStringAttribute* getProjectAuthor(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "ProjectAuthor");
}

ITDateAttribute* getProjectDate(InformationTreeNode* node)
{
    return typedChild<ITDateAttribute>(node, "ProjectDate");
}

CRDetailedDescription* getProjectDescription(InformationTreeNode* node)
{
    return typedChild<CRDetailedDescription>(node, "ProjectDescription");
}

ITStringAttribute* getProjectName(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "ProjectName");
}

ITStringAttribute* getProjectOrganisation(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "ProjectOrganisation");
}

ITUTCTimeAttribute* getProjectTime(InformationTreeNode* node)
{
    return typedChild<ITUTCTimeAttribute>(node, "ProjectTime");
}

ITStringAttribute* getReferringStructure(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "ReferringStructure");
}

ITStringAttribute* getRevision(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "Revision");
}

ITUIntAttribute* getSlice(InformationTreeNode* node)
{
    return typedChild<ITUIntAttribute>(node, "Slice");
}

ITStringAttribute* getSnapshotCategory(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "SnapshotCategory");
}

CRSnapshotList* getSnapshots(InformationTreeNode* node)
{
    return typedChild<CRSnapshotList>(node, "Snapshots");
}

ITStringAttribute* getSourceStructId(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "SourceStructId");
}

ITStringAttribute* getStructure(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "Structure");
}

ITList<CRStructureAppearance>* getStructureAppearances(InformationTreeNode* node)
{
    return typedChild<ITList<CRStructureAppearance>>(node, "StructureAppearances");
}

ITStringAttribute* getStructureGroup(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "StructureGroup");
}

ITList<CRSegmentedStructureGroup>* getStructureGroups(InformationTreeNode* node)
{
    return typedChild<ITList<CRSegmentedStructureGroup>>(node, "StructureGroups");
}

ITList<CRSegmentedStructure>* getStructures(InformationTreeNode* node)
{
    return typedChild<ITList<CRSegmentedStructure>>(node, "Structures");
}

ITStringAttribute* getTextureFileHash(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "TextureFileHash");
}

ITList<CRTexture>* getTextureImageList(InformationTreeNode* node)
{
    return typedChild<ITList<CRTexture>>(node, "TextureImageList");
}

ITUIntAttribute* getTextureMethod(InformationTreeNode* node)
{
    return typedChild<ITUIntAttribute>(node, "TextureMethod");
}

ITDoubleAttribute* getTextureScale(InformationTreeNode* node)
{
    return typedChild<ITDoubleAttribute>(node, "TextureScale");
}

ITUIntAttribute* getTimesOfUsage(InformationTreeNode* node)
{
    return typedChild<ITUIntAttribute>(node, "TimesOfUsage");
}

ITUIntAttribute* getTransferFunctionShape(InformationTreeNode* node)
{
    return typedChild<ITUIntAttribute>(node, "TransferFunctionShape");
}

ITDoubleAttribute* getTransparency(InformationTreeNode* node)
{
    return typedChild<ITDoubleAttribute>(node, "Transparency");
}

ITStringAttribute* getTransparencyText(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "Transparency");
}

ITList<CRTreeElement>* getTreeElementList(InformationTreeNode* node)
{
    return typedChild<ITList<CRTreeElement>>(node, "TreeElementList");
}

ITVec3dAttribute* getUp(InformationTreeNode* node)
{
    return typedChild<ITVec3dAttribute>(node, "Up");
}

ITStringAttribute* getVersion(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "Version");
}

ITVec4dAttribute* getView3DPlanesLevel(InformationTreeNode* node)
{
    return typedChild<ITVec4dAttribute>(node, "View3DPlanesLevel");
}

ITVec4dAttribute* getView3DPlanesWindow(InformationTreeNode* node)
{
    return typedChild<ITVec4dAttribute>(node, "View3DPlanesWindow");
}

ITDoubleAttribute* getViewAngle(InformationTreeNode* node)
{
    return typedChild<ITDoubleAttribute>(node, "ViewAngle");
}

ITUIntAttribute* getViewMode(InformationTreeNode* node)
{
    return typedChild<ITUIntAttribute>(node, "ViewMode");
}

ITUIntAttribute* getViewportMode(InformationTreeNode* node)
{
    return typedChild<ITUIntAttribute>(node, "ViewportMode");
}

ITSLongAttribute* getViewportsplitting(InformationTreeNode* node)
{
    return typedChild<ITSLongAttribute>(node, "Viewportsplitting");
}

ITBoolAttribute* getVisibility(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "Visibility");
}

ITStringAttribute* getVisibilityText(InformationTreeNode* node)
{
    return typedChild<ITStringAttribute>(node, "Visibility");
}

ITBoolAttribute* getVolumeRederer(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "VolumeRederer");
}

ITBoolAttribute* getWireframe(InformationTreeNode* node)
{
    return typedChild<ITBoolAttribute>(node, "Wireframe");
}

ITVec16dAttribute* getWorldMatrix(InformationTreeNode* node)
{
    return typedChild<ITVec16dAttribute>(node, "WorldMatrix");
}

ITDoubleAttribute* getZoom(InformationTreeNode* node)
{
    return typedChild<ITDoubleAttribute>(node, "Zoom");
}

ITDoubleAttribute* getZoomFactor(InformationTreeNode* node)
{
    return typedChild<ITDoubleAttribute>(node, "ZoomFactor");
}

CRViewportState* getViewportState(InformationTreeNode* node, int index)
{
    static const char* const keys[] = {"ViewportState 0", "ViewportState 1", "ViewportState 2", "ViewportState 3"};
    if (index < 0 || index > 3)
        index = 0;
    return typedChild<CRViewportState>(node, keys[index]);
}

CRStructureAppearance* structureAppearanceAt(InformationTreeNode* node, unsigned int position)
{
    if (!node)
        return nullptr;
    ITListDataContainer* entries = node->getEntries();
    if (!entries || position >= entries->getChildCount())
        return nullptr;
    return dynamic_cast<CRStructureAppearance*>(entries->childAt(static_cast<int>(position)));
}

}  // namespace kernel
