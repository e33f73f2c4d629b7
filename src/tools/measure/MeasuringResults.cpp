/*
 * Formats measured lengths, wraps annotation data as a tool result, and turns a mouse event into a
 * world point. Picking branches on the view type: type 1 resolves the position through the event
 * and tests it against the input dataset, type 2 asks the view to pick at the display position.
 * Both branches end in one finiteness check before the output is written.
 */
#include "tools/measure/MeasuringResults.h"

#include <cmath>


#include "dataset/ImageDataset.h"
#include "tools/framework/SceneEvents.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolView.h"

namespace measuring {

QString roundedMillimetres(double length)
{
    // The floor of length + 0.5 sends halves upwards, so 12.5 gives 13. Six significant digits
    // suffice up to 999999; 1234567 would read 1.23457e+06.
    return QString::number(std::floor(length + 0.5), 'g', 6) + QStringLiteral(" mm");
}

ToolResult annotationResult(const AnnotationsData& data)
{
    return AnnotationResult{data, {}};
}

namespace {

bool insideDataset(const vorl::ImageDataset* dataset, const double world[3])
{
    if (!dataset)
        return true;  // nothing to bound the slice by
    const vorl::DatasetWorldEmbedding& embedding = dataset->worldEmbedding;
    if (!embedding.hasInverse())
        return false;
    const vorl::WorldCoordinates voxel = embedding.worldToExactVoxel(vorl::WorldCoordinates(world[0], world[1], world[2], 0));
    const std::size_t* dims = dataset->dimensions();
    // Voxel centres sit on whole numbers, so a side of 10 voxels accepts -0.5 to 9.5. The negated
    // test also rejects NaN.
    for (int axis = 0; axis < 3; ++axis)
        if (!(voxel[axis] >= -0.5 && voxel[axis] <= double(dims[axis]) - 0.5))
            return false;
    return true;
}

}  // namespace

bool pickMeasuringPoint(ToolView* view, krv::SceneMouseEvent* event, double out[3])
{
    krv::ToolViewport* port = view ? view->viewport() : nullptr;
    if (!port || !event)
        return false;
    double point[3] = {0, 0, 0};
    if (port->viewType() == 1) {
        const double* world = event->resolveWorldPosition();
        if (event->worldPositionState() != 1)
            return false;
        point[0] = world[0];
        point[1] = world[1];
        point[2] = world[2];
        if (!insideDataset(view->tool() ? view->tool()->getInputDataset() : nullptr, point))
            return false;
    } else if (port->viewType() == 2) {
        vtkRenderer* renderer = port->mainRenderer();
        if (!renderer)
            return false;
        double display[2];
        event->displayPosition(display);
        if (!view->pickDisplayPosition(display, point, ToolView::pickParameters))
            return false;
    } else {
        return false;
    }
    if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2]))
        return false;
    out[0] = point[0];
    out[1] = point[1];
    out[2] = point[2];
    return true;
}

}  // namespace measuring
