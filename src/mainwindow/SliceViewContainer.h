#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>


namespace vorl {
class ImageDataset;
}
namespace krv {
class KRVViewport;
class RenderWidget;
class View2D;
class View3D;
class ViewStateControl;
}  // namespace krv

// The view area: one render widget holding the four viewports (0-2 the
// slice views, 3 the 3D view). The main window takes the viewports over,
// ties them to one crosshair through its view-plane control and keeps their
// window levels in step.
class SliceViewContainer : public QWidget {
    Q_OBJECT
public:
    explicit SliceViewContainer(QWidget* parent = nullptr);
    ~SliceViewContainer() override;

    // Fits the views for the dataset the viewports are about to show (null:
    // none); the dataset must outlive its showing.
    void setDataset(const vorl::ImageDataset* dataset);
    const vorl::ImageDataset* dataset() const { return m_dataset; }
    // Every view drops its input.
    void clearViews();

    static constexpr int viewCount = 3;
    // Viewport 0-3; null once the main window has deleted it.
    krv::KRVViewport* viewport(int index) const;
    krv::View2D* view(int index) const;
    krv::View3D* view3D() const;
    krv::RenderWidget* renderWidget() const { return m_renderWidget; }
    // The layout the menus and tool bar choose places the viewports; a layout
    // chosen in the views (Ctrl + double click, a swipe) shows in the menus.
    void followLayoutChoice(krv::ViewStateControl* control);
    void renderAll();
    // After the next paint of the shown top-level window, in an idle turn:
    // the render widget's GL is warmed while the views are still hidden
    // and show no dataset (skipped otherwise), at the size of the stand-in
    // whose place the views take when shown (the top-level's without one).
    // glWarmUpEnded follows either way.
    void warmUpGLAfterFirstPaint(QWidget* standIn);
    bool isGLWarmUpEnded() const { return m_warmUpEnded; }

signals:
    void glWarmUpEnded();

public slots:
    // One render of all views soon; requests made meanwhile join it.
    void requestRenderTargetUpdate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void warmUpGL();
    // The whole scene stays in view when a viewport changes size.
    void fitView(int index);

    // Held as QObjects: the pointer clears itself when the main window deletes one.
    QPointer<QObject> m_viewports[viewCount + 1];
    krv::RenderWidget* m_renderWidget = nullptr;
    QSize m_fittedSizes[viewCount + 1];
    const vorl::ImageDataset* m_dataset = nullptr;
    bool m_renderPending = false;
    QPointer<QWidget> m_warmUpWatched;  // the top-level window whose first paint starts the warm-up
    QPointer<QWidget> m_standIn;  // shown in the views' place while they are hidden
    bool m_warmUpEnded = false;
    int m_requestedAtFrame = 0;  // the render window's frame count at the latest request
};
