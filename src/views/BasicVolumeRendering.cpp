/*
 * One vtkVolume lives as long as the object, and its colour and opacity functions are refilled in
 * place by rebuildRamp whenever window, level or inversion change. The mapper comes later, through
 * ensureMapper, once an image is set or the volume is added to a renderer, so a non-null image
 * implies a mapper. Renderer, visibility and dataset may be set in any order: visibility is only
 * remembered while there is no renderer, and setRenderer then adds the volume.
 */
#include "views/BasicVolumeRendering.h"

#include <algorithm>
#include <cmath>

#include <vtkColorTransferFunction.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPlaneCollection.h>
#include <vtkPlanes.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include "dataset/ImageDataset.h"
#include "datasetops/VtkImageBridge.h"

namespace krv {

namespace {

// Largest texture the graphics card takes, for the windowing limit.
constexpr double MaxTextureSize = 4096;

}  // namespace

BasicVolumeRendering::BasicVolumeRendering()
{
    prop = vtkSmartPointer<vtkVolume>::New();
    color = vtkSmartPointer<vtkColorTransferFunction>::New();
    opacity = vtkSmartPointer<vtkPiecewiseFunction>::New();
    vtkNew<vtkVolumeProperty> property;
    property->SetColor(color);
    property->SetScalarOpacity(opacity);
    property->SetInterpolationTypeToLinear();
    property->ShadeOff();
    prop->SetProperty(property);
    // The CPU ray caster is made when a volume is first shown: its first
    // construction builds VTK's gradient tables, a cost every start paid for
    // a rendering the main window replaces at once.
    rebuildRamp();
}

// The volume is removed even if it is hidden, as VTK ignores the removal of a prop the renderer
// does not hold. The renderer is not owned, so it must outlive this object or be detached first
// with setRenderer(nullptr).
BasicVolumeRendering::~BasicVolumeRendering()
{
    if (renderer) {
        renderer->RemoveVolume(prop);
    }
}

void BasicVolumeRendering::setRenderer(vtkRenderer* r)
{
    if (renderer && visible) {
        renderer->RemoveVolume(prop);
    }
    renderer = r;
    if (renderer && visible) {
        ensureMapper();
        renderer->AddVolume(prop);
    }
}

void BasicVolumeRendering::setInputDataset(const vorl::ImageDataset* d)
{
    dataset = vorl::ConstImageDatasetPtr::share(d);
    image = d ? makeVtkImageData(const_cast<vorl::ImageDataset*>(d)) : nullptr;
    // A null dataset clears the input of an existing mapper but does not cause one to be made.
    if (image) {
        ensureMapper();
    }
    if (mapper) {
        mapper->SetInputData(image);
    }
}

void BasicVolumeRendering::setVolumeVisible(bool on)
{
    if (renderer && on != visible) {
        if (on) {
            ensureMapper();
            renderer->AddVolume(prop);
        } else {
            renderer->RemoveVolume(prop);
        }
    }
    visible = on;
}

void BasicVolumeRendering::setClippingPlanes(vtkPlanes* planes)
{
    // The mapper needs no check of its own below, since setInputDataset makes one with the image.
    // Planes passed while there is no image are not remembered.
    if (!image || !planes) {
        removeClippingPlanes();
        return;
    }
    mapper->SetClippingPlanes(planes);
}

void BasicVolumeRendering::removeClippingPlanes()
{
    if (!mapper) {
        return;
    }
    mapper->RemoveAllClippingPlanes();
    if (image) {
        mapper->Modified();
    }
}

int BasicVolumeRendering::clippingPlaneCount() const
{
    return mapper && mapper->GetClippingPlanes() ? mapper->GetClippingPlanes()->GetNumberOfItems() : 0;
}

void BasicVolumeRendering::ensureMapper()
{
    if (!mapper) {
        createMapper();
    }
}

void BasicVolumeRendering::recreateMapper()
{
    // Until one is needed a fresh mapper is the same as none.
    if (mapper) {
        createMapper();
    }
}

void BasicVolumeRendering::createMapper()
{
    // A new mapper has no clipping planes, so after recreateMapper the caller has to set them
    // again. The image may still be null here, when the volume is shown before it has data.
    mapper = vtkSmartPointer<vtkFixedPointVolumeRayCastMapper>::New();
    mapper->SetInputData(image);
    // The same sampling whatever the frame time, so frames compare.
    mapper->AutoAdjustSampleDistancesOff();
    mapper->SetSampleDistance(1.0);
    prop->SetMapper(mapper);
}

void BasicVolumeRendering::setValueRange(double min, double max)
{
    // NaN, infinite or reversed bounds leave the old range in place. The ramp is not rebuilt here;
    // the new range counts from the next setWindowLevel.
    if (std::isfinite(min) && std::isfinite(max) && min <= max) {
        range[0] = min;
        range[1] = max;
    }
}

void BasicVolumeRendering::setWindowLevel(double w, double l)
{
    if (!std::isfinite(w) || w < 1e-8) {
        w = 1;
    }
    if (!std::isfinite(l)) {
        l = (range[0] + range[1]) / 2;
    }
    // With a range of 0 to 8192 the narrowest window is 8192 / 4096 = 2, so a requested 0.5
    // becomes 2.
    w = std::max(w, (range[1] - range[0]) / MaxTextureSize);
    window = w;
    level = l;
    rebuildRamp();
}

void BasicVolumeRendering::windowLevel(double& w, double& l) const
{
    w = window;
    l = level;
}

void BasicVolumeRendering::setSwitch(int index, bool on)
{
    if (index >= 0 && index < 3) {
        switches[index] = on;
    }
}

void BasicVolumeRendering::setInvertedRamp(bool on)
{
    if (on != inverted) {
        inverted = on;
        rebuildRamp();
    }
}

void BasicVolumeRendering::rebuildRamp()
{
    // Window 400 at level 40 gives a ramp from -160 to 240; values beyond it keep the colour and
    // opacity of the nearer end. Inversion swaps the opacity as well, so low values then become
    // the opaque ones.
    const double lo = level - window / 2;
    const double hi = level + window / 2;
    color->RemoveAllPoints();
    opacity->RemoveAllPoints();
    color->AddRGBPoint(lo, inverted ? 1 : 0, inverted ? 1 : 0, inverted ? 1 : 0);
    color->AddRGBPoint(hi, inverted ? 0 : 1, inverted ? 0 : 1, inverted ? 0 : 1);
    opacity->AddPoint(lo, inverted ? 1 : 0);
    opacity->AddPoint(hi, inverted ? 0 : 1);
}

}  // namespace krv
