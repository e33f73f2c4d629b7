/*
 * Turns a hand-drawn outline into a one-bit-per-voxel mask of what a crop keeps. An outline drawn
 * on a slice is converted to voxel coordinates, filled row by row with the even-odd rule and
 * repeated along the slice axis. An outline drawn in the 3D view becomes one line of sight per
 * point; cutting these lines with each slice gives one polygon per slice, and the voxels to remove
 * are cleared within the clipping box. Both ways share the same edge list, row crossings, column
 * runs and mask writer. Long steps report progress and stop early on cancel.
 */
#include "tools/manualcrop/SketchMasks.h"

#include <vtkViewport.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "actors/Curve.h"
#include "core/Progress.h"
#include "dataset/DatasetWorldEmbedding.h"
#include "datasetops/Fill.h"
#include "datasetops/ProgressStepper.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelBoundingBox.h"
#include "tools/crop/ClipBox.h"

namespace krv::manualcrop {

namespace {

using ImageDatasetOps::detail::BitWord;
using ImageDatasetOps::detail::bitsPerWord;

bool finite3(const vorl::WorldCoordinates& p)
{
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// Out-of-range and NaN values become the lowest int, so a bounding box
// built from them is clamped rather than wrapped.
int toInt(double v)
{
    return (v >= double(INT_MIN) && v <= double(INT_MAX)) ? int(v) : INT_MIN;
}

// A straight piece of the outline's samples, projected onto the slice's
// row and column axes; horizontal pieces are never kept.
struct Edge {
    // The two rows differ, which collectEdges ensures and the division in crossings relies on.
    double r0, c0, r1, c1;
};

// Reads the segments' samples rather than the drawn points. An edge with a non-finite end is left
// out; since one missing edge makes the crossing count odd on its rows, callers filter such points
// beforehand.
std::vector<Edge> collectEdges(orv::Curve& curve, int row, int col)
{
    std::vector<Edge> edges;
    for (auto it = curve.firstSegment(); it.isValid(); it.next()) {
        const auto& s = it.current()->samples;
        for (std::size_t k = 1; k < s.size(); ++k) {
            const auto &p = s[k - 1], &q = s[k];
            // Horizontal pieces can go because they never satisfy the half-open row test, and
            // their neighbours already count the crossing.
            if (p[row] != q[row] && std::isfinite(p[row]) && std::isfinite(q[row]) && std::isfinite(p[col]) &&
                std::isfinite(q[col]))
                edges.push_back({p[row], p[col], q[row], q[col]});
        }
    }
    return edges;
}

// The sorted columns at which row r crosses the outline (half-open in rows).
void crossings(const std::vector<Edge>& edges, double r, std::vector<double>& out)
{
    // The vector is reused from row to row. Half-open rows keep the count right at corners: with
    // edges from row 2 to 5 and 5 to 9, row 5 counts just the second; at a tip where both edges
    // come from row 2 it counts neither, and where both go on to row 9 it counts both. A crossing
    // is interpolated: from row 2, column 10 to row 6, column 18, row 3 gives column 12.
    out.clear();
    for (const Edge& e : edges)
        if ((e.r0 <= r && r < e.r1) || (e.r1 <= r && r < e.r0))
            out.push_back(e.c0 + (r - e.r0) / (e.r1 - e.r0) * (e.c1 - e.c0));
    // The run functions pair neighbours, so the order is essential.
    std::sort(out.begin(), out.end());
}

// Column c lies inside when an odd number of crossings is less than c: the
// columns floor(x[2j]) + 1 .. floor(x[2j + 1]), clamped to [lo, hi]. Calls
// f(first, last) per non-empty run.
template <typename F>
void forInsideRuns(const std::vector<double>& xs, int lo, int hi, F&& f)
{
    // Example: crossings 2.5 and 6.0 within [0, 10] give columns 3 to 6. A column exactly on a
    // left crossing is outside and one on a right crossing is inside, so two polygons sharing a
    // border do not both claim it.
    for (std::size_t j = 0; j < xs.size(); j += 2) {
        const double a = std::floor(xs[j]) + 1.0;
        // An unpaired last crossing leaves the run open up to hi.
        const double b = j + 1 < xs.size() ? std::floor(xs[j + 1]) : double(hi);
        // Clamped while still double, so the conversion to int below cannot overflow on far-away
        // crossings.
        const double first = std::max(a, double(lo)), last = std::min(b, double(hi));
        if (first <= last)
            f(int(first), int(last));
    }
}

// Complement of forInsideRuns over [lo, hi].
template <typename F>
void forOutsideRuns(const std::vector<double>& xs, int lo, int hi, F&& f)
{
    // The first column not yet dealt with. Crossings 2.5 and 6.0 within [0, 10] give 0 to 2 and 7
    // to 10; no crossings at all give the whole range. This depends on the inside runs arriving in
    // ascending order.
    long next = lo;
    forInsideRuns(xs, lo, hi, [&](int a, int b) {
        // Skips the gap between runs that touch, such as 3 to 6 followed by 7 to 8.
        if (a > next)
            f(int(next), a - 1);
        next = long(b) + 1;
    });
    if (next <= hi)
        f(int(next), hi);
}

// Sets or clears n consecutive bits, a word at a time. With 64-bit words, start 60 and n 10 take 4
// bits from the first word and 6 from the next; bits beside the run keep their value.
void setBits(BitWord* w, std::size_t start, std::size_t n, bool on)
{
    while (n > 0) {
        const std::size_t bit = start % bitsPerWord;
        const std::size_t take = std::min(n, bitsPerWord - bit);
        const BitWord m = ImageDatasetOps::detail::lowBits(take) << bit;
        BitWord& word = w[start / bitsPerWord];
        word = on ? (word | m) : (word & ~m);
        start += take;
        n -= take;
    }
}

// Writes a run of columns [c0, c1] at (row r, slice s) of a slice along axis.
struct MaskWriter {
    MaskWriter(vorl::ImageDataset* mask, int axis)
        : words(ImageDatasetOps::detail::words(mask)), axis(axis), row(krv::crop::clipRowAxis(axis)),
          col(krv::crop::clipColumnAxis(axis))
    {
        // Voxels are stored with the first axis running fastest: a mask of 10 x 20 x 30 has
        // strides 1, 10 and 200.
        const std::size_t* d = mask->dimensions();
        stride[0] = 1;
        stride[1] = d[0];
        stride[2] = d[0] * d[1];
    }
    void run(int r, int s, int c0, int c1, bool value) const
    {
        // No bounds are checked here, so callers pass rows, slices and columns that lie within the
        // mask, with c0 not above c1.
        const std::size_t base = std::size_t(r) * stride[row] + std::size_t(s) * stride[axis];
        // When columns run along the first axis their bits are adjacent and whole words can be
        // written; otherwise each voxel is a stride away and is set singly.
        if (col == 0) {
            setBits(words, base + std::size_t(c0), std::size_t(c1 - c0 + 1), value);
            return;
        }
        for (int c = c0; c <= c1; ++c)
            ImageDatasetOps::detail::setBit(words, base + std::size_t(c) * stride[col], value);
    }
    // Points into the mask's own storage, so the mask has to outlive the writer.
    BitWord* words;
    int axis, row, col;
    std::size_t stride[3];
};

bool isBoolMask(const vorl::ImageDataset* d)
{
    return d && d->type_id() == vorl::TYPE_BOOL && ImageDatasetOps::detail::words(d);
}

}  // namespace

// Tells whether the outline encloses an area at all: at least three finite points that are not all
// on one line.
bool isUsableOutline(orv::Curve& curve)
{
    std::vector<vorl::WorldCoordinates> pts;
    for (auto it = curve.firstPoint(); it.isValid(); it.next())
        if (finite3(it.current()->position))
            pts.push_back(it.current()->position);
    if (pts.size() < 3)
        return false;
    // Some point off the line through the first point and the point farthest from it.
    const auto& a = pts.front();
    double far = 0.0;
    std::size_t fi = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const double d = std::hypot(pts[i][0] - a[0], pts[i][1] - a[1], pts[i][2] - a[2]);
        if (d > far)
            far = d, fi = i;
    }
    // All points coincide, so there is no direction to measure against.
    if (far <= 0.0)
        return false;
    const double u[3] = {pts[fi][0] - a[0], pts[fi][1] - a[1], pts[fi][2] - a[2]};
    for (const auto& p : pts) {
        const double v[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
        const double cx = u[1] * v[2] - u[2] * v[1], cy = u[2] * v[0] - u[0] * v[2], cz = u[0] * v[1] - u[1] * v[0];
        // The cross product's length is far times the point's distance from the line, so the test
        // asks for a distance above 1e-9 of far. Scaling by far squared makes the answer
        // independent of the drawing's size.
        if (std::hypot(cx, cy, cz) > 1e-9 * far * far)
            return true;
    }
    return false;
}

// Copies the outline into fractional voxel coordinates and closes it; the drawn curve's points
// stay in world space. Non-finite points are dropped here, so the edges built later have no gaps.
CurvePtr makeSliceSketch(orv::Curve& sketch, const vorl::DatasetWorldEmbedding& embedding, int axis)
{
    auto curve = std::make_shared<orv::Curve>();
    for (auto it = sketch.firstPoint(); it.isValid(); it.next()) {
        if (!finite3(it.current()->position))
            continue;
        vorl::WorldCoordinates q = embedding.worldToExactVoxel(it.current()->position);
        // The fill looks at row and column only, so the position along the slice axis is
        // flattened.
        if (axis >= 0 && axis <= 2)
            q[axis] = 0.0;
        curve->addPoint(q);
    }
    curve->close();
    curve->setMode(orv::Curve::Straight);
    return curve;
}

// Makes one line of sight, in voxel coordinates, for each outline point. On cancel the rays
// gathered so far are returned; points that do not project to finite positions are left out.
QVector<SketchRay> makeSketchRays(orv::Curve& sketch, const vorl::DatasetWorldEmbedding& embedding,
                                  const SketchProjection& projection, vorl::Progress* progress)
{
    QVector<SketchRay> rays;
    ProgressStepper stepper(progress, 0.0, 1.0, double(std::max(1, sketch.pointCount())));
    for (auto it = sketch.firstPoint(); it.isValid(); it.next()) {
        if (stepper.isCanceled())
            break;
        stepper.step();
        if (!finite3(it.current()->position))
            continue;
        const vorl::WorldCoordinates d = projection.worldToDisplay(it.current()->position);
        // Two depths at the same display position give two points of one line. They merely fix
        // that line: sliceSketchRays extends it to every slice, also beyond these two points.
        const vorl::WorldCoordinates n = embedding.worldToExactVoxel(projection.displayToWorld(d[0], d[1], 0.0));
        const vorl::WorldCoordinates f = embedding.worldToExactVoxel(projection.displayToWorld(d[0], d[1], 5.0));
        if (!finite3(n) || !finite3(f))
            continue;
        rays.push_back({{n[0], n[1], n[2]}, {f[0], f[1], f[2]}});
    }
    return rays;
}

namespace {

// Projects through the viewport's own stored world and display points, so each call overwrites
// them. The viewport is borrowed, not owned.
class ViewportProjection : public SketchProjection {
public:
    explicit ViewportProjection(vtkViewport* v) : viewport(v) {}
    vorl::WorldCoordinates worldToDisplay(const vorl::WorldCoordinates& w) const override
    {
        viewport->SetWorldPoint(w[0], w[1], w[2], 1.0);
        viewport->WorldToDisplay();
        double d[3];
        viewport->GetDisplayPoint(d);
        return vorl::WorldCoordinates(d[0], d[1], d[2], 0.0);
    }
    vorl::WorldCoordinates displayToWorld(double x, double y, double depth) const override
    {
        viewport->SetDisplayPoint(x, y, depth);
        viewport->DisplayToWorld();
        double w[4];
        viewport->GetWorldPoint(w);
        // The world point is homogeneous and has to be divided by its fourth component; zero is
        // replaced by 1 to avoid dividing by it.
        const double h = w[3] != 0.0 ? w[3] : 1.0;
        return vorl::WorldCoordinates(w[0] / h, w[1] / h, w[2] / h, 0.0);
    }

private:
    vtkViewport* viewport;
};

}  // namespace

QVector<SketchRay> makeSketchRays(orv::Curve& sketch, const vorl::DatasetWorldEmbedding& embedding,
                                  vtkViewport* renderer, vorl::Progress* progress)
{
    if (!renderer)
        return {};
    // The temporary projection lives until the call returns, which is long enough because just the
    // rays are kept.
    return makeSketchRays(sketch, embedding, ViewportProjection(renderer), progress);
}

// Returns one polygon per slice, indexed by slice number, and sets axis to the direction the
// slices are stacked in. Without rays or input the list is empty and axis is 2.
std::vector<CurvePtr> sliceSketchRays(const QVector<SketchRay>& rays, const vorl::ImageDataset* input, int& axis)
{
    axis = 2;
    std::vector<CurvePtr> curves;
    if (rays.isEmpty() || !input)
        return curves;
    const SketchRay& first = rays.front();
    const double dx = std::fabs(first.farPoint[0] - first.nearPoint[0]),
                 dy = std::fabs(first.farPoint[1] - first.nearPoint[1]),
                 dz = std::fabs(first.farPoint[2] - first.nearPoint[2]);
    // Picks the axis the first ray runs along most, so that rays meet the slices as steeply as
    // possible. On ties the later axis wins: 4, 4, 1 gives axis 1.
    axis = (dx > dy && dx > dz) ? 0 : (dy > dz ? 1 : 2);
    const std::size_t count = input->dimensions()[axis];
    curves.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        curves.push_back(std::make_shared<orv::Curve>());
    for (const SketchRay& ray : rays) {
        double d[3];
        for (int a = 0; a < 3; ++a)
            d[a] = ray.farPoint[a] - ray.nearPoint[a];
        // Such a ray runs parallel to the slices and meets none; it is missing from all the
        // polygons alike.
        if (d[axis] == 0.0)
            continue;
        for (std::size_t i = 0; i < count; ++i) {
            // Example: with near 10 and far -10 along the axis, slice 4 gives t = -6 / -20 = 0.3,
            // so a side coordinate going from 0 to 20 becomes 6. Values of t outside 0 to 1 are
            // allowed.
            const double t = (double(i) - ray.nearPoint[axis]) / d[axis];
            double p[3];
            for (int a = 0; a < 3; ++a)
                p[a] = ray.nearPoint[a] + t * d[a];
            // Replaces the computed value by the exact slice number, free of rounding.
            p[axis] = double(i);
            curves[i]->addPoint(vorl::WorldCoordinates(p[0], p[1], p[2], 0.0));
        }
    }
    return curves;
}

vorl::DatasetBoundingBox sketchBoundingBox(const vorl::DatasetBoundingBox& clamp, orv::Curve& curve, int axis,
                                           const vorl::DatasetCoordinates& position)
{
    const int row = krv::crop::clipRowAxis(axis), col = krv::crop::clipColumnAxis(axis);
    // Starts inside out, with lower and upper swapped, so the first point's minimum and maximum
    // take hold.
    vorl::DatasetBoundingBox b(clamp.upper, clamp.lower);
    for (auto it = curve.firstPoint(); it.isValid(); it.next()) {
        const auto& p = it.current()->position;
        for (int a : {row, col}) {
            // Rounded outwards: columns 2.3 to 5.6 give 2 to 6, so no voxel touched by the outline
            // is lost.
            b.lower[a] = std::min(b.lower[a], toInt(std::floor(p[a])));
            b.upper[a] = std::max(b.upper[a], toInt(std::ceil(p[a])));
        }
    }
    // The position is taken over without clamping; callers use their own slice range instead of
    // this one.
    b.lower[axis] = b.upper[axis] = position[axis];
    for (int a : {row, col}) {
        b.lower[a] = std::max(b.lower[a], clamp.lower[a]);
        b.upper[a] = std::min(b.upper[a], clamp.upper[a]);
    }
    return b;
}

vorl::ImageDatasetPtr createFilledMask(const vorl::ImageDataset* reference, bool value, vorl::Progress* progress,
                                       double from, double to)
{
    vorl::ImageDatasetPtr mask(new vorl::TImageDataset<bool, 3>());
    // The new voxels have undefined contents until the fill below, which therefore has to follow.
    ImageDatasetOps::detail::typed<bool>(mask.get())->setDimensionsForOverwrite(reference->dimensions());
    mask->worldEmbedding = reference->worldEmbedding;
    mask->setMinMaxValue(0.0, 1.0);
    ImageDatasetOps::fillWithByte(mask.get(), value ? 1 : 0, progress, from, to);
    return mask;
}

// Writes value inside the polygon on all slices of rangeBox; rect supplies the row and column
// limits. Voxels outside the polygon are left alone, so the mask's prior fill decides their value.
void fillExtrudedPolygon(vorl::ImageDataset* mask, const vorl::DatasetBoundingBox& rect,
                         const vorl::DatasetBoundingBox& rangeBox, orv::Curve& curve, bool value, int axis,
                         vorl::Progress* progress, double from, double to)
{
    if (!isBoolMask(mask) || axis < 0 || axis > 2)
        return;
    const MaskWriter out(mask, axis);
    // Nothing is written outside the mask, whatever the boxes say.
    const vorl::DatasetBoundingBox all = ImageDatasetOps::voxelBoundingBox(mask);
    const int r0 = std::max(rect.lower[out.row], all.lower[out.row]);
    const int r1 = std::min(rect.upper[out.row], all.upper[out.row]);
    const int c0 = std::max(rect.lower[out.col], all.lower[out.col]);
    const int c1 = std::min(rect.upper[out.col], all.upper[out.col]);
    const int s0 = std::max(rangeBox.lower[axis], all.lower[axis]);
    const int s1 = std::min(rangeBox.upper[axis], all.upper[axis]);
    ProgressStepper stepper(progress, from, to, double(std::max(1, r1 - r0 + 1)));
    if (r0 > r1 || c0 > c1 || s0 > s1)
        return;
    const std::vector<Edge> edges = collectEdges(curve, out.row, out.col);
    std::vector<double> xs;
    for (int r = r0; r <= r1; ++r) {
        if (stepper.isCanceled())
            return;
        // The crossings depend on the row alone, so they are computed once and used for all
        // slices.
        crossings(edges, double(r), xs);
        if (!xs.empty())
            forInsideRuns(xs, c0, c1, [&](int a, int b) {
                for (int s = s0; s <= s1; ++s)
                    out.run(r, s, a, b, value);
            });
        stepper.step();
    }
}

// A positive sketch starts from an all-false mask and sets the inside, a negative one starts all
// true and clears it. Slices outside stepBox keep the starting value: removed by a positive
// sketch, kept by a negative one. A canceled run gives null instead of a half-filled mask.
vorl::ImageDatasetPtr buildSliceSketchMask(orv::Curve& sliceCurve, const vorl::ImageDataset* input,
                                           const vorl::DatasetBoundingBox& stepBox, int axis, bool positive,
                                           const vorl::DatasetCoordinates& position, vorl::Progress* progress)
{
    if (!input || input->isEmpty() || axis < 0 || axis > 2)
        return nullptr;
    vorl::ImageDatasetPtr mask = createFilledMask(input, !positive, progress, 0.0, 0.2);
    if (progress && progress->canceled())
        return nullptr;
    const vorl::DatasetBoundingBox rect =
        sketchBoundingBox(ImageDatasetOps::voxelBoundingBox(input), sliceCurve, axis, position);
    fillExtrudedPolygon(mask.get(), rect, stepBox, sliceCurve, positive, axis, progress, 0.3, 1.0);
    if (progress && progress->canceled())
        return nullptr;
    return mask;
}

void fillClippedSlicePolygon(vorl::ImageDataset* mask, const krv::crop::ClipBox& clipBox,
                             const vorl::DatasetBoundingBox& region, const vorl::DatasetBoundingBox& box,
                             orv::Curve& curve, bool negative, bool value, int axis, int slice)
{
    if (!isBoolMask(mask) || axis < 0 || axis > 2)
        return;
    const MaskWriter out(mask, axis);
    const std::vector<Edge> edges = collectEdges(curve, out.row, out.col);
    std::vector<double> xs;
    for (int e = region.lower[out.row]; e <= region.upper[out.row]; ++e) {
        // The clipping box may cover a different stretch of columns on each row, so its extent is
        // asked for row by row.
        const vorl::DatasetBoundingBox span = clipBox.lineBoundingBox(box, axis, slice, e).intersection(region);
        if (span.isEmpty())
            continue;
        const int lo = span.lower[out.col], hi = span.upper[out.col];
        // With no crossings on this row a positive crop clears the whole span, while a negative
        // one writes nothing.
        crossings(edges, double(e), xs);
        auto write = [&](int a, int b) { out.run(e, slice, a, b, value); };
        // Positive crops clear what lies outside the outline, negative ones what lies inside.
        if (negative)
            forInsideRuns(xs, lo, hi, write);
        else
            forOutsideRuns(xs, lo, hi, write);
    }
}

void rasterizeSketchSlices(std::vector<CurvePtr>& curves, vorl::ImageDataset* mask, const krv::crop::ClipBox& clipBox,
                           const vorl::DatasetBoundingBox& box, int axis, bool negative,
                           const vorl::DatasetCoordinates& position, vorl::Progress* progress, double from, double to)
{
    ProgressStepper stepper(progress, from, to, double(std::max<std::size_t>(1, curves.size())));
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (stepper.isCanceled())
            return;
        orv::Curve& curve = *curves[i];
        // The polygons arrive as loose points and enclose an area only once closed.
        curve.close();
        curve.setMode(orv::Curve::Straight);
        const vorl::DatasetBoundingBox clipRect = clipBox.sliceBoundingBox(box, axis, int(i));
        vorl::DatasetBoundingBox sketchRect = sketchBoundingBox(box, curve, axis, position);
        // The box was made for the viewer's position; here it has to lie on slice i, or the
        // intersection would come out empty.
        sketchRect.lower[axis] = sketchRect.upper[axis] = int(i);
        // A positive crop must also clear voxels far from the outline, so it covers the whole
        // clipping rectangle. A negative one changes nothing outside the outline and can stay
        // within its box.
        const vorl::DatasetBoundingBox region = negative ? sketchRect.intersection(clipRect) : clipRect;
        if (!region.isEmpty())
            fillClippedSlicePolygon(mask, clipBox, region, box, curve, negative, false, axis, int(i));
        stepper.step();
    }
}

vorl::ImageDatasetPtr buildViewSketchMask(const QVector<SketchRay>& rays, const vorl::ImageDataset* input,
                                          const krv::crop::ClipBox& clipBox, bool positive,
                                          const vorl::DatasetCoordinates& position, vorl::Progress* progress)
{
    if (!input || input->isEmpty())
        return nullptr;
    // Starts with everything kept, and the slices then clear voxels. What lies outside the
    // clipping box stays kept, and without rays nothing is removed.
    vorl::ImageDatasetPtr mask = createFilledMask(input, true, progress, 0.0, 0.3);
    int axis = 2;
    std::vector<CurvePtr> curves = sliceSketchRays(rays, input, axis);
    rasterizeSketchSlices(curves, mask.get(), clipBox, ImageDatasetOps::voxelBoundingBox(input), axis, !positive,
                          position, progress, 0.3, 1.0);
    return mask;
}

}  // namespace krv::manualcrop
