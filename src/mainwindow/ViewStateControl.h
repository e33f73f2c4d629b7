#pragma once

#include "mainwindow/ShellTypes.h"
#include "trees/QLabelButton.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class QAction;
class QWidget;

namespace krv {

class MainMenuBar;
class TopToolBar;

// A panel shown only while its condition holds (for example only when the
// project has segmentations), with its menu and panel actions.
struct ConditionalVisibleObject {
    std::function<bool()> condition;
    QAction* menuAction = nullptr;
    QAction* panelAction = nullptr;
    QWidget* panel = nullptr;
};

// Owner of the window's view options. The state lives in the checkable
// actions of the menus; the control turns their toggles into typed signals,
// offers setters that keep menus, tool bar and views in step, loads and
// stores the state, and switches side panels, full screen and presentation.
// GUI thread only; the guards stop re-entry through the actions' own signals.
class ViewStateControl : public QObject {
    Q_OBJECT
public:
    ViewStateControl(QWidget* dataBar, QWidget* toolBar, MainMenuBar* menuBar, TopToolBar* topToolBar,
                     QWidget* statusBar, QWidget* mainWindow);
    ~ViewStateControl() override;

    QWidget* leftPanel() const { return m_dataBar; }
    QWidget* rightPanel() const { return m_toolBar; }
    MainMenuBar* menuBar() const { return m_menuBar; }
    TopToolBar* topToolBar() const { return m_topToolBar; }
    QWidget* statusBar() const { return m_statusBar; }

    struct ViewportLayout {
        int mode;
        int focused;
    };
    ViewportLayout viewportLayout() const { return {m_layoutMode, m_focused}; }
    QSet<int> uninitialized2DViewports() const { return m_uninitialized; }
    bool presentationMode() const { return m_presentation; }
    QLabelButton* presentationHint() const { return m_hint; }

    void addConditionalVisibleObject(const ConditionalVisibleObject& object);
    void toggleSidePanels();
    // The window system switched full screen by itself: the actions and the
    // bar action's text follow, the window is left as it is.
    void followFullscreenState(bool fullScreen);
    void showPresentationHint();
    void retranslate();
    // ":/images/overlays/presentation_mode_<eng|ger>_overlay.png"
    static QString presentationHintPath(bool german);

signals:
    void clippingBoxEnabledChanged(bool enabled);
    void navigationModeChanged(krv::InteractorStyleMode mode);
    void viewportLayoutChanged(int mode, int focussed, QSet<int> uninitialized2DViewports);
    void viewPlaneVisibleChanged(krv::ViewPerspective plane, bool visible);
    void crosshairVisibleChanged(bool visible);
    void orientationMarkerVisibleChanged(bool visible);
    void rulerVisibleChanged(bool visible);
    void coordinateSystemVisibleChanged(bool visible);
    void boundingBoxVisibleChanged(bool visible);
    void volumeVisibleChanged(bool visible);
    void viewPerspectiveChanged(krv::ViewPerspective perspective, int viewportIndex);
    void windowLevelSynchronizationChanged(bool enabled);
    void stereoscopicRenderingEnabledChanged(bool enabled);
    void newInitialViewState(bool ignoreWindowLevel);

public slots:
    void setCrosshairVisible(bool visible);
    void setOrintationMarkerVisible(bool visible);
    void setRulerVisible(bool visible);
    void setCoordinateSystemVisible(bool visible);
    void setBoundingBoxVisible(bool visible);
    void setVolumeVisible(bool visible);
    void setStereoscopicRenderingEnabled(bool enabled);
    bool crosshairVisible() const;
    bool orientationMarkerVisible() const;
    bool rulerVisible() const;
    bool coordinateSystemVisible() const;
    bool boundingBoxVisible() const;
    bool volumeVisible() const;
    bool stereoscopicRenderingEnabled() const;
    bool clippingBoxEnabled() const;
    bool windowLevelSynchronized() const;
    void toggleRulerVisible();
    void setClippingBoxEnabled(bool enabled);
    void toggleClippingBoxEnabled();
    void setWindowLevelSynchronized(bool enabled);
    void setNavigationMode(krv::InteractorStyleMode mode);
    krv::InteractorStyleMode navigationMode() const;
    void setViewPerspective(krv::ViewPerspective perspective, int viewportIndex);
    krv::ViewPerspective viewPerspective(int viewportIndex) const;
    void setViewPlaneVisible(krv::ViewPerspective plane, bool visible, bool allowPerspectiveChange);
    bool viewPlaneVisible(krv::ViewPerspective plane) const;
    void toggleViewPlaneVisible(krv::ViewPerspective plane);
    void disableFreePlanes();
    void setViewportLayout(int mode, int focused);
    void initInitialViewState(bool ignoreWindowLevel);
    void initInitialViewState() { initInitialViewState(false); }
    void updateConditionalVisibleObjects();
    void loadSettings();
    void saveSettings();

    void setPresentationMode(bool enabled);
    void setFullscreenMode(bool enabled);
    void setDataPanelVisible(bool visible);
    void setToolPanelVisible(bool visible);
    void hidePresentationHint();

private:
    // Sets a guarded action and emits with the argument (also without a change).
    void guardedSet(int& guard, QAction* action, bool value, void (ViewStateControl::*signal)(bool));
    // Checks the viewport's perspective item and tells the receivers, unless
    // the perspective guard is set.
    void applyPerspective(ViewPerspective perspective, int viewportIndex);
    void markShownViewports();
    void scheduleTopBarFit();
    QAction* planeAction(ViewPerspective plane) const;

    QWidget* m_dataBar;
    QWidget* m_toolBar;
    MainMenuBar* m_menuBar;
    TopToolBar* m_topToolBar;
    QWidget* m_statusBar;
    QWidget* m_mainWindow;

    QList<ConditionalVisibleObject*> m_conditionalObjects;
    bool m_presentation = false;
    int m_wasMaximized = -1;
    int m_fullscreenGuard = 0;
    QPointer<QLabelButton> m_hint;
    int m_layoutMode = 0;
    int m_focused = -2;
    int m_layoutGuard = 0;
    QSet<int> m_uninitialized;
    int m_perspectiveGuard = 0;
    int m_planeGuard = 0;
    int m_crosshairGuard = 0;
    int m_orientationGuard = 0;
    int m_rulerGuard = 0;
    int m_coordinateGuard = 0;
    int m_boundingBoxGuard = 0;
    int m_volumeGuard = 0;
    int m_stereoGuard = 0;
    int m_navigationGuard = 0;
};

}  // namespace krv
