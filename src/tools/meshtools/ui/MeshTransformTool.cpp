/*
 * Keeps the world matrix of one mesh and passes changes between a table and a 3D box. A table edit
 * goes through forwardTransformationMatrixToCallback to the view, a box move through
 * forwardTransformationMatrixToWidget to the table; each direction signals only the other side, so
 * a change does not echo. Both test the matrix first, and current holds the last usable one, which
 * results hands out together with the mesh.
 */
#include "tools/meshtools/ui/MeshTransformTool.h"

#include <cmath>

#include <QCoreApplication>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>

#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/MeshPlacement.h"
#include "tools/meshtools/ui/MeshToolInput.h"
#include "tools/framework/ToolResult.h"
#include "tools/meshtools/ui/MeshTransformToolView.h"
#include "tools/meshtools/ui/MeshTransformToolWidget.h"

namespace krv {

MeshTransformToolInfo::MeshTransformToolInfo()
{
    inputInfo().accepts = ToolInputInfo::singleMesh;
}

QString MeshTransformToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Mesh Transform");
}

MeshTransformTool::MeshTransformTool(QObject* parent)
    : Tool(parent), current(vtkSmartPointer<vtkMatrix4x4>::New()), initial(vtkSmartPointer<vtkMatrix4x4>::New())
{
}

MeshTransformTool::~MeshTransformTool() = default;

vtkPolyData* MeshTransformTool::mesh() const
{
    return meshData;
}

vtkMatrix4x4* MeshTransformTool::currentMatrix() const
{
    return current;
}

vtkMatrix4x4* MeshTransformTool::initialMatrix() const
{
    return initial;
}

bool MeshTransformTool::usable(const vtkMatrix4x4* m)
{
    if (!m)
        return false;
    MeshWorldMatrix values{};
    // Row by row: k = 7 reads row 1, column 3, the shift along y.
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = m->GetElement(int(k / 4), int(k % 4));
    return placesMesh(values);
}

void MeshTransformTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    Tool::setInputStructure(structure);
    kernel::InformationTreeNode* entry = firstMeshEntry(structure);
    KRV_ResourceMesh* resource = entry ? firstMeshResource(structure, resourceManager) : nullptr;
    // Without a mesh to show or apply, the tool waits as for any other
    // structure that is not a mesh.
    if (!resource || !resource->polyData())
        return;
    // Starts from the identity, so a stored matrix that is missing or unusable leaves the mesh
    // unmoved and nothing remains from an earlier structure.
    initial->Identity();
    if (kernel::ITVec16dAttribute* world = kernel::getWorldMatrix(entry)) {
        vtkNew<vtkMatrix4x4> stored;
        stored->DeepCopy(world->getValue().data());
        if (usable(stored))
            initial->DeepCopy(stored);
    }
    // Shares the resource's data instead of copying it, so writing to these points would change
    // the loaded mesh too.
    meshData = resource->polyData();
    QColor color(0, 0, 0, 255);
    if (kernel::ITVec4iAttribute* c = kernel::getColor(structure))
        color = QColor(c->getValue()[0], c->getValue()[1], c->getValue()[2], 255);
    // Sets current and fills the table before inputDataReady. A view that has not built its scene
    // yet ignores this first matrix and takes the one sent with inputDataReady.
    forwardTransformationMatrixToCallback(initial);
    forwardTransformationMatrixToWidget(initial);
    emit inputDataReady(meshData, initial, color);
    emit finishedLoading();
}

void MeshTransformTool::forwardTransformationMatrixToCallback(vtkMatrix4x4* matrix)
{
    if (!matrix)
        return;
    // A singular or non-finite matrix (a cell typed to 0, say) neither moves
    // the view nor becomes the result; Apply reports it.
    lastUsable = usable(matrix);
    if (!lastUsable)
        return;
    current->DeepCopy(matrix);
    emit tellCallbackMatrixChanged(matrix);
}

void MeshTransformTool::forwardTransformationMatrixToWidget(vtkMatrix4x4* matrix)
{
    if (!matrix || !usable(matrix))
        return;
    // A box move replaces whatever the table held, so an earlier unusable entry no longer blocks
    // Apply.
    lastUsable = true;
    current->DeepCopy(matrix);
    emit tellWidgetMatrixChanged(matrix);
}

void MeshTransformTool::setOpacityValue(int value)
{
    // Maps the slider's 0 to 255 onto 0 to 1, so 128 gives about 0.502. The divisor is a double
    // because integer division would give 0 for values below 255.
    emit opacityChanged(value / 255.0);
}

QList<ToolResult> MeshTransformTool::results()
{
    // After an unusable entry current still holds the older matrix. Returning nothing keeps that
    // one from being applied in place of what the table shows.
    if (!meshData || !lastUsable)
        return {};
    auto matrix = vtkSmartPointer<vtkMatrix4x4>::New();
    // A copy, because current goes on changing with later edits while the result may still be
    // held.
    matrix->DeepCopy(current);
    return {ToolResult(MeshResult{meshData, matrix})};
}

void MeshTransformTool::rewriteMaskToCaseRecord()
{
    // The tool stays open so the user can correct the table.
    if (meshData && !lastUsable) {
        // Stops before the base class is called, since results would be empty here.
        emit showErrorMessage(tr("The transformation matrix cannot be applied: it must be invertible, with the last "
                                 "row 0 0 0 1."));
        return;
    }
    Tool::rewriteMaskToCaseRecord();
}

ToolWidget* MeshTransformTool::createWidget(QWidget* parent)
{
    return new MeshTransformToolWidget(this, parent);
}

ToolView* MeshTransformTool::createView(int)
{
    return new MeshTransformToolView(this);
}

}  // namespace krv

#include "moc_MeshTransformTool.cpp"
