/*
 * Shows a mask or a threshold range in a segmentation tool's preview, tinted with the current
 * annotation colour. Each transfer function is built anew and sent through the tool's signal; for
 * a mask this follows the view update and the volume signal.
 */
#include "tools/segmentation/MaskPreview.h"

#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>

#include "app/services/ColorManager.h"
#include "tools/bases/SegmentationTool.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace segtools {

void emitMaskTransferFunction(SegmentationTool* tool)
{
    auto tf = vtkSmartPointer<VolumeTransferFunction>::New();
    const QColor c = ColorManager::getAnnotationColor();
    vtkPiecewiseFunction* opacity = tf->scalarOpacity();
    opacity->SetClamping(1);
    // Sharpness 1 turns the ramp into a step halfway between the points, at 0.45, so clear voxels
    // (0) are invisible and set voxels (1) opaque.
    opacity->AddPoint(0.0, 0.0, 0.5, 1.0);
    opacity->AddPoint(0.9, 1.0, 0.5, 1.0);
    tf->colorTransferFunction()->AddRGBPoint(0.9, c.redF(), c.greenF(), c.blueF(), 0.5, 1.0);
    tf->setKind(0);
    tf->setKindParameter(0);
    emit tool->previewTransferFunctionChanged(tf);
}

void emitOpacityTransferFunction(SegmentationTool* tool, const std::vector<std::pair<double, double>>& points)
{
    auto tf = vtkSmartPointer<VolumeTransferFunction>::New();
    tf->setKind(0);
    // Points are (value, opacity) pairs; an empty list leaves the opacity function without points.
    for (const auto& p : points)
        tf->scalarOpacity()->AddPoint(p.first, p.second);
    const QColor c = ColorManager::getAnnotationColor();
    tf->colorTransferFunction()->AddRGBPoint(1.0, c.redF(), c.greenF(), c.blueF());
    emit tool->previewTransferFunctionChanged(tf);
}

void publishMaskPreview(SegmentationTool* tool, vorl::ImageDataset* mask)
{
    const QColor c = ColorManager::getAnnotationColor();
    tool->changePreviewMask(mask, c.redF(), c.greenF(), c.blueF());
    tool->updateViews();
    emit tool->previewVolumeChanged(mask);
    emitMaskTransferFunction(tool);
}

}  // namespace segtools
