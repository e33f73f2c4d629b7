#pragma once

#include <array>

#include "core/DatasetBoundingBox.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"

class ToolRegistry;
namespace vorl {
class DatasetWorldEmbedding;
}

// The crop tool (id 0): cuts every image and mask of the project to a box of
// whole voxels, set by a Shift-drag in a 2D view, by the spin boxes, as the
// whole dataset or from the 3D view's clipping box. Apply hands the main
// window a DatasetBoundingBoxModifier.
class CropTool : public Tool {
    Q_OBJECT
public:
    using Index3 = std::array<int, 3>;
    using Point3 = std::array<double, 3>;

    explicit CropTool(QObject* parent = nullptr);

    OwnerResult ownerResult() override;
    bool waitsForLoading() override { return true; }
    QList<int> helpLineItems() override { return {38, 39, 40}; }
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    bool usesVolumeRendererButtons() override { return false; }
    bool showsToolDisplayIn(int perspective) override { return perspective != 5; }

    // Two corner points in exact voxel coordinates to inclusive voxel
    // indices, per axis: a span of at most one voxel gives the voxel nearest
    // its middle, otherwise the voxels whose centres lie in it; clamped to
    // 0 .. dim - 1.
    static void toVoxelCuboid(const Point3& a, const Point3& b, const Index3& dims, Index3& lower, Index3& upper);
    // Voxel indices to the outer voxel edges (exact voxel coordinates).
    static void toVoxelEdges(const Index3& p1, const Index3& p2, const Index3& dims, Point3& lower, Point3& upper);
    // The voxels lying wholly inside a world box (two corners) on the grid
    // of `embedding`, clamped to the dataset; false when the box holds no
    // whole voxel on some axis.
    static bool wholeVoxelsInside(const Point3& worldMin, const Point3& worldMax,
                                  const vorl::DatasetWorldEmbedding& embedding, const Index3& dims, Index3& lower,
                                  Index3& upper);

    const Index3& lowerCorner() const { return cuboidLower; }
    const Index3& upperCorner() const { return cuboidUpper; }
    bool isCroppingActive() const { return croppingActive; }
    // The input dataset's extents (zero without one).
    Index3 dimensions() const;

    // From the box actor when a drag ends: sets the box from its corners.
    void takeRoiBounds(const double* p1, const double* p2);
    // From the 3D view: the clipping box's world bounds (xmin, xmax, ymin,
    // ymax, zmin, zmax).
    void setCropBoxFromClippingBoxBounds(const double bounds[6]);

signals:
    void roiPointAdded(double x, double y, double z);
    void roiActorUpdated(double x, double y, double z, bool leftButton);
    void dragAndDropCompleted(double x, double y, double z);
    void cuboidChanged(const int* p1, const int* p2);
    void spinBoxChanged(const double* p1, const double* p2);
    void croppingActorRemoved();
    void enableTool(bool enabled);
    void enablePreview(bool enabled);
    void clippingBoxBoundsNeeded();

public slots:
    void performCropping();
    void setCropBoxFromClippingBox();
    void abortCropping();
    void changeCuboid(const int* p1, const int* p2);
    void changeSpinBoxValue(const double* p1, const double* p2);
    void setFullDataset();
    void setInputStructure(kernel::CRSegmentedStructure* inputStructure) override;

private:
    void setBoxFromPoints(const Point3& a, const Point3& b);
    void setBoxFromIndices(const Index3& lower, const Index3& upper);

    Index3 cuboidLower{0, 0, 0};
    Index3 cuboidUpper{0, 0, 0};
    bool croppingActive = false;
    bool updatingCuboid = false;
};

class CropToolInfo : public DatasetToolInfo {
public:
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("datensatz_zuschneiden"); }
};

// Registers the crop tool as tool id 0 (for the program's explicit list).
void registerCropTool(ToolRegistry& registry);
