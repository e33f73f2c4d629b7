/*
 * Builds a snapshot with its full set of children at construction: layout numbers, texts, on/off
 * flags, four viewport states and two lists of appearances. Each child is put under a fixed key,
 * which is also what a lookup has to use. The flags start cleared, apart from two that are
 * switched on at the end.
 */
#include "kernel/CRSnapshot.h"

#include "kernel/CRAnnotationAppearance.h"
#include "kernel/CRDefaultChild.h"
#include "kernel/CRStructureAppearance.h"
#include "kernel/CRViewportState.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"

namespace kernel {

CRSnapshot::CRSnapshot(const std::string& name)
    : CRDataElement(name)
{
    // A virtual call made in a constructor does not reach a derived class; naming the class makes
    // plain that this level's children are meant.
    CRSnapshot::createDefaultChildren(true);
}

CRSnapshot::~CRSnapshot() = default;

std::string CRSnapshot::getTypeName() const
{
    return "PRSnapshot";
}

void CRSnapshot::createDefaultChildren(bool includeBases)
{
    // Only InformationTreeNode is run here; the children of the CRDataElement level are not put by
    // this method.
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITSLongAttribute>(*this, "Viewportsplitting");
    putDefaultChild<ITSLongAttribute>(*this, "FocussedViewport");
    putDefaultChild<ITStringAttribute>(*this, "SnapshotName");
    putDefaultChild<ITStringAttribute>(*this, "SnapshotCategory");
    putDefaultChild<ITBoolAttribute>(*this, "Annotations");
    putDefaultChild<ITBoolAttribute>(*this, "BoundingBoxes");
    putDefaultChild<ITBoolAttribute>(*this, "ClippingPlanes");
    putDefaultChild<ITBoolAttribute>(*this, "Crosshair");
    putDefaultChild<ITBoolAttribute>(*this, "OrientationWidgetEnabled");
    putDefaultChild<ITBoolAttribute>(*this, "PlaneAxial");
    putDefaultChild<ITBoolAttribute>(*this, "PlaneCoronal");
    putDefaultChild<ITBoolAttribute>(*this, "PlaneSagittal");
    putDefaultChild<ITBoolAttribute>(*this, "PlaneFree");
    putDefaultChild<ITBoolAttribute>(*this, "PlaneFree2");
    putDefaultChild<ITBoolAttribute>(*this, "VolumeRederer");
    // The pointer is kept because this flag gets its value further down, as does
    // "MeshVolumeRenderer".
    auto* grayscaleRederer2D = putDefaultChild<ITBoolAttribute>(*this, "GrayscaleRederer2D");
    putDefaultChild<ITBoolAttribute>(*this, "GrayscaleRederer");
    putDefaultChild<ITBoolAttribute>(*this, "MaterialRederer");
    putDefaultChild<ITBoolAttribute>(*this, "MaskVolumeRenderer");
    putDefaultChild<ITBoolAttribute>(*this, "MaskVolumeRenderer2D");
    auto* meshVolumeRenderer = putDefaultChild<ITBoolAttribute>(*this, "MeshVolumeRenderer");
    putDefaultChild<ITBoolAttribute>(*this, "AnnotationRenderer2D");
    putDefaultChild<ITBoolAttribute>(*this, "AnnotationRenderer3D");
    putDefaultChild<ITBoolAttribute>(*this, "CoordinateSystem");
    putDefaultChild<ITBoolAttribute>(*this, "WindowLevelinOption");
    putDefaultChild<ITBoolAttribute>(*this, "BonesOption");
    putDefaultChild<ITBoolAttribute>(*this, "SkinsOption");
    putDefaultChild<ITBoolAttribute>(*this, "SoftTissueOption");
    putDefaultChild<ITBoolAttribute>(*this, "VesselOption");
    // getViewportState() looks these four up by the same texts, blank included, so a changed key
    // has to be changed there too.
    putDefaultChild<CRViewportState>(*this, "ViewportState 0");
    putDefaultChild<CRViewportState>(*this, "ViewportState 1");
    putDefaultChild<CRViewportState>(*this, "ViewportState 2");
    putDefaultChild<CRViewportState>(*this, "ViewportState 3");
    putDefaultChild<ITList<CRStructureAppearance>>(*this, "StructureAppearances");
    putDefaultChild<ITList<CRAnnotationAppearance>>(*this, "AnnotationAppearances");
    // Values other than the cleared ones, once all children exist.
    if (grayscaleRederer2D)
        grayscaleRederer2D->setValue(true);
    // The result is tested first, as a null pointer means there is no child to switch on.
    if (meshVolumeRenderer)
        meshVolumeRenderer->setValue(true);
}

}  // namespace kernel
