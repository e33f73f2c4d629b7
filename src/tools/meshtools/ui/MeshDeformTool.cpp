/*
 * Holds a working copy of one mesh in world coordinates and passes queries and edits from the
 * views on to MeshDeformation. setInputStructure loads the copy. A drag is then one
 * beginDeformation, any number of moveHandle calls and one finishDeformation, while smoothRegion
 * stands alone. Edits are announced through updateDataView and viewUpdate, which the views answer
 * by redrawing. results takes the copy back through the inverse of the placement it was loaded
 * with.
 */
#include "tools/meshtools/ui/MeshDeformTool.h"

#include <algorithm>

#include <QCoreApplication>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

#include "caselayer/CaseEntries.h"
#include "dataset/ImageDataset.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceMesh.h"
#include "tools/meshtools/ui/MeshDeformToolView.h"
#include "tools/meshtools/ui/MeshDeformToolWidget.h"
#include "tools/meshtools/MeshDeformation.h"
#include "tools/meshtools/ui/MeshToolInput.h"
#include "tools/framework/ToolResult.h"

MeshDeformToolInfo::MeshDeformToolInfo()
{
    inputInfo().accepts = ToolInputInfo::singleMesh;
}

QString MeshDeformToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Mesh Deform");
}

// The radius of 5 holds until a mesh is loaded along with an image dataset, which gives a radius
// fitted to the volume.
MeshDeformTool::MeshDeformTool(QObject* parent) : Tool(parent), deform(std::make_unique<krv::MeshDeformation>())
{
    deform->radius = 5.0;
    deform->degree = 3;
}

// Defaulted here and not in the header, because unique_ptr needs the complete MeshDeformation type
// to delete it and the header only forward-declares it.
MeshDeformTool::~MeshDeformTool() = default;

double MeshDeformTool::smoothingRadius() const
{
    return deform->radius;
}

int MeshDeformTool::smoothingDegree() const
{
    return deform->degree;
}

// Stricter than workingPolyData: a loaded mesh without points counts as no mesh here, so the edits
// and searches below skip it.
bool MeshDeformTool::hasMesh() const
{
    return loaded && deform->polyData() && deform->polyData()->GetNumberOfPoints() > 0;
}

vtkPolyData* MeshDeformTool::workingPolyData() const
{
    return loaded ? deform->polyData() : nullptr;
}

void MeshDeformTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    Tool::setInputStructure(structure);
    kernel::ITStringAttribute* type = structure ? kernel::getOriginalDataType(structure) : nullptr;
    if (type && type->getValue() == "Mesh") {
        meshResource = firstMeshResource(structure, resourceManager);
        const krv::MeshWorldMatrix matrix = krv::CaseEntries::worldMatrix(firstMeshEntry(structure));
        // A matrix that placesMesh turns down is replaced by the one worldMatrix gives for no
        // entry, so placement is set in either case before the copy is loaded.
        placement = krv::placesMesh(matrix) ? matrix : krv::CaseEntries::worldMatrix(nullptr);
    }
    if (meshResource && meshResource->polyData()) {
        // The working copy keeps every cell of the input, also those the
        // half-edge mesh refuses, so Apply never writes back a reduced mesh.
        if (krv::isIdentity(placement))
            deform->load(meshResource->polyData());
        else
            deform->load(krv::placedInWorld(meshResource->polyData(), placement));
        loaded = true;
        if (inputDataset) {
            const std::size_t* dims = inputDataset->dimensions();
            const vorl::WorldCoordinates& spacing = inputDataset->worldEmbedding.getVoxelSpacing();
            double smallest = double(dims[0]) * spacing[0];
            for (int i = 1; i < 3; ++i)
                smallest = std::min(smallest, double(dims[i]) * spacing[i]);
            // The radius starts at 5 % of the shortest side of the volume. With 512 x 512 x 100
            // voxels of 0.5 x 0.5 x 2 the sides are 256, 256 and 200, which gives 10.
            deform->radius = 0.05 * smallest;
        }
        // The radius was written straight into deform, past setSmoothingRadius, so the signal has
        // to be sent here for the spin box to follow.
        emit smoothingRadiusChanged(deform->radius);
        emit updateDataView(deform->polyData());
    }
    // Sent whether or not a mesh was found, so a listener can't take it as proof of a loaded mesh.
    emit finishedLoading();
}

void MeshDeformTool::setSmoothingRadius(double radius)
{
    deform->radius = radius;
    emit smoothingRadiusChanged(radius);
}

void MeshDeformTool::setSmoothingDegree(int degree)
{
    deform->degree = degree;
    emit smoothingDegreeChanged(degree);
}

// Relay between the views: one view's viewChanged arrives here, and viewUpdate goes out to all
// connected views, so a new slice in one viewport refreshes the contours in the others too.
void MeshDeformTool::updateViews()
{
    emit viewUpdate();
}

// Without a placement the result is the working copy itself. Otherwise the copy is moved back and
// the matrix goes along: with a placement of +10 in x, a vertex at x = 12 is returned as x = 2,
// and the placement puts it at 12 again.
QList<ToolResult> MeshDeformTool::results()
{
    if (!hasMesh())
        return {};
    if (krv::isIdentity(placement))
        return {ToolResult(MeshResult{deform->polyData(), nullptr})};
    vtkNew<vtkMatrix4x4> inverse;
    inverse->DeepCopy(placement.data());
    inverse->Invert();
    krv::MeshWorldMatrix back;
    // Element is a 4 x 4 array in row order, the order DeepCopy read the 16 values in, so a flat
    // copy keeps each entry in its place.
    std::copy(*inverse->Element, *inverse->Element + 16, back.begin());
    return {ToolResult(MeshResult{krv::placedInWorld(deform->polyData(), back), resultPlacement(placement)})};
}

ToolWidget* MeshDeformTool::createWidget(QWidget* parent)
{
    return new MeshDeformToolWidget(this, parent);
}

ToolView* MeshDeformTool::createView(int)
{
    return new MeshDeformToolView(this);
}

// vertex is written on failure too: without a mesh the search is skipped and it becomes -1.
// Callers must go by the return value.
bool MeshDeformTool::findClosestVertex(const double point[3], vtkIdType& vertex) const
{
    int v = -1;
    const bool found = hasMesh() && deform->findClosestVertex(point, v);
    vertex = v;
    return found && v >= 0;
}

bool MeshDeformTool::findClosestContourVertex(const double point[3], const std::vector<std::vector<int>>& contours,
                                              vtkIdType& vertex) const
{
    int v = -1;
    const bool found = hasMesh() && deform->findClosestContourVertex(point, contours, v);
    vertex = v;
    return found;
}

// Forwards without a mesh check, so the vertex must come from a successful search on the loaded
// mesh.
void MeshDeformTool::vertexPointAndNormal(vtkIdType vertex, double point[3], double normal[3]) const
{
    deform->vertexPointAndNormal(int(vertex), point, normal);
}

std::vector<vorl::WorldCoordinates> MeshDeformTool::vertexPositions(const std::vector<int>& ids) const
{
    return deform->vertexPositions(ids);
}

std::vector<std::vector<vorl::WorldCoordinates>> MeshDeformTool::sliceContours(const vorl::WorldCoordinates& slicePoint,
                                                                               int axis,
                                                                               std::vector<std::vector<int>>& contourIds)
{
    // Cleared before the checks, so an early return can't leave the vertex ids of an earlier slice
    // with the caller.
    contourIds.clear();
    if (!hasMesh() || axis < 0 || axis > 2)
        return {};
    return deform->sliceContours(slicePoint, axis, contourIds);
}

std::vector<int> MeshDeformTool::computeRegion(vtkIdType handle)
{
    return hasMesh() ? deform->computeRegion(int(handle)) : std::vector<int>{};
}

std::vector<int> MeshDeformTool::beginDeformation(vtkIdType handle)
{
    if (!hasMesh())
        return {};
    return deform->beginDeformation(int(handle));
}

// A move before beginDeformation has set a handle does nothing, as handle() is still negative.
void MeshDeformTool::moveHandle(const double target[3])
{
    if (!hasMesh() || deform->handle() < 0)
        return;
    deform->moveHandle(target);
    emit updateDataView(deform->polyData());
}

void MeshDeformTool::finishDeformation()
{
    if (!hasMesh())
        return;
    deform->finishDeformation();
    emit viewUpdate();
    // A region too large or too ill-posed for the smooth system moved
    // rigidly; the user learns why once, after the drag (a dialog during it
    // would swallow the release).
    if (!deform->lastError().empty() && !rigidFallbackReported) {
        // Nothing sets this back, so the message appears at most once in the life of the tool,
        // even after another mesh is loaded.
        rigidFallbackReported = true;
        emit showErrorMessage(QString::fromStdString(deform->lastError()));
    }
}

void MeshDeformTool::smoothRegion(vtkIdType centre)
{
    if (!hasMesh())
        return;
    deform->smoothRegion(int(centre));
    emit updateDataView(deform->polyData());
    emit viewUpdate();
}

#include "moc_MeshDeformTool.cpp"
