/*
 * Draws an image as a 2D actor pinned to a viewport corner. Setting an icon swaps the reference
 * held on it, then builds a new mapper, its input and the actor's position.
 */
#include "views/ToolDisplay.h"

#include <vtkCoordinate.h>
#include <vtkImageData.h>
#include <vtkImageMapper.h>
#include <vtkImageResample.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>

namespace krv {

vtkStandardNewMacro(ToolDisplay);

ToolDisplay::ToolDisplay() = default;

ToolDisplay::~ToolDisplay()
{
    setIcon(nullptr);
}

void ToolDisplay::PrintSelf(ostream& os, vtkIndent indent)
{
    vtkActor2D::PrintSelf(os, indent);
}

void ToolDisplay::setIcon(vtkImageData* newIcon)
{
    if (icon)
        icon->UnRegister(this);
    icon = newIcon;
    if (icon)
        icon->Register(this);
    rebuild();
}

void ToolDisplay::rebuild()
{
    // Window 255 at level 127.5 shows 8-bit icon values unchanged.
    vtkNew<vtkImageMapper> mapper;
    mapper->SetColorWindow(255);
    mapper->SetColorLevel(127.5);
    SetMapper(mapper);
    if (!icon)
        return;
    int extent[6];
    icon->GetExtent(extent);
    vtkNew<vtkImageResample> natural;
    natural->SetInputData(icon);
    natural->SetAxisMagnificationFactor(0, 1.0);
    natural->SetAxisMagnificationFactor(1, 1.0);
    mapper->SetInputConnection(natural->GetOutputPort());
    vtkNew<vtkCoordinate> topLeft;
    // The position below is a pixel offset from this corner, so the icon follows it when the
    // viewport is resized.
    topLeft->SetCoordinateSystemToNormalizedViewport();
    topLeft->SetValue(0, 1, 0);
    GetPositionCoordinate()->SetReferenceCoordinate(topLeft);
    GetPositionCoordinate()->SetCoordinateSystemToViewport();
    // Viewport y grows upwards, so the top row must end 7 pixels below the corner: an icon with
    // extents 0 to 31 is placed at (7, -38).
    GetPositionCoordinate()->SetValue(7 - extent[0], -7 - extent[3], 0);
}

}  // namespace krv
