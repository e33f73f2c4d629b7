/*
 * Keeps a volume's colour curve, opacity curve and shading values in one vtkVolumeProperty, which
 * the constructor makes and the setters here pass their values on to. The accessors hand out the
 * live VTK objects, so an edit through them takes effect at once and shows in their own
 * modification times, not in this data object's. Two methods replace curves wholesale:
 * setMaskColor writes a fixed curve for a mask, and copyMapped refills another object's curves
 * from this one's with the node positions converted.
 */
#include "vtkAddons/VolumeTransferFunction.h"

#include <cmath>

#include <vtkColorTransferFunction.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>
#include <vtkVolumeProperty.h>

#include "dataset/ModalityLUT.h"
#include "vtkAddons/vtkKrvTransferFunctions.h"

vtkStandardNewMacro(VolumeTransferFunction);

VolumeTransferFunction::VolumeTransferFunction()
{
    property = vtkSmartPointer<vtkVolumeProperty>::New();
    // Of the kind whose copies sort once: every transfer function is copied
    // on its way to the views.
    vtkNew<vtkKrvColorTransferFunction> color;
    // In HSV the colours between two nodes run through the hues between them: halfway from red to
    // green is yellow, not the darker mix that RGB gives.
    color->SetColorSpaceToHSV();
    color->RemoveAllPoints();
    vtkNew<vtkKrvPiecewiseFunction> opacity;
    opacity->RemoveAllPoints();
    property->SetColor(0, color);
    property->SetScalarOpacity(0, opacity);
    property->SetAmbient(0, 0.1);
    property->SetDiffuse(0, 0.7);
    property->SetSpecular(0, 0.5);
    property->SetSpecularPower(0, 10);
    property->SetInterpolationTypeToLinear();
    property->SetShade(0, 1);
}

VolumeTransferFunction::~VolumeTransferFunction() = default;

void VolumeTransferFunction::DeepCopy(vtkDataObject* source)
{
    if (auto* other = VolumeTransferFunction::SafeDownCast(source)) {
        kind = other->kind;
        kindParameter = other->kindParameter;
        krv::copyVolumeProperty(property, other->property);
    }
    Superclass::DeepCopy(source);
}

vtkColorTransferFunction* VolumeTransferFunction::colorTransferFunction()
{
    return property->GetRGBTransferFunction(0);
}

vtkPiecewiseFunction* VolumeTransferFunction::scalarOpacity()
{
    return property->GetScalarOpacity(0);
}

void VolumeTransferFunction::setAmbient(double value)
{
    property->SetAmbient(0, value);
}

void VolumeTransferFunction::setDiffuse(double value)
{
    property->SetDiffuse(0, value);
}

void VolumeTransferFunction::setSpecular(double value)
{
    property->SetSpecular(0, value);
}

void VolumeTransferFunction::setSpecularPower(double value)
{
    property->SetSpecularPower(0, value);
}

void VolumeTransferFunction::setShade(bool on)
{
    property->SetShade(0, on ? 1 : 0);
}

void VolumeTransferFunction::setIndependentComponents(bool on)
{
    property->SetIndependentComponents(on ? 1 : 0);
}

void VolumeTransferFunction::setInterpolationLinear()
{
    property->SetInterpolationTypeToLinear();
}

void VolumeTransferFunction::setInterpolationNearest()
{
    property->SetInterpolationTypeToNearest();
}

bool VolumeTransferFunction::isInterpolationLinear() const
{
    return property->GetInterpolationType() == VTK_LINEAR_INTERPOLATION;
}

void VolumeTransferFunction::setMaskColor(double red, double green, double blue)
{
    vtkColorTransferFunction* color = colorTransferFunction();
    vtkPiecewiseFunction* opacity = scalarOpacity();
    color->RemoveAllPoints();
    opacity->RemoveAllPoints();
    kind = 0;
    kindParameter = 0;
    // With VTK's default clamping a single node colours every value alike, so the opacity alone
    // decides what is seen.
    color->AddRGBPoint(1.0, red, green, blue);
    // The short ramp puts the visible edge midway between mask values when samples are
    // interpolated: 0.4 gives 0, 0.5 gives 0.5 and 0.6 gives 1.
    opacity->AddPoint(0, 0);
    opacity->AddPoint(0.45, 0);
    opacity->AddPoint(0.55, 1);
    opacity->AddPoint(1, 1);
}

// `target` has to be another object, because its functions are emptied before the source nodes are
// read. Its shading and interpolation settings stay as they were.
bool VolumeTransferFunction::copyMapped(VolumeTransferFunction* target, const vorl::ModalityLUT& table) const
{
    if (!target) {
        return false;
    }
    const bool invertible = table.getSlope() != 0 && std::isfinite(table.getSlope()) && std::isfinite(table.getIntercept());
    // If modality = stored * 2 - 1000, a node at 0 moves to 500. A negative slope reverses the
    // node order, which VTK's functions sort out by position.
    auto unmap = [&](double x) { return invertible ? table.unmap(x) : x; };
    vtkPiecewiseFunction* sourceOpacity = property->GetScalarOpacity(0);
    vtkColorTransferFunction* sourceColor = property->GetRGBTransferFunction(0);
    vtkPiecewiseFunction* opacity = target->scalarOpacity();
    vtkColorTransferFunction* color = target->colorTransferFunction();
    opacity->RemoveAllPoints();
    color->RemoveAllPoints();
    target->kind = 0;
    // Six values fit a colour node: position, red, green, blue, midpoint, sharpness. An opacity
    // node fills four: position, opacity, midpoint, sharpness. Midpoint and sharpness are not
    // passed on, so the new nodes get VTK's defaults.
    double node[6];
    for (int i = 0; i < sourceOpacity->GetSize(); ++i) {
        sourceOpacity->GetNodeValue(i, node);
        const double x = unmap(node[0]);
        // Division by a tiny slope can overflow; such a node is left out and the rest still
        // arrive.
        if (std::isfinite(x)) {
            opacity->AddPoint(x, node[1]);
        }
    }
    for (int i = 0; i < sourceColor->GetSize(); ++i) {
        sourceColor->GetNodeValue(i, node);
        const double x = unmap(node[0]);
        if (std::isfinite(x)) {
            color->AddRGBPoint(x, node[1], node[2], node[3]);
        }
    }
    return invertible;
}

vtkVolumeProperty* VolumeTransferFunction::volumeProperty() const
{
    return property;
}
