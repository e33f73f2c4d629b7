#pragma once

#include <vector>

#include <QObject>

#include <vtkSmartPointer.h>

#include "viewport/ROIActor.h"

class vtkMatrix4x4;
class vtkProp;

namespace vorl {
class ImageDataset;
}

namespace krv {

class KRVViewport;

// Turns a crop tool's mouse positions (world coordinates) into regions of
// interest: one box (mode 1), a sphere (mode 2) or several boxes (mode 3).
// States: 0 idle, 1 first corner placed, 2 a flat box waiting for its third
// dimension (a drag on another slice or view), 3 complete and editable by
// its corners (handles 1-8), the whole box (9) or its faces (10-15). The
// regions go to the view through the signals; the box can clip the 3D
// volume rendering as a preview.
class ROIActorInteractor : public QObject {
    Q_OBJECT
public:
    explicit ROIActorInteractor(int mode, QObject* parent = nullptr);
    ~ROIActorInteractor() override;

    void setDataset(const vorl::ImageDataset* dataset);
    void setViewport(KRVViewport* viewport);
    void setUserMatrix(vtkMatrix4x4* matrix);
    void reset();

    int state() const { return currentState; }
    int grabbedHandle() const { return handle; }
    int flatAxis() const { return flat; }
    float tolerance() const { return grabTolerance; }
    const double* firstPoint() const { return first; }
    const double* secondPoint() const { return second; }
    double radius() const { return sphereRadius; }
    ROIActor* currentActor() const { return current; }
    int boxCount() const { return int(actorList.size()); }
    bool previewEnabled() const { return preview; }

signals:
    void roiActorGenerated(vtkProp* actor, int layer);
    void roiActorChanged(vtkProp* actor);
    void roiActorRemoved(vtkProp* actor);
    void roiCoordinatesChanged(const double* p1, const double* p2);

public slots:
    void addRoiPoint(double x, double y, double z);
    void updateRoiPoint(double x, double y, double z, bool lmbPressed);
    void completeRoiPoint(double x, double y, double z);
    void changeBounds(const double* p1, const double* p2);
    void enablePreview(bool enabled);
    void updateRoiColor();
    void setRoiLineWidth(int lineWidth);

private:
    ROIActor* createActor(int shape);
    void showBox();
    void showSphere();
    void refreshZones();
    int hitTest(const double p[3]);
    void normalise();
    void applyPreview();
    void removePreview();
    static int coincidentAxis(const double a[3], const double b[3]);

    vtkSmartPointer<ROIActor> current;
    std::vector<vtkSmartPointer<ROIActor>> actorList;
    int currentState = 0;
    int handle = 0;
    int mode;
    int flat = 0;
    double lineWidth = 1.0;
    double first[3] = {0, 0, 0};
    double second[3] = {0, 0, 0};
    double sphereRadius = 0;
    double lastPoint[3] = {0, 0, 0};
    double bounds[6] = {0, 0, 0, 0, 0, 0};
    double cornerCache[8][3] = {};
    double faceZones[6][2][3] = {};
    float grabTolerance = 0;
    bool resizing = false;
    bool preview = true;
    KRVViewport* viewport = nullptr;
    const vorl::ImageDataset* dataset = nullptr;
    vtkSmartPointer<vtkMatrix4x4> userMatrix;
};

}  // namespace krv
