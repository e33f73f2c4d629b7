#pragma once

#include <list>
#include <vector>

#include "core/WorldCoordinates.h"

namespace orv {

// A drawn curve: control points chained by segments, open or closed. Each
// segment carries its samples (the positions it is drawn and filled at):
// mode 2 gives the straight line between its points, mode 3 a uniform cubic
// B-spline piece over the chain; any other mode makes none. Samples are made
// only by setMode(), never implicitly, so adding points stays cheap.
//
// Points and segments keep their addresses while they exist (the curve
// source and the iterators hold plain pointers). Links are mutual: a point's
// outgoing segment starts at that point, its incoming one ends there.
// Not thread-safe; one thread uses a curve at a time. The modification
// stamps come from one atomic counter shared by all curves.
class Curve {
public:
    struct Segment;
    struct Point {
        Segment* incoming = nullptr;
        Segment* outgoing = nullptr;
        vorl::WorldCoordinates position;
        int stamp = 0;
    };
    struct Segment {
        Point* end = nullptr;
        Point* start = nullptr;
        std::vector<vorl::WorldCoordinates> samples;
        int stamp = 0;
    };

    // Walks the links from an element; stops at a missing link or when it
    // comes back to where it started (one lap on a closed curve).
    template <typename E>
    class Iterator {
    public:
        Iterator() = default;
        explicit Iterator(E* at) : origin(at), cur(at) {}
        bool isValid() const { return cur != nullptr; }
        E* current() const { return cur; }
        void next() { step(forward(cur)); }
        void previous() { step(backward(cur)); }

    private:
        void step(E* to) { cur = (to == origin) ? nullptr : to; }
        static Point* forward(Point* p) { return p && p->outgoing ? p->outgoing->end : nullptr; }
        static Point* backward(Point* p) { return p && p->incoming ? p->incoming->start : nullptr; }
        static Segment* forward(Segment* s) { return s && s->end ? s->end->outgoing : nullptr; }
        static Segment* backward(Segment* s) { return s && s->start ? s->start->incoming : nullptr; }
        E* origin = nullptr;
        E* cur = nullptr;
    };
    using PointIterator = Iterator<Point>;
    using SegmentIterator = Iterator<Segment>;

    enum Mode { Straight = 2, BSpline = 3 };
    // Steps per B-spline span: 11 samples, both ends included.
    static constexpr int SplineSteps = 10;

    Curve() = default;
    ~Curve();
    Curve(const Curve&) = delete;
    Curve& operator=(const Curve&) = delete;

    // Appends a point and, after the first, a segment from the last point to
    // it (without samples). Open a closed curve before adding points.
    void addPoint(const vorl::WorldCoordinates& position);
    PointIterator firstPoint();
    PointIterator lastPoint();
    SegmentIterator firstSegment();
    int pointCount() const { return int(points.size()); }
    int segmentCount() const { return int(segments.size()); }
    // Deletes points and segments; the mode stays.
    void clear();
    // Adds the closing segment last -> first; with fewer than two points or
    // when closed already nothing.
    void close();
    bool isClosed() const;
    // Removes the closing segment of a closed curve of two or more points.
    void open();
    // Stores the mode; 2 samples every out-of-date segment straight, 3
    // resamples every segment as B-spline.
    void setMode(int m);
    int mode() const { return curveMode; }

    // The B-spline span (P0, P1, P2, P3) sampled at n + 1 steps, appended.
    static void appendSpan(const vorl::WorldCoordinates& p0, const vorl::WorldCoordinates& p1,
                           const vorl::WorldCoordinates& p2, const vorl::WorldCoordinates& p3, int n,
                           std::vector<vorl::WorldCoordinates>& out);

private:
    static int nextStamp();
    static void link(Point* start, Segment* s, Point* end);
    void eraseSegment(std::list<Segment>::iterator it);
    void sampleStraight(Segment& s);
    void sampleSpline(Segment& s);

    std::list<Point> points;
    std::list<Segment> segments;
    int curveMode = 0;
};

}  // namespace orv
