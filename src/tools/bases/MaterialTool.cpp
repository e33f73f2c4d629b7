#include "tools/bases/MaterialTool.h"

#include <QColor>

#include "tools/bases/ToolTransferFunctionController.h"
#include "volumerender/ui/Material.h"

MaterialTool::MaterialTool(QObject* parent) : Tool(parent), editedMaterial(std::make_unique<Material>())
{
    editedMaterial->setColor(QColor(60, 200, 60, 255));
    editedMaterial->setShape(1);
    savedOpacity = editedMaterial->opacity();
    if (const ToolTransferFunctionController::Factory& make = ToolTransferFunctionController::factory())
        tfController.reset(make(editedMaterial.get()));
    // The 3D view shows only the tool's layer while a material tool is open
    // (render mode 5): the material previewed is that layer, or the volume
    // would vanish for as long as the tool stays open.
    connect(this, &MaterialTool::materialPreviewChanged, this, &Tool::previewTransferFunctionChanged);
}

// The controller goes before the material it is bound to.
MaterialTool::~MaterialTool()
{
    tfController.reset();
}

void MaterialTool::setInputDataset(const vorl::ImageDataset* ds)
{
    Tool::setInputDataset(ds);
    if (tfController)
        tfController->updateDataset(inputDataset);
    emit changeVolumeRendererType(5);
}

void MaterialTool::setMaterial(Material* m)
{
    if (m) {
        editedMaterial->copyFrom(m, false);
        savedOpacity = m->opacity();
        editedMaterial->setOpacity(1.0);
    }
    emit materialChanged();
}

void MaterialTool::previewMaterial(Material* m)
{
    if (!m)
        return;
    emit materialPreviewChanged(m->transferFunction());
    emit viewsUpdated();
}

void MaterialTool::adjustOpacity(double delta)
{
    if (tfController)
        tfController->adjustOpacity(delta);
}

void MaterialTool::beginOpacityAdjustment()
{
    if (tfController)
        tfController->beginOpacityAdjustment();
}

void MaterialTool::publishMaterial()
{
    emit materialPreviewChanged(editedMaterial->transferFunction());
    emit viewsUpdated();
    emit materialChanged();
    emit materialAvailable(true);
}

void MaterialTool::saveMaterial()
{
    rewriteMaskToCaseRecord();
}

OwnerResult MaterialTool::ownerResult()
{
    editedMaterial->setOpacity(savedOpacity);
    // The tool is closed (and destroyed) once the result is processed, so
    // the receiver gets a copy of its own rather than the tool's material.
    auto copy = std::make_shared<Material>();
    copy->copyFrom(editedMaterial.get(), true);
    return MaterialResult{std::move(copy)};
}

#include "moc_MaterialTool.cpp"
