/*
 * Draws an image as a textured quad at a fixed place in the viewport. Work is split by cost:
 * rebuild sets the scale and position when the image, placement or viewport changes, while
 * updatePixels runs at each draw but converts pixels only after the resample has produced new
 * output. The pixel buffer and the quad's points are shared between the constructor, which wires
 * them into the texture and mapper, and updatePixels, which refills them in place.
 */
#include "views/ViewportLogo.h"

#include <vtkCellArray.h>
#include <vtkCoordinate.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkImageResample.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkTexture.h>
#include <vtkTexturedActor2D.h>
#include <vtkUnsignedCharArray.h>

namespace krv {

namespace {

// Limits before converting, because casting a double outside the target's range is undefined.
// Fractions are cut off: 300 gives 255, -5 gives 0 and 99.9 gives 99.
unsigned char clamped(double v)
{
    return v >= 255.0 ? 255 : v <= 0.0 ? 0 : static_cast<unsigned char>(v);
}

// As the image mapper converts a picture at window 255 and level 127.5
// (no shift, no scale): one component grey, two grey and opacity, three as
// they are, four and more their first four.
template <class T>
void convertPixels(const T* in, const int dims[2], int components, unsigned char* out)
{
    // Rows and columns only: the third dimension is left out, so just the first slice is read. The
    // output must hold 3 values per pixel for one or three components and 4 otherwise.
    const std::size_t count = std::size_t(dims[0]) * std::size_t(dims[1]);
    for (std::size_t i = 0; i < count; ++i, in += components) {
        switch (components) {
        case 1:
            out[0] = out[1] = out[2] = clamped(double(in[0]));
            out += 3;
            break;
        case 2:
            out[0] = out[1] = out[2] = clamped(double(in[0]));
            out[3] = clamped(double(in[1]));
            out += 4;
            break;
        case 3:
            for (int c = 0; c < 3; ++c)
                *out++ = clamped(double(in[c]));
            break;
        // Reads four values, while the loop still steps by the full component count, so a fifth is
        // skipped and the next pixel starts in the right place.
        default:
            for (int c = 0; c < 4; ++c)
                *out++ = clamped(double(in[c]));
            break;
        }
    }
}

}  // namespace

vtkStandardNewMacro(ViewportLogo);

ViewportLogo::ViewportLogo()
{
    // The image mapper's own quad: two triangles over the picture in
    // pixels, its texture not repeated and sampled at the nearest texel.
    vtkNew<vtkPoints> points;
    // The coordinates are not set here; updatePixels writes them before the quad is first drawn.
    points->SetNumberOfPoints(4);
    vtkNew<vtkCellArray> triangles;
    const vtkIdType first[3] = {0, 1, 2}, second[3] = {0, 2, 3};
    triangles->InsertNextCell(3, first);
    triangles->InsertNextCell(3, second);
    vtkNew<vtkFloatArray> tcoords;
    tcoords->SetNumberOfComponents(2);
    tcoords->SetNumberOfTuples(4);
    // Same corner order as the points: lower left, lower right, upper right, upper left. Changing
    // one without the other would twist the picture.
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        tcoords->SetTypedTuple(i, corners[i]);
    vtkNew<vtkPolyData> shape;
    shape->SetPoints(points);
    shape->SetPolys(triangles);
    shape->GetPointData()->SetTCoords(tcoords);
    vtkNew<vtkPolyDataMapper2D> mapper;
    mapper->SetInputData(shape);
    quad->SetMapper(mapper);
    vtkNew<vtkTexture> texture;
    texture->RepeatOff();
    // The texture keeps this one image object, so later changes refill it and call Modified
    // instead of replacing it.
    texture->SetInputData(pixels);
    quad->SetTexture(texture);
    // Lets RenderOverlay give the quad's position directly in viewport pixels.
    quad->GetPositionCoordinate()->SetCoordinateSystemToViewport();
}

ViewportLogo::~ViewportLogo()
{
    if (image)
        image->UnRegister(this);
}

void ViewportLogo::SetScaleMode(int mode)
{
    if (mode != scaleMode) {
        // Only stored and marked here; the factor is worked out at the next rebuild.
        scaleMode = mode;
        Modified();
    }
}

void ViewportLogo::setImage(vtkImageData* newImage)
{
    // Registered before the old image is released, so setting the same image again cannot destroy
    // it. Null empties the logo, and nothing is drawn.
    if (newImage)
        newImage->Register(this);
    if (image)
        image->UnRegister(this);
    image = newImage;
    rebuild();
}

void ViewportLogo::setPlacement(int p)
{
    placement = p;
    rebuild();
}

// In mode 0 the size is itself the factor. In mode 1 it is the target width: an extent of 0 to 300
// with size 150 gives 0.5. An image one pixel wide has width 0 here and takes the size as factor,
// which avoids dividing by zero.
double ViewportLogo::magnification(const int e[6]) const
{
    const double width = e[1] - e[0];
    if (scaleMode == 0)
        return size;
    if (scaleMode == 1)
        return width != 0.0 ? size / width : size;
    return width * size;
}

void ViewportLogo::rebuild()
{
    // Every change of the drawing goes through here: the render window
    // keeps a region while the props' times stand.
    Modified();
    if (!image)
        return;
    int e[6];
    image->GetExtent(e);
    const double m = magnification(e);
    // Setting the same input and factors again leaves the texture as it is.
    if (resample->GetInput() != image)
        resample->SetInputData(image);
    // The same factor on both axes keeps the picture's proportions.
    resample->SetAxisMagnificationFactor(0, m);
    resample->SetAxisMagnificationFactor(1, m);

    const double x0 = e[0], x1 = e[1], y0 = e[2], y1 = e[3];
    double anchor[2], offset[2];
    // The anchor is a fraction of the viewport, the offset is in pixels and cancels the scaled
    // extent. For placement 0 with x from 0 to 300 and m = 0.5, the x offset is -7 - 150 = -157,
    // which puts the right edge 7 pixels inside the right side.
    switch (placement) {
    case 0: anchor[0] = 1; anchor[1] = 0; offset[0] = -7 - x1 * m; offset[1] = 7 - y0 * m; break;
    case 1: anchor[0] = 0.5; anchor[1] = 0; offset[0] = -(x0 + x1) / 2 * m; offset[1] = 7 - y0 * m; break;
    case 2: anchor[0] = 0; anchor[1] = 0; offset[0] = 7 - x0 * m; offset[1] = 7 - y0 * m; break;
    case 3: anchor[0] = 0; anchor[1] = 0.5; offset[0] = 7 - x0 * m; offset[1] = -(y0 + y1) / 2 * m; break;
    case 4: anchor[0] = 0; anchor[1] = 1; offset[0] = 7 - x0 * m; offset[1] = -7 - y1 * m; break;
    case 5: anchor[0] = 0.5; anchor[1] = 1; offset[0] = -(x0 + x1) / 2 * m; offset[1] = -7 - y1 * m; break;
    case 6: anchor[0] = 1; anchor[1] = 1; offset[0] = -7 - x1 * m; offset[1] = -7 - y1 * m; break;
    case 7: anchor[0] = 1; anchor[1] = 0.5; offset[0] = -7 - x1 * m; offset[1] = -(y0 + y1) / 2 * m; break;
    case 8: anchor[0] = 0.5; anchor[1] = 0.5; offset[0] = -(x0 + x1) / 2 * m; offset[1] = -(y0 + y1) / 2 * m; break;
    default:
        // An unknown placement keeps the last position, though the new scale is already set.
        return;
    }
    // The position is an offset from this reference, so the logo follows its corner or edge when
    // the viewport is resized. The position coordinate holds its own reference, which keeps the
    // object alive after this method.
    vtkNew<vtkCoordinate> reference;
    reference->SetCoordinateSystemToNormalizedViewport();
    reference->SetValue(anchor[0], anchor[1]);
    GetPositionCoordinate()->SetReferenceCoordinate(reference);
    GetPositionCoordinate()->SetCoordinateSystemToViewport();
    GetPositionCoordinate()->SetValue(offset[0], offset[1]);
}

bool ViewportLogo::updatePixels()
{
    if (!image)
        return false;
    // Cheap when nothing has changed, since the pipeline runs only for a newer input or setting.
    resample->Update();
    vtkImageData* resampled = resample->GetOutput();
    vtkDataArray* scalars = resampled->GetPointData()->GetScalars();
    int dims[3] = {0, 0, 0};
    resampled->GetDimensions(dims);
    if (!scalars || dims[0] < 1 || dims[1] < 1 || scalars->GetNumberOfComponents() < 1)
        return false;
    // The resample runs again only for a new image or scale.
    if (pixelsFrom == resampled->GetMTime())
        return true;
    const int components = scalars->GetNumberOfComponents();
    vtkNew<vtkUnsignedCharArray> converted;
    // Has to match what convertPixels writes per pixel: two components become four because the
    // grey is spread over three.
    converted->SetNumberOfComponents(components == 1 || components == 3 ? 3 : 4);
    converted->SetNumberOfTuples(vtkIdType(dims[0]) * dims[1]);
    // The first slice only, as the mapper draws at its default z slice.
    switch (scalars->GetDataType()) {
        // Expands to one case for each numeric scalar type, with VTK_TT as that type.
        vtkTemplateMacro(convertPixels(static_cast<const VTK_TT*>(scalars->GetVoidPointer(0)), dims, components,
                                       converted->GetPointer(0)));
    default:
        return false;
    }
    // Starts at 0 whatever the resampled extent is; RenderOverlay adds the extent's start back to
    // the position.
    pixels->SetExtent(0, dims[0] - 1, 0, dims[1] - 1, 0, 0);
    pixels->GetPointData()->SetScalars(converted);
    pixels->Modified();
    // The quad is resized to the picture, one unit per pixel, so each texel covers one screen
    // pixel.
    auto* points = vtkPolyDataMapper2D::SafeDownCast(quad->GetMapper())->GetInput()->GetPoints();
    const double w = dims[0], h = dims[1];
    points->SetPoint(0, 0, 0, 0);
    points->SetPoint(1, w, 0, 0);
    points->SetPoint(2, w, h, 0);
    points->SetPoint(3, 0, h, 0);
    points->Modified();
    // Recorded last, so a conversion that gave up above is tried again at the next draw.
    pixelsFrom = resampled->GetMTime();
    return true;
}

int ViewportLogo::RenderOverlay(vtkViewport* viewport)
{
    if (!GetVisibility() || !updatePixels())
        return 0;
    // Pixel (i, j) of the resampled extent lies at the position plus (i, j).
    const int* at = GetActualPositionCoordinate()->GetComputedViewportValue(viewport);
    const int* e = resample->GetOutput()->GetExtent();
    quad->SetPosition(at[0] + e[0], at[1] + e[2]);
    // Passed on at each draw, so a property set on the logo, such as its opacity, also applies to
    // the quad.
    quad->SetProperty(GetProperty());
    return quad->RenderOverlay(viewport);
}

void ViewportLogo::ReleaseGraphicsResources(vtkWindow* window)
{
    // The quad is never added to a renderer, so no one else tells it to free its texture and
    // mapper resources for this window.
    quad->ReleaseGraphicsResources(window);
    vtkActor2D::ReleaseGraphicsResources(window);
}

}  // namespace krv
