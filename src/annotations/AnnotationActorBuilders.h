#pragma once

#include <vtkSmartPointer.h>

class KRV_ResourceManager;
class vtkProp;
struct AnnotationsData;

// The actors that draw one annotation record: one for a slice view, one for
// the 3D view. Null for AnyArea, NoAnnotation and any value outside the
// kinds; the manager may be null and serves only the picture of an image
// annotation. Records that lack the points their kind needs (an area
// outline without points, a polygon with fewer than three) give no actor.
vtkSmartPointer<vtkProp> createAnnotationActor2D(KRV_ResourceManager* manager, const AnnotationsData& data);
vtkSmartPointer<vtkProp> createAnnotationActor3D(KRV_ResourceManager* manager, const AnnotationsData& data);

// Colour, visibility and opacity of the record on an annotation actor; the
// first step of both builders. Props that are no annotation actors keep
// everything but their visibility.
void applyAnnotationActorAppearance(vtkProp* actor, const AnnotationsData& data);
