#pragma once

#include <QMenuBar>

namespace krv {

// The main menu bar, until the window shell brings its menus: the window
// adds the project and view menus to it.
class MainMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit MainMenuBar(QWidget* parent) : QMenuBar(parent) {}
    QMenu* projectMenu() const { return findChild<QMenu*>(QStringLiteral("projectMenu")); }
    QMenu* viewMenu() const { return findChild<QMenu*>(QStringLiteral("viewMenu")); }
};

// The tool bar above the views; empty until the window shell fills it.
class TopToolBar : public QWidget {
    Q_OBJECT
public:
    TopToolBar(MainMenuBar* menuBar, QWidget* renderWindow, QWidget* parent)
        : QWidget(parent), m_menuBar(menuBar), m_renderWindow(renderWindow)
    {
        setObjectName(QStringLiteral("topToolBar"));
        // Empty for now: hidden, so it takes no room from the views.
        setVisible(false);
    }
    MainMenuBar* menuBar() const { return m_menuBar; }
    QWidget* renderWindow() const { return m_renderWindow; }

private:
    MainMenuBar* m_menuBar;
    QWidget* m_renderWindow;
};

// Which panels and view decorations are shown. The stand-in keeps the
// defaults and counts what the window asks of it.
class ViewStateControl : public QObject {
    Q_OBJECT
public:
    ViewStateControl(QWidget* leftPanel, QWidget* rightPanel, MainMenuBar* menuBar, TopToolBar* topToolBar,
                     QWidget* statusBar, QObject* parent)
        : QObject(parent)
        , m_leftPanel(leftPanel)
        , m_rightPanel(rightPanel)
        , m_menuBar(menuBar)
        , m_topToolBar(topToolBar)
        , m_statusBar(statusBar)
    {
    }

    void initInitialViewState(bool restore) { ++initialViewStates; lastInitRestore = restore; }
    void updateConditionalVisibleObjects() { ++conditionalUpdates; }
    void setToolPanelVisible(bool visible)
    {
        if (m_rightPanel)
            m_rightPanel->setVisible(visible);
    }
    QWidget* leftPanel() const { return m_leftPanel; }
    QWidget* rightPanel() const { return m_rightPanel; }
    MainMenuBar* menuBar() const { return m_menuBar; }
    TopToolBar* topToolBar() const { return m_topToolBar; }
    // The form's own status bar widget: the window has no QStatusBar of its own.
    QWidget* statusBar() const { return m_statusBar; }

    int initialViewStates = 0;
    bool lastInitRestore = true;
    int conditionalUpdates = 0;

private:
    QWidget* m_leftPanel;
    QWidget* m_rightPanel;
    MainMenuBar* m_menuBar;
    TopToolBar* m_topToolBar;
    QWidget* m_statusBar;
};

}  // namespace krv
