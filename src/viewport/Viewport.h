#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <vtkSmartPointer.h>

class QWidget;
class vtkCallbackCommand;
class vtkObject;
class vtkProp;
class vtkRenderer;
class vtkRenderWindowInteractor;

namespace krv {

// One rectangle of the render widget and the renderers drawn in it. The
// derived facade owns a view and answers the picks; this part keeps the
// geometry, the renderers' viewports and the VTK observer that routes the
// view's events back to the facade.
class Viewport : public QObject {
    Q_OBJECT
    Q_PROPERTY(QRect geometry READ geometry WRITE setGeometry)
public:
    explicit Viewport(QObject* parent = nullptr);
    ~Viewport() override;

    virtual vtkRenderWindowInteractor* interactor() = 0;
    virtual bool handleVtkEvent(vtkObject* caller, unsigned long eventId, void* callData) = 0;
    virtual bool pickWorldPosition(const double display[2], double world[3]) = 0;
    virtual bool pickPropPosition(const double display[2], double world[3]) = 0;
    virtual vtkProp* pickedProp() = 0;

    // Appends and holds the renderer; it draws and interacts while visible.
    void addRenderer(vtkRenderer* renderer);
    const QList<vtkRenderer*>& rendererList() const { return renderers; }
    void setVisible(bool visible);
    bool isVisible() const { return visibleFlag; }

    QRect geometry() const { return rect; }
    // Places every renderer on r (render-widget pixels) with one pixel of
    // overlap on each side, so neighbouring viewports leave no seam.
    void setGeometry(QRect r);
    bool contains(QPoint p) const { return rect.contains(p); }
    // The widget the viewport lies in; without one the viewport's own
    // rectangle stands for it.
    void setHostWidget(QWidget* widget) { host = widget; }
    QWidget* hostWidget() const { return host; }
    // p relative to the viewport's top-left corner -> VTK display pixels,
    // y counted from the bottom of the host widget.
    QPointF widgetToDisplay(QPointF p) const;
    void observeVtkEvent(vtkObject* object, unsigned long eventId);
    void removeVtkObservers(vtkObject* object);

signals:
    void rendererAdded(vtkRenderer* ren);
    void rendererRemoved(vtkRenderer* ren);
    void viewportGeometryChanged(QRect rect, krv::Viewport* viewport);
    void requestRenderTargetUpdate();

public slots:
    virtual void updateCamera3d() = 0;

protected:
    QRect rect;

private:
    static void forward(vtkObject* caller, unsigned long eventId, void* clientData, void* callData);

    QList<vtkRenderer*> renderers;
    vtkSmartPointer<vtkCallbackCommand> eventCommand;
    bool visibleFlag = true;
    QWidget* host = nullptr;
};

}  // namespace krv
