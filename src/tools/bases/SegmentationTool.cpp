#include "tools/bases/SegmentationTool.h"

#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>

#include "app/services/ColorManager.h"
#include "dataset/TImageDataset.h"
#include "kernel/CRMaterial.h"
#include "kernel/CRSegmentedStructure.h"
#include "tools/bases/ToolMaterials.h"
#include "volumerender/ui/Material.h"
#include "vtkAddons/VolumeTransferFunction.h"

SegmentationTool::SegmentationTool(QObject* parent)
    : Tool(parent), maskMaterial(std::make_unique<Material>()), initialMaskMaterial(std::make_unique<Material>())
{
    connect(this, &SegmentationTool::segmentationSaveable, this, &SegmentationTool::setSegmentationSaveable);
}

SegmentationTool::~SegmentationTool() = default;

void SegmentationTool::setCurrentPosition(vorl::DatasetCoordinates position)
{
    Tool::setCurrentPosition(position);
    updatePreview();
}

void SegmentationTool::setInputDataset(const vorl::ImageDataset* ds)
{
    Tool::setInputDataset(ds);
    emit changeVolumeRendererType(5);
}

namespace {

// The rule both material slots follow: a material the mask material already
// stems from is not copied again; the custom material always is.
void takeMaterial(Material& target, const Material* source)
{
    if (!source)
        return;
    const QString key = source->crKey();
    if (key != target.originMaterial() || key == QLatin1String(SegmentationTool::customMaterialKey))
        target.copyFrom(source, false);
}

}  // namespace

void SegmentationTool::setMaskMaterial(const Material* material)
{
    takeMaterial(*maskMaterial, material);
}

void SegmentationTool::setCustomMaterial()
{
    if (materialsController)
        takeMaterial(*maskMaterial, materialsController->findMaterialByKey(QLatin1String(customMaterialKey)));
}

void SegmentationTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    Tool::setInputStructure(structure);
    auto* base = structure ? dynamic_cast<kernel::CRMaterial*>(structure->findByPath("BaseMaterial")) : nullptr;
    if (base) {
        // A wrapper over the structure's node; the node stays with its parent.
        const Material temp(base, nullptr);
        maskMaterial->copyFrom(&temp, true);
    } else {
        initDefaultMaskMaterial();
    }
    initialMaskMaterial->copyFrom(maskMaterial.get(), true);
    emit maskMaterialChanged(maskMaterial.get());
}

void SegmentationTool::initDefaultMaskMaterial()
{
    // The main window sets the dataset first; without one the material keeps
    // its range rather than reading a dataset that is not there.
    if (inputDataset)
        maskMaterial->setThresholds(inputDataset->getMinValue(), inputDataset->getMaxValue());
}

void SegmentationTool::reset()
{
    Tool::reset();
    maskMaterial->copyFrom(initialMaskMaterial.get(), true);
    emit maskMaterialChanged(maskMaterial.get());
}

void SegmentationTool::setSegmentationAvailable(bool available)
{
    emit segmentationAvailable(available);
}

void SegmentationTool::setSegmentationSaveable(bool saveable)
{
    saveableFlag = saveable;
}

void SegmentationTool::changeSegmentation(vorl::ImageDataset* mask, double r, double g, double b)
{
    emit segmentationChanged(mask, r, g, b);
}

void SegmentationTool::changePreviewMask(vorl::ImageDataset* mask, double r, double g, double b)
{
    emit previewMaskChanged(mask, r, g, b);
}

void SegmentationTool::updateTransferfunction()
{
    auto tf = vtkSmartPointer<VolumeTransferFunction>::New();
    const QColor c = ColorManager::getAnnotationColor();
    tf->colorTransferFunction()->AddRGBPoint(1.0, c.redF(), c.greenF(), c.blueF());
    vtkPiecewiseFunction* opacity = tf->scalarOpacity();
    opacity->AddPoint(0.0, 0.0);
    opacity->AddPoint(0.45, 0.0);
    opacity->AddPoint(0.55, 1.0);
    opacity->AddPoint(1.0, 1.0);
    tf->setKind(0);
    tf->setKindParameter(0);
    // A receiver that keeps it registers its own reference.
    emit previewTransferFunctionChanged(tf);
}

QList<ToolResult> SegmentationTool::results()
{
    if (!saveableFlag)
        computeSegmentation();
    emit synchMaskMaterial();
    MaskResult entry;
    entry.mask = segmentation;
    entry.materialMode = static_cast<MaskMaterialMode>(materialMode);
    // The result holds this copy; maskMaterial itself stays with the tool.
    entry.material = std::make_shared<Material>();
    entry.material->copyFrom(maskMaterial.get(), true);
    return {ToolResult(std::move(entry))};
}

#include "moc_SegmentationTool.cpp"
