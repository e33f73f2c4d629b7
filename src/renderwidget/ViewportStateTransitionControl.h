#pragma once

#include <QAbstractAnimation>
#include <QObject>
#include <QPointer>
#include <QVector>

#include <array>

#include "viewport/TransitionRecords.h"
#include "viewport/ViewportState.h"

namespace krv {

class KRVViewport;


// Blends one viewport from a start to a target state on every tick, and
// applies the exact target when it stops.
class ViewportStateTransitionAnimation : public QAbstractAnimation {
    Q_OBJECT
public:
    ViewportStateTransitionAnimation(const ViewportState& from, const ViewportState& to, Interpolation interpolation,
                                     QObject* parent);

    int duration() const override { return interp.mode == 1 ? -1 : interp.duration; }
    const ViewportState& target() const { return to; }

signals:
    void applyViewportState(const krv::ViewportState& state);

protected:
    void updateCurrentTime(int msecs) override;
    void updateState(QAbstractAnimation::State newState, QAbstractAnimation::State oldState) override;

private:
    ViewportState from;
    ViewportState to;
    Interpolation interp;
    int frame = 0;
};

// Moves the four viewports of the render widget to new states with a short
// animation: camera and window/level resets, the initial view, focusing
// bounds, slice jumps and snapshot playback.
class ViewportStateTransitionControl : public QObject {
    Q_OBJECT
public:
    ViewportStateTransitionControl(const std::array<KRVViewport*, 4>& viewports, QObject* parent = nullptr);
    ~ViewportStateTransitionControl() override;

    QVector<ViewportState> currentViewportStates() const;
    void applyViewportStates(const QVector<ViewportState>& states, const Interpolation& interpolation);
    void animateTo(int viewportIndex, ViewportState target, const Interpolation& interpolation);
    void stopAnimations();
    ViewportStateTransitionAnimation* animation(int index) const { return animations[std::size_t(index)]; }
    const ViewportState& initialState(int index) const { return initialStates[std::size_t(index)]; }

signals:
    void viewStateAnimationFinished();
    void viewStateFrameReady();

public slots:
    void resetCameras(bool animate, bool resetWindowLevel);
    void resetToInitialState(bool animate);
    void captureInitialStates(bool keepWindowLevel);
    // The window and level each viewport shows now become its initial ones:
    // the automatic window level of a new dataset comes after the capture.
    void adoptWindowLevel();
    void focusOnBounds(double* bounds);
    void animateToSlice(int slice, int viewportIndex);

private:
    KRVViewport* viewport(int i) const { return viewports[std::size_t(i)]; }

    // Not owned; an entry clears itself when its viewport goes.
    std::array<KRVViewport*, 4> viewports{};
    std::array<QPointer<ViewportStateTransitionAnimation>, 4> animations;
    std::array<ViewportState, 4> initialStates;
};

}  // namespace krv
