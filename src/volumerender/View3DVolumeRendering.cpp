#include "volumerender/View3DVolumeRendering.h"

#include <algorithm>
#include <cmath>

#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>

#include "app/MessageBoxPresenter.h"
#include "app/VolumeRenderOptions.h"
#include "dataset/ImageDataset.h"
#include "volumerender/GpuLimits.h"
#include "volumerender/VolumeManagerChain.h"
#include "volumerender/VolumeMaskSource.h"
#include "volumerender/VolumeRenderModule.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace krv {

namespace {

// The texture size assumed until a render has read the card's.
constexpr int FallbackTextureSize = 4096;

bool isInteger(vorl::TypeID t)
{
    return t != vorl::TYPE_FLOAT && t != vorl::TYPE_DOUBLE;
}

}  // namespace

View3DVolumeRendering::View3DVolumeRendering(std::unique_ptr<const VolumeMaskSource> masks)
    : maskSource(std::move(masks)), renderModule(std::make_unique<VolumeRenderModule>())
{
    volumeChain = new VolumeManagerChain(maskSource.get());
    renderModule->setChain(volumeChain);
    // Both start as the view's switches do: no mask volume, no clipping
    // until the main window says so.
    volumeChain->setClipWithMasks(false);
    QObject::connect(renderModule.get(), &VolumeRenderModule::message, [this](const QString& text) {
        if (text == lastMessage)
            return;
        lastMessage = text;
        MessageBoxRequest request;
        request.text = text;
        request.iconType = QStringLiteral("Warning");
        MessageBoxPresenter::notify(request);
    });
    ramp = vtkSmartPointer<VolumeTransferFunction>::Take(VolumeTransferFunction::New());
    rebuildRamp();
}

View3DVolumeRendering::~View3DVolumeRendering()
{
    renderModule.reset();
}

VolumeTransferFunction* View3DVolumeRendering::rampFunction() const
{
    return ramp;
}

void View3DVolumeRendering::setRenderer(vtkRenderer* renderer)
{
    renderModule->setRenderer(renderer);
}

void View3DVolumeRendering::setInputDataset(const vorl::ImageDataset* d)
{
    dataset = vorl::ConstImageDatasetPtr::share(d);
    integerData = !d || isInteger(d->type_id());
    // The chain only reads the dataset; its stages make new images.
    renderModule->setInputDataset(const_cast<vorl::ImageDataset*>(d));
}

void View3DVolumeRendering::setVolumeVisible(bool visible)
{
    renderModule->setVolumeVisible(visible);
}

bool View3DVolumeRendering::isVolumeVisible() const
{
    return renderModule->isVolumeVisible();
}

void View3DVolumeRendering::setClippingPlanes(vtkPlanes* planes)
{
    renderModule->setClippingPlanes(planes);
}

void View3DVolumeRendering::removeClippingPlanes()
{
    renderModule->removeClippingPlanes();
}

void View3DVolumeRendering::recreateMapper()
{
    renderModule->recreateMapper();
}

void View3DVolumeRendering::applyVolumeRenderOptions(const VolumeRenderOptions& options)
{
    volumeChain->setRendererThreads(options.threads);
    renderModule->applyVolumeRenderOptions(options);
}

void View3DVolumeRendering::setValueRange(double min, double max)
{
    if (std::isfinite(min) && std::isfinite(max) && min <= max) {
        range[0] = min;
        range[1] = max;
    }
}

void View3DVolumeRendering::setWindowLevel(double w, double l)
{
    if (!std::isfinite(w) || w < 1e-8)
        w = integerData ? 1 : std::max(1e-8, (range[1] - range[0]) * 1e-6);
    if (!std::isfinite(l))
        l = (range[0] + range[1]) / 2;
    const int limit = GpuLimits::maxTextureSize() > 0 ? GpuLimits::maxTextureSize() : FallbackTextureSize;
    // The ramp is sampled into a texture of at most `limit` texels over the
    // range: a narrower window cannot be drawn. Whole values for integer
    // data; floating data keeps fine windows (a 0..1 range is not forced to
    // a window of 1).
    double floor = (range[1] - range[0]) / limit;
    if (integerData)
        floor = std::ceil(floor);
    window = std::max(w, floor);
    level = l;
    rebuildRamp();
}

void View3DVolumeRendering::windowLevel(double& w, double& l) const
{
    w = window;
    l = level;
}

void View3DVolumeRendering::setSwitch(int index, bool on)
{
    if (index >= 0 && index < 3 && switches[index] != on) {
        switches[index] = on;
        rebuildRamp();
    }
}

void View3DVolumeRendering::setInvertedRamp(bool on)
{
    if (on != inverted) {
        inverted = on;
        rebuildRamp();
    }
}

void View3DVolumeRendering::rebuildRamp()
{
    // Window/level, material and preview all draw the grey ramp until the
    // materials take over; with none on the dataset is transparent.
    const bool shown = switches[0] || switches[1] || switches[2];
    const double lo = level - window / 2;
    const double hi = level + window / 2;
    vtkColorTransferFunction* color = ramp->colorTransferFunction();
    vtkPiecewiseFunction* opacity = ramp->scalarOpacity();
    color->RemoveAllPoints();
    opacity->RemoveAllPoints();
    const double a = inverted ? 1 : 0, b = inverted ? 0 : 1;
    color->AddRGBPoint(lo, a, a, a);
    color->AddRGBPoint(hi, b, b, b);
    opacity->AddPoint(lo, shown ? a : 0);
    opacity->AddPoint(hi, shown ? b : 0);
    ramp->setShade(false);
    volumeChain->setVolumeTransferFunction(ramp);
}

void View3DVolumeRendering::setChainSwitchA(bool on)
{
    volumeChain->setMaskVolumeEnabled(on);
}

void View3DVolumeRendering::setChainSwitchB(bool on)
{
    volumeChain->setClipWithMasks(on);
}

void View3DVolumeRendering::setChainTransferFunctionSwitch(bool on)
{
    volumeChain->setIncludeDataset(on);
}

void View3DVolumeRendering::resetChain()
{
    volumeChain->resetManagers();
}

void View3DVolumeRendering::invalidateChain()
{
    volumeChain->invalidateResult();
}

bool View3DVolumeRendering::isComputing() const
{
    return !volumeChain->isIdle();
}

void View3DVolumeRendering::restartComputation(bool blocking)
{
    volumeChain->updateComputation(blocking);
}

}  // namespace krv
