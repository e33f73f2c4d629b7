/*
 * Turns a stroke on one slice into filled voxels of the drawn mask. addStroke() moves the stroke
 * into voxel coordinates, and insideSpans() converts the curve by the even-odd rule into row spans
 * for paintSpans(). An automatic stroke is first closed and told to add or remove by the mask
 * under it: closeAroundUniformRegion() is tried first, closeAlongShortestPath() only when that
 * fails. Both rest on endStates(), which counts ends off the slice or grid as not drawn.
 */
#include "tools/manual/ManualSlice.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

#include "actors/Curve.h"
#include "datasetops/VoxelAccess.h"

using manualseg::RowSpan;

namespace {

// floor/ceil into int; values that do not fit (NaN included) count as the
// smallest int, which the clipping then moves to 0.
int toIntOrMin(double v)
{
    // The range test is negated so that NaN, which fails both comparisons, takes this branch.
    if (!(v >= double(std::numeric_limits<int>::min()) && v <= double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::min();
    return int(v);
}

// Voxel position of a control point's component: floor(x + 0.5); NaN and
// huge values land far off the grid (in 64 bits, so nothing overflows).
long long roundToVoxel(double x)
{
    const double r = std::floor(x + 0.5);
    if (std::isnan(r))
        return std::numeric_limits<int>::min();
    // The limits fit in 64 bits, which keeps the cast defined even for infinities.
    return (long long)std::max(-4e18, std::min(4e18, r));
}

// Crossings of the integer rows [rowLo, rowHi] with all sample pairs of the
// curve, as (row, column) sorted by row, then column. A pair (p, q) crosses
// row r when min(p.row, q.row) <= r < max(p.row, q.row); pairs of one row
// cross nothing. Each pair adds only the rows it spans.
void rowCrossings(orv::Curve& curve, int rowAxis, int colAxis, int rowLo, int rowHi,
                  std::vector<std::pair<int, double>>& out)
{
    out.clear();
    for (auto it = curve.firstSegment(); it.isValid(); it.next()) {
        const auto& s = it.current()->samples;
        for (std::size_t k = 1; k < s.size(); ++k) {
            const double pr = s[k - 1][rowAxis], qr = s[k][rowAxis];
            if (!(pr != qr) || !std::isfinite(pr) || !std::isfinite(qr))
                continue;
            const double pc = s[k - 1][colAxis], qc = s[k][colAxis];
            if (!std::isfinite(pc) || !std::isfinite(qc))
                continue;
            // The half-open rule counts a corner shared by two pairs once: rows 2.0 to 5.0 give 2,
            // 3 and 4, and a next pair from 5.0 to 7.0 gives 5 and 6. Clamping first keeps a
            // far-off sample from costing more than the rows of the box.
            const double lo = std::max(std::ceil(std::min(pr, qr)), double(rowLo));
            const double hi = std::min(std::ceil(std::max(pr, qr)) - 1.0, double(rowHi));
            // From row 2, column 10 to row 5, column 16, row 3 is crossed at 10 + 1/3 * 6 = 12.
            for (double r = lo; r <= hi; r += 1.0)
                out.emplace_back(int(r), pc + (r - pr) / (qr - pr) * (qc - pc));
        }
    }
    // insideSpans() relies on this order: it takes a row's crossings as one block and pairs them
    // from left to right.
    std::sort(out.begin(), out.end());
}

}  // namespace

ManualSlice::ManualSlice(const manualseg::ManualMasks& m, int axis, int sliceIndex)
    : masks(m), plane(manualseg::slicePlane(axis)), index(sliceIndex)
{
    if (masks.input) {
        embedding = masks.input->worldEmbedding;
        rows = int(masks.input->dimensions()[plane.v]);
        cols = int(masks.input->dimensions()[plane.u]);
    }
}

ManualSlice::Box ManualSlice::strokeBoundingBox(orv::Curve& curve) const
{
    // Starts inverted, so a curve without points leaves rowLo above rowHi on a grid of two or more
    // rows, which insideSpans() takes as empty.
    Box b{rows - 1, 0, cols - 1, 0};
    for (auto it = curve.firstPoint(); it.isValid(); it.next()) {
        const auto& p = it.current()->position;
        b.rowLo = std::min(b.rowLo, toIntOrMin(std::floor(p[plane.v])));
        b.rowHi = std::max(b.rowHi, toIntOrMin(std::ceil(p[plane.v])));
        b.colLo = std::min(b.colLo, toIntOrMin(std::floor(p[plane.u])));
        b.colHi = std::max(b.colHi, toIntOrMin(std::ceil(p[plane.u])));
    }
    auto clip = [](int v, int hi) { return std::max(0, std::min(v, hi)); };
    b.rowLo = clip(b.rowLo, rows - 1);
    b.rowHi = clip(b.rowHi, rows - 1);
    b.colLo = clip(b.colLo, cols - 1);
    b.colHi = clip(b.colHi, cols - 1);
    // Without rows or columns the clipping yields 0 to 0, which would claim a voxel, so an empty
    // box replaces it.
    if (rows == 0 || cols == 0)
        b = Box{0, -1, 0, -1};
    return b;
}

std::vector<RowSpan> ManualSlice::insideSpans(orv::Curve& curve) const
{
    std::vector<RowSpan> spans;
    const Box b = strokeBoundingBox(curve);
    if (b.rowLo > b.rowHi)
        return spans;
    std::vector<std::pair<int, double>> x;
    rowCrossings(curve, plane.v, plane.u, b.rowLo, b.rowHi, x);
    for (std::size_t at = 0; at < x.size();) {
        const int r = x[at].first;
        std::size_t end = at;
        while (end < x.size() && x[end].first == r)
            ++end;
        // Column c is inside when an odd number of crossings lies strictly
        // left of it: x[2j] < c <= x[2j+1], or anywhere right of an
        // unpaired last crossing.
        for (std::size_t j = at; j < end; j += 2) {
            // Crossings at 2.0 and 5.7 give floor(2.0) + 1 = 3 to floor(5.7) = 5. A column exactly
            // on the left crossing is outside and one on the right crossing inside, so regions
            // sharing an edge do not both claim it. Clipping happens in double, before the casts
            // to int.
            const double a = std::floor(x[j].second) + 1.0;
            const double e = j + 1 < end ? std::floor(x[j + 1].second) : double(b.colHi);
            const double first = std::max(a, double(b.colLo));
            const double last = std::min(e, double(b.colHi));
            if (first <= last)
                spans.push_back(RowSpan{r, int(first), int(last)});
        }
        at = end;
    }
    return spans;
}

bool ManualSlice::drawnAt(long long row, long long col) const
{
    if (row < 0 || row >= rows || col < 0 || col >= cols || !masks.fits())
        return false;
    const std::size_t* d = masks.input->dimensions();
    std::size_t p[3];
    p[plane.axis] = std::size_t(index);
    p[plane.v] = std::size_t(row);
    p[plane.u] = std::size_t(col);
    // A negative index becomes huge in the cast above, so this one test catches both sides.
    if (p[plane.axis] >= d[plane.axis])
        return false;
    const std::size_t i = (p[2] * d[1] + p[1]) * d[0] + p[0];
    return ImageDatasetOps::detail::bitAt(ImageDatasetOps::detail::words(masks.drawn.get()), i);
}

// Rounds both ends to voxels and compares their drawn bits; s and e hold row, then column. False
// means that the curve is empty or the ends differ, and then neither way of closing applies.
bool ManualSlice::endStates(orv::Curve& curve, bool& state, long long s[2], long long e[2]) const
{
    auto first = curve.firstPoint();
    auto last = curve.lastPoint();
    if (!first.isValid())
        return false;
    const auto& a = first.current()->position;
    const auto& b = last.current()->position;
    s[0] = roundToVoxel(a[plane.v]);
    s[1] = roundToVoxel(a[plane.u]);
    e[0] = roundToVoxel(b[plane.v]);
    e[1] = roundToVoxel(b[plane.u]);
    // The axis component must be this slice as well to be inside the box.
    const bool sOn = roundToVoxel(a[plane.axis]) == index;
    const bool eOn = roundToVoxel(b[plane.axis]) == index;
    const bool ss = sOn && drawnAt(s[0], s[1]);
    const bool es = eOn && drawnAt(e[0], e[1]);
    state = ss;
    return ss == es;
}

// Accepts the closed curve if it holds at least one voxel and all voxels inside share the state of
// its ends. The fill value flips that region: 1 removes where it was drawn, 0 adds where it was
// not. On failure the curve is opened again so that path points can be appended.
bool ManualSlice::closeAroundUniformRegion(orv::Curve& curve, int& fillValue) const
{
    bool state;
    long long s[2], e[2];
    if (!endStates(curve, state, s, e))
        return false;
    const bool wasClosed = curve.isClosed();
    curve.close();
    curve.setMode(orv::Curve::Straight);
    bool found = false, uniform = true;
    for (const RowSpan& span : insideSpans(curve)) {
        for (int c = span.first; c <= span.last && uniform; ++c) {
            found = true;
            if (drawnAt(span.row, c) != state)
                uniform = false;
        }
        if (!uniform)
            break;
    }
    if (found && uniform) {
        fillValue = state ? 1 : 0;
        return true;
    }
    (void)wasClosed;
    curve.open();
    return false;
}

// Closes the curve along the cheapest path between its ends through voxels of their state, found
// with Dijkstra's search. A stroke that starts and ends in the drawn region thus adds what it
// encloses with the path, and one from outside removes it.
bool ManualSlice::closeAlongShortestPath(orv::Curve& curve, int& fillValue) const
{
    bool state;
    long long s[2], e[2];
    if (!endStates(curve, state, s, e))
        return false;
    fillValue = state ? 0 : 1;
    auto finish = [&] {
        curve.close();
        curve.setMode(orv::Curve::Straight);
        return true;
    };
    if (s[0] == e[0] && s[1] == e[1])
        return finish();
    // Ends off the grid move to a ring one voxel wide around it. The ring counts as not drawn, so
    // a path outside the drawn region can pass around one that touches the grid's edge.
    for (long long* p : {s, e}) {
        p[0] = std::max<long long>(-1, std::min<long long>(rows, p[0]));
        p[1] = std::max<long long>(-1, std::min<long long>(cols, p[1]));
    }
    const long long gridCols = (long long)cols + 2;
    const long long gridRows = (long long)rows + 2;
    // The shift by one makes room for the ring. With 10 columns a row has 12 nodes, so node(0, 0)
    // is 13, and 13 / 12 - 1 and 13 % 12 - 1 lead back to 0 and 0.
    auto node = [&](long long r, long long c) { return (r + 1) * gridCols + (c + 1); };
    const long long source = node(s[0], s[1]);
    const long long target = node(e[0], e[1]);
    if (source == target)
        return finish();

    // 12 bytes a node: distance and predecessor (-1 while unreached). The
    // queue holds stale entries instead of updating in place; an entry
    // whose distance exceeds the node's is skipped when popped.
    const std::size_t count = std::size_t(gridRows * gridCols);
    // Node numbers are kept in 32 bits, so a larger grid is refused before the arrays are
    // allocated.
    if (gridRows * gridCols > std::numeric_limits<std::int32_t>::max())
        return false;
    std::vector<double> dist(count, 0.0);
    std::vector<std::int32_t> pred(count, -1);
    using Entry = std::pair<double, std::int32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
    // The state test of the inner loop with the mask geometry read once.
    const bool usable = masks.fits() && std::size_t(index) < masks.input->dimensions()[plane.axis];
    const ImageDatasetOps::detail::BitWord* bits =
        usable ? ImageDatasetOps::detail::words(masks.drawn.get()) : nullptr;
    // Index steps for columns and rows; the third entry is no step but the index of the slice's
    // first voxel.
    std::size_t stride[3] = {0, 0, 0};
    if (usable) {
        const std::size_t* d = masks.input->dimensions();
        const std::size_t all[3] = {1, d[0], d[0] * d[1]};
        stride[0] = all[plane.u];
        stride[1] = all[plane.v];
        stride[2] = std::size_t(index) * all[plane.axis];
    }
    auto stateAt = [&](long long r, long long c) {
        if (!bits || r < 0 || r >= rows || c < 0 || c >= cols)
            return false;
        return ImageDatasetOps::detail::bitAt(bits, stride[2] + std::size_t(r) * stride[1] + std::size_t(c) * stride[0]);
    };
    // Steps cost their voxel spacing: with columns 0.5 apart and rows 2 apart, one row step weighs
    // as much as four column steps.
    const double colStep = embedding.getVoxelSpacing()[plane.u];
    const double rowStep = embedding.getVoxelSpacing()[plane.v];
    // Being its own predecessor marks the source as reached, since -1 stands for unreached.
    pred[std::size_t(source)] = std::int32_t(source);
    heap.push({0.0, std::int32_t(source)});
    bool reached = false;
    while (!heap.empty()) {
        const Entry top = heap.top();
        heap.pop();
        const long long n = top.second;
        if (top.first > dist[std::size_t(n)])
            continue;
        // With positive spacings the target's distance is final when it is first popped, so the
        // search can stop.
        if (n == target) {
            reached = true;
            break;
        }
        const long long r = n / gridCols - 1, c = n % gridCols - 1;
        const long long nr[4] = {r, r, r + 1, r - 1};
        const long long nc[4] = {c + 1, c - 1, c, c};
        const double cost[4] = {colStep, colStep, rowStep, rowStep};
        for (int k = 0; k < 4; ++k) {
            if (nr[k] < -1 || nr[k] > rows || nc[k] < -1 || nc[k] > cols)
                continue;
            const std::size_t m = std::size_t(node(nr[k], nc[k]));
            const double cand = top.first + cost[k];
            if (pred[m] < 0) {
                if (stateAt(nr[k], nc[k]) != state)
                    continue;
                pred[m] = std::int32_t(n);
                dist[m] = cand;
                heap.push({cand, std::int32_t(m)});
            } else if (dist[m] > cand) {
                pred[m] = std::int32_t(n);
                dist[m] = cand;
                heap.push({cand, std::int32_t(m)});
            }
        }
    }
    if (!reached)
        return false;
    const double slice = double(index);
    // Walking back from the target makes the points continue from the stroke's end towards its
    // start. The source is left out, and closing joins the last point to the stroke's first.
    for (long long n = target; n != source; n = pred[std::size_t(n)]) {
        double p[3];
        p[plane.axis] = slice;
        p[plane.v] = double(n / gridCols - 1);
        p[plane.u] = double(n % gridCols - 1);
        curve.open();
        curve.addPoint(vorl::WorldCoordinates(p[0], p[1], p[2], 0.0));
    }
    return finish();
}

void ManualSlice::addStroke(orv::Curve& stroke, int fillMode, bool automatic)
{
    // A copy in voxel coordinates, so closing it or adding path points leaves the caller's stroke
    // alone.
    orv::Curve local;
    for (auto it = stroke.firstPoint(); it.isValid(); it.next()) {
        vorl::WorldCoordinates p = embedding.worldToExactVoxel(it.current()->position);
        local.addPoint(p);
    }
    if (stroke.isClosed())
        local.close();
    local.setMode(stroke.mode());
    int fill = fillMode;
    // An automatic stroke ignores fillMode, and if neither way of closing works it paints nothing.
    if (automatic) {
        int chosen = 0;
        if (!closeAroundUniformRegion(local, chosen) && !closeAlongShortestPath(local, chosen))
            return;
        fill = chosen;
    }
    // Fill 0 adds; other values remove.
    manualseg::paintSpans(masks, plane.axis, index, insideSpans(local), fill == 0, lower, upper);
}

void ManualSlice::clearSlice()
{
    manualseg::clearSlice(masks, plane.axis, index);
}
