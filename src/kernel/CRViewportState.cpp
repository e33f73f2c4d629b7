/*
 * Builds the full state of one viewport at construction, covering window, slice, camera, planes
 * and clipping. Each value is a separate child under a fixed key, and CRSnapshot puts four such
 * states side by side. Just two values differ from the cleared ones, and they are set after the
 * last child has been put.
 */
#include "kernel/CRViewportState.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"

namespace kernel {

CRViewportState::CRViewportState(const std::string& name)
    : InformationTreeNode(name, false)
{
    CRViewportState::createDefaultChildren(true);
}

CRViewportState::~CRViewportState() = default;

std::string CRViewportState::getTypeName() const
{
    return "PRViewportState";
}

void CRViewportState::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITUIntAttribute>(*this, "ViewportMode");
    putDefaultChild<ITDoubleAttribute>(*this, "ColorWindow");
    putDefaultChild<ITDoubleAttribute>(*this, "ColorLevel");
    putDefaultChild<ITUIntAttribute>(*this, "ViewMode");
    putDefaultChild<ITUIntAttribute>(*this, "Slice");
    putDefaultChild<ITDoubleAttribute>(*this, "Zoom");
    // Separate from "Zoom" above: this one starts at 1.0, while "Zoom" stays cleared.
    auto* zoomFactor = putDefaultChild<ITDoubleAttribute>(*this, "ZoomFactor");
    putDefaultChild<ITVec3dAttribute>(*this, "CamPos");
    putDefaultChild<ITVec3dAttribute>(*this, "LookAt");
    putDefaultChild<ITVec3dAttribute>(*this, "Up");
    auto* viewAngle = putDefaultChild<ITDoubleAttribute>(*this, "ViewAngle");
    // Each free plane is stored as three points, a centre and two more, under keys that differ in
    // the 2 after "PlaneFree".
    putDefaultChild<ITVec3dAttribute>(*this, "PlaneFreeCenter");
    putDefaultChild<ITVec3dAttribute>(*this, "PlaneFreePoint1");
    putDefaultChild<ITVec3dAttribute>(*this, "PlaneFreePoint2");
    putDefaultChild<ITVec3dAttribute>(*this, "PlaneFree2Center");
    putDefaultChild<ITVec3dAttribute>(*this, "PlaneFree2Point1");
    putDefaultChild<ITVec3dAttribute>(*this, "PlaneFree2Point2");
    putDefaultChild<ITDoubleAttribute>(*this, "NearPlane");
    putDefaultChild<ITDoubleAttribute>(*this, "FarPlane");
    // Sixteen values that stay cleared; no identity is set here, unlike for the "WorldMatrix" of
    // CRSegmentationMesh.
    putDefaultChild<ITVec16dAttribute>(*this, "ClippingPlaneTransform");
    putDefaultChild<ITVec4dAttribute>(*this, "View3DPlanesWindow");
    putDefaultChild<ITVec4dAttribute>(*this, "View3DPlanesLevel");
    // Values other than the cleared ones, once all children exist.
    if (zoomFactor)
        zoomFactor->setValue(1.0);
    if (viewAngle)
        viewAngle->setValue(30.0);
}

}  // namespace kernel
