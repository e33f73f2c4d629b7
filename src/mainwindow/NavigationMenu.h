#pragma once

#include "mainwindow/MenuBase.h"
#include "mainwindow/ShellTypes.h"

class QAction;
class QActionGroup;

namespace krv {

// The "Control" menu: how the mouse acts in the views, and whether 2D and
// 3D contrast move together.
class NavigationMenu : public MenuBase {
    Q_OBJECT
public:
    explicit NavigationMenu(QWidget* parent);
    void retranslateUi() override;

    QAction* objectAction() const { return m_object; }
    QAction* cameraAction() const { return m_camera; }
    QAction* contrastAction() const { return m_contrast; }
    QAction* synchronizeAction() const { return m_synchronize; }
    // 1 when "Camera" is checked, else 2 when "Contrast" is, else 0.
    InteractorStyleMode navigationMode() const;
    // Checks the item of mode 0, 1 or 2 without emitting; other values change nothing.
    void setNavigationMode(InteractorStyleMode mode);

signals:
    void navigationModeChanged(krv::InteractorStyleMode mode);

private:
    QAction* m_object = nullptr;
    QAction* m_camera = nullptr;
    QAction* m_contrast = nullptr;
    QAction* m_synchronize = nullptr;
    QActionGroup* m_group = nullptr;
};

}  // namespace krv
