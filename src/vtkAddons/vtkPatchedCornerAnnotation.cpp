#include "vtkAddons/vtkPatchedCornerAnnotation.h"

#include <vtkActor2D.h>
#include <vtkImageActor.h>
#include <vtkImageMapToWindowLevelColors.h>
#include <vtkImageMapper3D.h>
#include <vtkObjectFactory.h>
#include <vtkPropCollection.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>
#include <vtkViewport.h>
#include <vtkWindow.h>

vtkStandardNewMacro(vtkPatchedCornerAnnotation);

vtkPatchedCornerAnnotation::vtkPatchedCornerAnnotation() = default;
vtkPatchedCornerAnnotation::~vtkPatchedCornerAnnotation() = default;

void vtkPatchedCornerAnnotation::SetFontScalingMode(int mode)
{
    if (mode == FontScalingMode)
        return;
    FontScalingMode = mode;
    Modified();
}

void vtkPatchedCornerAnnotation::TextReplace(vtkImageActor*, vtkImageMapToWindowLevelColors*)
{
    for (int i = 0; i < NumTextPositions; ++i)
        TextMapper[i]->SetInput(CornerText[i] ? CornerText[i] : "");
}

int vtkPatchedCornerAnnotation::RenderOpaqueGeometry(vtkViewport* viewport)
{
    if (FontScalingMode == 0)
        return vtkCornerAnnotation::RenderOpaqueGeometry(viewport);

    const int* size = viewport->GetSize();
    const bool sizeChanged =
        (viewport->GetMTime() > BuildTime || (viewport->GetVTKWindow() && viewport->GetVTKWindow()->GetMTime() > BuildTime)) &&
        (size[0] != LastSize[0] || size[1] != LastSize[1]);

    vtkImageActor* ia = ImageActor;
    if (!ia) {
        vtkPropCollection* props = viewport->GetViewProps();
        vtkCollectionSimpleIterator it;
        props->InitTraversal(it);
        while (vtkProp* prop = props->GetNextProp(it))
            if ((ia = vtkImageActor::SafeDownCast(prop)))
                break;
    }
    vtkImageMapToWindowLevelColors* wl = WindowLevel;
    if (ia && ia->GetInput() && !wl && ia->GetMapper())
        wl = vtkImageMapToWindowLevelColors::SafeDownCast(ia->GetMapper()->GetInputAlgorithm());

    const bool propertyChanged = TextProperty && TextProperty->GetMTime() > BuildTime;
    const bool rebuild = sizeChanged || propertyChanged || GetMTime() > BuildTime || ia != LastImageActor ||
                         (ia && ia->GetMTime() > BuildTime) || (wl && wl->GetMTime() > BuildTime);
    if (rebuild) {
        TextReplace(ia, wl);
        LastSize[0] = size[0];
        LastSize[1] = size[1];
        if (sizeChanged || propertyChanged || GetMTime() > BuildTime) {
            int fontSize = TextMapper[0]->GetTextProperty()->GetFontSize();
            if (propertyChanged) {
                for (int i = 0; i < 4; ++i) {
                    TextMapper[i]->GetTextProperty()->ShallowCopy(TextProperty);
                    TextMapper[i]->GetTextProperty()->SetFontSize(fontSize);
                }
                SetTextActorsJustification();
            }
            int base = 0;
            switch (FontScalingMode) {
            case 1:
                base = size[0] < size[1] ? size[0] : size[1];
                break;
            case 2:
                base = size[0] > size[1] ? size[0] : size[1];
                break;
            case 3:
                base = size[0];
                break;
            case 4:
                base = size[1];
                break;
            default:
                vtkErrorMacro("unsupported font scaling mode.");
                return 0;
            }
            fontSize = int(base * LinearFontScaleFactor);
            if (fontSize > MaximumFontSize)
                fontSize = MaximumFontSize;
            if (fontSize < MinimumFontSize)
                fontSize = MinimumFontSize;
            FontSize = fontSize;
            for (int i = 0; i < NumTextPositions; ++i)
                TextMapper[i]->GetTextProperty()->SetFontSize(fontSize);
            SetTextActorsPosition(size);
            for (int i = 0; i < NumTextPositions; ++i)
                TextActor[i]->SetProperty(GetProperty());
        }
        BuildTime.Modified();
        LastImageActor = ia;
    }
    if (FontSize < MinimumFontSize)
        return 1;
    for (int i = 0; i < NumTextPositions; ++i)
        TextActor[i]->RenderOpaqueGeometry(viewport);
    return 1;
}
