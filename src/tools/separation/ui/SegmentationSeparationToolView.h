/*
 * Splits the view of one viewport into a shared base class and two concrete variants. The base
 * keeps the state: the tool, the two markers, the planes last handed in, the area type and the
 * actors that show them. What differs between variants goes through three pure virtual hooks, one
 * that maps a mouse event to a world position and two that create the actors.
 */
#pragma once

#include <QList>
#include <QPoint>

#include <vtkSmartPointer.h>

#include "actors/ViewTextActor.h"
#include "tools/bases/SegmentationToolView.h"
#include "tools/separation/ui/SegmentationSeparationTool.h"

class vtkProp;

namespace krv {

// The separation tool in one viewport: Shift-clicks (press and release at
// one pixel) become seed clicks of the tool, the "A" and "B" markers, and
// the current step's separation areas as annotation actors.
class SegmentationSeparationToolView : public SegmentationToolView {
    Q_OBJECT
public:
    SegmentationSeparationToolView(SegmentationSeparationTool* tool, bool is3D);
    ~SegmentationSeparationToolView() override;

    SegmentationSeparationTool* separationTool() const { return toolObject; }
    // Hands out the live list, not a copy: a caller that keeps the reference sees it change when
    // the areas are replaced, so an iteration must not span such a change.
    const QList<vtkSmartPointer<vtkProp>>& areaActors() const { return areas; }
    // Any index other than 0 gives marker B. The pointer is borrowed; the smart pointer member
    // keeps its own reference.
    ViewTextActor* marker(int index) const { return index == 0 ? markerA.Get() : markerB.Get(); }
    bool isComputing() const { return computing; }

    void scenePressEvent(krv::SceneMouseEvent* event) override;
    void sceneReleaseEvent(krv::SceneMouseEvent* event) override;

signals:
    void currentNumberOfPlanesChanged(int count);

public slots:
    void changePreviewMask(vorl::ImageDataset* previewMask, double r = 0.0, double g = 1.0, double b = 0.0);
    void setPoint(int index, QString text, const double* worldPos, QColor color);
    void setSeparations(SeparationPlanesPtr planes);
    void setAreaType(krv::SegmentationSeparationTool::AreaType type);
    void enableShiftInteraction();

protected:
    // These hooks have no body in the base, so its constructor and destructor must not call them:
    // the derived part does not exist at that time.
    virtual bool pickWorldPosition(krv::SceneMouseEvent* event, double* position) = 0;
    virtual vtkSmartPointer<ViewTextActor> createMarkerActor() = 0;
    virtual vtkSmartPointer<vtkProp> createAreaActor(const AnnotationsData& annotation) = 0;

private:
    void clearMarkers();
    void clearAreas();
    void rebuildAreas();

    SegmentationSeparationTool* toolObject;
    bool threeD;
    vorl::ImageDataset* previewOverlay = nullptr;
    bool computing = false;
    QPoint pressPosition{0, 0};
    // With NoArea, separationAreaAnnotations() returns an empty list whatever the planes are.
    SegmentationSeparationTool::AreaType areaType = SegmentationSeparationTool::AreaType::NoArea;
    // Held beside areaType because rebuildAreas() takes no arguments.
    SeparationPlanesPtr planes;
    vtkSmartPointer<ViewTextActor> markerA, markerB;
    QList<vtkSmartPointer<vtkProp>> areas;
};

class SegmentationSeparationToolView2D : public SegmentationSeparationToolView {
    Q_OBJECT
public:
    explicit SegmentationSeparationToolView2D(SegmentationSeparationTool* tool);

protected:
    bool pickWorldPosition(krv::SceneMouseEvent* event, double* position) override;
    vtkSmartPointer<ViewTextActor> createMarkerActor() override;
    vtkSmartPointer<vtkProp> createAreaActor(const AnnotationsData& annotation) override;
};

class SegmentationSeparationToolView3D : public SegmentationSeparationToolView {
    Q_OBJECT
public:
    explicit SegmentationSeparationToolView3D(SegmentationSeparationTool* tool);

protected:
    bool pickWorldPosition(krv::SceneMouseEvent* event, double* position) override;
    vtkSmartPointer<ViewTextActor> createMarkerActor() override;
    vtkSmartPointer<vtkProp> createAreaActor(const AnnotationsData& annotation) override;
};

}  // namespace krv
