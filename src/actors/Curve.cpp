/*
 * Keeps a chain of points and segments in two lists, joined by plain pointers in both directions,
 * and computes the positions each segment is drawn at. Points are added and the curve closed or
 * opened first; setMode() then fills the samples, so it has to be called again after such changes.
 * Stamps from one counter tell whether a segment is older than its end points.
 */
#include "actors/Curve.h"

#include <atomic>

namespace orv {

namespace {

// Uniform cubic B-spline basis (the program's CubicBSplineBasisMatrix; this
// module sits below the one that defines it).
constexpr double Basis[4][4] = {{1.0 / 6.0, 4.0 / 6.0, 1.0 / 6.0, 0.0},
                                {-3.0 / 6.0, 0.0, 3.0 / 6.0, 0.0},
                                {3.0 / 6.0, -6.0 / 6.0, 3.0 / 6.0, 0.0},
                                {-1.0 / 6.0, 3.0 / 6.0, -3.0 / 6.0, 1.0 / 6.0}};

// The first stamp handed out is 1, so a new segment's stamp of 0 is older than that of any added
// point.
std::atomic<int> stampCounter{0};

}  // namespace

int Curve::nextStamp()
{
    return stampCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

Curve::~Curve()
{
    clear();
}

void Curve::link(Point* start, Segment* s, Point* end)
{
    // A point has one outgoing and one incoming segment. A segment pushed out of its place loses
    // its pointer to the point but stays in the list.
    if (start) {
        if (start->outgoing && start->outgoing != s)
            start->outgoing->start = nullptr;
        start->outgoing = s;
    }
    s->start = start;
    if (end) {
        if (end->incoming && end->incoming != s)
            end->incoming->end = nullptr;
        end->incoming = s;
    }
    s->end = end;
}

void Curve::addPoint(const vorl::WorldCoordinates& position)
{
    points.emplace_back();
    Point& p = points.back();
    p.position = position;
    p.stamp = nextStamp();
    if (points.size() > 1) {
        segments.emplace_back();
        link(&*std::prev(points.end(), 2), &segments.back(), &p);
    }
}

Curve::PointIterator Curve::firstPoint()
{
    return PointIterator(points.empty() ? nullptr : &points.front());
}

Curve::PointIterator Curve::lastPoint()
{
    return PointIterator(points.empty() ? nullptr : &points.back());
}

Curve::SegmentIterator Curve::firstSegment()
{
    return SegmentIterator(segments.empty() ? nullptr : &segments.front());
}

void Curve::clear()
{
    segments.clear();
    points.clear();
}

void Curve::close()
{
    if (points.size() < 2 || isClosed())
        return;
    segments.emplace_back();
    link(&points.back(), &segments.back(), &points.front());
}

bool Curve::isClosed() const
{
    if (segments.empty() || points.empty())
        return false;
    const Segment* out = points.back().outgoing;
    return out && out->end == &points.front();
}

void Curve::eraseSegment(std::list<Segment>::iterator it)
{
    // The point may already belong to another segment through link(), so its pointer is cleared
    // only if it still names this one.
    if (it->start && it->start->outgoing == &*it)
        it->start->outgoing = nullptr;
    if (it->end && it->end->incoming == &*it)
        it->end->incoming = nullptr;
    segments.erase(it);
}

void Curve::open()
{
    // close() appends the closing segment, so it is the last in the list.
    if (points.size() > 1 && isClosed())
        eraseSegment(std::prev(segments.end()));
}

void Curve::setMode(int m)
{
    curveMode = m;
    if (m == Straight) {
        for (Segment& s : segments) {
            // Two points stamped 1 and 2 and a new segment with 0: it is sampled and ends with
            // stamp 4, so the next call skips it.
            const bool linked = s.start && s.end;
            if (linked && (s.stamp < s.start->stamp || s.stamp < s.end->stamp))
                sampleStraight(s);
        }
    } else if (m == BSpline) {
        // No stamp check here: a piece also depends on the points before and after its own two,
        // which its stamp is not compared with.
        for (Segment& s : segments)
            sampleSpline(s);
    }
}

void Curve::sampleStraight(Segment& s)
{
    s.samples.clear();
    s.stamp = nextStamp();
    if (s.start && s.end) {
        s.samples.push_back(s.start->position);
        s.samples.push_back(s.end->position);
    }
    s.stamp = nextStamp();
}

void Curve::appendSpan(const vorl::WorldCoordinates& p0, const vorl::WorldCoordinates& p1,
                       const vorl::WorldCoordinates& p2, const vorl::WorldCoordinates& p3, int n,
                       std::vector<vorl::WorldCoordinates>& out)
{
    const vorl::WorldCoordinates* g[4] = {&p0, &p1, &p2, &p3};
    double m[4][3];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += Basis[r][k] * (*g[k])[c];
            m[r][c] = sum;
        }
    // n must be at least 1, as it divides. Control values 0, 6, 6, 0 give coefficients 5, 3, -3,
    // 0: the span starts at 5, reaches 5.75 halfway and ends at 5, so it passes near the points,
    // not through them.
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / double(n);
        double xyz[3];
        for (int c = 0; c < 3; ++c)
            xyz[c] = m[0][c] + t * (m[1][c] + t * (m[2][c] + t * m[3][c]));
        out.emplace_back(xyz[0], xyz[1], xyz[2], 0.0);
    }
}

void Curve::sampleSpline(Segment& s)
{
    s.samples.clear();
    s.stamp = nextStamp();
    if (!s.start || !s.end)
        return;
    PointIterator before(s.start);
    before.previous();
    PointIterator after(s.end);
    after.next();
    const vorl::WorldCoordinates& S = s.start->position;
    const vorl::WorldCoordinates& E = s.end->position;
    // A segment alone in its chain has no neighbours to bend towards and stays a straight line.
    if (!before.isValid() && !after.isValid()) {
        s.samples.push_back(S);
        s.samples.push_back(E);
    } else {
        const vorl::WorldCoordinates& P = before.isValid() ? before.current()->position : S;
        const vorl::WorldCoordinates& N = after.isValid() ? after.current()->position : E;
        // At an open end the end point stands in for the missing neighbour, and an extra span with
        // that point three times makes the curve start exactly on it. Both spans meet at (5S + E)
        // / 6, which is stored twice. An open curve of four points gets 22, 11 and 22 samples.
        if (!before.isValid())
            appendSpan(S, S, S, E, SplineSteps, s.samples);
        appendSpan(P, S, E, N, SplineSteps, s.samples);
        if (!after.isValid())
            appendSpan(S, E, E, E, SplineSteps, s.samples);
    }
    s.stamp = nextStamp();
}

}  // namespace orv
