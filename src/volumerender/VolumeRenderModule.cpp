/*
 * Shows the results of a volume chain in a VTK renderer, through one volume prop whose mapper is a
 * GPU or a CPU ray caster. A new dataset goes to the chain for a blocking computation; the chain's
 * finished signal leads to showResult, which makes or reuses an image, places it in the world,
 * feeds the mapper and applies the material. The mapper is rebuilt when the options, the quality
 * or the image size call for it, and the image is carried over. The material is kept apart from
 * the see-through copy made of it.
 */
#include "volumerender/VolumeRenderModule.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <vtkAbstractArray.h>
#include <vtkCallbackCommand.h>
#include <vtkDataArray.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkOpenGLGPUVolumeRayCastMapper.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPlane.h>
#include <vtkPlanes.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include "app/services/VolumeRenderOptions.h"
#include "dataset/ImageDataset.h"
#include "datasetops/VtkImageBridge.h"
#include "volumerender/GpuLimits.h"
#include "vtkAddons/VolumeTransferFunction.h"
#include "vtkAddons/vtkKrvTransferFunctions.h"

namespace krv {

namespace {

// The render window's render-request event, which the view's window turns
// into one coalesced render.
constexpr unsigned long RenderRequestEvent = vtkCommand::UserEvent + 14;

// Ranges given to the array the mapper renders, so that it does not scan
// the volume for them and an RGBA volume keeps its colours. VTK drops these
// entries on every Modified() of the array: set them last.
void injectRanges(vtkVolumeMapper* mapper, vtkImageData* image, const AbstractVolumeManagerChain::Output& out)
{
    int cellFlag = 0;
    vtkDataArray* array = vtkAbstractMapper::GetScalars(image, mapper->GetScalarMode(), mapper->GetArrayAccessMode(),
                                                        mapper->GetArrayId(), mapper->GetArrayName(), cellFlag);
    if (!array || cellFlag != 0 || array->GetNumberOfComponents() > 4)
        return;
    const int n = array->GetNumberOfComponents();
    auto ranges = out.componentRanges;
    // Colour bytes are shown as they are: a range narrower than the byte
    // range would stretch them (and an empty one turns the CPU caster's
    // colours black).
    if (out.dataset && out.dataset->isRGBA())
        for (auto& r : ranges)
            r = {0.0, 255.0};
    // VTK looks up the plain and the finite range under separate keys, so both are filled; an RGBA
    // array gets four entries of 0 to 255 under each.
    for (vtkInformationInformationVectorKey* key :
         {vtkAbstractArray::PER_COMPONENT(), vtkAbstractArray::PER_FINITE_COMPONENT()}) {
        vtkNew<vtkInformationVector> info;
        info->SetNumberOfInformationObjects(n);
        for (int c = 0; c < n; ++c)
            info->GetInformationObject(c)->Set(vtkDataArray::COMPONENT_RANGE(), ranges[c].data(), 2);
        array->GetInformation()->Set(key, info);
    }
}

}  // namespace

VolumeRenderModule::VolumeRenderModule(QObject* parent) : QObject(parent)
{
    volume = vtkSmartPointer<vtkVolume>::New();
    createMapper(nullptr);
    volume->SetMapper(mapper);
    limitsObserver = vtkSmartPointer<vtkCallbackCommand>::New();
    // The callback gets a bare pointer to this module, so the observer has to be removed from the
    // renderer before the module goes.
    limitsObserver->SetClientData(this);
    limitsObserver->SetCallback([](vtkObject*, unsigned long, void* self, void*) {
        static_cast<VolumeRenderModule*>(self)->recordLimits();
    });
}

VolumeRenderModule::~VolumeRenderModule()
{
    if (renderer) {
        renderer->RemoveObserver(limitsTag);
        renderer->RemoveVolume(volume);
    }
    if (mapper)
        mapper->SetInputDataObject(nullptr);
    volume->SetMapper(nullptr);
    // The chain (a child) ends its running job in its own destructor.
}

void VolumeRenderModule::recordLimits()
{
    // The limit is recorded once: a positive value ends the queries, and until then each finished
    // render tries again.
    if (renderer && GpuLimits::max3DTextureSize() <= 0)
        GpuLimits::recordFrom(renderer->GetRenderWindow());
}

void VolumeRenderModule::setRenderer(vtkRenderer* r)
{
    if (renderer) {
        // The tag is valid only for the renderer that issued it, so the old one is left before the
        // pointer changes.
        renderer->RemoveObserver(limitsTag);
        renderer->RemoveVolume(volume);
    }
    renderer = r;
    if (renderer) {
        // EndEvent comes while the render still has its context current.
        limitsTag = renderer->AddObserver(vtkCommand::EndEvent, limitsObserver);
        if (volumeVisible && currentImage())
            renderer->AddVolume(volume);
    }
}

void VolumeRenderModule::setChain(AbstractVolumeManagerChain* c)
{
    if (chain == c)
        return;
    if (chain)
        disconnect(chain, nullptr, this, nullptr);
    chain = c;
    if (chain) {
        chain->setParent(this);
        connect(chain, &AbstractVolumeManagerChain::finished, this, &VolumeRenderModule::showResult);
    }
}

void VolumeRenderModule::setInputDataset(vorl::ImageDataset* dataset)
{
    // showResult compares the cached image by dimensions alone; kept, it would show the old voxels
    // for a new dataset of equal size.
    cachedImage = nullptr;
    if (!chain)
        return;
    chain->setDataset(dataset);
    chain->updateComputation(true);
}

void VolumeRenderModule::setVolumeVisible(bool on)
{
    if (on == volumeVisible)
        return;
    volumeVisible = on;
    if (!renderer)
        return;
    if (on && currentImage())
        renderer->AddVolume(volume);
    else
        renderer->RemoveVolume(volume);
    if (vtkRenderWindow* w = renderer->GetRenderWindow())
        w->InvokeEvent(RenderRequestEvent, nullptr);
}

void VolumeRenderModule::applyVolumeRenderOptions(const VolumeRenderOptions& options)
{
    type = options.rendererType == 1 ? 1 : 0;
    recreateMapper();
}

void VolumeRenderModule::setHighQuality(bool on)
{
    if (on == highQuality)
        return;
    highQuality = on;
    recreateMapper();
}

int VolumeRenderModule::wantedType(vtkImageData* image) const
{
    if (type != 0)
        return type;
    // An unknown limit keeps the GPU. With a limit of 2048, a 512 x 512 x 2100 image goes to the
    // CPU, while an axis of exactly 2048 still fits.
    const int limit = GpuLimits::max3DTextureSize();
    if (limit > 0 && image) {
        int dims[3];
        image->GetDimensions(dims);
        if (dims[0] > limit || dims[1] > limit || dims[2] > limit)
            return 1;
    }
    return 0;
}

void VolumeRenderModule::createMapper(vtkImageData* image)
{
    effectiveType = wantedType(image);
    if (effectiveType == 0) {
        auto gpu = vtkSmartPointer<vtkOpenGLGPUVolumeRayCastMapper>::New();
        if (highQuality) {
            // Sampling is tied to the voxel spacing and does not adapt to the render time, so the
            // quality holds at the cost of speed.
            gpu->AutoAdjustSampleDistancesOff();
            gpu->LockSampleDistanceToInputSpacingOn();
            // VTK 9 jitters with its own noise texture; there is no noise
            // generator to set.
            gpu->UseJitteringOn();
        } else {
            // The mapper may trade quality for render time within these bounds. An image sample
            // distance below one means several rays per pixel: 0.1 is ten along each axis, 0.3
            // about three.
            gpu->AutoAdjustSampleDistancesOn();
            gpu->SetMinimumImageSampleDistance(0.1f);
            gpu->SetMaximumImageSampleDistance(0.3f);
        }
        mapper = gpu;
    } else {
        auto cpu = vtkSmartPointer<vtkFixedPointVolumeRayCastMapper>::New();
        if (highQuality) {
            cpu->AutoAdjustSampleDistancesOff();
            cpu->LockSampleDistanceToInputSpacingOn();
        } else {
            cpu->AutoAdjustSampleDistancesOn();
            cpu->SetMinimumImageSampleDistance(0.1f);
            cpu->SetMaximumImageSampleDistance(0.3f);
        }
        mapper = cpu;
    }
}

vtkVolume* VolumeRenderModule::volumeProp() const
{
    return volume;
}

vtkVolumeMapper* VolumeRenderModule::volumeMapper() const
{
    return mapper;
}

vtkImageData* VolumeRenderModule::currentImage() const
{
    return mapper ? vtkImageData::SafeDownCast(mapper->GetInputDataObject(0, 0)) : nullptr;
}

void VolumeRenderModule::recreateMapper()
{
    // This reference keeps the image alive once the old mapper lets go of it; the new one takes it
    // over below.
    vtkSmartPointer<vtkImageData> image = currentImage();
    volume->SetMapper(nullptr);
    if (mapper)
        mapper->SetInputDataObject(nullptr);
    createMapper(image);
    if (effectiveType == 1 && type == 0 && !toldOversize) {
        toldOversize = true;
        emit message(QCoreApplication::translate(
            "krv::VolumeRenderModule",
            "The volume is larger than the graphics card's 3D textures; it is drawn by the CPU ray caster."));
    }
    volume->SetMapper(mapper);
    if (image) {
        mapper->SetInputData(image);
        mapper->Update();
    }
}

void VolumeRenderModule::setClippingPlanes(vtkPlanes* planes)
{
    if (!currentImage() || !planes) {
        mapper->RemoveAllClippingPlanes();
        return;
    }
    double b[6];
    volume->GetBounds(b);
    bool outside = false;
    for (int i = 0; i < planes->GetNumberOfPlanes() && !outside; ++i) {
        vtkPlane* p = planes->GetPlane(i);
        double n[3], o[3];
        p->GetNormal(n);
        p->GetOrigin(o);
        for (int c = 0; c < 8 && !outside; ++c) {
            // The bits of c pick low or high per axis: c = 5 takes high x, low y and high z, that
            // is b[1], b[2] and b[5].
            const double corner[3] = {b[c & 1], b[2 + ((c >> 1) & 1)], b[4 + ((c >> 2) & 1)]};
            // The signed distance for a unit normal; VTK cuts away the negative side. A plane at x
            // = 10 facing +x gives -6 for a corner at x = 4, so it cuts the volume.
            const double d = (corner[0] - o[0]) * n[0] + (corner[1] - o[1]) * n[1] + (corner[2] - o[2]) * n[2];
            outside = d < 0;
        }
    }
    if (outside)
        mapper->SetClippingPlanes(planes);
    else
        mapper->RemoveAllClippingPlanes();
    mapper->Update();
}

void VolumeRenderModule::removeClippingPlanes()
{
    mapper->RemoveAllClippingPlanes();
    // VTK reports an error when a mapper without input is updated.
    if (currentImage())
        mapper->Update();
}

double VolumeRenderModule::sampleDistance() const
{
    if (auto* gpu = vtkGPUVolumeRayCastMapper::SafeDownCast(mapper))
        return gpu->GetSampleDistance();
    if (auto* cpu = vtkFixedPointVolumeRayCastMapper::SafeDownCast(mapper))
        return cpu->GetSampleDistance();
    return 1.0;
}

void VolumeRenderModule::setStructuresShown(bool shown)
{
    if (shown == structuresShown)
        return;
    structuresShown = shown;
    applyProperty();
}

void VolumeRenderModule::applyProperty()
{
    seeThrough = structuresShown || faintDataset;
    if (!materialProperty)
        return;
    vtkImageData* image = currentImage();
    if (!seeThrough || !image) {
        volume->SetProperty(materialProperty);
        return;
    }
    // An opaque material hides a mesh inside it (the ray caster composites
    // the volume over the mesh's depth). A copy keeps part of each opacity
    // and spreads its build-up over the whole volume: structures inside
    // show through, the volume stays as faint context at any voxel count.
    auto shown = vtkSmartPointer<vtkVolumeProperty>::New();
    // The copy is scaled and the material stays as delivered; scaling the material itself would
    // fade it further with each call.
    shown->DeepCopy(materialProperty);
    double b[6];
    image->GetBounds(b);
    const double diagonal = std::sqrt((b[1] - b[0]) * (b[1] - b[0]) + (b[3] - b[2]) * (b[3] - b[2]) +
                                      (b[5] - b[4]) * (b[5] - b[4]));
    // Independent components have an opacity function each, dependent ones share the first. VTK
    // has room for four, so a count of 5 is cut to 4.
    const int components = shown->GetIndependentComponents() ? image->GetNumberOfScalarComponents() : 1;
    for (int c = 0; c < std::max(1, std::min(components, 4)); ++c) {
        if (!faintDataset) {
            vtkPiecewiseFunction* opacity = shown->GetScalarOpacity(c);
            const int n = opacity->GetSize();
            for (int i = 0; i < n; ++i) {
                double node[4];
                opacity->GetNodeValue(i, node);
                // The node holds position, opacity, midpoint and sharpness; only the opacity is
                // scaled, so the curve keeps its shape.
                node[1] *= SeeThroughOpacity;
                opacity->SetNodeValue(i, node);
            }
        }
        // A longer unit distance makes opacity build up more slowly with depth. It is only ever
        // raised, and a zero or non-finite diagonal leaves it alone.
        if (std::isfinite(diagonal) && diagonal > 0)
            shown->SetScalarOpacityUnitDistance(
                c, std::max(shown->GetScalarOpacityUnitDistance(c), diagonal * SeeThroughDepth));
    }
    volume->SetProperty(shown);
}

void VolumeRenderModule::showResult(const AbstractVolumeManagerChain::Output& output)
{
    if (!output.dataset || !output.transferFunction)
        return;
    vorl::ImageDataset* dataset = output.dataset.get();
    // True when the stages passed the chain's own input through as the same object; only that
    // image is kept for later results.
    const bool own = chain && dataset == chain->dataset();
    const std::size_t* dims = dataset->dimensions();
    vtkSmartPointer<vtkImageData> image;
    if (own && cachedImage && cachedDimensions[0] == dims[0] && cachedDimensions[1] == dims[1] &&
        cachedDimensions[2] == dims[2]) {
        image = cachedImage;
    } else {
        image = dataset->isRGBA() ? makeRgbaVtkImageData(dataset) : makeVtkImageData(dataset);
        if (!image)
            return;
        if (own) {
            cachedImage = image;
            std::copy(dims, dims + 3, cachedDimensions);
        }
    }
    // Held until the next result replaces it: the image may only wrap the
    // dataset's voxels.
    shown = output.dataset;

    materialProperty = vtkSmartPointer<vtkVolumeProperty>::New();
    krv::copyVolumeProperty(materialProperty, output.transferFunction->volumeProperty());
    // No opacity point means nothing is opaque (a threshold of an empty
    // range); the GPU caster would put a ramp of its own in its place.
    if (vtkPiecewiseFunction* opacity = materialProperty->GetScalarOpacity(0); opacity && opacity->GetSize() == 0)
        opacity->AddPoint(0.0, 0.0);
    faintDataset = output.faintDataset;

    // The position comes from the matrix below, so an origin of the image's own would shift the
    // volume twice.
    image->SetOrigin(0, 0, 0);
    vorl::DatasetWorldEmbedding unit = dataset->worldEmbedding;
    // Spacing is left to the image. Were a spacing of 2 in the matrix as well, voxel 3 would land
    // at 12 and not at 6.
    unit.setVoxelSpacing(vorl::WorldCoordinates(1, 1, 1, 0));
    const auto& m = unit.getVoxel2WorldMatrix();
    vtkNew<vtkMatrix4x4> world;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            world->SetElement(r, c, std::isfinite(m(r, c)) ? m(r, c) : (r == c ? 1.0 : 0.0));
    volume->SetUserMatrix(world);

    if (image != currentImage()) {
        // The image goes in first: recreateMapper takes it from the old mapper and carries it
        // over.
        mapper->SetInputData(image);
        if (type == 0 && wantedType(image) != effectiveType)
            recreateMapper();
    }
    // Needs the mapper's image for bounds and component count, hence after the input is set.
    applyProperty();
    if (output.rangesValid)
        injectRanges(mapper, image, output);
    mapper->Update();
    // VTK ignores a volume the renderer already has, so repeated results do not add it twice.
    if (volumeVisible && renderer)
        renderer->AddVolume(volume);
    if (!output.message.isEmpty())
        emit message(output.message);
    emit requestRenderTargetUpdate();
}

}  // namespace krv

#include "moc_VolumeRenderModule.cpp"
