#pragma once

#include <vtkBoxRepresentation.h>
#include <vtkSmartPointer.h>

class vtkActor;
class vtkPolyData;
class vtkSphereSource;

// The geometry of the clipping box: VTK's box without corner handles, where
// the place a face is grabbed decides the interaction. Inside a face the face
// moves; within an eighth of the face's extent from one edge the box turns
// about that edge's axis (state RotatingAboutEdge); near a corner it turns
// freely. While a face is grabbed, thin lines show the edge zones' borders.
class ClippingBoxRepresentation : public vtkBoxRepresentation {
public:
    static ClippingBoxRepresentation* New();
    vtkTypeMacro(ClippingBoxRepresentation, vtkBoxRepresentation);

    ClippingBoxRepresentation(const ClippingBoxRepresentation&) = delete;
    void operator=(const ClippingBoxRepresentation&) = delete;

    enum { RotatingAboutEdge = 10 };
    static constexpr double EdgeBand = 0.125;

    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
    void ReleaseGraphicsResources(vtkWindow* window) override;
    void StartWidgetInteraction(double e[2]) override;
    void WidgetInteraction(double e[2]) override;
    void EndWidgetInteraction(double e[2]) override;
    void PositionHandles() override;
    void Translate(const double* p1, const double* p2) override;
    void Scale(const double* p1, const double* p2, int X, int Y) override;
    void Rotate(int X, int Y, const double* p1, const double* p2, const double* vpn) override;
    virtual void RotateAboutEdge(int X, int Y, const double* p1, const double* p2, const double* vpn);

    // Face under a display position: 1-6 (the face states), 0 for none.
    int pickFace(double x, double y);
    // After a face pick: 1 when the pick lies in exactly one edge zone (the
    // edge axis is kept), 2 in two (a corner), 0 otherwise.
    int edgeTest();
    // Starts an interaction in `state` at a display position; the face pick
    // runs again and a face state is replaced by the face hit. False when no
    // face lies there.
    bool beginInteraction(int state, const double e[2]);

    void TranslateInViewPlane(const double from[2], const double to[2]);
    void RotateAboutViewNormal(double angleDegrees);
    void ScaleAboutCentre(double factor);
    void SetCentreMarkerVisible(bool on);
    void setOutlineLineWidth(double width);

    void corners(double out[8][3]) const;
    vtkActor* bandActor() const;
    const double* edgeAxisDirection() const { return edgeAxis; }

protected:
    ClippingBoxRepresentation();
    ~ClippingBoxRepresentation() override;

private:
    void transformCorners(const double matrix[16]);
    void refreshBandLines();
    bool faceCorners(double p[4][3]) const;

    vtkSmartPointer<vtkPolyData> bandLines;
    vtkSmartPointer<vtkActor> band;
    vtkSmartPointer<vtkActor> centreMarker;
    vtkSmartPointer<vtkSphereSource> centreSphere;
    double displayCentre[3] = {0, 0, 0};
    double displayWidth = 1;
    double displayHeight = 1;
    double displaySize = 1;
    double pickPosition[3] = {0, 0, 0};
    double edgeAxis[3] = {0, 0, 0};
    double faceNormal[3] = {0, 0, 0};
    int grabbedFace = -1;
};
