/*
 * Connects the 3D view to three objects: a render module, the chain that computes its volume, and
 * a manager that makes transfer functions. Most calls are passed straight to one of them.
 * Functions take a longer way: window, range, material and preview settings go to the manager,
 * whose change signal hands the result to the chain. The value range and the kind of voxel data
 * are kept here, because they arrive in separate calls and the manager needs both together.
 * Construction connects the signal before publishing, and destruction takes the manager down
 * before the module.
 */
#include "volumerender/ui/View3DVolumeRendering.h"

#include <algorithm>
#include <cmath>


#include "app/services/MessageBoxPresenter.h"
#include "app/services/VolumeRenderOptions.h"
#include "dataset/ImageDataset.h"
#include "volumerender/GpuLimits.h"
#include "volumerender/TransferFunctionManager.h"
#include "volumerender/VolumeManagerChain.h"
#include "volumerender/VolumeMaskSource.h"
#include "volumerender/VolumeRenderModule.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace krv {

namespace {

// Every voxel type other than float and double counts as integer.
bool isInteger(vorl::TypeID t)
{
    return t != vorl::TYPE_FLOAT && t != vorl::TYPE_DOUBLE;
}

}  // namespace

View3DVolumeRendering::View3DVolumeRendering(std::unique_ptr<const VolumeMaskSource> masks)
    : maskSource(std::move(masks)), renderModule(std::make_unique<VolumeRenderModule>())
{
    // The chain gets a bare pointer to the mask source, so the source has to outlive it.
    volumeChain = new VolumeManagerChain(maskSource.get());
    renderModule->setChain(volumeChain);
    // Both start as the view's switches do: no mask volume, no clipping
    // until the main window says so.
    volumeChain->setClipWithMasks(false);
    // Masks painted with the dataset stay visible inside it.
    volumeChain->setDatasetAsContext(true);
    // Drops a message only when it equals the one just before: A, A, B, A is shown as A, B, A.
    QObject::connect(renderModule.get(), &VolumeRenderModule::message, [this](const QString& text) {
        if (text == lastMessage)
            return;
        lastMessage = text;
        MessageBoxRequest request;
        request.text = text;
        request.iconType = QStringLiteral("Warning");
        MessageBoxPresenter::notify(request);
    });
    manager = std::make_unique<TransferFunctionManager>();
    QObject::connect(manager.get(), &TransferFunctionManager::transferFunctionChanged,
                     [this](VolumeTransferFunctionPtr tf) { volumeChain->setVolumeTransferFunction(tf); });
    // Comes after the connection, since a signal sent earlier would not reach the chain.
    manager->publish();
}

View3DVolumeRendering::~View3DVolumeRendering()
{
    // The chain goes with the module; the manager may not reach it after.
    manager.reset();
    // Runs in the body, while maskSource still exists: members are destroyed only after it.
    renderModule.reset();
}

void View3DVolumeRendering::setRenderRequest(std::function<void()> request)
{
    // The null receiver cuts every connection of this signal, so a new request replaces the old
    // one and an empty function leaves none.
    QObject::disconnect(renderModule.get(), &VolumeRenderModule::requestRenderTargetUpdate, nullptr, nullptr);
    if (request)
        QObject::connect(renderModule.get(), &VolumeRenderModule::requestRenderTargetUpdate, request);
}

void View3DVolumeRendering::setRenderer(vtkRenderer* renderer)
{
    renderModule->setRenderer(renderer);
}

void View3DVolumeRendering::setInputDataset(const vorl::ImageDataset* d)
{
    // Takes a shared hold first, since the module below is handed a plain pointer.
    dataset = vorl::ConstImageDatasetPtr::share(d);
    // Having no dataset counts as integer data, which matches the member's initial value.
    integerData = !d || isInteger(d->type_id());
    // The view gives the range before the dataset: the kind of data now known.
    manager->setScalarRange(range, integerData);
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
    // The thread count goes to the chain by itself; the module receives the full options.
    volumeChain->setRendererThreads(options.threads);
    renderModule->applyVolumeRenderOptions(options);
}

void View3DVolumeRendering::takeTextureLimit()
{
    // A size of zero or less means no limit is known yet, and the manager keeps what it has.
    if (GpuLimits::maxTextureSize() > 0)
        manager->setTextureLimit(GpuLimits::maxTextureSize());
}

void View3DVolumeRendering::setValueRange(double min, double max)
{
    // A range with NaN, an infinity or min above max is ignored and the former one stays. Equal
    // bounds pass: (5, 5) is taken, (5, 4) is not.
    if (std::isfinite(min) && std::isfinite(max) && min <= max) {
        range[0] = min;
        range[1] = max;
        manager->setScalarRange(range, integerData);
    }
}

void View3DVolumeRendering::setWindowLevel(double w, double l)
{
    // The limit goes in first, so that the manager already knows it when it gets the new window.
    takeTextureLimit();
    manager->setWindowLevel(w, l);
}

void View3DVolumeRendering::windowLevel(double& w, double& l) const
{
    manager->windowLevel(w, l);
}

void View3DVolumeRendering::setSwitch(int index, bool on)
{
    // Sources are numbered 0 to 2; other indices do nothing.
    if (index >= 0 && index < 3)
        manager->setSourceEnabled(index, on);
}

void View3DVolumeRendering::setInvertedRamp(bool on)
{
    manager->setInverted(on);
}

void View3DVolumeRendering::setChainSwitchA(bool on)
{
    volumeChain->setMaskVolumeEnabled(on);
}

void View3DVolumeRendering::setChainSwitchB(bool on)
{
    // Overrides the "off" set in the constructor.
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
    // The same chain call as updateComputation makes, for callers with no use for the future.
    volumeChain->updateComputation(blocking);
}

QFuture<void> View3DVolumeRendering::updateComputation(bool blocking)
{
    return volumeChain->updateComputation(blocking);
}

void View3DVolumeRendering::setMaterialFunction(VolumeTransferFunction* function)
{
    manager->setMaterialTransferFunction(function);
}

void View3DVolumeRendering::setPreviewFunction(VolumeTransferFunction* function, int mode)
{
    // Goes to the manager, not the chain; from here the chain receives functions through
    // transferFunctionChanged.
    manager->setMaskTransferFunction(function, mode);
}

void View3DVolumeRendering::setMaskDatasetBlending(bool on)
{
    volumeChain->setBlendDatasetWithMasks(on);
}

void View3DVolumeRendering::maskDataChanged(const vorl::ImageDataset* mask)
{
    volumeChain->maskDataChanged(mask);
}

void View3DVolumeRendering::setHighQuality(bool on)
{
    renderModule->setHighQuality(on);
}

void View3DVolumeRendering::setStructuresShown(bool shown)
{
    renderModule->setStructuresShown(shown);
}

}  // namespace krv
