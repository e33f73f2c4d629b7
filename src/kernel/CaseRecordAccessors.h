#pragma once

#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"

namespace kernel {

class InformationTreeNode;
template <class T>
class ITList;
class CRAnnotation;
class CRAnnotationAppearance;
class CRDataset;
class CRDescriptionImage;
class CRDetailedDescription;
class CRHierarchies;
class CRMaterial;
class CRMaterialGroup;
class CRSegmentationMask;
class CRSegmentationMesh;
class CRSegmentedStructure;
class CRSegmentedStructureGroup;
class CRShortDescription;
class CRSnapshotList;
class CRStructureAppearance;
class CRTexture;
class CRTranslatedDescription;
class CRTreeElement;
class CRViewportState;
class ITDateAttribute;
class ITUTCTimeAttribute;

// Named access to the children of case record nodes: one function per key
// and child class, callable on any node. Every function returns null for a
// null node and for a missing key, and never creates a missing child.
//
// Typed accessors (the default) return the child through
// InformationTreeNode::getChild<T>: a child of the key but of another class is
// replaced by a new default child, with a warning line on standard error.
// Plain lookups (marked below) return null for a child of another class and
// never change the tree.
//
// Keys that exist under two classes ("Transparency", "Visibility", "Masks",
// "Meshes", "Description", "Id") have one accessor per class.

ITVec3dAttribute* getAnnotationAngle(InformationTreeNode* node);
ITList<CRAnnotationAppearance>* getAnnotationAppearances(InformationTreeNode* node);
ITList<ITVec3dAttribute>* getAnnotationAreaPoints(InformationTreeNode* node);
ITStringAttribute* getAnnotationDisplayType(InformationTreeNode* node);
ITVec3dAttribute* getAnnotationEnd(InformationTreeNode* node);
ITStringAttribute* getAnnotationImageTextPosition(InformationTreeNode* node);
ITStringAttribute* getAnnotationLineType(InformationTreeNode* node);
ITDoubleAttribute* getAnnotationPointSize(InformationTreeNode* node);
ITBoolAttribute* getAnnotationRenderer2D(InformationTreeNode* node);
ITBoolAttribute* getAnnotationRenderer3D(InformationTreeNode* node);
CRAnnotation* getAnnotationRoot(InformationTreeNode* node);
ITBoolAttribute* getAnnotations(InformationTreeNode* node);
ITVec3dAttribute* getAnnotationStart(InformationTreeNode* node);
ITStringAttribute* getAnnotationText(InformationTreeNode* node);
ITStringAttribute* getAnnotationTextPosition(InformationTreeNode* node);
ITSIntAttribute* getAnnotationTextSize(InformationTreeNode* node);
ITStringAttribute* getAnnotationType(InformationTreeNode* node);
ITVec4iAttribute* getAnnotationViewports(InformationTreeNode* node);
ITStringAttribute* getBaseDir(InformationTreeNode* node);
CRMaterial* getBaseMaterial(InformationTreeNode* node);
ITBoolAttribute* getBoundingBoxes(InformationTreeNode* node);
ITVec3dAttribute* getCamPos(InformationTreeNode* node);
ITStringAttribute* getClipping(InformationTreeNode* node);
ITBoolAttribute* getClippingPlanes(InformationTreeNode* node);
ITVec16dAttribute* getClippingPlaneTransform(InformationTreeNode* node);
ITVec4iAttribute* getColor(InformationTreeNode* node);
ITList<ITVec4dAttribute>* getColorControlPoints(InformationTreeNode* node);
ITDoubleAttribute* getColorLevel(InformationTreeNode* node);
ITDoubleAttribute* getColorWindow(InformationTreeNode* node);
ITBoolAttribute* getCoordinateSystem(InformationTreeNode* node);
ITBoolAttribute* getCrosshair(InformationTreeNode* node);
CRDataset* getDatasetRoot(InformationTreeNode* node);
ITStringAttribute* getDatasetSize(InformationTreeNode* node);
ITStringAttribute* getDatasetType(InformationTreeNode* node);
ITSLongAttribute* getDbId(InformationTreeNode* node);
ITStringAttribute* getDescriptionText(InformationTreeNode* node);
CRDetailedDescription* getDetailedDescription(InformationTreeNode* node);
ITList<CRDescriptionImage>* getDescriptionImageList(InformationTreeNode* node);
ITList<CRTranslatedDescription>* getDescriptions(InformationTreeNode* node);
ITStringAttribute* getDestinationStructId(InformationTreeNode* node);
ITStringAttribute* getFilename(InformationTreeNode* node);
ITSLongAttribute* getFocussedViewport(InformationTreeNode* node);
ITBoolAttribute* getGrayscaleRederer(InformationTreeNode* node);
ITBoolAttribute* getGrayscaleRederer2D(InformationTreeNode* node);
CRHierarchies* getHierarchies(InformationTreeNode* node);
ITStringAttribute* getId(InformationTreeNode* node);
ITStringAttribute* getLanguageTag(InformationTreeNode* node);
ITVec3dAttribute* getLookAt(InformationTreeNode* node);
CRSegmentedStructureGroup* getMaskGroup(InformationTreeNode* node);
ITList<CRSegmentationMask>* getMaskList(InformationTreeNode* node);
ITBoolAttribute* getMaskVolumeRenderer(InformationTreeNode* node);
ITBoolAttribute* getMaskVolumeRenderer2D(InformationTreeNode* node);
ITList<CRMaterialGroup>* getMaterialGroups(InformationTreeNode* node);
ITBoolAttribute* getMaterialRederer(InformationTreeNode* node);
CRMaterialGroup* getMaterialRoot(InformationTreeNode* node);
ITList<CRMaterial>* getMaterials(InformationTreeNode* node);
ITDoubleAttribute* getMax(InformationTreeNode* node);
ITStringAttribute* getMD5Hash(InformationTreeNode* node);
CRSegmentedStructureGroup* getMeshGroup(InformationTreeNode* node);
ITList<CRSegmentationMesh>* getMeshList(InformationTreeNode* node);
ITBoolAttribute* getMeshVolumeRenderer(InformationTreeNode* node);
ITDoubleAttribute* getMin(InformationTreeNode* node);
ITStringAttribute* getName(InformationTreeNode* node);
ITUIntAttribute* getNextSnapshotId(InformationTreeNode* node);
ITStringAttribute* getNormalMapFileHash(InformationTreeNode* node);
ITUIntAttribute* getNormalMapMethod(InformationTreeNode* node);
ITDoubleAttribute* getOpacity(InformationTreeNode* node);
ITList<ITVec2fAttribute>* getOpacityControlPoints(InformationTreeNode* node);
ITBoolAttribute* getOrientationWidgetEnabled(InformationTreeNode* node);
ITStringAttribute* getOriginalDataType(InformationTreeNode* node);
ITDoubleAttribute* getOriginalStructureSize(InformationTreeNode* node);
ITStringAttribute* getOriginMaterial(InformationTreeNode* node);
ITStringAttribute* getOriginPresetIdentifier(InformationTreeNode* node);
ITStringAttribute* getParentId(InformationTreeNode* node);
ITBoolAttribute* getPlaneAxial(InformationTreeNode* node);
ITBoolAttribute* getPlaneCoronal(InformationTreeNode* node);
ITBoolAttribute* getPlaneFree(InformationTreeNode* node);
ITBoolAttribute* getPlaneFree2(InformationTreeNode* node);
ITVec3dAttribute* getPlaneFree2Center(InformationTreeNode* node);
ITVec3dAttribute* getPlaneFree2Point1(InformationTreeNode* node);
ITVec3dAttribute* getPlaneFree2Point2(InformationTreeNode* node);
ITVec3dAttribute* getPlaneFreeCenter(InformationTreeNode* node);
ITVec3dAttribute* getPlaneFreePoint1(InformationTreeNode* node);
ITVec3dAttribute* getPlaneFreePoint2(InformationTreeNode* node);
ITBoolAttribute* getPlaneSagittal(InformationTreeNode* node);
CRShortDescription* getProjectAbstract(InformationTreeNode* node);
ITStringAttribute* getProjectAuthor(InformationTreeNode* node);
ITDateAttribute* getProjectDate(InformationTreeNode* node);
CRDetailedDescription* getProjectDescription(InformationTreeNode* node);
ITStringAttribute* getProjectName(InformationTreeNode* node);
ITStringAttribute* getProjectOrganisation(InformationTreeNode* node);
ITUTCTimeAttribute* getProjectTime(InformationTreeNode* node);
ITStringAttribute* getReferringStructure(InformationTreeNode* node);
ITStringAttribute* getRevision(InformationTreeNode* node);
ITUIntAttribute* getSlice(InformationTreeNode* node);
ITStringAttribute* getSnapshotCategory(InformationTreeNode* node);
CRSnapshotList* getSnapshots(InformationTreeNode* node);
ITStringAttribute* getSourceStructId(InformationTreeNode* node);
ITStringAttribute* getStructure(InformationTreeNode* node);
ITList<CRStructureAppearance>* getStructureAppearances(InformationTreeNode* node);
ITStringAttribute* getStructureGroup(InformationTreeNode* node);
ITList<CRSegmentedStructureGroup>* getStructureGroups(InformationTreeNode* node);
ITList<CRSegmentedStructure>* getStructures(InformationTreeNode* node);
ITStringAttribute* getTextureFileHash(InformationTreeNode* node);
ITList<CRTexture>* getTextureImageList(InformationTreeNode* node);
ITUIntAttribute* getTextureMethod(InformationTreeNode* node);
ITDoubleAttribute* getTextureScale(InformationTreeNode* node);
ITUIntAttribute* getTimesOfUsage(InformationTreeNode* node);
ITUIntAttribute* getTransferFunctionShape(InformationTreeNode* node);
ITDoubleAttribute* getTransparency(InformationTreeNode* node);
ITStringAttribute* getTransparencyText(InformationTreeNode* node);
ITList<CRTreeElement>* getTreeElementList(InformationTreeNode* node);
ITVec3dAttribute* getUp(InformationTreeNode* node);
ITStringAttribute* getVersion(InformationTreeNode* node);
ITVec4dAttribute* getView3DPlanesLevel(InformationTreeNode* node);
ITVec4dAttribute* getView3DPlanesWindow(InformationTreeNode* node);
ITDoubleAttribute* getViewAngle(InformationTreeNode* node);
ITUIntAttribute* getViewMode(InformationTreeNode* node);
ITUIntAttribute* getViewportMode(InformationTreeNode* node);
ITSLongAttribute* getViewportsplitting(InformationTreeNode* node);
ITBoolAttribute* getVisibility(InformationTreeNode* node);
ITStringAttribute* getVisibilityText(InformationTreeNode* node);
ITBoolAttribute* getVolumeRederer(InformationTreeNode* node);
ITBoolAttribute* getWireframe(InformationTreeNode* node);
ITVec16dAttribute* getWorldMatrix(InformationTreeNode* node);
ITDoubleAttribute* getZoom(InformationTreeNode* node);
ITDoubleAttribute* getZoomFactor(InformationTreeNode* node);

// Plain lookups.
ITStringAttribute* getCaseFileUrl(InformationTreeNode* node);
ITStringAttribute* getComment(InformationTreeNode* node);
ITUTCTimeAttribute* getDate(InformationTreeNode* node);
ITStringAttribute* findId(InformationTreeNode* node);
bool hasBaseMaterial(InformationTreeNode* node);

// The snapshot's "ViewportState 0" to "ViewportState 3"; any other index,
// negative ones included, selects "ViewportState 0".
CRViewportState* getViewportState(InformationTreeNode* node, int index);

// Entry at a list position of a "StructureAppearances" list; null outside the
// list or for an entry of another class.
CRStructureAppearance* structureAppearanceAt(InformationTreeNode* node, unsigned int position);

}  // namespace kernel
