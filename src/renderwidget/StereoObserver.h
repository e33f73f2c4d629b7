#pragma once

#include <QObject>
#include <QPointer>

#include <vtkSmartPointer.h>

#include "app/services/Stereo3DParameters.h"

class QWidget;
class vtkCallbackCommand;
class vtkObject;
class vtkOpenGLRenderWindow;

namespace krv {

class KRVViewport;
class View3D;

// Keeps the render window's stereo set-up in step with the user's stereo
// parameters for the one 3D viewport, and before every render tells the 3D
// view which eye the interlaced rows start with.
class StereoObserver : public QObject {
    Q_OBJECT
public:
    StereoObserver(vtkOpenGLRenderWindow* window, QWidget* widget, View3D* view, KRVViewport* viewport);
    ~StereoObserver() override;

    const Stereo3DParameters& parameters() const { return params; }
    bool isStereoActive() const { return stereoActive; }
    // Quad-buffered stereo needs a stereo visual, which few drivers offer.
    bool isQuadBufferAvailable() const;
    void prepareRender();

signals:
    void requestRenderTargetUpdate();
    // Stereo of the asked kind cannot run here; it stays off.
    void stereoUnavailable(const QString& message);

public slots:
    void setStereo3DParameters(Stereo3DParameters p);

private:
    static void onStart(vtkObject* caller, unsigned long eventId, void* clientData, void* callData);
    int countVolumes() const;
    void applyType();

    vtkSmartPointer<vtkOpenGLRenderWindow> window;
    QPointer<QWidget> widget;
    View3D* view;
    QPointer<KRVViewport> viewport;
    Stereo3DParameters params;
    bool stereoActive = false;
    vtkSmartPointer<vtkCallbackCommand> startCommand;
};

}  // namespace krv
