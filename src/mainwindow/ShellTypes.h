#pragma once

#include <QAction>
#include <QMetaType>
#include <QVariant>

// Values the menus keep in their actions' data and the view state hands on.
// The numbers are stored in the user settings: they never change.
namespace krv {

// Slice orientation of a 2D viewport, and number of a plane in the 3D view.
enum ViewPerspective : int { XYPlane = 0, YZPlane = 1, XZPlane = 2, FreePlane1 = 3, FreePlane2 = 4 };

// How the mouse acts in the views.
enum InteractorStyleMode : int { ObjectNavigation = 0, CameraNavigation = 1, ContrastControl = 2 };

// Registers the shell's value types under the names the menus and queued
// connections use; cheap to call again.
void registerShellMetaTypes();

// The value of type T in an action's data. A value stored as another type is
// converted; what does not convert reads as 0.
template <class T>
T actionValue(const QAction* action)
{
    if (!action)
        return T(0);
    const QVariant data = action->data();
    if (data.userType() == qMetaTypeId<T>())
        return data.value<T>();
    bool ok = false;
    const int value = data.toInt(&ok);
    return ok ? T(value) : T(0);
}

}  // namespace krv

// Viewport layouts: one view maximised, horizontal split, vertical split,
// 2x2, one large 2D view with three small ones, one large 3D view with three.
enum ViewSplittingMode : int {
    SplitMaximized = 0,
    SplitHorizontal = 1,
    SplitVertical = 2,
    SplitQuad = 3,
    SplitLarge2D = 4,
    SplitLarge3D = 5
};

// The object widgets of the left side bar.
enum ObjectWidgetIndex : int {
    ProjectsWidget = 2,
    DatasetsWidget = 3,
    MaterialsWidget = 4,
    SegmentationsWidget = 5,
    MeshesWidget = 6,
    AnnotationsWidget = 7,
    SnapshotsWidget = 8
};

Q_DECLARE_METATYPE(krv::ViewPerspective)
Q_DECLARE_METATYPE(krv::InteractorStyleMode)
Q_DECLARE_METATYPE(ViewSplittingMode)
Q_DECLARE_METATYPE(ObjectWidgetIndex)
