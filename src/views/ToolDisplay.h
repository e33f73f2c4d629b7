#pragma once

#include <vtkActor2D.h>

class vtkImageData;

namespace krv {

// The icon of the active tool at its natural pixel size, 7 pixels in from
// the top-left corner of the viewport.
class ToolDisplay : public vtkActor2D {
public:
    static ToolDisplay* New();
    vtkTypeMacro(ToolDisplay, vtkActor2D);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    ToolDisplay(const ToolDisplay&) = delete;
    void operator=(const ToolDisplay&) = delete;

    // Holds a reference on the icon (null allowed: an empty mapper).
    void setIcon(vtkImageData* icon);
    vtkImageData* getIcon() const { return icon; }

protected:
    ToolDisplay();
    ~ToolDisplay() override;

private:
    void rebuild();

    vtkImageData* icon = nullptr;
};

}  // namespace krv
