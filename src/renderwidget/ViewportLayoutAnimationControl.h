#pragma once

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPointer>
#include <QSet>

#include <array>
#include <functional>

class QWidget;

namespace krv {

class Viewport;

// How a layout change runs: time based (milliseconds) or counting frames,
// one animation tick per frame, so that a recording of n frames shows it all.
struct LayoutTransition {
    int frameBased = 0;
    int duration = 300;
};

using ViewportArray = std::array<Viewport*, 4>;
using ViewportProvider = std::function<ViewportArray()>;

// Animates one viewport's geometry between layouts; tells each step.
class ViewportLayoutTransitionAnimation : public QPropertyAnimation {
    Q_OBJECT
public:
    using QPropertyAnimation::QPropertyAnimation;

signals:
    void interpolationUpdated();

protected:
    void updateCurrentTime(int currentTime) override;
};

// Advances one frame per tick, whatever time has passed.
class ViewportLayoutTransitionFramebasedAnimation : public ViewportLayoutTransitionAnimation {
    Q_OBJECT
public:
    ViewportLayoutTransitionFramebasedAnimation(int frames, QObject* parent = nullptr);

    int duration() const override { return finished ? frameCount : -1; }
    int frame() const { return currentFrame; }

    bool isFinished() const { return finished; }

signals:
    // The last frame was shown.
    void framesDone();

public slots:
    void start(QAbstractAnimation::DeletionPolicy policy);
    void start();
    void stop();

protected:
    // Every tick is one frame, whatever time it reports.
    void updateCurrentTime(int currentTime) override;

private:
    int currentFrame = 0;
    int frameCount = 0;
    bool finished = false;
};

// The current and the targeted layout of the four viewports of the render
// widget, and the animated move between them. Requests during an animation
// only change the target; when the animation ends it goes on to the newest.
class ViewportLayoutAnimationControl : public QParallelAnimationGroup {
    Q_OBJECT
public:
    ViewportLayoutAnimationControl(ViewportProvider provider, QWidget* widget);

    // False (and nothing changes) for a mode outside 0-5 or a focus outside -1..3.
    bool setViewportLayout(int mode, int focus, const QSet<int>& uninitialized2DViewports);
    bool setViewportLayout(int mode, int focus, LayoutTransition transition = LayoutTransition(), bool force = false);
    void updateLayout(LayoutTransition transition);
    void finishImmediately();
    void nextLayout();
    void previousLayout();

    int currentMode() const { return m_currentMode; }
    int currentFocus() const { return m_currentFocus; }
    int previousMode() const { return m_previousMode; }
    int previousFocus() const { return m_previousFocus; }
    int targetMode() const { return m_targetMode; }
    int targetFocus() const { return m_targetFocus; }
    int lastFocus() const { return m_lastFocus; }
    bool atTarget() const { return m_currentMode == m_targetMode && m_currentFocus == m_targetFocus; }

signals:
    void viewSplittingChanged(int mode, int focused);
    void fixupAnimationDuration(int* duration);
    void requestRenderTargetUpdate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onFinished();
    void onFramesDone();

private:
    bool allViewportsPresent() const;
    void buildAnimations(LayoutTransition transition);
    void beginAnimationStep();

    ViewportProvider m_provider;
    QPointer<QWidget> m_widget;
    QSet<int> m_uninitialized2DViewports;
    int m_currentMode = 3;
    int m_previousMode = 3;
    int m_animationMode = 3;
    int m_targetMode = 3;
    int m_currentFocus = 0;
    int m_previousFocus = 0;
    int m_animationFocus = 0;
    int m_targetFocus = 0;
    int m_lastFocus = 0;
};

}  // namespace krv
