#pragma once

#include <vtkAxisActor2D.h>

class vtkViewport;

// An axis actor whose label and title fonts follow a measure of the viewport
// (diagonal, smaller or larger side, width or height) within a minimum and
// maximum font size, instead of the axis length.
class vtkKrvAxisActor2D : public vtkAxisActor2D {
public:
    static vtkKrvAxisActor2D* New();
    vtkTypeMacro(vtkKrvAxisActor2D, vtkAxisActor2D);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    vtkKrvAxisActor2D(const vtkKrvAxisActor2D&) = delete;
    void operator=(const vtkKrvAxisActor2D&) = delete;

    // 0 diagonal, 1 smaller side, 2 larger side, 3 width, 4 height.
    virtual void SetFontScalingMode(int mode);
    virtual int GetFontScalingMode() { return FontScalingMode; }
    virtual void SetMinimumFontSize(int size);
    virtual int GetMinimumFontSize() { return MinimumFontSize; }
    virtual void SetMaximumFontSize(int size);
    virtual int GetMaximumFontSize() { return MaximumFontSize; }

    // The measure m of a w x h viewport for a mode; an unknown mode writes a
    // warning to standard error and gives 0.
    static double viewportMeasure(int mode, int width, int height);
    // Label height target for a font measure e: the label factor's share,
    // clamped to the font size bounds.
    int labelHeightTarget(double fontMeasure) const;
    // Ticks built along the axis by the last build.
    int builtTickCount() const { return BuiltTicks; }
    int builtLabelFontSize() const { return BuiltLabelFontSize; }

protected:
    vtkKrvAxisActor2D();
    ~vtkKrvAxisActor2D() override;

    void BuildAxis(vtkViewport* viewport) override;

private:
    int FontScalingMode = 0;
    int MinimumFontSize = 10;
    int MaximumFontSize = 16;
    int BuiltTicks = 0;
    int BuiltLabelFontSize = 0;
};
