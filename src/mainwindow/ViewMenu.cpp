/*
 * Builds the View menu and turns clicks on its checkable items into signals for layout, 2D
 * perspective and 3D plane visibility. The constructor stores each layout, perspective or plane
 * value in the action's data, and the slots read it back from there. The current choice lives in
 * the checked flags, guarded by two flags against nested setter calls. Of the setters used from
 * code, setViewportLayout() announces the change while setViewPerspective() stays silent. Items
 * have no text until retranslateUi(profile) runs, and its text tables must keep the order of the
 * stored action lists.
 */
#include "mainwindow/ViewMenu.h"

#include "app/services/GlobalDefinitions.h"
#include "mainwindow/WindowLevelSubmenu.h"

#include <QAction>
#include <QActionGroup>

namespace krv {

namespace {

// Perspective items of a 2D submenu in menu order.
constexpr ViewPerspective perspectiveOrder[] = {XYPlane, XZPlane, YZPlane, FreePlane1, FreePlane2};

}  // namespace

// The layout and viewport submenus and the action groups have the passed widget as parent, not
// this menu, so they are deleted with that widget. No layout or perspective item is checked when
// the constructor ends; until one is, viewPerspective() answers XYPlane.
ViewMenu::ViewMenu(QWidget* parent) : MenuBase(parent)
{
    setObjectName(QStringLiteral("viewMenu"));
    m_resetViews = make(this, "actionResetViews", shortcuts::ResetViews, false);
    m_reset3D = make(this, "actionReset3DPerspective", shortcuts::Reset3DPerspective, false);
    m_restoreSnapshot = make(this, "actionRestoreLastSnapshot", shortcuts::RestoreLastSnapshot, false);
    addSeparator();

    m_layoutMenu = new QMenu(parent);
    m_layoutMenu->setObjectName(QStringLiteral("layoutMenu"));
    addMenu(m_layoutMenu);
    // Row order is the order in the menu. Both maximise items carry SplitMaximized, so the mode
    // alone cannot tell them apart; viewportLayoutTriggered() compares the action itself.
    const struct {
        const char* name;
        int key;
        ViewSplittingMode mode;
    } layouts[] = {{"actionMaximize2D", shortcuts::Maximize2D, SplitMaximized},
                   {"actionMaximize3D", shortcuts::Maximize3D, SplitMaximized},
                   {"actionSplitVertical", shortcuts::SplitVertical, SplitVertical},
                   {"actionSplitHorizontal", shortcuts::SplitHorizontal, SplitHorizontal},
                   {"actionSplitQuad", shortcuts::SplitQuad, SplitQuad},
                   {"actionSplit2DLarge", shortcuts::Split2DLarge, SplitLarge2D},
                   {"actionSplit3DLarge", shortcuts::Split3DLarge, SplitLarge3D}};
    QList<QAction*> shown;
    for (const auto& layout : layouts) {
        QAction* action = make(m_layoutMenu, layout.name, layout.key, true);
        action->setData(QVariant::fromValue(layout.mode));
        shown << action;
    }
    // Group order 0, 1, 2, 3, 4, 5 and then "Maximize 3D".
    m_layoutGroup = new QActionGroup(parent);
    m_layoutGroup->setExclusive(true);
    // The list shown is in menu order, this one in mode order: index 1 takes shown[3], the
    // horizontal split, and index 2 takes shown[2], the vertical one. setViewportLayout() indexes
    // it by mode and maximize3DAction() takes the last entry, so a new layout has to go in before
    // the 3D item.
    m_layoutActions = {shown[0], shown[3], shown[2], shown[4], shown[5], shown[6], shown[1]};
    for (QAction* action : m_layoutActions)
        m_layoutGroup->addAction(action);
    // A group sends triggered for a click or trigger(), not for setChecked(), which is why
    // setViewportLayout() calls the slot itself.
    connect(m_layoutGroup, &QActionGroup::triggered, this, &ViewMenu::viewportLayoutTriggered);
    addSeparator();

    // One submenu with its own exclusive group per 2D viewport. The three member lists grow in
    // step, so an index from 0 to 2 means the same viewport in each, while object names and titles
    // count from 1.
    for (int viewport = 0; viewport < 3; ++viewport) {
        auto* menu = new QMenu(parent);
        menu->setObjectName(QStringLiteral("viewport2DMenu%1").arg(viewport + 1));
        addMenu(menu);
        auto* group = new QActionGroup(parent);
        group->setExclusive(true);
        QList<QAction*> actions;
        for (ViewPerspective perspective : perspectiveOrder) {
            QAction* action = make(menu, "", 0, true);
            // Built from the one-based viewport and the numeric perspective, which keeps the names
            // distinct across the three submenus.
            action->setObjectName(QStringLiteral("actionViewport%1Perspective%2").arg(viewport + 1).arg(int(perspective)));
            action->setData(QVariant::fromValue(perspective));
            group->addAction(action);
            actions << action;
        }
        connect(group, &QActionGroup::triggered, this, &ViewMenu::viewPlane2DTriggered);
        m_viewportMenus << menu;
        m_perspectiveGroups << group;
        m_perspectiveActions << actions;
    }
    addSeparator();
    m_clippingBox = make(this, "actionClippingBox", shortcuts::ClippingBox, true);
    addSeparator();
    const struct {
        const char* name;
        int key;
        ViewPerspective plane;
    } planes[] = {{"actionPlaneXY3D", shortcuts::PlaneXY3D, XYPlane},
                  {"actionPlaneXZ3D", shortcuts::PlaneXZ3D, XZPlane},
                  {"actionPlaneYZ3D", shortcuts::PlaneYZ3D, YZPlane},
                  {"actionFreePlane1In3D", shortcuts::FreePlane1In3D, FreePlane1},
                  {"actionFreePlane2In3D", shortcuts::FreePlane2In3D, FreePlane2}};
    for (const auto& plane : planes) {
        QAction* action = make(this, plane.name, plane.key, true);
        action->setData(QVariant::fromValue(plane.plane));
        // Unlike the triggered signal used for the groups, toggled also fires when code calls
        // setChecked(), so plane changes from code are emitted too. The planes are in no group, so
        // several can be on at once.
        connect(action, &QAction::toggled, this, &ViewMenu::viewPlaneVisibleTriggered);
        m_planeActions.insert(plane.plane, action);
        m_planeActionsInOrder << action;
    }
    addSeparator();
    m_contrastMenu = new WindowLevelSubmenu(parent);
    addMenu(m_contrastMenu);
    addSeparator();
    m_datasetInformation = make(this, "actionDatasetInformation", shortcuts::DatasetInformation, true);
    // Nothing is connected to this action yet, so its initial state reaches no receiver.
    m_datasetInformation->setChecked(true);
    m_position = make(this, "actionPosition", shortcuts::Position, true);
    m_coordinateSystem = make(this, "actionCoordinateSystem", 0, true);
    m_crosshairs = make(this, "actionCrosshairs", 0, true);
    m_boundingBox = make(this, "actionBoundingBox", 0, true);
    addSeparator();
    m_volumeRenderer = make(this, "actionVolumeRenderer", 0, true);
    m_stereoscopic = make(this, "actionStereoscopicView", shortcuts::StereoscopicView, true);
}

// The action is a child of the menu's parent widget; adding it to a menu passes no ownership. A
// key of 0 means no shortcut.
QAction* ViewMenu::make(QMenu* menu, const char* objectName, int key, bool checkable)
{
    auto* action = new QAction(parentWidget());
    action->setObjectName(QLatin1String(objectName));
    // Tool buttons show the icon text. Left unset it would be derived from the action's text, so
    // the blank keeps that caption off them.
    action->setIconText(QStringLiteral(" "));
    action->setCheckable(checkable);
    if (key)
        action->setShortcut(QKeySequence(key));
    menu->addAction(action);
    return action;
}

// The index is clamped: -1 gives the items of viewport 0 and 7 those of viewport 2. The reference
// points into a member list and must not outlive the menu.
const QList<QAction*>& ViewMenu::perspectiveActions(int viewportIndex) const
{
    return m_perspectiveActions.at(qBound(0, viewportIndex, 2));
}

// Searches by the value in the action's data, not by position, and gives null when no item carries
// the perspective.
QAction* ViewMenu::perspectiveAction(int viewportIndex, ViewPerspective perspective) const
{
    for (QAction* action : perspectiveActions(viewportIndex))
        if (actionValue<ViewPerspective>(action) == perspective)
            return action;
    return nullptr;
}

ViewPerspective ViewMenu::viewPerspective(int viewportIndex) const
{
    // Not clamped as in perspectiveActions(): index 7 gives XYPlane here, not the perspective of
    // viewport 2.
    if (viewportIndex < 0 || viewportIndex > 2)
        return XYPlane;
    QAction* checked = m_perspectiveGroups[viewportIndex]->checkedAction();
    return checked ? actionValue<ViewPerspective>(checked) : XYPlane;
}

void ViewMenu::addWindowLevelPresets(const QList<WindowLevelEntry>& entries)
{
    m_contrastMenu->addWindowLevelEntries(entries);
}

// Reached from the group on a click and directly from setViewportLayout(). The focus separates the
// two maximise items: 3 for the 3D view, -1 for the other layouts.
void ViewMenu::viewportLayoutTriggered(QAction* action)
{
    if (!action || !action->isChecked())
        return;
    const int mode = actionValue<ViewSplittingMode>(action);
    emit viewportLayoutChanged(mode, action == maximize3DAction() ? 3 : -1);
}

// Valid modes are 0 to 5: the list has seven entries, and the last is reached by mode 0 with focus
// 3. A call with (0, 1) checks Maximize 2D and emits focus -1, so a caller that needs the 2D
// viewport has to keep it itself, as ViewStateControl does.
void ViewMenu::setViewportLayout(int mode, int focused)
{
    if (mode < 0 || mode >= m_layoutActions.size() - 1)
        return;
    QAction* action = mode == 0 && focused == 3 ? maximize3DAction() : m_layoutActions[mode];
    // A click comes back here through the view-state control with its item already checked, and
    // this ends the round trip. The flag drops calls a receiver makes while the signal is being
    // delivered.
    if (action->isChecked() || m_settingLayout)
        return;
    m_settingLayout = true;
    action->setChecked(true);
    viewportLayoutTriggered(action);
    m_settingLayout = false;
}

// The viewport is the index of the sending group, so this works just as a slot: called directly it
// finds no group, gets -1 and returns.
void ViewMenu::viewPlane2DTriggered(QAction* action)
{
    const int viewport = m_perspectiveGroups.indexOf(qobject_cast<QActionGroup*>(sender()));
    if (viewport < 0 || !action || !action->isChecked())
        return;
    emit viewPerspectiveChanged(actionValue<ViewPerspective>(action), viewport);
}

// The index is clamped and a perspective without an item is dropped. Telling others is left to the
// caller, as ViewStateControl::applyPerspective() does.
void ViewMenu::setViewPerspective(ViewPerspective perspective, int viewportIndex)
{
    QAction* action = perspectiveAction(qBound(0, viewportIndex, 2), perspective);
    if (!action || m_settingPerspective)
        return;
    m_settingPerspective = true;
    // Checking emits no triggered signal: nobody is told.
    action->setChecked(true);
    m_settingPerspective = false;
}

// Needs the plane action as sender, since the plane is read from its data. It runs for clicks and
// setChecked() alike, so a receiver that sets the action must expect an echo.
void ViewMenu::viewPlaneVisibleTriggered()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    emit viewPlaneVisibleChanged(actionValue<ViewPerspective>(action), action->isChecked());
}

// Can be repeated on a change of language or profile, as it leaves the checked flags of the items
// made here alone.
void ViewMenu::retranslateUi(ProfileId profile)
{
    setTitle(tr("View"));
    m_resetViews->setText(tr("Reset Views"));
    m_resetViews->setToolTip(tr("Reset Views"));
    m_reset3D->setText(tr("Reset 3D Perspective"));
    m_reset3D->setToolTip(tr("Reset 3D Perspective"));
    m_restoreSnapshot->setText(tr("Restore Last Snapshot"));
    m_restoreSnapshot->setToolTip(tr("Restore Last Snapshot"));
    m_layoutMenu->setTitle(tr("Layout"));
    // Rows follow m_layoutActions, not the menu: horizontal before vertical, Maximize 3D last.
    // QT_TR_NOOP just marks the literals for translation; tr() in the loop looks them up.
    const char* layoutTexts[][2] = {{QT_TR_NOOP("Maximize 2D (Dataset)"), QT_TR_NOOP("Maximize 2D View (Dataset)")},
                                    {QT_TR_NOOP("Horizontal Split"), QT_TR_NOOP("Split View Horizontally")},
                                    {QT_TR_NOOP("Vertical Split"), QT_TR_NOOP("Split View Vertically")},
                                    {QT_TR_NOOP("Split 2×2"), QT_TR_NOOP("Split View 2×2")},
                                    {QT_TR_NOOP("1-3 Split (2D)"), QT_TR_NOOP("Split View 1-3 (2D)")},
                                    {QT_TR_NOOP("1-3 Split (3D)"), QT_TR_NOOP("Split View 1-3 (3D)")},
                                    {QT_TR_NOOP("Maximize 3D (World)"), QT_TR_NOOP("Maximize 3D View (World)")}};
    for (int i = 0; i < m_layoutActions.size(); ++i) {
        m_layoutActions[i]->setText(tr(layoutTexts[i][0]));
        m_layoutActions[i]->setToolTip(tr(layoutTexts[i][1]));
    }
    for (int viewport = 0; viewport < m_viewportMenus.size(); ++viewport) {
        m_viewportMenus[viewport]->setTitle(tr("2D") + QStringLiteral(" (%1)").arg(viewport + 1));
        const QList<QAction*>& actions = m_perspectiveActions[viewport];
        // Positions follow perspectiveOrder. The XY caption is the one that depends on the
        // profile.
        actions[0]->setText(profile == 1 ? tr("XY") : tr("X -Y"));
        actions[1]->setText(tr("XZ"));
        actions[2]->setText(tr("YZ"));
        actions[3]->setText(tr("Free Plane 1"));
        actions[4]->setText(tr("Free Plane 2"));
    }
    m_clippingBox->setText(tr("Clipping Box"));
    m_clippingBox->setToolTip(tr("Show Clipping Box"));
    // Rows match m_planeActionsInOrder, filled from the planes table in the constructor. A plane
    // added there needs a row here, or the loop reads past the end of the array.
    const char* planeTexts[][2] = {{QT_TR_NOOP("XY Plane (3D)"), QT_TR_NOOP("Show XY Plane (3D)")},
                                   {QT_TR_NOOP("XZ Plane (3D)"), QT_TR_NOOP("Show XZ Plane (3D)")},
                                   {QT_TR_NOOP("YZ Plane (3D)"), QT_TR_NOOP("Show YZ Plane (3D)")},
                                   {QT_TR_NOOP("Free Plane 1 (3D)"), QT_TR_NOOP("Show Free Plane 1 (3D)")},
                                   {QT_TR_NOOP("Free Plane 2 (3D)"), QT_TR_NOOP("Show Free Plane 2 (3D)")}};
    for (int i = 0; i < m_planeActionsInOrder.size(); ++i) {
        m_planeActionsInOrder[i]->setText(tr(planeTexts[i][0]));
        m_planeActionsInOrder[i]->setToolTip(tr(planeTexts[i][1]));
    }
    m_contrastMenu->retranslate();
    m_contrastMenu->setProfile(profile);
    m_contrastMenu->setTitle(tr("Contrast"));
    m_datasetInformation->setText(tr("Dataset Information"));
    m_datasetInformation->setToolTip(tr("Show Annotations"));
    m_position->setText(tr("Position"));
    m_position->setToolTip(tr("3D Coordinate System"));
    m_coordinateSystem->setText(tr("3D Coordinate System"));
    m_crosshairs->setText(tr("Crosshairs"));
    m_crosshairs->setToolTip(tr("Show Crosshairs"));
    m_boundingBox->setText(tr("Bounding Box"));
    m_boundingBox->setToolTip(tr("Show Bounding Box"));
    m_volumeRenderer->setText(tr("Volume Renderer"));
    m_volumeRenderer->setToolTip(tr("Show Volume Renderer"));
    m_stereoscopic->setText(tr("Stereoscopic View"));
    m_stereoscopic->setToolTip(tr("Enable Stereoscopic View"));
}

}  // namespace krv

#include "moc_ViewMenu.cpp"
