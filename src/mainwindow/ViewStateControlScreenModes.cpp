// The window half of the view-state control: side panels, full screen,
// presentation mode and its hint picture.
#include "mainwindow/ViewStateControl.h"

#include "app/program/Application.h"
#include "app/services/LocalizationControl.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/SettingsMenu.h"
#include "mainwindow/TopToolBar.h"
#include "trees/QLabelButton.h"

#include <QAction>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

namespace krv {

namespace {

QToolButton* topBarButton(TopToolBar* bar, const char* name)
{
    return bar ? bar->button(QLatin1String(name)) : nullptr;
}

}  // namespace

// The bar is the timer's context object, so a bar destroyed within the 50 ms gets no call. Each
// call starts its own timer, so toggleSidePanels can lead to two fits.
void ViewStateControl::scheduleTopBarFit()
{
    if (m_topToolBar)
        QTimer::singleShot(50, m_topToolBar, &TopToolBar::updateCategoryBarLayout);
}

// Keeps three things in step: the panel, the menu action and the top bar button with its tool tip.
void ViewStateControl::setDataPanelVisible(bool visible)
{
    QToolButton* button = topBarButton(m_topToolBar, "showDataBarButton");
    // Switched off with the left control panel: the data bar stays as it is.
    if (button && !button->isEnabled())
        return;
    if (m_dataBar)
        m_dataBar->setVisible(visible);
    QAction* action = m_menuBar->settingsMenu()->showDataBarAction();
    {
        // setChecked would emit toggled, and a receiver could call back into this method; the
        // blocker ends with the scope.
        const QSignalBlocker blockAction(action);
        action->setChecked(visible);
    }
    if (button) {
        const QSignalBlocker blockButton(button);
        button->setChecked(visible);
        button->setToolTip(visible ? tr("Hide Data Bar") : tr("Show Data Bar"));
    }
    scheduleTopBarFit();
}

// Works like setDataPanelVisible but has no early return: the panel follows the argument even
// while its button is disabled.
void ViewStateControl::setToolPanelVisible(bool visible)
{
    QToolButton* button = topBarButton(m_topToolBar, "showToolBarButton");
    if (m_toolBar)
        m_toolBar->setVisible(visible);
    QAction* action = m_menuBar->settingsMenu()->showToolBarAction();
    {
        const QSignalBlocker blockAction(action);
        action->setChecked(visible);
    }
    if (button) {
        const QSignalBlocker blockButton(button);
        button->setChecked(visible);
        button->setToolTip(visible ? tr("Hide Tool Bar") : tr("Show Tool Bar"));
    }
    scheduleTopBarFit();
}

void ViewStateControl::setFullscreenMode(bool enabled)
{
    if (m_fullscreenGuard || !m_mainWindow)
        return;
    // While the window changes state below, a report through followFullscreenState or a nested
    // call returns at once.
    ++m_fullscreenGuard;
    // -1 means that no state has been recorded yet. A first call with false on a maximised window
    // records 1 here and so leaves it maximised.
    if (m_wasMaximized == -1)
        m_wasMaximized = m_mainWindow->isMaximized() ? 1 : 0;
    QAction* barAction = m_menuBar->fullScreenModeAction();
    if (enabled) {
        // Has to be read before showFullScreen, which clears the maximised state.
        m_wasMaximized = m_mainWindow->isMaximized() ? 1 : 0;
        barAction->setText(tr("Window Mode"));
        m_mainWindow->showFullScreen();
    } else {
        barAction->setText(tr("Full Screen Mode"));
        if (m_wasMaximized == 1)
            m_mainWindow->showMaximized();
        else
            m_mainWindow->showNormal();
    }
    for (QAction* action : {barAction, m_menuBar->settingsMenu()->fullScreenAction()}) {
        const QSignalBlocker blocker(action);
        action->setChecked(enabled);
    }
    --m_fullscreenGuard;
}

void ViewStateControl::followFullscreenState(bool fullScreen)
{
    if (m_fullscreenGuard)
        return;
    QAction* barAction = m_menuBar->fullScreenModeAction();
    barAction->setText(fullScreen ? tr("Window Mode") : tr("Full Screen Mode"));
    for (QAction* action : {barAction, m_menuBar->settingsMenu()->fullScreenAction()}) {
        const QSignalBlocker blocker(action);
        action->setChecked(fullScreen);
    }
}

void ViewStateControl::setPresentationMode(bool enabled)
{
    if (enabled == m_presentation)
        return;
    m_presentation = enabled;
    for (QAction* action : {m_menuBar->settingsMenu()->presentationAction(), m_menuBar->presentationModeAction()}) {
        const QSignalBlocker blocker(action);
        action->setChecked(enabled);
    }
    // Only Windows offers a border around a full-screen window; elsewhere the step is skipped.
    if (m_mainWindow && m_mainWindow->windowHandle())
        if (QFunctionPointer function = QGuiApplication::platformFunction("WindowsSetHasBorderInFullScreen"))
            reinterpret_cast<void (*)(QWindow*, bool)>(function)(m_mainWindow->windowHandle(), !enabled);
    // A window already in full screen is first restored. Otherwise the next call would record it
    // as not maximised, and a window that was maximised before would come back at normal size when
    // presentation ends.
    if (enabled && m_mainWindow && m_mainWindow->isFullScreen())
        setFullscreenMode(false);
    setFullscreenMode(enabled);
    if (m_statusBar)
        m_statusBar->setVisible(!enabled);
    m_menuBar->setVisible(!enabled);
    // The buttons keep what the user chose, so leaving brings those panels back.
    QToolButton* toolButton = topBarButton(m_topToolBar, "showToolBarButton");
    QToolButton* dataButton = topBarButton(m_topToolBar, "showDataBarButton");
    // Set directly, since setToolPanelVisible would overwrite the button's check mark that is read
    // on leaving. With the tool bar switched off and the data bar on, entering hides both and
    // leaving shows only the data bar.
    if (m_toolBar)
        m_toolBar->setVisible(!enabled && (!toolButton || toolButton->isChecked()));
    if (m_dataBar)
        m_dataBar->setVisible(!enabled && (!dataButton || dataButton->isChecked()));
    if (m_topToolBar)
        m_topToolBar->setVisible(!enabled);
    if (enabled) {
        // The picture appears unless the setting is stored as false; a missing entry counts as
        // true.
        if (QSettings().value(QStringLiteral("ui/show_presentation_mode_help"), true).toBool())
            showPresentationHint();
    } else {
        hidePresentationHint();
    }
    if (m_mainWindow)
        m_mainWindow->repaint();
}

QString ViewStateControl::presentationHintPath(bool german)
{
    return QStringLiteral(":/images/overlays/presentation_mode_") + (german ? QStringLiteral("ger")
                                                                             : QStringLiteral("eng"))
        + QStringLiteral("_overlay.png");
}

void ViewStateControl::showPresentationHint()
{
    // One hint at a time; m_hint is a QPointer and also becomes null if the window deletes the
    // label.
    if (m_hint || !m_mainWindow)
        return;
    m_hint = new QLabelButton(m_mainWindow);
    m_hint->setObjectName(QStringLiteral("presentationHint"));
    connect(m_hint, &QLabelButton::clicked, this, &ViewStateControl::hidePresentationHint);
    auto* application = qobject_cast<Application*>(QCoreApplication::instance());
    const bool german = application && application->localizationControl()
                        && application->localizationControl()->language() == German;
    const QPixmap picture(presentationHintPath(german));
    m_hint->setPixmap(picture);
    const QScreen* screen = m_mainWindow->screen();
    const QSize area = screen ? screen->geometry().size() : m_mainWindow->size();
    // Centred by the screen size, which does not depend on the window having reached its full size
    // yet. On a 1920 x 1080 screen a 600 x 200 picture goes to x = 960 - 300 = 660 and y = 540 -
    // 100 = 440.
    m_hint->setGeometry(area.width() / 2 - picture.width() / 2, area.height() / 2 - picture.height() / 2,
                        picture.width(), picture.height());
    m_hint->show();
    m_hint->raise();
}

void ViewStateControl::hidePresentationHint()
{
    if (!m_hint)
        return;
    m_hint->hide();
    // This may run from the hint's own clicked signal, so the label must survive until control is
    // back in the event loop. Clearing m_hint at once lets showPresentationHint make a new one.
    m_hint->deleteLater();
    m_hint = nullptr;
    if (m_mainWindow)
        m_mainWindow->repaint();
}

void ViewStateControl::toggleSidePanels()
{
    QToolButton* toolButton = topBarButton(m_topToolBar, "showToolBarButton");
    const bool toolBarHidden = !m_toolBar || m_toolBar->isHidden();
    // True when both panels count as hidden, and then both are shown; if just one counts as
    // visible, both are hidden. A tool bar whose button is disabled counts as hidden.
    const bool both = (!m_dataBar || m_dataBar->isHidden())
        && (toolBarHidden || (toolButton && !toolButton->isEnabled()));
    setDataPanelVisible(both);
    setToolPanelVisible(both);
}

void ViewStateControl::retranslate()
{
    const bool fullScreen = m_mainWindow && m_mainWindow->windowState() == Qt::WindowFullScreen;
    m_menuBar->fullScreenModeAction()->setText(fullScreen ? tr("Window Mode") : tr("Full Screen Mode"));
}

}  // namespace krv
