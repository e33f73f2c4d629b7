#pragma once

#include <memory>

#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkViewport.h>
#include <vtkWeakPointer.h>

#include "actors/AnnotationActor.h"

class QImage;
class vtkActor2D;
class vtkCellArray;
class vtkCoordinate;
class vtkGlyphSource2D;
class vtkImageData;
class vtkImageMapper;
class vtkPoints;
class vtkPolyData;
class vtkTextActor;
class vtkUnsignedCharArray;

namespace krv {

class ScreenGlyph;
class View2DPolyDataClippingActor;

// A straight two-point annotation of a 2D slice view: the length measurement
// (outward arrowheads at both ends, the length as label), the arrow and point
// annotations, and the image annotation (a picture centred on the first
// point with a leader line to the second and a caption). Everything is drawn
// in the overlay pass in viewport pixels; the line is cut at the camera's
// clipping range, so the part off the slice is faint.
class View2DDistanceMeasurementActor : public AnnotationActor {
public:
    static View2DDistanceMeasurementActor* New();
    vtkTypeMacro(View2DDistanceMeasurementActor, AnnotationActor);

    View2DDistanceMeasurementActor(const View2DDistanceMeasurementActor&) = delete;
    void operator=(const View2DDistanceMeasurementActor&) = delete;

    KRV_ANNOTATION_ACTOR_OVERLOADS;
    void setColor(double r, double g, double b) override;
    // Replaces the length as label; empty brings the length back.
    void setText(std::string text) override;
    // Caption and picture; the picture's own alpha is kept aside, so any
    // opacity can follow any other.
    void setOpacity(double opacity) override;
    void setStartPoint(double x, double y, double z) override;
    void setEndPoint(double x, double y, double z) override;
    void setLineWidth(unsigned int width) override;
    int annotationType() override { return Distance; }

    virtual void setPickTolerance(double tolerance);
    virtual double pickTolerance() { return tolerance; }

    // 1 and 2 circles (2 also hides the line), anything else arrows.
    void setEndMarkerType(int type);
    // 1 is the image mode.
    void setDisplayMode(int mode);
    void setLabelAlongLine(bool on);
    // The annotations' name for the same choice: 0 keeps the label level
    // beside the first point, any other value turns it along the line.
    void setTextPosition(int position) { setLabelAlongLine(position != 0); }
    bool isLabelAlongLine() const { return labelAlongLine != 0; }
    void setInvertedValue(bool on);
    // Sizes below 1 are ignored.
    void setFontSize(int size);
    void setFirstMarkerVisible(bool on) { firstMarkerVisible = on; }
    void setSecondMarkerVisible(bool on) { secondMarkerVisible = on; }
    void setUpperLabelVisible(bool on) { upperLabelVisible = on; }
    void setLowerLabelVisible(bool on) { lowerLabelVisible = on; }
    void setCaptionBelowImage(bool on) { captionBelow = on; }
    // Draws even when both points are off the slice.
    void setIgnoreDepth(bool on) { ignoreDepth = on; }
    void setEndMarkerColor(double r, double g, double b);
    void setLineInsideColor(double r, double g, double b);
    void setLineOutsideColor(double r, double g, double b);
    void setLineOutsideOpacity(double opacity);
    double getLineOutsideOpacity();
    double getLineWidth();
    // 0 nothing, 1 the first point (or the picture), 2 the second point.
    int pickPart(const double worldPoint[3]);
    // Null removes the picture.
    void setImage(const QImage* image);
    void setImageData(vtkImageData* image);

    // For inspection.
    const std::string& label() const { return labelText; }
    void lineEnds(double end1[3], double end2[3]) const;
    vtkTextActor* upperLabel() const { return upper; }
    vtkTextActor* caption() const { return captionText; }
    vtkActor2D* endMarker(int i) const { return i == 0 ? marker1 : marker2; }
    vtkActor2D* imageActor() const { return picture; }
    vtkImageData* image() const;
    View2DPolyDataClippingActor* lineActor() const { return line; }
    vtkGlyphSource2D* glyphSource() const { return source; }
    // Which parts the last render drew, in order: 'a' end marker 1, 'b' end
    // marker 2, 'l' the line, 't' the label, 'i' the picture, 'c' the caption.
    const std::string& lastDrawOrder() const { return drawOrder; }

    double* GetBounds() override;
    int RenderOverlay(vtkViewport* viewport) override;
    int RenderOpaqueGeometry(vtkViewport*) override { return 0; }
    int RenderTranslucentPolygonalGeometry(vtkViewport*) override { return 0; }
    vtkTypeBool HasTranslucentPolygonalGeometry() override { return 0; }
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    View2DDistanceMeasurementActor();
    ~View2DDistanceMeasurementActor() override;

private:
    // The rim under the line: black for a bright line colour, white for a dark one.
    void setHaloFor(double r, double g, double b);
    void refresh();
    void refreshText();
    void placeLine();
    void layout(vtkViewport* viewport);
    void placeMarkers(vtkViewport* viewport);
    std::string lengthText() const;
    double markerLineWidth() const;

    double p1[3] = {0, 0, 0}, p2[3] = {0, 0, 0};
    double lineEnd2[3] = {0, 0, 0}, lineEnd1[3] = {0, 0, 0};
    int endMarkerType = 0;
    int displayMode = 0;
    int labelAlongLine = 1;
    std::string labelText;
    std::string lowerText;
    // Weak: a renderer may go before its actors.
    vtkWeakPointer<vtkViewport> lastViewport;
    std::string customText;
    bool invertedValue = false;
    int fontSize = 14;
    double tolerance = 10;
    vtkNew<vtkPoints> linePoints;
    vtkNew<vtkCellArray> lineCells;
    vtkNew<vtkPolyData> lineData;
    vtkNew<vtkGlyphSource2D> source;
    vtkNew<vtkCoordinate> labelAnchor;
    vtkNew<vtkCoordinate> captionAnchor;
    vtkNew<vtkCoordinate> imageAnchor;
    // The arrowheads (or circles) in viewport pixels.
    std::unique_ptr<ScreenGlyph> glyph1, glyph2;
    vtkNew<View2DPolyDataClippingActor> line;
    vtkNew<View2DPolyDataClippingActor> halo;  // drawn under the line, of the opposite brightness
    vtkNew<vtkTextActor> upper;
    vtkNew<vtkTextActor> lower;
    bool upperLabelVisible = true, lowerLabelVisible = false;
    vtkNew<vtkActor2D> marker1;
    vtkNew<vtkActor2D> marker2;
    bool firstMarkerVisible = true, secondMarkerVisible = true;
    vtkNew<vtkActor2D> picture;
    vtkNew<vtkImageMapper> pictureMapper;
    vtkNew<vtkTextActor> captionText;
    vtkSmartPointer<vtkImageData> imageData;
    // The picture's own alpha, so opacities never destroy it.
    vtkSmartPointer<vtkUnsignedCharArray> originalAlpha;
    int imageWidth = 0, imageHeight = 0;
    double imageOpacity = 255;
    int captionBelow = 1;
    bool ignoreDepth = false;
    std::string drawOrder;
};

}  // namespace krv
