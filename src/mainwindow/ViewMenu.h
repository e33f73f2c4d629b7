#pragma once

#include "app/services/ProfileId.h"
#include "mainwindow/MenuBase.h"
#include "mainwindow/ShellTypes.h"
#include "widgets/WindowLevelMenu.h"

#include <QList>
#include <QMap>

class QAction;
class QActionGroup;
class WindowLevelSubmenu;

namespace krv {

// The "View" menu: resets, viewport layout, the 2D perspectives, the planes
// in 3D, the contrast presets and the view decorations. It holds the state
// in its checkable actions; the view-state control reads and writes them.
class ViewMenu : public MenuBase {
    Q_OBJECT
public:
    explicit ViewMenu(QWidget* parent);
    // Only the profile-aware form sets the texts.
    void retranslateUi() override {}

    QAction* resetViewsAction() const { return m_resetViews; }
    QAction* reset3DAction() const { return m_reset3D; }
    QAction* restoreLastSnapshotAction() const { return m_restoreSnapshot; }
    // Layout items in group order: the index is the layout value for 0 to
    // 5, and the last one maximises the 3D view.
    const QList<QAction*>& layoutActions() const { return m_layoutActions; }
    QAction* maximize3DAction() const { return m_layoutActions.last(); }
    // The perspective items of 2D viewport 0, 1 or 2, in menu order.
    const QList<QAction*>& perspectiveActions(int viewportIndex) const;
    QAction* perspectiveAction(int viewportIndex, ViewPerspective perspective) const;
    QAction* planeVisibleAction(ViewPerspective plane) const { return m_planeActions.value(plane); }
    QAction* clippingBoxAction() const { return m_clippingBox; }
    QAction* datasetInformationAction() const { return m_datasetInformation; }
    QAction* positionAction() const { return m_position; }
    QAction* coordinateSystemAction() const { return m_coordinateSystem; }
    QAction* crosshairsAction() const { return m_crosshairs; }
    QAction* boundingBoxAction() const { return m_boundingBox; }
    QAction* volumeRendererAction() const { return m_volumeRenderer; }
    QAction* stereoscopicAction() const { return m_stereoscopic; }
    WindowLevelSubmenu* contrastMenu() const { return m_contrastMenu; }
    QMenu* layoutMenu() const { return m_layoutMenu; }

    // Data of the checked perspective item of the viewport; 0 for an index
    // outside 0 to 2 or when none is checked.
    ViewPerspective viewPerspective(int viewportIndex) const;
    // A batch of contrast presets behind a separator.
    void addWindowLevelPresets(const QList<WindowLevelEntry>& entries);

signals:
    void viewportLayoutChanged(int mode, int focus);
    void viewPerspectiveChanged(krv::ViewPerspective perspective, int viewportIndex);
    void viewPlaneVisibleChanged(krv::ViewPerspective plane, bool visible);

public slots:
    void retranslateUi(krv::ProfileId profile);
    void setViewPerspective(krv::ViewPerspective perspective, int viewportIndex);
    void setViewportLayout(int mode, int focused);
    void viewportLayoutTriggered(QAction* action);
    void viewPlane2DTriggered(QAction* action);
    void viewPlaneVisibleTriggered();

private:
    QAction* make(QMenu* menu, const char* objectName, int key, bool checkable);

    QAction* m_resetViews = nullptr;
    QAction* m_reset3D = nullptr;
    QAction* m_restoreSnapshot = nullptr;
    QMenu* m_layoutMenu = nullptr;
    QActionGroup* m_layoutGroup = nullptr;
    QList<QAction*> m_layoutActions;
    QList<QMenu*> m_viewportMenus;
    QList<QActionGroup*> m_perspectiveGroups;
    QList<QList<QAction*>> m_perspectiveActions;
    QAction* m_clippingBox = nullptr;
    QMap<ViewPerspective, QAction*> m_planeActions;
    QList<QAction*> m_planeActionsInOrder;
    WindowLevelSubmenu* m_contrastMenu = nullptr;
    QAction* m_datasetInformation = nullptr;
    QAction* m_position = nullptr;
    QAction* m_coordinateSystem = nullptr;
    QAction* m_crosshairs = nullptr;
    QAction* m_boundingBox = nullptr;
    QAction* m_volumeRenderer = nullptr;
    QAction* m_stereoscopic = nullptr;
    bool m_settingLayout = false;
    bool m_settingPerspective = false;
};

}  // namespace krv
