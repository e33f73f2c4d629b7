/*
 * Keeps layout, perspectives, planes and view options in step between the menus and the receivers
 * of this class's signals. Menu actions hold the on/off state: getters read the checked flags,
 * setters check the action and then emit. Checking an action calls the same setter back, so
 * counters drop that echo along with nested calls from receivers; the clipping box and window
 * level synchronisation go without one. Layout mode, focus and the set of 2D viewports still to be
 * shown are members. loadSettings() runs through the same paths, planes before perspectives, and
 * saveSettings() writes the state back.
 */
#include "mainwindow/ViewStateControl.h"

#include "mainwindow/MainMenuBar.h"
#include "mainwindow/NavigationMenu.h"
#include "mainwindow/SettingsMenu.h"
#include "mainwindow/TopToolBar.h"
#include "mainwindow/ViewMenu.h"

#include <QAction>
#include <QSettings>

#include <string_view>

namespace krv {

namespace {

// The 2D viewport a free plane is tied to, and what that viewport shows
// again when the plane goes.
struct FreePlaneTie {
    ViewPerspective plane;
    int viewport;
    ViewPerspective fallback;
};
// The fallbacks equal the defaults loadSettings() uses for these two viewports. Viewport 2 is tied
// to no free plane.
constexpr FreePlaneTie freePlaneTies[] = {{FreePlane1, 0, XYPlane}, {FreePlane2, 1, XZPlane}};

// Takes an int so that a stored number can be tested before it is cast. The range test relies on
// the enumerators running without gaps from XYPlane to FreePlane2.
bool isPerspective(int value)
{
    return value >= XYPlane && value <= FreePlane2;
}

}  // namespace

// The menu bar and its menus are used at once without a null test, so they must exist already; the
// top tool bar may be null. As QObject parent, the main window deletes this object.
ViewStateControl::ViewStateControl(QWidget* dataBar, QWidget* toolBar, MainMenuBar* menuBar, TopToolBar* topToolBar,
                                   QWidget* statusBar, QWidget* mainWindow)
    : QObject(mainWindow)
    , m_dataBar(dataBar)
    , m_toolBar(toolBar)
    , m_menuBar(menuBar)
    , m_topToolBar(topToolBar)
    , m_statusBar(statusBar)
    , m_mainWindow(mainWindow)
{
    registerShellMetaTypes();
    ViewMenu* view = m_menuBar->viewMenu();
    NavigationMenu* navigation = m_menuBar->navigationMenu();
    SettingsMenu* settings = m_menuBar->settingsMenu();

    if (m_topToolBar)
        connect(m_topToolBar, &TopToolBar::doubleClicked, this, &ViewStateControl::toggleSidePanels);
    // Since toggled also fires for setChecked(), each of these slots is called back by its own
    // change to the action. guardedSet() absorbs that for all of them but the clipping box.
    connect(view->clippingBoxAction(), &QAction::toggled, this, &ViewStateControl::setClippingBoxEnabled);
    connect(view->crosshairsAction(), &QAction::toggled, this, &ViewStateControl::setCrosshairVisible);
    connect(view->boundingBoxAction(), &QAction::toggled, this, &ViewStateControl::setBoundingBoxVisible);
    connect(view->stereoscopicAction(), &QAction::toggled, this, &ViewStateControl::setStereoscopicRenderingEnabled);
    connect(view->positionAction(), &QAction::toggled, this, &ViewStateControl::setOrintationMarkerVisible);
    connect(view->datasetInformationAction(), &QAction::toggled, this, &ViewStateControl::setRulerVisible);
    connect(view->coordinateSystemAction(), &QAction::toggled, this, &ViewStateControl::setCoordinateSystemVisible);
    connect(view->volumeRendererAction(), &QAction::toggled, this, &ViewStateControl::setVolumeVisible);

    connect(view, &ViewMenu::viewportLayoutChanged, this, &ViewStateControl::setViewportLayout);
    connect(view, &ViewMenu::viewPerspectiveChanged, this, &ViewStateControl::setViewPerspective);
    // The signal has two arguments and the slot three. The lambda adds true, so a plane toggled in
    // the menu may also switch a 2D viewport.
    connect(view, &ViewMenu::viewPlaneVisibleChanged, this,
            [this](ViewPerspective plane, bool visible) { setViewPlaneVisible(plane, visible, true); });

    connect(navigation, &NavigationMenu::navigationModeChanged, this, &ViewStateControl::setNavigationMode);
    connect(navigation->synchronizeAction(), &QAction::toggled, this, &ViewStateControl::setWindowLevelSynchronized);

    connect(settings->fullScreenAction(), &QAction::toggled, this, &ViewStateControl::setFullscreenMode);
    connect(settings->presentationAction(), &QAction::toggled, this, &ViewStateControl::setPresentationMode);
    connect(settings->showDataBarAction(), &QAction::toggled, this, &ViewStateControl::setDataPanelVisible);
    connect(settings->showToolBarAction(), &QAction::toggled, this, &ViewStateControl::setToolPanelVisible);
    // Full screen and presentation mode each have a second action on the menu bar; both actions of
    // a pair lead to the same slot.
    connect(m_menuBar->fullScreenModeAction(), &QAction::toggled, this, &ViewStateControl::setFullscreenMode);
    connect(m_menuBar->presentationModeAction(), &QAction::toggled, this, &ViewStateControl::setPresentationMode);

    // Start in the 2x2 layout with no focus and every viewport on screen.
    ++m_layoutGuard;
    // The menu answers with viewportLayoutChanged, which is already connected to
    // setViewportLayout(). The raised guard drops it, so the members are set by hand below.
    view->setViewportLayout(SplitQuad, -1);
    m_layoutMode = SplitQuad;
    m_focused = -2;
    emit viewportLayoutChanged(m_layoutMode, m_focused, m_uninitialized);
    markShownViewports();
    --m_layoutGuard;
}

ViewStateControl::~ViewStateControl()
{
    qDeleteAll(m_conditionalObjects);
}

// Keeps a heap copy that the destructor deletes. Nothing is shown or hidden until
// updateConditionalVisibleObjects() runs next.
void ViewStateControl::addConditionalVisibleObject(const ConditionalVisibleObject& object)
{
    m_conditionalObjects.append(new ConditionalVisibleObject(object));
}

// ------------------------------------------------------------ view options

void ViewStateControl::guardedSet(int& guard, QAction* action, bool value, void (ViewStateControl::*signal)(bool))
{
    // Clicks and calls from code both end in one signal. After a click the action already has the
    // value, so setChecked() does nothing and the signal goes out. A call from code makes
    // setChecked() fire toggled, the setter re-enters with the guard at 1 and returns, and the
    // outer call then emits. A value equal to the current one is emitted as well.
    if (guard)
        return;
    // Held during the emit too, so a receiver that calls the same setter is ignored. Each option
    // has a counter of its own, which leaves a receiver free to change another option.
    ++guard;
    action->setChecked(value);
    emit(this->*signal)(value);
    --guard;
}

void ViewStateControl::setCrosshairVisible(bool visible)
{
    guardedSet(m_crosshairGuard, m_menuBar->viewMenu()->crosshairsAction(), visible,
               &ViewStateControl::crosshairVisibleChanged);
}

// The marker is tied to the menu's Position item, not to the one for the coordinate system.
void ViewStateControl::setOrintationMarkerVisible(bool visible)
{
    guardedSet(m_orientationGuard, m_menuBar->viewMenu()->positionAction(), visible,
               &ViewStateControl::orientationMarkerVisibleChanged);
}

// The ruler follows the Dataset Information item. The menu creates that item checked, so the ruler
// counts as visible before any settings are loaded.
void ViewStateControl::setRulerVisible(bool visible)
{
    guardedSet(m_rulerGuard, m_menuBar->viewMenu()->datasetInformationAction(), visible,
               &ViewStateControl::rulerVisibleChanged);
}

void ViewStateControl::setCoordinateSystemVisible(bool visible)
{
    guardedSet(m_coordinateGuard, m_menuBar->viewMenu()->coordinateSystemAction(), visible,
               &ViewStateControl::coordinateSystemVisibleChanged);
}

void ViewStateControl::setBoundingBoxVisible(bool visible)
{
    guardedSet(m_boundingBoxGuard, m_menuBar->viewMenu()->boundingBoxAction(), visible,
               &ViewStateControl::boundingBoxVisibleChanged);
}

void ViewStateControl::setVolumeVisible(bool visible)
{
    guardedSet(m_volumeGuard, m_menuBar->viewMenu()->volumeRendererAction(), visible,
               &ViewStateControl::volumeVisibleChanged);
}

void ViewStateControl::setStereoscopicRenderingEnabled(bool enabled)
{
    guardedSet(m_stereoGuard, m_menuBar->viewMenu()->stereoscopicAction(), enabled,
               &ViewStateControl::stereoscopicRenderingEnabledChanged);
}

bool ViewStateControl::crosshairVisible() const { return m_menuBar->viewMenu()->crosshairsAction()->isChecked(); }
bool ViewStateControl::orientationMarkerVisible() const { return m_menuBar->viewMenu()->positionAction()->isChecked(); }
bool ViewStateControl::rulerVisible() const { return m_menuBar->viewMenu()->datasetInformationAction()->isChecked(); }
bool ViewStateControl::coordinateSystemVisible() const
{
    return m_menuBar->viewMenu()->coordinateSystemAction()->isChecked();
}
bool ViewStateControl::boundingBoxVisible() const { return m_menuBar->viewMenu()->boundingBoxAction()->isChecked(); }
bool ViewStateControl::volumeVisible() const { return m_menuBar->viewMenu()->volumeRendererAction()->isChecked(); }
bool ViewStateControl::stereoscopicRenderingEnabled() const
{
    return m_menuBar->viewMenu()->stereoscopicAction()->isChecked();
}
bool ViewStateControl::clippingBoxEnabled() const { return m_menuBar->viewMenu()->clippingBoxAction()->isChecked(); }
bool ViewStateControl::windowLevelSynchronized() const
{
    return m_menuBar->navigationMenu()->synchronizeAction()->isChecked();
}

void ViewStateControl::toggleRulerVisible()
{
    setRulerVisible(!rulerVisible());
}

void ViewStateControl::setClippingBoxEnabled(bool enabled)
{
    // No guard: a change from code reaches the receivers twice, once through
    // the action's toggled signal and once here.
    QAction* action = m_menuBar->viewMenu()->clippingBoxAction();
    // The nested call made by toggled finds the action already at this value, so the recursion
    // stops after one level. A click, or a call with the current value, gives a single signal.
    if (action->isChecked() != enabled)
        action->setChecked(enabled);
    emit clippingBoxEnabledChanged(enabled);
}

void ViewStateControl::toggleClippingBoxEnabled()
{
    setClippingBoxEnabled(!clippingBoxEnabled());
}

void ViewStateControl::setWindowLevelSynchronized(bool enabled)
{
    // Unguarded like setClippingBoxEnabled(): a change from code emits twice, a click once.
    QAction* action = m_menuBar->navigationMenu()->synchronizeAction();
    if (action->isChecked() != enabled)
        action->setChecked(enabled);
    emit windowLevelSynchronizationChanged(enabled);
}

void ViewStateControl::setNavigationMode(InteractorStyleMode mode)
{
    // Drops an echo from the menu during the call below, and calls that receivers make during the
    // emit.
    if (m_navigationGuard)
        return;
    ++m_navigationGuard;
    NavigationMenu* navigation = m_menuBar->navigationMenu();
    navigation->setNavigationMode(mode);
    // Reads the mode back instead of passing the argument on, so receivers get what the menu
    // really holds.
    emit navigationModeChanged(navigation->navigationMode());
    --m_navigationGuard;
}

InteractorStyleMode ViewStateControl::navigationMode() const
{
    return m_menuBar->navigationMenu()->navigationMode();
}

// ------------------------------------------------------ perspectives, planes

void ViewStateControl::applyPerspective(ViewPerspective perspective, int viewportIndex)
{
    // A value the views do not know (from the settings, say) goes nowhere.
    if (m_perspectiveGuard || !isPerspective(perspective) || viewportIndex < 0 || viewportIndex > 2)
        return;
    // The menu is set first, so a receiver that asks viewPerspective() gets the new value. Setting
    // it is silent, which leaves the emit as the one announcement; it is sent even for the
    // perspective already shown, and disableFreePlanes() relies on that. While the guard is up,
    // requests for the other viewports are dropped too.
    ++m_perspectiveGuard;
    m_menuBar->viewMenu()->setViewPerspective(perspective, viewportIndex);
    emit viewPerspectiveChanged(perspective, viewportIndex);
    --m_perspectiveGuard;
}

void ViewStateControl::setViewPerspective(ViewPerspective perspective, int viewportIndex)
{
    applyPerspective(perspective, viewportIndex);
}

// Gives XYPlane also for a viewport with no checked item. Handing that answer to
// applyPerspective(), as disableFreePlanes() does, then checks the XY item.
ViewPerspective ViewStateControl::viewPerspective(int viewportIndex) const
{
    return m_menuBar->viewMenu()->viewPerspective(viewportIndex);
}

// Null for a value without a plane item, so callers test the result.
QAction* ViewStateControl::planeAction(ViewPerspective plane) const
{
    return m_menuBar->viewMenu()->planeVisibleAction(plane);
}

// Shows or hides a plane in 3D and, if allowed, takes the tied 2D viewport along. The guard stays
// up to the end, so the echo from the action and calls from receivers of both signals are dropped.
void ViewStateControl::setViewPlaneVisible(ViewPerspective plane, bool visible, bool allowPerspectiveChange)
{
    if (m_planeGuard)
        return;
    ++m_planeGuard;
    if (QAction* action = planeAction(plane); action && action->isChecked() != visible)
        action->setChecked(visible);
    // Sent even when the plane was already in this state.
    emit viewPlaneVisibleChanged(plane, visible);
    if (allowPerspectiveChange)
        for (const FreePlaneTie& tie : freePlaneTies) {
            if (tie.plane != plane)
                continue;
            // With viewport 0 on YZPlane, showing FreePlane1 switches it to FreePlane1; hiding the
            // plane then gives XYPlane, not the earlier YZPlane. If another perspective was picked
            // there in the meantime, hiding leaves it alone. The XY, XZ and YZ planes match no tie
            // and so do not touch the 2D viewports.
            const ViewPerspective shown = viewPerspective(tie.viewport);
            if (visible && shown != plane)
                applyPerspective(plane, tie.viewport);
            else if (!visible && shown == plane)
                applyPerspective(tie.fallback, tie.viewport);
        }
    --m_planeGuard;
}

// A plane without an action counts as hidden.
bool ViewStateControl::viewPlaneVisible(ViewPerspective plane) const
{
    QAction* action = planeAction(plane);
    return action && action->isChecked();
}

// Passes true like the menu connection, so toggling a free plane can also switch its 2D viewport.
void ViewStateControl::toggleViewPlaneVisible(ViewPerspective plane)
{
    setViewPlaneVisible(plane, !viewPlaneVisible(plane), true);
}

void ViewStateControl::disableFreePlanes()
{
    // Acts on both planes like setViewPlaneVisible() with no perspective change allowed: the
    // action is unchecked without an echo, and the plane is reported hidden even if it was hidden
    // before. When the guard is already up the planes are skipped, but the perspectives below are
    // still sent.
    if (!m_planeGuard)
        for (ViewPerspective plane : {FreePlane1, FreePlane2}) {
            ++m_planeGuard;
            if (QAction* action = planeAction(plane); action && action->isChecked())
                action->setChecked(false);
            emit viewPlaneVisibleChanged(plane, false);
            --m_planeGuard;
        }
    // The receivers set each perspective anew; a free plane shown in 2D stays.
    for (int viewport = 0; viewport < 3; ++viewport)
        applyPerspective(viewPerspective(viewport), viewport);
}

// ------------------------------------------------------------------ layout

void ViewStateControl::setViewportLayout(int mode, int focused)
{
    // An unknown mode is refused before anything changes. The guard drops the menu's own layout
    // signal, which the menu call below raises when it has to check another item.
    if (mode < SplitMaximized || mode > SplitLarge3D || m_layoutGuard)
        return;
    ++m_layoutGuard;
    m_menuBar->viewMenu()->setViewportLayout(mode, focused);
    m_layoutMode = mode;
    // The focus counts just when one view is maximised: 0 to 2 for a 2D viewport, 3 for the 3D
    // view, -1 when the menu names none. Split layouts store -2 whatever was passed, so
    // (SplitQuad, 1) ends with -2.
    m_focused = mode == SplitMaximized ? focused : -2;
    // Has to come before markShownViewports(), so that receivers get the set with the viewports
    // this layout is about to bring up. In the other order SplitQuad would hand them an empty set.
    emit viewportLayoutChanged(m_layoutMode, m_focused, m_uninitialized);
    markShownViewports();
    --m_layoutGuard;
}

void ViewStateControl::markShownViewports()
{
    // Three layouts empty the set, and a maximised 2D viewport removes just its own index. A focus
    // of 3 or -1 removes nothing, nor do the horizontal and vertical splits.
    if (m_layoutMode == SplitQuad || m_layoutMode == SplitLarge2D || m_layoutMode == SplitLarge3D)
        m_uninitialized.clear();
    else if (m_layoutMode == SplitMaximized && m_focused >= 0 && m_focused <= 2)
        m_uninitialized.remove(m_focused);
}

void ViewStateControl::initInitialViewState(bool ignoreWindowLevel)
{
    emit newInitialViewState(ignoreWindowLevel);
    // Every 2D viewport is pending again, then the current layout takes off what it shows:
    // SplitQuad leaves the set empty, viewport 1 maximised leaves {0, 2}, the 3D view maximised
    // leaves {0, 1, 2}. The signal above goes out while the old set is still in place.
    m_uninitialized = {0, 1, 2};
    markShownViewports();
}

void ViewStateControl::updateConditionalVisibleObjects()
{
    for (ConditionalVisibleObject* object : m_conditionalObjects) {
        // Evaluated once per object, so both actions and the panel follow the same answer. The
        // condition is called without a test and must be set.
        const bool holds = object->condition();
        if (object->menuAction)
            object->menuAction->setVisible(holds);
        if (object->panelAction)
            object->panelAction->setVisible(holds);
        // The panel needs the condition and a checked menu item; without a menu action it stays
        // hidden. The checked flag is not changed here, so a panel hidden by its condition comes
        // back later if its item is still checked.
        if (object->panel)
            object->panel->setVisible(holds && object->menuAction && object->menuAction->isChecked());
    }
}

// ---------------------------------------------------------------- settings

void ViewStateControl::loadSettings()
{
    // Without arguments QSettings uses the organisation and application names of QCoreApplication,
    // so those must be set before this runs.
    QSettings settings;
    ViewMenu* view = m_menuBar->viewMenu();
    // Indexed by layout mode. Maximize 3D shares SplitMaximized with the 2D item and has to be
    // fetched through its own getter.
    const QList<QAction*>& layouts = view->layoutActions();
    const std::pair<const char*, QAction*> layoutKeys[] = {
        {"view/maximize_2d", layouts[SplitMaximized]}, {"view/maximize_3d", view->maximize3DAction()},
        {"view/split_vertical", layouts[SplitVertical]}, {"view/split_horizontal", layouts[SplitHorizontal]},
        {"view/split_quad", layouts[SplitQuad]},         {"view/split_large_2d", layouts[SplitLarge2D]},
        {"view/split_large_3d", layouts[SplitLarge3D]}};
    // The layout path hangs on the group's triggered signal, which setChecked() does not send;
    // trigger() does, even for the quad item the constructor has already checked. If several keys
    // are true, the last in the table wins. With nothing stored, just view/split_large_3d is true,
    // by its default. The string_view compares characters, where == on two char pointers would
    // compare addresses.
    for (const auto& [key, action] : layoutKeys)
        if (settings.value(QLatin1String(key), key == std::string_view("view/split_large_3d")).toBool())
            action->trigger();

    NavigationMenu* navigation = m_menuBar->navigationMenu();
    const struct {
        const char* key;
        bool defaultValue;
        QAction* action;
    } before[] = {{"view/crosshair", false, view->crosshairsAction()},
                  {"view/boundary", false, view->boundingBoxAction()},
                  {"view/plane_xy", false, view->planeVisibleAction(XYPlane)},
                  {"view/plane_xz", false, view->planeVisibleAction(XZPlane)},
                  {"view/plane_yz", false, view->planeVisibleAction(YZPlane)},
                  {"view/plane_free_1", false, view->planeVisibleAction(FreePlane1)},
                  {"view/plane_free_2", false, view->planeVisibleAction(FreePlane2)},
                  {"view/selection_box", false, view->clippingBoxAction()},
                  {"view/stereoscopy", false, view->stereoscopicAction()},
                  {"ui/windowlevel_synchronize", false, navigation->synchronizeAction()},
                  {"view/dataset_information", true, view->datasetInformationAction()},
                  {"view/orientation_marker", false, view->positionAction()},
                  {"view/coordinate_system", false, view->coordinateSystemAction()},
                  {"view/volume_rendering", true, view->volumeRendererAction()}};
    // An item already in the stored state sends no signal, as toggled fires just on a change. A
    // free plane switched on here also moves its tied 2D viewport through the menu connection.
    for (const auto& item : before)
        item.action->setChecked(settings.value(QLatin1String(item.key), item.defaultValue).toBool());

    // After the planes: a stored perspective overrides what a free plane switched.
    const std::pair<const char*, int> perspectives[] = {{"ui/view2d1", XYPlane}, {"ui/view2d2", XZPlane},
                                                        {"ui/view2d3", YZPlane}};
    for (int viewport = 0; viewport < 3; ++viewport) {
        bool ok = false;
        // The default stands in for a missing key. A key that is present but unusable leaves the
        // viewport as the plane step left it.
        const int value = settings.value(QLatin1String(perspectives[viewport].first), perspectives[viewport].second)
                              .toInt(&ok);
        // Out of range or no number: the stored value is not a perspective and is ignored.
        if (ok && isPerspective(value))
            applyPerspective(ViewPerspective(value), viewport);
    }

    SettingsMenu* menu = m_menuBar->settingsMenu();
    const struct {
        const char* key;
        bool defaultValue;
        QAction* action;
    } after[] = {{"ui/show_data_bar", true, menu->showDataBarAction()},
                 {"ui/show_tool_bar", true, menu->showToolBarAction()},
                 {"ui/top_bar_label_visibility", true, menu->showTopBarLabelsAction()},
                 {"buttonGroups/buttons", false, menu->showKeysAction()},
                 {"ui/show_projects", true, menu->objectWidgetAction(ProjectsWidget)},
                 {"ui/show_datasets", true, menu->objectWidgetAction(DatasetsWidget)},
                 {"ui/show_materials", true, menu->objectWidgetAction(MaterialsWidget)},
                 {"ui/show_segmentations", true, menu->objectWidgetAction(SegmentationsWidget)},
                 {"ui/show_meshes", true, menu->objectWidgetAction(MeshesWidget)},
                 {"ui/show_annotations", true, menu->objectWidgetAction(AnnotationsWidget)},
                 {"ui/show_views", true, menu->objectWidgetAction(SnapshotsWidget)}};
    for (const auto& item : after)
        item.action->setChecked(settings.value(QLatin1String(item.key), item.defaultValue).toBool());
}

// The focused viewport is not stored, so a maximised 2D view comes back with focus -1.
void ViewStateControl::saveSettings()
{
    QSettings settings;
    ViewMenu* view = m_menuBar->viewMenu();
    const QList<QAction*>& layouts = view->layoutActions();
    const std::pair<const char*, QAction*> written[] = {
        {"view/maximize_2d", layouts[SplitMaximized]},
        {"view/maximize_3d", view->maximize3DAction()},
        {"view/split_vertical", layouts[SplitVertical]},
        {"view/split_horizontal", layouts[SplitHorizontal]},
        {"view/split_quad", layouts[SplitQuad]},
        {"view/split_large_3d", layouts[SplitLarge3D]},
        {"view/split_large_2d", layouts[SplitLarge2D]},
        {"view/crosshair", view->crosshairsAction()},
        {"view/boundary", view->boundingBoxAction()},
        {"view/plane_xy", view->planeVisibleAction(XYPlane)},
        {"view/plane_xz", view->planeVisibleAction(XZPlane)},
        {"view/plane_yz", view->planeVisibleAction(YZPlane)},
        {"view/plane_free_1", view->planeVisibleAction(FreePlane1)},
        {"view/plane_free_2", view->planeVisibleAction(FreePlane2)},
        {"view/selection_box", view->clippingBoxAction()},
        {"view/stereoscopy", view->stereoscopicAction()},
        {"ui/windowlevel_synchronize", m_menuBar->navigationMenu()->synchronizeAction()},
        {"view/dataset_information", view->datasetInformationAction()},
        {"view/orientation_marker", view->positionAction()},
        {"view/coordinate_system", view->coordinateSystemAction()},
        {"view/volume_rendering", view->volumeRendererAction()}};
    // The layout group is exclusive and the constructor checks one of its items, so one of the
    // seven layout keys is written as true. The false ones matter as well: a missing
    // view/split_large_3d would be read as true and, coming last, override the stored layout.
    for (const auto& [key, action] : written)
        settings.setValue(QLatin1String(key), action->isChecked());
    // Gives ui/view2d1 to ui/view2d3, the keys loadSettings() reads. The enumerator's number is
    // stored, so renumbering ViewPerspective would change the meaning of settings already saved.
    for (int viewport = 0; viewport < 3; ++viewport)
        settings.setValue(QStringLiteral("ui/view2d%1").arg(viewport + 1), int(viewPerspective(viewport)));
    SettingsMenu* menu = m_menuBar->settingsMenu();
    settings.setValue(QStringLiteral("ui/full_screen_mode"), menu->fullScreenAction()->isChecked());
    settings.setValue(QStringLiteral("ui/show_data_bar"), menu->showDataBarAction()->isChecked());
    settings.setValue(QStringLiteral("ui/show_tool_bar"), menu->showToolBarAction()->isChecked());
    settings.setValue(QStringLiteral("ui/top_bar_label_visibility"), menu->showTopBarLabelsAction()->isChecked());
    settings.setValue(QStringLiteral("buttonGroups/buttons"), menu->showKeysAction()->isChecked());
}

}  // namespace krv

#include "moc_ViewStateControl.cpp"
