#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

#include <vtkSmartPointer.h>

#include "core/DatasetCoordinates.h"
#include "dataset/DatasetWorldEmbedding.h"

class vtkImageData;
class vtkImageReslice;

namespace vorl {
class ImageDataset;
}

namespace krv {

class Crosshair;
class KRVViewport;

// What the view-state control tells about the shown lines and planes; the
// main window fills it from its menus' state.
struct ViewPlaneSwitches {
    std::function<bool()> crosshairVisible;
    // Perspective 0-2 (slice planes) and 3-4 (free planes).
    std::function<bool(int plane)> viewPlaneVisible;
};

// Ties the four viewports together through the shared crosshair and the
// two free planes: crosshair moves become slice signals and slice events,
// plane switches reach every view, and the free-plane images are resliced
// from the 3D view for the 2D views that show them.
class ViewPlaneControl : public QObject {
    Q_OBJECT
public:
    ViewPlaneControl(ViewPlaneSwitches switches, const std::array<KRVViewport*, 4>& viewports,
                     QObject* parent = nullptr);
    // The views let go of the crosshair before it goes.
    ~ViewPlaneControl() override;

    Crosshair* crosshair() const { return cross; }
    void resetPlanes();
    void updateVisibility();
    void setDataset(const vorl::ImageDataset* dataset);
    vorl::DatasetCoordinates crosshairPosition() const;
    vtkSmartPointer<vtkImageData> freePlaneImage(int index, const vorl::DatasetWorldEmbedding*& embedding);
    void buildFreePlane(int index, bool notify);

    // The reslice output as the 2D views show it: free plane 1 turned by 90
    // degrees (every scalar type and component), 8-bit values as short.
    static vtkSmartPointer<vtkImageData> freePlaneImageFrom(vtkImageReslice* reslice, int index);
    static vtkSmartPointer<vtkImageData> freePlaneImageOf(vtkImageData* resliced, int index);

signals:
    void crosshairPlaneChanged(int direction, int sliceIndex);
    void crosshairPositionChanged(vorl::DatasetCoordinates position);
    void updateFreePlaneActor(int freePlaneIndex);
    // A viewport switched its perspective; the view-state control follows.
    void viewPerspectiveReported(int perspective, int viewportIndex);

public slots:
    void freePlaneMoved(int freePlaneIndex, double* point1, double* point2, double* origin);
    void setCrosshairVisible(bool visible);
    void onViewPlaneVisibleChanged(int plane, bool visible);
    void onViewPerspectiveChanged(int perspective, int viewportIndex);

private:
    void onCrosshairPositionChanged();
    void setAlignedPlane(int axis, bool visible);
    // A slice view shows the free plane as its own plane.
    bool freePlaneShown(int index) const;

    ViewPlaneSwitches switches;
    Crosshair* cross;
    // Not owned; an entry clears itself when its viewport goes.
    std::array<KRVViewport*, 4> viewports{};
    std::array<vtkSmartPointer<vtkImageData>, 2> freePlaneImages;
    std::array<vorl::DatasetWorldEmbedding, 2> freePlaneEmbeddings;
};

}  // namespace krv

Q_DECLARE_METATYPE(vorl::DatasetCoordinates)
