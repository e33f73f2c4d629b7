#pragma once

#include <vtkCornerAnnotation.h>

// Corner texts whose font size follows one side of the viewport linearly
// (clamped to the minimum and maximum font size) instead of the base class's
// fit search. The texts are shown as given: no "<window>"-style tokens are
// replaced, so outside texts (patient names) appear verbatim.
class vtkPatchedCornerAnnotation : public vtkCornerAnnotation {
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

protected:
    vtkPatchedCornerAnnotation();
    ~vtkPatchedCornerAnnotation() override;

    void TextReplace(vtkImageActor* ia, vtkImageMapToWindowLevelColors* wl) override;

    int FontScalingMode = 0;
};
