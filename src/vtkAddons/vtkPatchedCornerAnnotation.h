#pragma once

#include <vtkCornerAnnotation.h>

#include "vtkAddons/DrawnParts.h"

// Corner texts whose font size follows one side of the viewport linearly
// (clamped to the minimum and maximum font size) instead of the base class's
// fit search. The texts are shown as given: no "<window>"-style tokens are
// replaced, so outside texts (patient names) appear verbatim. Two corners on
// one edge never run into each other: where they do not fit side by side,
// their font shrinks toward the minimum size, and where that is not enough
// the right one moves past the left one (up from the lower edge, down from
// the upper one).
class vtkPatchedCornerAnnotation : public vtkCornerAnnotation, public DrawnParts {
public:
    static vtkPatchedCornerAnnotation* New();
    vtkTypeMacro(vtkPatchedCornerAnnotation, vtkCornerAnnotation);

    vtkPatchedCornerAnnotation(const vtkPatchedCornerAnnotation&) = delete;
    void operator=(const vtkPatchedCornerAnnotation&) = delete;

    // 0 the base behaviour; 1 the smaller viewport side, 2 the larger,
    // 3 the width, 4 the height.
    virtual void SetFontScalingMode(int mode);
    virtual int GetFontScalingMode() { return FontScalingMode; }
    int GetFontSize() const { return FontSize; }

    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    // Its corners' text actors, laid out from the texts, the settings and
    // the viewport's size; its own time takes in the text property's, from
    // which their fonts are made.
    void drawnParts(std::vector<vtkProp*>& parts) override;
    vtkMTimeType GetMTime() override;

    // The pixels corner i's text covers as last laid out: x from box[0] to
    // box[1], y from box[2] to box[3] (display coordinates, y up); false
    // for an empty text or a corner outside 0 to 7.
    bool GetTextBox(vtkViewport* viewport, int corner, int box[4]);
    // The font size of corner i's text.
    int GetCornerFontSize(int corner);

protected:
    vtkPatchedCornerAnnotation();
    ~vtkPatchedCornerAnnotation() override;

    void TextReplace(vtkImageActor* ia, vtkImageMapToWindowLevelColors* wl) override;
    // Keeps the texts of two corners on one edge (lower: 0 and 1, upper: 2
    // and 3) from running into each other.
    void SeparateCorners(vtkViewport* viewport, int leftCorner, int rightCorner, bool lower);

    int FontScalingMode = 0;
};
