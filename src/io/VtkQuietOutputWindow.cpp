/*
 * Swaps VTK's global output window for a subclass that discards the text it is given.
 */
#include "io/VtkQuietOutputWindow.h"

#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>

namespace {

class QuietOutputWindow : public vtkOutputWindow {
public:
    static QuietOutputWindow* New();
    vtkTypeMacro(QuietOutputWindow, vtkOutputWindow);
    void DisplayText(const char*) override {}

protected:
    QuietOutputWindow() = default;
};

vtkStandardNewMacro(QuietOutputWindow);

}  // namespace

namespace krv {

void installQuietVtkOutputWindow()
{
    vtkNew<QuietOutputWindow> window;
    // VTK takes its own reference, so the window survives the release by vtkNew at the end of this
    // function.
    vtkOutputWindow::SetInstance(window);
}

}  // namespace krv
