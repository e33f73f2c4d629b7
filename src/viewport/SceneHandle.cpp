/*
 * Builds the cross as line segments and places it in two stages: the actor's own position is in
 * voxel coordinates, and a user transform made from the dataset's voxel-to-world matrix carries it
 * into the world. updateInViewport does the building and leaves behind the voxel spacing and the
 * flat-or-3D flag that contains reads for its hit test, so it has to run again when the handle
 * moves to another view or dataset. Until it has run, the spacing counts as 1 and the handle as a
 * 3D one.
 */
#include "viewport/SceneHandle.h"

#include "dataset/ImageDataset.h"
#include "viewport/KRVViewport.h"
#include "views/ViewWidgetBase.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkDistanceToCamera.h>
#include <vtkGlyph3D.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPointSource.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <cmath>

namespace krv {

namespace {

// Four arms with a gap round the centre, offset so that they do not cover
// the point itself, in the plane normal to the slice axis.
const double arms2D[3][8][3] = {
    {{0, 1.1, 0.1}, {0, 0.3, 0.1}, {0, 0.1, 1.1}, {0, 0.1, 0.3}, {0, -0.9, 0.1}, {0, -0.1, 0.1}, {0, 0.1, -0.9},
     {0, 0.1, -0.1}},
    {{1.1, 0, 0.1}, {0.3, 0, 0.1}, {0.1, 0, 1.1}, {0.1, 0, 0.3}, {-0.9, 0, 0.1}, {-0.1, 0, 0.1}, {0.1, 0, -0.9},
     {0.1, 0, -0.1}},
    {{1.1, 0.1, 0}, {0.3, 0.1, 0}, {0.1, 1.1, 0}, {0.1, 0.3, 0}, {-0.9, 0.1, 0}, {-0.1, 0.1, 0}, {0.1, -0.9, 0},
     {0.1, -0.1, 0}},
};
// Each pair of points is one arm, from 0.2 out to 1 along an axis direction, which leaves the
// centre open.
const double arms3D[12][3] = {{1, 0, 0},  {0.2, 0, 0},  {0, 1, 0},  {0, 0.2, 0},  {0, 0, 1},  {0, 0, 0.2},
                              {-1, 0, 0}, {-0.2, 0, 0}, {0, -1, 0}, {0, -0.2, 0}, {0, 0, -1}, {0, 0, -0.2}};

// Joins the points in consecutive pairs: the 8 points of a 2D table give 4 separate lines, the 12
// of the 3D table give 6. An odd last point would stay unconnected.
vtkSmartPointer<vtkPolyData> segments(const double (*points)[3], int count)
{
    vtkNew<vtkPoints> pts;
    vtkNew<vtkCellArray> lines;
    for (int i = 0; i < count; ++i)
        pts->InsertNextPoint(points[i]);
    for (vtkIdType i = 0; i + 1 < count; i += 2) {
        const vtkIdType ids[2] = {i, i + 1};
        lines->InsertNextCell(2, ids);
    }
    auto poly = vtkSmartPointer<vtkPolyData>::New();
    poly->SetPoints(pts);
    poly->SetLines(lines);
    return poly;
}

}  // namespace

SceneHandle::SceneHandle(QObject* parent)
    : QObject(parent),
      handleActor(vtkSmartPointer<vtkActor>::New()),
      distanceToCamera(vtkSmartPointer<vtkDistanceToCamera>::New()),
      glyph(vtkSmartPointer<vtkGlyph3D>::New())
{
    // With the screen size of 100 set in updateInViewport, one unit of the cross covers 100 * 0.05
    // = 5 pixels in a 2D view.
    glyph->SetScaleFactor(0.05);
}

SceneHandle::~SceneHandle() = default;

// The user transform acts after the actor's position, so once updateInViewport has set it these
// are voxel coordinates, not world ones.
void SceneHandle::setPosition(double x, double y, double z)
{
    handleActor->SetPosition(x, y, z);
}

void SceneHandle::position(double out[3]) const
{
    handleActor->GetPosition(out);
}

void SceneHandle::setColor(double r, double g, double b, double opacity)
{
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
    colour[3] = opacity;
    handleActor->GetProperty()->SetColor(r, g, b);
    handleActor->GetProperty()->SetOpacity(opacity);
}

// Without a viewport or a dataset nothing changes, and the handle keeps the geometry and placement
// of its last view.
void SceneHandle::updateInViewport(KRVViewport* viewport)
{
    const vorl::ImageDataset* dataset = viewport ? viewport->inputDataset() : nullptr;
    if (!dataset)
        return;
    const vorl::DatasetWorldEmbedding& embedding = dataset->worldEmbedding;
    for (int i = 0; i < 3; ++i) {
        const double s = embedding.getVoxelSpacing()[i];
        // The spacing is a divisor below and in contains, so a zero, negative or non-finite value
        // is replaced by 1.
        voxelSpacing[i] = (std::isfinite(s) && s > 0) ? s : 1.0;
    }
    const bool flat = viewport->viewType() == KRVViewport::View2DType;
    const int axis = std::clamp(viewport->sliceAxis(), 0, 2);
    vtkSmartPointer<vtkPolyData> cross = flat ? segments(arms2D[axis], 8) : segments(arms3D, 12);
    // The voxel-to-world matrix below puts the spacing back: the cross keeps
    // its world size while following the dataset's orientation.
    vtkNew<vtkTransform> unscale;
    unscale->Scale(1 / voxelSpacing[0], 1 / voxelSpacing[1], 1 / voxelSpacing[2]);
    vtkNew<vtkTransformPolyDataFilter> scaled;
    scaled->SetInputData(cross);
    scaled->SetTransform(unscale);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->ScalarVisibilityOff();
    if (flat) {
        // A single point at the origin carries the camera distance as its scalar; the glyph filter
        // puts one copy of the cross there, scaled by that value, which holds its size on screen
        // through a zoom.
        vtkNew<vtkPointSource> centre;
        centre->SetNumberOfPoints(1);
        centre->SetCenter(0, 0, 0);
        centre->SetRadius(0);
        distanceToCamera->SetInputConnection(centre->GetOutputPort());
        distanceToCamera->SetScreenSize(100);
        distanceToCamera->SetRenderer(viewport->view()->renderer());
        glyph->SetInputConnection(distanceToCamera->GetOutputPort());
        glyph->SetSourceConnection(scaled->GetOutputPort());
        glyph->SetScaleModeToScaleByScalar();
        glyph->SetInputArrayToProcess(0, 0, 0, vtkDataObject::FIELD_ASSOCIATION_POINTS, "DistanceToCamera");
        mapper->SetInputConnection(glyph->GetOutputPort());
    } else {
        mapper->SetInputConnection(scaled->GetOutputPort());
    }
    screenSized = flat;
    handleActor->SetMapper(mapper);
    vtkNew<vtkMatrix4x4> voxelToWorld;
    const auto& m = embedding.getVoxel2WorldMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            voxelToWorld->SetElement(r, c, m(r, c));
    vtkNew<vtkTransform> placement;
    placement->SetMatrix(voxelToWorld);
    handleActor->SetUserTransform(placement);
}

bool SceneHandle::contains(double x, double y, double z) const
{
    double d = 1.0;  // a 3D handle's arms are one unit long
    if (screenSized) {
        // The zoom may have changed since the last frame, so the scale is brought up to date
        // before it is read.
        distanceToCamera->Update();
        vtkDataArray* distance =
            distanceToCamera->GetOutput()->GetPointData()->GetArray("DistanceToCamera");
        if (!distance || distance->GetNumberOfTuples() < 1)
            return false;
        d = distance->GetTuple1(0) * glyph->GetScaleFactor();
    }
    double p[3];
    handleActor->GetPosition(p);
    const double q[3] = {x, y, z};
    // The reach d is in world units and the positions are in voxels, hence the division: with d =
    // 1 and a spacing of 0.5 the handle reaches 2 voxels along that axis. A point exactly at the
    // limit still counts as inside.
    for (int i = 0; i < 3; ++i)
        if (d / voxelSpacing[i] < std::fabs(p[i] - q[i]))
            return false;
    return true;
}

}  // namespace krv
