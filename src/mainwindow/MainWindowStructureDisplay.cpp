// The views follow the project's structures: a mask as an overlay of the
// slice views (and in the volume's mask layer), a mesh as an actor of the
// 3D view, each with its colour, transparency and visibility.
#include "mainwindow/MainWindow.h"

#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "mainwindow/MainWindowForm.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetItem.h"
#include "viewport/KRVViewport.h"

#include <QToolButton>

#include <vtkPolyData.h>

namespace {

// The stored transparency level: 1 nearly clear, 2 half, anything else opaque.
int transparencyLevel(kernel::CRSegmentedStructure* structure)
{
    kernel::InformationTreeAttribute* level = structure->findByPath("Transparency");
    return level ? QString::fromStdString(level->toString()).trimmed().toInt() : 0;
}

bool structureVisible(kernel::CRSegmentedStructure* structure)
{
    kernel::InformationTreeAttribute* visibility = structure->findByPath("Visibility");
    if (!visibility)
        return true;
    const QString text = QString::fromStdString(visibility->toString()).trimmed();
    return text != QLatin1String("0") && text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

QColor rgbOf(kernel::CRSegmentedStructure* structure, int alpha)
{
    kernel::ITVec4iAttribute* color = kernel::getColor(structure);
    if (!color)
        return QColor();
    const auto& v = color->getValue();
    return QColor(v[0], v[1], v[2], alpha);
}

}  // namespace

double MainWindow::maskOpacity(int level)
{
    return level == 1 ? 0.05 : level == 2 ? 0.5 : 1.0;
}

double MainWindow::meshOpacity(int level)
{
    return level == 1 ? 0.15 : level == 2 ? 0.4 : 1.0;
}

void MainWindow::maskStructureChanged(kernel::CRSegmentedStructure* structure)
{
    if (!structure)
        return;
    kernel::ITSLongAttribute* id = kernel::getDbId(structure->getMask());
    const auto resource = std::dynamic_pointer_cast<KRV_ResourceMask>(
        id ? m_resourceManager.getResource(int(id->getValue())) : KRV_ResourceManager::ResourcePtr());
    const vorl::ImageDataset* mask = resource ? resource->dataset() : nullptr;
    if (!mask)
        return;
    const double opacity = maskOpacity(transparencyLevel(structure));
    const QColor color = rgbOf(structure, 255);
    const bool shown = structureVisible(structure);
    for (krv::KRVViewport* v : m_viewports) {
        if (!v)
            continue;
        if (v->viewType() == krv::KRVViewport::View2DType) {
            // A shown mask takes its current colour and opacity; a hidden one
            // keeps an overlay already there, only invisible.
            if (shown && v->containsOverlay(mask))
                v->removeOverlay(mask);
            if (shown || !v->containsOverlay(mask))
                v->addOverlay(mask, {{1, color}}, opacity);
            v->setOverlayVisible(mask, shown);
        } else {
            v->updateVolumeMask(mask);
        }
        v->update();
    }
}

void MainWindow::meshStructureChanged(kernel::CRSegmentedStructure* structure)
{
    krv::KRVViewport* view3D = getViewport3D();
    auto* meshes = structure ? kernel::getMeshList(structure) : nullptr;
    if (!view3D || !meshes || !meshes->getEntries() || meshes->getEntries()->getChildCount() == 0)
        return;
    auto* entry = static_cast<kernel::InformationTreeNode*>(structure->getMesh(0));
    kernel::ITSLongAttribute* id = kernel::getDbId(entry);
    const auto resource = std::dynamic_pointer_cast<KRV_ResourceMesh>(
        id ? m_resourceManager.getResource(int(id->getValue())) : KRV_ResourceManager::ResourcePtr());
    if (!resource || !resource->polyData())
        return;
    krv::MeshProperties properties;
    properties.color = rgbOf(structure, int(255 * meshOpacity(transparencyLevel(structure)) + 0.5));
    // The 3D model button shows or hides every mesh at once.
    properties.visible = m_form->volumeRendererMeshesButton->isChecked() && structureVisible(structure);
    if (kernel::InformationTreeAttribute* wireframe = structure->findByPath("Wireframe"))
        properties.showEdges = QString::fromStdString(wireframe->toString()).trimmed() == QLatin1String("1")
            || QString::fromStdString(wireframe->toString()).trimmed() == QLatin1String("true");
    if (kernel::InformationTreeAttribute* scale = entry->findByPath("TextureScale")) {
        bool ok = false;
        const double value = QString::fromStdString(scale->toString()).toDouble(&ok);
        if (ok && value > 0)
            properties.textureScale = value;
    }
    if (kernel::InformationTreeAttribute* matrix = entry->findByPath("WorldMatrix")) {
        const QStringList parts = QString::fromStdString(matrix->toString()).split(QRegExp("[\\s,]+"), Qt::SkipEmptyParts);
        double values[16];
        bool ok = parts.size() == 16;
        for (int i = 0; ok && i < 16; ++i)
            values[i] = parts[i].toDouble(&ok);
        if (ok)
            std::copy(values, values + 16, properties.transform);
    }
    view3D->setMeshProperties(resource->polyData(), properties);
    view3D->update();
}

void MainWindow::showAllStructures()
{
    if (!m_treeWrapper)
        return;
    for (kernel::CRSegmentedStructure* structure : m_treeWrapper->structuresInTreeOrder(TreeWidgetItem::Mask))
        maskStructureChanged(structure);
    for (kernel::CRSegmentedStructure* structure : m_treeWrapper->structuresInTreeOrder(TreeWidgetItem::Mesh))
        meshStructureChanged(structure);
}
