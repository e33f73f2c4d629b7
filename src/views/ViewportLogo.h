#pragma once

#include <vtkActor2D.h>

class vtkImageData;

namespace krv {

// An image (the program's logo) anchored to a corner, an edge or the centre
// of the viewport, 7 pixels in from the edges, resampled to a target width.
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

    void ReleaseGraphicsResources(vtkWindow* window) override;
    int RenderTranslucentPolygonalGeometry(vtkViewport*) override { return 0; }
    vtkTypeBool HasTranslucentPolygonalGeometry() override { return 0; }

protected:
    ViewportLogo();
    ~ViewportLogo() override;

private:
    int placement = 1;
    vtkImageData* image = nullptr;
    double size = 150.0;
    int scaleMode = 1;
};

}  // namespace krv
