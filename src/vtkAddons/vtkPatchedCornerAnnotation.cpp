/*
 * Draws corner texts whose font size follows one measure of the viewport; scaling mode 0 hands
 * rendering to VTK's own annotation. RenderOpaqueGeometry compares modification times, viewport
 * size and image actor with the last build, and when something changed it sets the texts and,
 * where needed, the font and positions. SeparateCorners then shrinks or moves texts that
 * GetTextBox shows to collide. BuildTime, LastSize, LastImageActor and FontSize carry the state
 * from one render to the next.
 */
#include "vtkAddons/vtkPatchedCornerAnnotation.h"

#include <algorithm>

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

void vtkPatchedCornerAnnotation::drawnParts(std::vector<vtkProp*>& parts)
{
    for (int i = 0; i < NumTextPositions; ++i)
        parts.push_back(TextActor[i]);
}

// Taking in the text property's time makes a change of that property alone show up as a change of
// the annotation.
vtkMTimeType vtkPatchedCornerAnnotation::GetMTime()
{
    const vtkMTimeType own = vtkCornerAnnotation::GetMTime();
    return TextProperty ? std::max(own, TextProperty->GetMTime()) : own;
}

void vtkPatchedCornerAnnotation::SetFontScalingMode(int mode)
{
    if (mode == FontScalingMode)
        return;
    FontScalingMode = mode;
    Modified();
}

// Both arguments are ignored: each corner's text goes to its mapper as it stands, and a null one
// as an empty string.
void vtkPatchedCornerAnnotation::TextReplace(vtkImageActor*, vtkImageMapToWindowLevelColors*)
{
    for (int i = 0; i < NumTextPositions; ++i)
        TextMapper[i]->SetInput(CornerText[i] ? CornerText[i] : "");
}

// Fills box as left, right, bottom, top, worked out from the actor's anchor, the text size and the
// justification. Returns false and leaves box alone for a bad corner, a null viewport or an empty
// text.
bool vtkPatchedCornerAnnotation::GetTextBox(vtkViewport* viewport, int corner, int box[4])
{
    if (corner < 0 || corner >= NumTextPositions || !viewport)
        return false;
    const char* text = TextMapper[corner]->GetInput();
    if (!text || !*text)
        return false;
    int extent[2] = {0, 0};
    TextMapper[corner]->GetSize(viewport, extent);
    const double* anchor = TextActor[corner]->GetPosition();
    const int x = int(anchor[0]), y = int(anchor[1]);
    vtkTextProperty* p = TextMapper[corner]->GetTextProperty();
    switch (p->GetJustification()) {
    case VTK_TEXT_RIGHT:
        // A right-justified text 80 wide, anchored at x = 300, spans 220 to 300.
        box[0] = x - extent[0];
        break;
    case VTK_TEXT_CENTERED:
        box[0] = x - extent[0] / 2;
        break;
    default:
        box[0] = x;
    }
    switch (p->GetVerticalJustification()) {
    case VTK_TEXT_TOP:
        box[2] = y - extent[1];
        break;
    case VTK_TEXT_CENTERED:
        box[2] = y - extent[1] / 2;
        break;
    default:
        box[2] = y;
    }
    box[1] = box[0] + extent[0];
    box[3] = box[2] + extent[1];
    return true;
}

int vtkPatchedCornerAnnotation::GetCornerFontSize(int corner)
{
    return corner >= 0 && corner < NumTextPositions ? TextMapper[corner]->GetTextProperty()->GetFontSize() : 0;
}

// Needs FontSize and both anchors already set, as it measures the texts where they stand.
void vtkPatchedCornerAnnotation::SeparateCorners(vtkViewport* viewport, int leftCorner, int rightCorner, bool lower)
{
    // Room kept between the two texts, in pixels.
    const int gap = FontSize > 8 ? FontSize / 2 : 4;
    int left[4], right[4];
    // A missing text counts as apart. Side by side the boxes need the gap between them; one above
    // the other, touching is enough.
    auto apart = [&]() {
        return !GetTextBox(viewport, leftCorner, left) || !GetTextBox(viewport, rightCorner, right) ||
               left[1] + gap <= right[0] || right[1] + gap <= left[0] || left[3] <= right[2] || right[3] <= left[2];
    };
    if (apart())
        return;
    vtkTextProperty* leftText = TextMapper[leftCorner]->GetTextProperty();
    vtkTextProperty* rightText = TextMapper[rightCorner]->GetTextProperty();
    // Both fonts shrink together so the pair keeps one size: from 14 with a minimum of 10 it tries
    // 13, 12, 11 and 10.
    for (int font = FontSize - 1; font >= MinimumFontSize && font > 0; --font) {
        leftText->SetFontSize(font);
        rightText->SetFontSize(font);
        if (apart())
            return;
    }
    // Too narrow even for the smallest font: the full-size right text moves
    // past the left one, away from the edge they share.
    leftText->SetFontSize(FontSize);
    rightText->SetFontSize(FontSize);
    if (GetTextBox(viewport, leftCorner, left))
        TextActor[rightCorner]->SetPosition(TextActor[rightCorner]->GetPosition()[0],
                                            lower ? left[3] + gap : left[2] - gap);
}

int vtkPatchedCornerAnnotation::RenderOpaqueGeometry(vtkViewport* viewport)
{
    if (FontScalingMode == 0)
        return vtkCornerAnnotation::RenderOpaqueGeometry(viewport);

    const int* size = viewport->GetSize();
    // A newer time stamp alone is not enough, since a viewport can be modified without being
    // resized.
    const bool sizeChanged =
        (viewport->GetMTime() > BuildTime || (viewport->GetVTKWindow() && viewport->GetVTKWindow()->GetMTime() > BuildTime)) &&
        (size[0] != LastSize[0] || size[1] != LastSize[1]);

    // An image actor set on the annotation wins; otherwise the first one among the viewport's
    // props is used, and it stays null if there is none.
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
        // A change of the image actor or window level alone refreshes the texts but leaves fonts
        // and positions.
        if (sizeChanged || propertyChanged || GetMTime() > BuildTime) {
            // Saved because ShallowCopy below overwrites the font size with the shared property's.
            int fontSize = TextMapper[0]->GetTextProperty()->GetFontSize();
            if (propertyChanged) {
                for (int i = 0; i < 4; ++i) {
                    TextMapper[i]->GetTextProperty()->ShallowCopy(TextProperty);
                    TextMapper[i]->GetTextProperty()->SetFontSize(fontSize);
                }
                // The copy also replaced each corner's justification, which GetTextBox relies on.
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
                // Returning before BuildTime is stamped means the next render tries the build
                // again.
                vtkErrorMacro("unsupported font scaling mode.");
                return 0;
            }
            // In mode 3 a width of 800 with a factor of 0.01 gives 8, which a minimum of 10 raises
            // to 10. The minimum is applied last, so it wins if the two bounds cross.
            fontSize = int(base * LinearFontScaleFactor);
            if (fontSize > MaximumFontSize)
                fontSize = MaximumFontSize;
            if (fontSize < MinimumFontSize)
                fontSize = MinimumFontSize;
            FontSize = fontSize;
            for (int i = 0; i < NumTextPositions; ++i)
                TextMapper[i]->GetTextProperty()->SetFontSize(fontSize);
            // Has to precede SeparateCorners, which may move the right-hand texts away from these
            // positions.
            SetTextActorsPosition(size);
            for (int i = 0; i < NumTextPositions; ++i)
                TextActor[i]->SetProperty(GetProperty());
            SeparateCorners(viewport, 0, 1, true);
            SeparateCorners(viewport, 2, 3, false);
        }
        // Stamped last, so that changes made by the build itself are older than BuildTime and do
        // not cause another one.
        BuildTime.Modified();
        LastImageActor = ia;
    }
    if (FontSize < MinimumFontSize)
        return 1;
    for (int i = 0; i < NumTextPositions; ++i)
        TextActor[i]->RenderOpaqueGeometry(viewport);
    return 1;
}
