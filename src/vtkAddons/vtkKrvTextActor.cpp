/*
 * Shows one string as a 2D actor by handing an owned character buffer to a text mapper, which the
 * base actor renders. Input is non-null from construction to destruction, so comparing and
 * printing it need no null check, and each change of text goes to both the buffer and the mapper.
 */
#include "vtkAddons/vtkKrvTextActor.h"

#include <cstring>

#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>

vtkStandardNewMacro(vtkKrvTextActor);

vtkKrvTextActor::vtkKrvTextActor()
{
    Input = new char[1];
    Input[0] = '\0';
    TextMapper = vtkSmartPointer<vtkTextMapper>::New();
    vtkNew<vtkTextProperty> property;
    property->ShadowOff();
    TextMapper->SetTextProperty(property);
    TextMapper->SetInput(Input);
    SetMapper(TextMapper);
}

vtkKrvTextActor::~vtkKrvTextActor()
{
    SetMapper(nullptr);
    delete[] Input;
}

void vtkKrvTextActor::PrintSelf(ostream& os, vtkIndent indent)
{
    vtkActor2D::PrintSelf(os, indent);
    os << indent << "Input: " << Input << "\n";
}

void vtkKrvTextActor::SetInput(const char* text)
{
    if (!text)
        text = "";
    if (std::strcmp(text, Input) == 0)
        return;
    // The new buffer is filled before the old one is freed, so text pointing into Input, such as
    // GetInput() + 1, is still readable while it is copied.
    const std::size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    delete[] Input;
    Input = copy;
    TextMapper->SetInput(Input);
    Modified();
}

vtkTextProperty* vtkKrvTextActor::GetTextProperty()
{
    return TextMapper->GetTextProperty();
}

int vtkKrvTextActor::RenderOpaqueGeometry(vtkViewport* viewport)
{
    return vtkActor2D::RenderOpaqueGeometry(viewport);
}

int vtkKrvTextActor::RenderOverlay(vtkViewport* viewport)
{
    return vtkActor2D::RenderOverlay(viewport);
}

void vtkKrvTextActor::ReleaseGraphicsResources(vtkWindow* window)
{
    TextMapper->ReleaseGraphicsResources(window);
    vtkActor2D::ReleaseGraphicsResources(window);
}
