/*
 * Stands in for the render views and the window so that snapshot code can run without either. The
 * stage finishes appearance and viewport transitions inside the call that starts them, so handlers
 * run before that call returns, and it logs what it was asked for. The host is a set of plain
 * members that tests fill before a call and read after it. Helpers build a mesh appearance and
 * turn the event loop, which timed work in the code under test needs to move on.
 */
#pragma once

#include <new>

#include "renderwidget/AppearanceTransitionControl.h"
#include "snapshots/SnapshotStage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <functional>
#include <vector>

namespace snapshottest {

// Views that finish every transition at once: frame-counted transitions
// report each frame, then the end. Frames are grabbed as pictures whose
// red value counts the grabs.
class FakeStage : public krv::SnapshotStage {
public:
    // One entry per applyViewportStates call; animateLayout then completes the newest entry, so
    // the viewport states must be applied before the layout is animated.
    struct Transition {
        krv::Interpolation states;
        krv::Interpolation layout;
        int layoutMode = 0;
        bool force = false;
    };

    void startAppearanceTransition(const krv::StructureAppearances& sFrom, const krv::StructureAppearances& sTo,
                                   const krv::AnnotationAppearances& aFrom, const krv::AnnotationAppearances& aTo,
                                   const krv::Interpolation& interpolation) override
    {
        appearanceTransitions.push_back(interpolation);
        // Factor 1.0 asks for the end of the interpolation at once; no step in between is
        // reported.
        emit structureAppearancesInterpolated(krv::interpolateStructures(sFrom, sTo, 1.0));
        emit annotationAppearancesInterpolated(krv::interpolateAnnotations(aFrom, aTo, 1.0));
        emit appearanceStepFinished();
    }
    void applyViewportStates(const QVector<krv::ViewportState>& states, const krv::Interpolation& i) override
    {
        appliedViewportStates = states;
        // Logged before any signal goes out, because a handler may start the next transition from
        // inside the emit.
        transitions.push_back({i, {}, 0, false});
        // Mode 1 takes the duration as a number of frames: 50 gives 50 frame signals and then the
        // end, 0 gives the end alone.
        if (i.mode == 1)
            for (int f = 0; f < i.duration; ++f)
                emit viewStateFrameReady();
        emit viewStateAnimationFinished();
    }
    void animateLayout(int layout, int focused, const krv::Interpolation& i, bool force) override
    {
        layouts.push_back({layout, focused});
        transitions.back().layout = i;
        transitions.back().force = force;
    }
    void stopLayoutAnimation() override { ++layoutStops; }
    void stopViewportTransitions() override { emit viewStateAnimationFinished(); }
    QImage grabFrame(const QSize& size, int stereoMode) override
    {
        if (outOfMemory)
            throw std::bad_alloc();
        QImage picture(size, QImage::Format_RGB32);
        // Red wraps after 255 to stay a valid colour value; green carries the stereo mode so that
        // a test can read it back from a pixel.
        picture.fill(QColor(grabs++ % 256, stereoMode, 0));
        return picture;
    }

    std::vector<krv::Interpolation> appearanceTransitions;
    std::vector<Transition> transitions;
    std::vector<std::pair<int, int>> layouts;
    QVector<krv::ViewportState> appliedViewportStates;
    int layoutStops = 0;
    int grabs = 0;
    bool outOfMemory = false;  // grabs throw as a picture too large would
};

// Appearances that are applied become what the next read returns, while applied view options are
// only logged and leave options as the test set it.
class FakeHost : public krv::SnapshotViewHost {
public:
    krv::SnapshotState viewOptions() override { return options; }
    krv::StructureAppearances structureAppearances() override { return structures; }
    krv::AnnotationAppearances annotationAppearances() override { return annotations; }
    void applyViewOptions(const krv::SnapshotState& state) override { appliedOptions.push_back(state); }
    void applyStructureAppearances(const krv::StructureAppearances& a, bool moveMeshes) override
    {
        structures = a;
        movedMeshes += moveMeshes ? 1 : 0;
    }
    void applyAnnotationAppearances(const krv::AnnotationAppearances& a) override
    {
        annotations = a;
        ++annotationApplications;
    }
    bool datasetGeometry(std::array<int, 3>& d, std::array<double, 3>& s) override
    {
        d = dimensions;
        s = spacing;
        return hasDataset;
    }

    krv::SnapshotState options;
    krv::StructureAppearances structures;
    krv::AnnotationAppearances annotations;
    std::vector<krv::SnapshotState> appliedOptions;
    int movedMeshes = 0;
    int annotationApplications = 0;
    bool hasDataset = true;
    std::array<int, 3> dimensions{{100, 80, 41}};
    std::array<double, 3> spacing{{0.5, 0.5, 2.0}};
};

// Runs the event loop until the condition holds or the time is up.
inline bool spinUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    // The condition is tested before the clock, so one that already holds succeeds without any
    // event being processed.
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

inline krv::StructureAppearance meshAt(const std::string& id, double x, QColor color)
{
    krv::StructureAppearance a;
    a.id = id;
    a.color = color;
    a.worldMatrix[3] = x;
    return a;
}

}  // namespace snapshottest
