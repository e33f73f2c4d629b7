/*
 * Keeps the crop box as inclusive voxel indices and synchronises it with the views and spin boxes.
 * Input in voxel or world coordinates is converted and clamped by the static helpers, then mostly
 * ends in setBoxFromIndices(), which stores the box, emits it as edges and indices, and arms the
 * crop. The updatingCuboid flag is set during those signals so that receivers calling back do not
 * start a loop. ownerResult() turns the stored corners into a DatasetBoundingBoxModifier.
 */
#include "tools/crop/CropTool.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QCoreApplication>

#include "dataset/ImageDataset.h"
#include "tools/bases/CaseModifierToolOutput.h"
#include "tools/crop/CropModifiers.h"
#include "tools/crop/CropToolParameterWidget.h"
#include "tools/crop/CropToolView.h"

namespace {

int clampIndex(double v, int dim)
{
    // Saturating: far-away or NaN coordinates must not overflow the int.
    if (!(v > -1.0))
        return 0;
    // An empty axis also ends here: with dim 0 the limit is -1, which v exceeds, and max() gives
    // 0.
    if (v > double(dim - 1))
        return std::max(0, dim - 1);
    return int(v);
}

}  // namespace

CropTool::CropTool(QObject* parent) : Tool(parent) {}

CropTool::Index3 CropTool::dimensions() const
{
    if (!inputDataset || inputDataset->isEmpty())
        return {0, 0, 0};
    const std::size_t* d = inputDataset->dimensions();
    return {int(d[0]), int(d[1]), int(d[2])};
}

void CropTool::toVoxelCuboid(const Point3& a, const Point3& b, const Index3& dims, Index3& lower, Index3& upper)
{
    for (int i = 0; i < 3; ++i) {
        const double lo = std::min(a[i], b[i]), hi = std::max(a[i], b[i]);
        double l, u;
        // Rounding inwards would turn a short span inside out: 3.2..3.9 would give 4 and 3. The
        // rounded middle gives 4 for both. The edges 3.5..4.5 of voxel 4 also give 4, so a
        // one-voxel box survives the way through toVoxelEdges() and back.
        if (hi - lo <= 1.0) {
            l = u = std::floor((hi + lo + 1) * 0.5);
        } else {
            l = std::ceil(lo);
            u = std::floor(hi);
        }
        lower[i] = clampIndex(l, dims[i]);
        upper[i] = clampIndex(u, dims[i]);
    }
}

void CropTool::toVoxelEdges(const Index3& p1, const Index3& p2, const Index3& dims, Point3& lower, Point3& upper)
{
    // The corners may come in either order. On an axis of 10 voxels, indices 5 and 3 give the
    // edges 2.5 and 5.5, which toVoxelCuboid() turns back into 3 and 5.
    for (int i = 0; i < 3; ++i) {
        const int top = std::max(0, dims[i] - 1);
        lower[i] = std::max(0, std::min(std::min(p1[i], p2[i]), top)) - 0.5;
        upper[i] = std::max(0, std::min(std::max(p1[i], p2[i]), top)) + 0.5;
    }
}

bool CropTool::wholeVoxelsInside(const Point3& worldMin, const Point3& worldMax,
                                 const vorl::DatasetWorldEmbedding& embedding, const Index3& dims, Index3& lower,
                                 Index3& upper)
{
    const vorl::WorldCoordinates p1 =
        embedding.worldToExactVoxel(vorl::WorldCoordinates(worldMin[0], worldMin[1], worldMin[2], 0));
    const vorl::WorldCoordinates p2 =
        embedding.worldToExactVoxel(vorl::WorldCoordinates(worldMax[0], worldMax[1], worldMax[2], 0));
    for (int i = 0; i < 3; ++i) {
        // The first and last voxel whose whole cube lies in the box.
        const double a = std::ceil(std::min(p1[i], p2[i]) + 0.5), b = std::floor(std::max(p1[i], p2[i]) - 0.5);
        // An exact span of 2.2..5.9 holds voxels 3 to 5, while 2.2..3.1 gives 3 and 2 and fails.
        // The negated comparison also rejects NaN. After a false result, lower and upper may be
        // partly written and must not be used.
        if (!(a <= b) || b < 0 || a > double(dims[i] - 1))
            return false;
        lower[i] = clampIndex(a, dims[i]);
        upper[i] = clampIndex(b, dims[i]);
    }
    return true;
}

void CropTool::setBoxFromPoints(const Point3& a, const Point3& b)
{
    // Drops calls that a receiver makes in answer to this tool's own signals.
    if (updatingCuboid || !inputDataset)
        return;
    Index3 lower, upper;
    toVoxelCuboid(a, b, dimensions(), lower, upper);
    setBoxFromIndices(lower, upper);
}

void CropTool::setBoxFromIndices(const Index3& lower, const Index3& upper)
{
    cuboidLower = lower;
    cuboidUpper = upper;
    Point3 edgeLow, edgeHigh;
    toVoxelEdges(lower, upper, dimensions(), edgeLow, edgeHigh);
    // Set around both signals. They pass pointers to arrays, two of them local to this call, so a
    // receiver must read the values before it returns.
    updatingCuboid = true;
    emit spinBoxChanged(edgeLow.data(), edgeHigh.data());
    emit cuboidChanged(cuboidLower.data(), cuboidUpper.data());
    croppingActive = true;
    updatingCuboid = false;
    // Emitted last, when the crop is armed and the flag is released, so a receiver sees the
    // finished state.
    emit enableTool(true);
}

void CropTool::takeRoiBounds(const double* p1, const double* p2)
{
    if (!p1 || !p2)
        return;
    setBoxFromPoints({p1[0], p1[1], p1[2]}, {p2[0], p2[1], p2[2]});
}

void CropTool::changeCuboid(const int* p1, const int* p2)
{
    if (updatingCuboid || !inputDataset || !p1 || !p2)
        return;
    const Index3 dims = dimensions();
    Point3 edgeLow, edgeHigh;
    // Going to edges and back sorts and clamps the corners: x values 7 and 3 become the edges 2.5
    // and 7.5, then the indices 3 and 7. Unlike setBoxFromIndices(), this does not arm the crop.
    toVoxelEdges({p1[0], p1[1], p1[2]}, {p2[0], p2[1], p2[2]}, dims, edgeLow, edgeHigh);
    toVoxelCuboid(edgeLow, edgeHigh, dims, cuboidLower, cuboidUpper);
    updatingCuboid = true;
    emit spinBoxChanged(edgeLow.data(), edgeHigh.data());
    emit cuboidChanged(cuboidLower.data(), cuboidUpper.data());
    updatingCuboid = false;
}

void CropTool::changeSpinBoxValue(const double* p1, const double* p2)
{
    if (updatingCuboid || !inputDataset || !p1 || !p2)
        return;
    Index3 lower, upper;
    toVoxelCuboid({p1[0], p1[1], p1[2]}, {p2[0], p2[1], p2[2]}, dimensions(), lower, upper);
    updatingCuboid = true;
    emit cuboidChanged(lower.data(), upper.data());
    updatingCuboid = false;
}

void CropTool::setFullDataset()
{
    if (!inputDataset)
        return;
    const Index3 d = dimensions();
    const Point3 a{0, 0, 0}, b{double(d[0]), double(d[1]), double(d[2])};
    emit roiPointAdded(a[0], a[1], a[2]);
    emit dragAndDropCompleted(b[0], b[1], b[2]);
    // Comes after the two signals above, so the exact indices replace any box a receiver set in
    // answer to them. An extent of 100 gives 0..99, an empty one 0..0.
    setBoxFromIndices({0, 0, 0}, {std::max(0, d[0] - 1), std::max(0, d[1] - 1), std::max(0, d[2] - 1)});
}

void CropTool::setCropBoxFromClippingBox()
{
    if (!inputDataset)
        return;
    // The tool does not know the clipping box itself; the bounds come back through
    // setCropBoxFromClippingBoxBounds().
    emit clippingBoxBoundsNeeded();
}

void CropTool::setCropBoxFromClippingBoxBounds(const double bounds[6])
{
    if (!inputDataset || updatingCuboid)
        return;
    Index3 lower, upper;
    // The bounds alternate minimum and maximum per axis, so the even entries form one corner and
    // the odd entries the other. On failure the previous box stays as it was.
    if (!wholeVoxelsInside({bounds[0], bounds[2], bounds[4]}, {bounds[1], bounds[3], bounds[5]},
                           inputDataset->worldEmbedding, dimensions(), lower, upper)) {
        emit showErrorMessage(tr("The clipping box does not hold a whole voxel of the dataset."));
        return;
    }
    Point3 edgeLow, edgeHigh;
    toVoxelEdges(lower, upper, dimensions(), edgeLow, edgeHigh);
    emit roiPointAdded(edgeLow[0], edgeLow[1], edgeLow[2]);
    emit dragAndDropCompleted(edgeHigh[0], edgeHigh[1], edgeHigh[2]);
    setBoxFromIndices(lower, upper);
}

void CropTool::abortCropping()
{
    // The stored corners remain, but performCropping() does nothing until a box is set again.
    croppingActive = false;
    emit croppingActorRemoved();
    emit enableTool(false);
}

void CropTool::performCropping()
{
    if (!croppingActive || !inputDataset)
        return;
    emit croppingActorRemoved();
    // Cleared before the rewrite, so a repeated call cannot apply the same box twice.
    croppingActive = false;
    rewriteMaskToCaseRecord();
}

void CropTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    Tool::setInputStructure(structure);
    // The tool reports true from waitsForLoading() and has no loading of its own, so it signals
    // the end as soon as the base class has taken the structure.
    emit finishedLoading();
}

OwnerResult CropTool::ownerResult()
{
    if (!inputDataset)
        return {};
    // Both corners are inclusive and count on the input dataset's grid, so that dataset's
    // embedding must go with them.
    const vorl::DatasetBoundingBox box(vorl::DatasetCoordinates(cuboidLower[0], cuboidLower[1], cuboidLower[2], 1, 1),
                                       vorl::DatasetCoordinates(cuboidUpper[0], cuboidUpper[1], cuboidUpper[2], 1, 1));
    return caseModifierResult(std::make_shared<DatasetBoundingBoxModifier>(box, inputDataset->worldEmbedding),
                              tr("Trimming Structures ..."));
}

ToolWidget* CropTool::createWidget(QWidget* parent)
{
    return new CropToolParameterWidget(this, parent);
}

ToolView* CropTool::createView(int)
{
    return new CropToolView(this);
}

QString CropToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Crop");
}

void registerCropTool(ToolRegistry& registry)
{
    // The info and the tool are registered separately and must use the same id.
    registry.registerToolInfo(0, [] { return new CropToolInfo(); });
    registry.registerTool(0, [] { return new CropTool(); });
}

#include "moc_CropTool.cpp"
