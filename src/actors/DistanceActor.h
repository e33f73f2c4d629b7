#pragma once

#include <string>

#include <vtkSmartPointer.h>

#include "actors/AnnotationActor.h"
#include "vtkAddons/DrawnParts.h"

class QImage;
class vtkAssembly;
class vtkImageData;
class vtkImageSlice;
class vtkImageSliceMapper;
class vtkMatrix4x4;
class vtkPolyDataMapper;
class vtkPolyDataNormals;
class vtkProperty;
class vtkSphereSource;
class vtkVectorText;

namespace krv {

class BillboardAssembly;
class MeasurementArrowSource;

// The 3D view's two-point annotation: a solid arrow from the start to the end
// point whose proportions follow its length, with the length ("12 mm") as 3D
// text in a gap of the shaft or beside the start point, turned towards the
// viewer. Display mode 1 shows a picture with a caption instead of the label;
// shape mode 1 a line with a ball at the end, 2 the ball alone. Used for
// length measurements, arrow, point and picture annotations, and as the legs
// of the 3D angle. A point that is not a number hides the actor.
class DistanceActor : public AnnotationActor, public DrawnParts {
public:
    static DistanceActor* New();
    vtkTypeMacro(DistanceActor, AnnotationActor);

    DistanceActor(const DistanceActor&) = delete;
    void operator=(const DistanceActor&) = delete;

    KRV_ANNOTATION_ACTOR_OVERLOADS;
    // The same point again changes nothing.
    void setStartPoint(double x, double y, double z) override;
    void setEndPoint(double x, double y, double z) override;
    // Replaces the length as label (and is the picture's caption).
    void setText(std::string text) override;
    void setColor(double r, double g, double b) override;
    void setOpacity(double opacity) override;
    void setLineWidth(unsigned int) override {}
    int annotationType() override { return Distance; }

    virtual void getStartPoint(double out[3]);
    virtual void getStartPoint(double& x, double& y, double& z);
    virtual double* getStartPoint() { return start; }
    virtual void getEndPoint(double out[3]);
    virtual void getEndPoint(double& x, double& y, double& z);
    virtual double* getEndPoint() { return end; }
    virtual void setPickTolerance(double tolerance);
    virtual double getPickTolerance() { return pickTolerance; }
    virtual void startTipOn() { setStartTip(true); }
    virtual void startTipOff() { setStartTip(false); }
    virtual void setStartTip(bool on);
    virtual void endTipOn() { setEndTip(true); }
    virtual void endTipOff() { setEndTip(false); }
    virtual void setEndTip(bool on);
    virtual void labelOn() { setLabelVisible(true); }
    virtual void labelOff() { setLabelVisible(false); }
    virtual void setLabelVisible(bool on);
    virtual double getShaftRadius();
    // Tip radius 3 r, tip length 12 r, end sphere radius 3 r.
    virtual void setShaftRadius(double r);
    // Length / 90.
    virtual double getDefaultShaftRadius();
    // 1 the label in a gap in the middle of the shaft, 0 beside the start.
    virtual void setTextPosition(const int& position);
    int getTextPosition() const { return textPosition; }
    // 0 arrow, 1 line with a ball at the end point, 2 the ball alone.
    virtual void setShapeMode(const int& mode);
    virtual vtkActor* arrowActor() { return arrow; }
    virtual void setArrowProperty(vtkProperty* property);
    virtual vtkProperty* arrowProperty();

    // 1 shows the picture with the text as caption, once a picture is set.
    void setDisplayMode(int mode);
    void setCaptionBelowImage(int below);
    void setInvertedValue(int inverted);
    // Null or an empty picture removes it.
    void setImage(const QImage* image);
    void setImageData(vtkImageData* image);
    // 0 nothing, 1 the start point, 2 the end point within the tolerance
    // (display pixels, depth counted).
    int pickPoint(vtkViewport* viewport, const double* worldPoint);

    // For inspection.
    std::string labelText() const;
    MeasurementArrowSource* arrowSource() const;
    vtkActor* labelActor() const { return label; }
    vtkAssembly* labelAssembly() const;
    vtkActor* endSphere() const { return sphere; }
    vtkSphereSource* endSphereSource() const;
    vtkImageSlice* pictureSlice() const;
    vtkAssembly* pictureAssembly() const;
    vtkActor* captionActor() const { return caption; }
    vtkMatrix4x4* orientation() const;
    int pictureWidth() const { return imageWidth; }

    double* GetBounds() override;
    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
    int RenderOverlay(vtkViewport* viewport) override;
    vtkTypeBool HasTranslucentPolygonalGeometry() override;
    void ReleaseGraphicsResources(vtkWindow* window) override;
    void drawnParts(std::vector<vtkProp*>& parts) override;

protected:
    DistanceActor();
    ~DistanceActor() override;

private:
    void update();
    void layout();
    void textLayout();
    void pictureLayout();
    bool pointsFinite() const;
    double length() const;

    bool invertedValue = false;
    bool startTip = true, endTip = true;
    bool labelVisible = true;
    std::string customText;
    double pickTolerance = 10;
    vtkSmartPointer<vtkActor> arrow;
    vtkSmartPointer<vtkPolyDataNormals> normals;
    vtkSmartPointer<vtkPolyDataMapper> arrowMapper;
    vtkSmartPointer<MeasurementArrowSource> source;
    vtkSmartPointer<vtkActor> sphere;
    vtkSmartPointer<vtkPolyDataMapper> sphereMapper;
    vtkSmartPointer<vtkSphereSource> sphereSource;
    vtkSmartPointer<vtkVectorText> text;
    vtkSmartPointer<vtkPolyDataMapper> labelMapper;
    vtkSmartPointer<vtkActor> label;
    vtkSmartPointer<vtkAssembly> labelParts;
    vtkSmartPointer<vtkMatrix4x4> orientationMatrix;
    vtkSmartPointer<BillboardAssembly> billboard;
    vtkSmartPointer<vtkAssembly> placement;
    double start[3] = {0, 0, 0};
    double end[3] = {0, 0, 0};
    int textPosition = 1;
    int shapeMode = 0;
    int displayMode = 0;
    int captionBelow = 2;
    vtkSmartPointer<vtkAssembly> pictureParts;
    vtkSmartPointer<vtkImageSlice> picture;
    vtkSmartPointer<vtkImageSliceMapper> pictureMapper;
    vtkSmartPointer<vtkImageData> image;
    vtkSmartPointer<vtkActor> caption;
    int imageWidth = 0, imageHeight = 0;
    static constexpr double tipRadiusFactor = 3.0;
    static constexpr double tipLengthFactor = 12.0;
    static constexpr double sphereRadiusFactor = 3.0;
};

}  // namespace krv
