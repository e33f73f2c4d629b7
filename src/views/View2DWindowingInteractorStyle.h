#pragma once

#include "views/View2DInteractorStyle.h"

namespace krv {

// The 2D windowing style: the buttons swapped, so the left drag changes
// window/level and the right drag slices.
class View2DWindowingInteractorStyle : public View2DInteractorStyle {
    Q_OBJECT
public:
    static View2DWindowingInteractorStyle* New();
    vtkTypeMacro(View2DWindowingInteractorStyle, View2DInteractorStyle);

    View2DWindowingInteractorStyle(const View2DWindowingInteractorStyle&) = delete;
    void operator=(const View2DWindowingInteractorStyle&) = delete;

    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;
    void OnRightButtonDown() override;
    void OnRightButtonUp() override;

protected:
    View2DWindowingInteractorStyle();
    ~View2DWindowingInteractorStyle() override;
};

}  // namespace krv
