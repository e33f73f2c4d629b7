#pragma once

#include <vtkActor2D.h>
#include <vtkNew.h>

class vtkImageData;
class vtkImageResample;
class vtkTexturedActor2D;

namespace krv {

// An image (the program's logo) anchored to a corner, an edge or the centre
// of the viewport, 7 pixels in from the edges, resampled to a target width.
// It is drawn as a textured quad whose texture is uploaded once and again
// only when the image or its scale changes: an image mapper uploads its
// picture in every draw, which on a software GL waits for the whole scene
// drawn before it. The pixels are those an image mapper with window 255 and
// level 127.5 draws at the same place.
class ViewportLogo : public vtkActor2D {
public:
    static ViewportLogo* New();
    vtkTypeMacro(ViewportLogo, vtkActor2D);

    ViewportLogo(const ViewportLogo&) = delete;
    void operator=(const ViewportLogo&) = delete;

    virtual double GetLogoSize() { return size; }
    virtual void SetScaleMode(int mode);
    virtual int GetScaleMode() { return scaleMode; }
    virtual int GetPlacement() { return placement; }

    void setImage(vtkImageData* image);
    vtkImageData* getImage() const { return image; }
    void setPlacement(int placement);
    // Re-places the logo, as after a change of the viewport rectangle.
    void rebuild();
    // Magnification for an image extent in the current scale mode.
    double magnification(const int extent[6]) const;

    int RenderOverlay(vtkViewport* viewport) override;
    int RenderOpaqueGeometry(vtkViewport*) override { return 0; }
    void ReleaseGraphicsResources(vtkWindow* window) override;
    int RenderTranslucentPolygonalGeometry(vtkViewport*) override { return 0; }
    vtkTypeBool HasTranslucentPolygonalGeometry() override { return 0; }

protected:
    ViewportLogo();
    ~ViewportLogo() override;

private:
    // The texture's pixels from the resampled image, converted as the image
    // mapper converts them; false when there is nothing to draw.
    bool updatePixels();

    int placement = 1;
    vtkImageData* image = nullptr;
    double size = 150.0;
    int scaleMode = 1;
    vtkNew<vtkImageResample> resample;
    vtkNew<vtkImageData> pixels;
    vtkNew<vtkTexturedActor2D> quad;
    vtkMTimeType pixelsFrom = 0;  // the resampled image's time they were made from
};

}  // namespace krv
