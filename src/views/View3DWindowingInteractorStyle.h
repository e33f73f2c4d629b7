#pragma once

#include "views/View3DInteractorStyle.h"

namespace krv {

// Windowing navigation: left button window/level, right button turns,
// Ctrl+left dollies and Ctrl+right pans.
class View3DWindowingInteractorStyle : public View3DInteractorStyle {
    Q_OBJECT
public:
    static View3DWindowingInteractorStyle* New();
    vtkTypeMacro(View3DWindowingInteractorStyle, View3DInteractorStyle);

    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;
    void OnRightButtonDown() override;
    void OnRightButtonUp() override;

protected:
    View3DWindowingInteractorStyle();
    ~View3DWindowingInteractorStyle() override;
};

}  // namespace krv
