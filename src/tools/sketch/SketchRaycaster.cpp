/*
 * Turns strokes drawn on the screen into a range of data values, given as lower, upper and centre.
 * Dataset, view geometry and transfer function are set first, then the strokes, which are
 * resampled to even spacing, and last one of the analyze methods is called. In 3D the points
 * become rays, clipped to the clipping box and the volume, whose histograms are averaged; in 2D
 * the picked voxels form one histogram. With regions, the outer histogram is subtracted from the
 * inner one. Each path ends in finish, which reads the range from the dominant region.
 */
#include "tools/sketch/SketchRaycaster.h"

#include <array>
#include <cmath>
#include <cstdint>

#include <QDebug>

#include <vtkPiecewiseFunction.h>

#include "dataset/ImageDataset.h"
#include "tools/sketch/SketchSampling.h"
#include "tools/sketch/SketchViewGeometry.h"
#include "tools/sketch/ViewportSketchGeometry.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace {

constexpr int raySamples = 200;
// An upper limit of 2^8 = 256 bins per histogram.
constexpr int maxHistogramBits = 8;
// A live preview runs per mouse move: a very long stroke is thinned evenly
// to this many rays so that one analysis stays interactive.
constexpr int maxRays = 8192;

SketchStroke thinned(const SketchStroke& points)
{
    if (points.size() <= maxRays)
        return points;
    SketchStroke out;
    out.reserve(maxRays);
    // The product needs 64 bits: with i near 8191 it passes the int range at about 262,000 points.
    // With 16,384 points the indices are 0, 2, 4 and so on; the first point is kept, the last may
    // be left out.
    for (int i = 0; i < maxRays; ++i)
        out.append(points[int(std::int64_t(i) * points.size() / maxRays)]);
    return out;
}

double dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Clips the segment a-b to an axis-aligned box: an end outside the box
// moves to the entry or exit point, an end inside stays. False on a miss.
bool clipSegment(const double bounds[6], double a[3], double b[3])
{
    // The part of the segment still inside, as fractions from a to b; each axis narrows it. With
    // bounds 0 to 10, a at -5 and b at 15, ta is 0.25 and tb 0.75, so the ends move to 0 and 10.
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        const double d = b[i] - a[i];
        const double lo = bounds[2 * i], hi = bounds[2 * i + 1];
        // A segment parallel to this pair of faces has no crossing to compute, and dividing by d
        // would fail; its position alone decides.
        if (d == 0) {
            if (a[i] < lo || a[i] > hi)
                return false;
            continue;
        }
        double ta = (lo - a[i]) / d, tb = (hi - a[i]) / d;
        // A segment running towards smaller coordinates meets the hi face first.
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return false;
    }
    if (!std::isfinite(t0) || !std::isfinite(t1))
        return false;
    // Both new ends depend on the old a and b, so neither may be overwritten before both are
    // computed.
    double na[3], nb[3];
    for (int i = 0; i < 3; ++i) {
        na[i] = a[i] + t0 * (b[i] - a[i]);
        nb[i] = a[i] + t1 * (b[i] - a[i]);
    }
    for (int i = 0; i < 3; ++i) {
        a[i] = na[i];
        b[i] = nb[i];
    }
    return true;
}

// The clipping box as an orthonormal frame: origin, unit edges, lengths.
struct BoxFrame {
    double origin[3];
    double axis[3][3];
    double bounds[6];

    bool build(const double corners[8][3])
    {
        // Corners 1, 3 and 4 must be the neighbours of corner 0 along the three edges, and those
        // edges must be perpendicular for toFrame and fromFrame to be inverses.
        const int ends[3] = {1, 3, 4};
        for (int i = 0; i < 3; ++i)
            origin[i] = corners[0][i];
        for (int k = 0; k < 3; ++k) {
            double e[3];
            for (int i = 0; i < 3; ++i)
                e[i] = corners[ends[k]][i] - origin[i];
            const double length = std::sqrt(dot(e, e));
            // A box of zero size has no frame: nothing passes it.
            if (!(length > 1e-12) || !std::isfinite(length))
                return false;
            for (int i = 0; i < 3; ++i)
                axis[k][i] = e[i] / length;
            // Within the frame the box spans 0 to the edge length on each axis, so clipSegment can
            // handle a rotated box as an axis-aligned one.
            bounds[2 * k] = 0;
            bounds[2 * k + 1] = length;
        }
        return true;
    }
    void toFrame(const double w[3], double out[3]) const
    {
        // Projects the offset from the origin onto the unit edges, which gives distances in world
        // units along each edge.
        const double d[3] = {w[0] - origin[0], w[1] - origin[1], w[2] - origin[2]};
        for (int k = 0; k < 3; ++k)
            out[k] = dot(axis[k], d);
    }
    void fromFrame(const double f[3], double out[3]) const
    {
        for (int i = 0; i < 3; ++i)
            out[i] = origin[i] + f[0] * axis[0][i] + f[1] * axis[1][i] + f[2] * axis[2][i];
    }
};

}  // namespace

// Take adopts the reference that New returns, so nothing leaks. rayFunction is set from the start,
// and sampledRays uses it without a null test.
SketchRaycaster::SketchRaycaster(QObject* parent)
    : QObject(parent), rayFunction(vtkSmartPointer<VolumeTransferFunction>::Take(VolumeTransferFunction::New()))
{
}

SketchRaycaster::~SketchRaycaster() = default;

void SketchRaycaster::setDataset(const vorl::ImageDataset* d)
{
    dataset = vorl::ConstImageDatasetPtr::share(d);
    for (double& b : voxelBounds)
        b = 0;
    if (d && !d->isEmpty()) {
        const std::size_t* dims = d->dimensions();
        // Bounds run between voxel centres: 512 voxels give 0 to 511. The test for zero keeps the
        // unsigned subtraction from wrapping round.
        for (int i = 0; i < 3; ++i)
            voxelBounds[2 * i + 1] = dims[i] > 0 ? double(dims[i] - 1) : 0.0;
    }
    // The step is a length in voxels, so it depends on the dataset as well as on the view.
    updateSampleStep();
}

void SketchRaycaster::setViewport(krv::ToolViewport* viewport)
{
    // A null viewport clears the geometry, and castRays then returns invalid rays.
    setViewGeometry(viewport ? std::make_unique<ViewportSketchGeometry>(viewport) : nullptr);
}

void SketchRaycaster::setViewGeometry(std::unique_ptr<SketchViewGeometry> g)
{
    geometry = std::move(g);
    updateSampleStep();
}

void SketchRaycaster::updateSampleStep()
{
    // For other view kinds, or while a part is missing, the step keeps its last value.
    if (!geometry || geometry->viewKind() != 2 || !dataset)
        return;
    // The renderer's sample distance along the diagonal, as a voxel length.
    const double s = geometry->sampleDistance() / std::sqrt(3.0);
    const vorl::DatasetWorldEmbedding& e = dataset->worldEmbedding;
    // Subtracting the mapped origin removes the translation and leaves a pure length. With cubic
    // voxels of edge 0.5, a sample distance of 1 becomes a step of 2 voxels.
    const vorl::WorldCoordinates a = e.worldToExactVoxel(vorl::WorldCoordinates(0, 0, 0, 0));
    const vorl::WorldCoordinates b = e.worldToExactVoxel(vorl::WorldCoordinates(s, s, s, 0));
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double length = std::sqrt(dot(d, d));
    step = (std::isfinite(length) && length > 0) ? length : 1.0;
}

void SketchRaycaster::setTransferFunction(VolumeTransferFunction* function)
{
    // Starts from a new function each time, so nothing of the previous one remains. The mapping
    // uses the modalityLut of the current dataset, so setDataset must come first.
    rayFunction = vtkSmartPointer<VolumeTransferFunction>::Take(VolumeTransferFunction::New());
    if (function && dataset)
        function->copyMapped(rayFunction, dataset->modalityLut);
}

void SketchRaycaster::setStroke(const SketchStroke& points)
{
    main = resampleStroke(points);
}

void SketchRaycaster::setRegionStrokes(const SketchStroke& innerPoints, const SketchStroke& outerPoints)
{
    inner = resampleStroke(innerPoints);
    outer = resampleStroke(outerPoints);
}

// Places points one display unit apart along each segment, so that the drawing speed does not
// weight the result. A single point is returned as it is; a stroke of identical points comes out
// empty.
SketchStroke SketchRaycaster::resampleStroke(const SketchStroke& points)
{
    if (points.size() <= 1)
        return points;
    SketchStroke out;
    for (int i = 1; i < points.size(); ++i) {
        const QPointF a = points[i - 1];
        const QPointF d = points[i] - a;
        const double length = std::hypot(d.x(), d.y());
        // Points of a segment that is not finite are dropped with it.
        if (!(length > 0) || !std::isfinite(length))
            continue;
        const QPointF unit = d / length;
        const int steps = int(std::floor(length));
        // A segment of length 3.5 yields points at 0, 1, 2 and 3. The next segment starts again at
        // its own first point, so a corner after a whole-number length appears twice.
        for (int j = 0; j <= steps; ++j)
            out.append(a + unit * double(j));
    }
    return out;
}

// Returns one ray per point in the same order; a point that misses keeps its ray with valid false,
// so indices still match.
std::vector<SketchRay> SketchRaycaster::castRays(const SketchStroke& points) const
{
    std::vector<SketchRay> rays(std::size_t(points.size()));
    if (!geometry || !dataset || dataset->isEmpty())
        return rays;
    double corners[8][3];
    BoxFrame frame;
    const bool hasBox = geometry->clippingBoxCorners(corners);
    if (hasBox && !frame.build(corners))
        return rays;
    const vorl::DatasetWorldEmbedding& e = dataset->worldEmbedding;
    for (int p = 0; p < points.size(); ++p) {
        SketchRay& ray = rays[std::size_t(p)];
        ray.display[0] = points[p].x();
        ray.display[1] = points[p].y();
        double a[3], b[3];
        // Depths 0 and 1 give the two ends of the viewing line through this point.
        if (!geometry->displayToWorld(ray.display, 0.0, a) || !geometry->displayToWorld(ray.display, 1.0, b))
            continue;
        // The clipping box is applied in world space, before the conversion to voxels, because its
        // corners are world positions.
        if (hasBox) {
            double fa[3], fb[3];
            frame.toFrame(a, fa);
            frame.toFrame(b, fb);
            if (!clipSegment(frame.bounds, fa, fb))
                continue;
            frame.fromFrame(fa, a);
            frame.fromFrame(fb, b);
        }
        const vorl::WorldCoordinates va = e.worldToExactVoxel(vorl::WorldCoordinates(a[0], a[1], a[2], 0));
        const vorl::WorldCoordinates vb = e.worldToExactVoxel(vorl::WorldCoordinates(b[0], b[1], b[2], 0));
        for (int i = 0; i < 3; ++i) {
            a[i] = va[i];
            b[i] = vb[i];
        }
        // In voxel coordinates the volume is an axis-aligned box, so the second clip needs no
        // frame.
        if (!clipSegment(voxelBounds, a, b))
            continue;
        for (int i = 0; i < 3; ++i) {
            ray.start[i] = a[i];
            ray.end[i] = b[i];
        }
        ray.valid = true;
    }
    return rays;
}

std::vector<SketchRay> SketchRaycaster::sampledRays(const SketchStroke& points) const
{
    std::vector<SketchRay> rays = castRays(thinned(points));
    // True only for an empty stroke; without a geometry or dataset the list still holds one
    // invalid ray per point.
    if (rays.empty()) {
        qDebug() << "empty sketch";
        return rays;
    }
    sketchsampling::RayParameters p;
    p.samples = raySamples;
    p.maxHistogramBits = maxHistogramBits;
    p.weight = sketchsampling::SampleWeight::Contribution;
    p.step = step;
    // The lambda captures a plain pointer. That holds because rayFunction stays in place until
    // sampleRays returns, and p ends with this method.
    vtkPiecewiseFunction* opacity = rayFunction->scalarOpacity();
    p.opacity = [opacity](double v) { return opacity->GetValue(v); };
    sketchsampling::sampleRays(dataset.get(), rays, p);
    return rays;
}

SketchRay SketchRaycaster::strokeHistogram(const SketchStroke& points) const
{
    std::vector<std::array<int, 3>> voxels;
    voxels.reserve(std::size_t(points.size()));
    if (geometry) {
        for (const QPointF& p : points) {
            const double display[2] = {p.x(), p.y()};
            int v[3];
            // Points that hit no voxel are skipped, while neighbours that pick the same voxel
            // enter it again.
            if (geometry->pickVoxel(display, v))
                voxels.push_back({v[0], v[1], v[2]});
        }
    }
    return sketchsampling::strokeHistogram(dataset.get(), voxels, maxHistogramBits);
}

SketchRay SketchRaycaster::averageRays(const std::vector<SketchRay>& rays)
{
    SketchRay result;
    int count = 0;
    for (const SketchRay& ray : rays) {
        if (!ray.valid)
            continue;
        // The first valid ray supplies the bit counts and the expected histogram size. Its bins
        // are zeroed here because the loop below adds them in again.
        if (count == 0) {
            result = ray;
            result.histogram.assign(ray.histogram.size(), 0.0);
        }
        // Bins of different histogram sizes cannot be matched; such a ray is left out of the count
        // too, so it does not lower the mean.
        if (ray.histogram.size() != result.histogram.size())
            continue;
        for (std::size_t k = 0; k < ray.histogram.size(); ++k)
            result.histogram[k] += ray.histogram[k];
        ++count;
    }
    if (count == 0) {
        qDebug() << "Cannot averagize: No valid ray";
        return SketchRay();
    }
    // Bins {2, 0} and {4, 2} from two rays give {3, 1}.
    for (double& b : result.histogram)
        b /= count;
    result.valid = true;
    return result;
}

SketchRay SketchRaycaster::subtractHistograms(const SketchRay& a, const SketchRay& b)
{
    // The bit counts come from a. If either input is invalid or the sizes differ, the result holds
    // a's bins but is marked invalid, and finish rejects it.
    SketchRay result = a;
    result.valid = a.valid && b.valid && a.histogram.size() == b.histogram.size();
    if (result.valid)
        for (std::size_t k = 0; k < result.histogram.size(); ++k)
            result.histogram[k] = a.histogram[k] - b.histogram[k];
    return result;
}

bool SketchRaycaster::finish(const SketchRay& record, double& lower, double& upper, double& centre) const
{
    if (!record.valid || !dataset)
        return false;
    const Region region = dominantRegion(record);
    double lo = 0, up = 0, c = 0;
    if (!valueRange(dataset.get(), region, record.typeBits, lo, up, c))
        return false;
    // Written before the last test, so the outputs can change even when false is returned; callers
    // may use them only on true.
    lower = lo;
    upper = up;
    centre = c;
    return region.valid && upper > lower;
}

bool SketchRaycaster::analyzeStroke3D(double& lower, double& upper, double& centre)
{
    const std::vector<SketchRay> rays = sampledRays(main);
    qDebug() << "got results vector with " << rays.size() << "items.";
    return finish(averageRays(rays), lower, upper, centre);
}

// Each stroke is averaged before the subtraction, so a long outer stroke does not outweigh a short
// inner one by its number of rays.
bool SketchRaycaster::analyzeRegions3D(double& lower, double& upper, double& centre)
{
    const std::vector<SketchRay> in = sampledRays(inner);
    qDebug() << "got results vector with " << in.size() << "items.";
    const SketchRay a = averageRays(in);
    const SketchRay b = averageRays(sampledRays(outer));
    return finish(subtractHistograms(a, b), lower, upper, centre);
}

// Works on the picked voxels, so the transfer function and the sample step play no part here.
bool SketchRaycaster::analyzeStroke2D(double& lower, double& upper, double& centre)
{
    return finish(strokeHistogram(main), lower, upper, centre);
}

// Needs both region strokes: if either histogram is invalid, the difference is too and the
// analysis returns false.
bool SketchRaycaster::analyzeRegions2D(double& lower, double& upper, double& centre)
{
    return finish(subtractHistograms(strokeHistogram(inner), strokeHistogram(outer)), lower, upper, centre);
}
