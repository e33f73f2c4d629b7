// The user settings the main window writes when the program ends and reads
// when it starts again: display toggles, side-bar widths, the controls of
// the views, the viewports' look and the window's place on the screens.
#include "mainwindow/MainWindow.h"

#include "annotations/AnnotationControlsPanel.h"
#include "app/program/Application.h"
#include "app/ApplicationState.h"
#include "app/services/ColorManager.h"
#include "app/services/SettingDescriptors.h"
#include "app/services/SettingValueHelpers.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "mainwindow/LeftControlPanel.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/RightControlPanel.h"
#include "mainwindow/SettingsMenu.h"
#include "mainwindow/SideBarResizing.h"
#include "mainwindow/TopToolBar.h"
#include "mainwindow/ViewStateControl.h"
#include "mainwindow/WindowPlacement.h"
#include "snapshots/SnapshotControlPanel.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "tools/framework/ToolPanel.h"
#include "viewport/KRVViewport.h"
#include "views/View3D.h"
#include "widgets/FramePlacement.h"

#include <QAction>
#include <QResizeEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QToolButton>
#include <QWindow>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// A display toggle of the side panels and the key it is kept under. The two
// dataset keys cross over: "..._2d" holds the 3D button and "..._3d" the 2D
// one, as settings written by earlier versions do.
struct DisplayToggle {
    // The pointer is kept and not copied, so it has to outlive the toggle; the string literals in
    // displayToggles do.
    const char* key;
    // Used by loadSettings when the key has no stored value.
    bool defaultValue;
    std::function<bool()> get;
    std::function<void(bool)> set;
};

// The two functions hold the bare button pointer, so a toggle is good only while the form's
// buttons exist. saveSettings and loadSettings build the list, walk it and drop it at once.
DisplayToggle buttonToggle(const char* key, bool defaultValue, QAbstractButton* button)
{
    return {key, defaultValue, [button] { return button->isChecked(); }, [button](bool on) { button->setChecked(on); }};
}

// Saving and loading both walk this one table, so a key written by saveSettings is the key
// loadSettings reads. An entry added here is kept and restored without further code.
std::vector<DisplayToggle> displayToggles(MainWindowForm& f)
{
    // The lambdas below capture these panel pointers by value, not the reference to the form.
    DatasetsControlsPanel* datasets = f.datasetsControlsPanel;
    AnnotationControlsPanel* annotations = f.annotationControlsPanel;
    return {
        {"view/show_intensities_2d", true, [datasets] { return datasets->is3DVisible(); },
         [datasets](bool on) { datasets->set3DVisible(on); }},
        {"view/show_intensities_3d", true, [datasets] { return datasets->is2DVisible(); },
         [datasets](bool on) { datasets->set2DVisible(on); }},
        buttonToggle("view/show_materials", false, f.volumeRendererMaterialsButton),
        buttonToggle("view/show_segmentations_3d", false, f.volumeRendererMasksButton),
        buttonToggle("view/show_segmentations_2d", true, f.volumeRendererMasks2DButton),
        buttonToggle("view/show_meshes", true, f.volumeRendererMeshesButton),
        {"view/show_annotations_2d", true, [annotations] { return annotations->is2DVisible(); },
         [annotations](bool on) { annotations->set2DVisible(on); }},
        {"view/show_annotations_3d", true, [annotations] { return annotations->is3DVisible(); },
         [annotations](bool on) { annotations->set3DVisible(on); }},
    };
}

// An integer setting; anything that is no integer counts as not stored.
int storedInt(const QSettings& settings, const QString& key, int fallback)
{
    // A missing key gives an invalid QVariant, for which toInt leaves ok false, so absence and a
    // text such as "abc" both end in the fallback. A stored 0 or negative number is returned as it
    // is; limits are up to the caller.
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok ? value : fallback;
}

// Only a key without a value takes the fallback. A value kept as text follows QVariant's rule:
// empty, "0" and "false" are false, other text is true.
bool storedBool(const QSettings& settings, const char* key, bool fallback)
{
    const QVariant value = settings.value(QLatin1String(key));
    return value.isValid() ? value.toBool() : fallback;
}

// The widest a side bar may be fixed to: half the screen.
int sideBarLimit(const QWidget* window)
{
    // A widget may have no screen of its own, and a program may have no screen at all; hence the
    // two steps and the fixed 1000 below. A screen with 1920 available pixels gives 960.
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? std::max(1, screen->availableGeometry().width() / 2) : 1000;
}

}  // namespace

// Writes what loadSettings, loadSideBarSettings and restoreWindowGeometry read back, under the
// same keys.
void MainWindow::saveSettings()
{
    QSettings settings;
    // Until late initialisation is done the panels' state is not written, so the values stored by
    // an earlier run stay. The window's own geometry is saved in either case.
    if (m_lateInitDone) {
        m_viewStateControl->saveSettings();
        for (const DisplayToggle& toggle : displayToggles(*m_form))
            settings.setValue(QLatin1String(toggle.key), toggle.get());
        // The width goes in unchecked; loadSideBarSettings brings it between the bar's minimum and
        // half the screen when it is read.
        settings.setValue(QStringLiteral("ui/tool_bar_width"), m_toolSideBar->width());
        m_toolSideBar->panel()->saveSettings();
        settings.setValue(QStringLiteral("ui/data_bar_width"), m_form->leftControlsPanel->width());
        m_leftControlPanel->saveSettings(settings);
    }
    settings.setValue(QStringLiteral("ui/is_maximized"), isMaximized());
    saveWindowGeometry();
}

void MainWindow::saveWindowGeometry()
{
    // A maximized or full-screen window stores the rectangle it returns to, not the one that fills
    // the screen. In the normal state the position is the frame's corner but the size is that of
    // the contents, which is how restoreWindowGeometry applies them: setGeometry for the size,
    // moveFrameTo for the corner.
    const QRect r = isMaximized() || isFullScreen() ? normalGeometry() : QRect(krv::frameGeometryOf(this).topLeft(), size());
    QSettings settings;
    settings.setValue(QStringLiteral("ui/width"), r.width());
    settings.setValue(QStringLiteral("ui/height"), r.height());
    settings.setValue(QStringLiteral("ui/x"), r.x());
    settings.setValue(QStringLiteral("ui/y"), r.y());
    settings.setValue(QStringLiteral("ui/is_maximized"), isMaximized());
}

// Sizes the window first, then places its frame, and maximizes last. The stored values are only a
// request: placeWindow fits them to the screens present now.
void MainWindow::restoreWindowGeometry()
{
    QSettings settings;
    krv::StoredWindowGeometry stored;
    // A value that is missing or no integer reaches placeWindow as -1.
    stored.width = storedInt(settings, QStringLiteral("ui/width"), -1);
    stored.height = storedInt(settings, QStringLiteral("ui/height"), -1);
    stored.x = storedInt(settings, QStringLiteral("ui/x"), -1);
    stored.y = storedInt(settings, QStringLiteral("ui/y"), -1);
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Filled in the order of the screens list, so that placement.screen can index both.
    QVector<QRect> areas;
    for (const QScreen* screen : screens)
        areas << screen->availableGeometry();
    // Late initialisation filled the shell: the window is at least as large as its contents.
    const QSize least = MinimumRestoredWindowSize.expandedTo(minimumSizeHint());
    // The width of 1600 is also what restoreSideBarGeometry assumes when none is stored; the two
    // have to change together.
    const krv::WindowPlacement placement = krv::placeWindow(stored, QSize(1600, 900), least, areas);
    // With no screens the list is empty and the index is out of range. The native window handle
    // may not exist yet either, and then the screen is left alone.
    if (placement.screen < screens.size())
        if (QWindow* handle = windowHandle())
            handle->setScreen(screens[placement.screen]);
    // Remembered because the next line narrows the limit only for the duration of setGeometry.
    const QSize maximum = maximumSize();
    // Keeps setGeometry from producing a window larger than the size placeWindow chose.
    setMaximumSize(placement.geometry.size());
    setGeometry(QRect(QPoint(0, 0), placement.geometry.size()));
    // Without this the user could not enlarge the window beyond its restored size.
    setMaximumSize(maximum);
    krv::moveFrameTo(this, placement.geometry.topLeft());
    // A narrower window may need more height (the menu bar wraps its items).
    resize(size().expandedTo(minimumSizeHint()));
    // Comes after the geometry, so the size and position set above are the ones the window returns
    // to when it is no longer maximized. The flag is added to the state, leaving others such as
    // full screen as they are.
    if (storedBool(settings, "ui/is_maximized", false))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::loadFullScreenSetting()
{
    // Only a stored choice switches: a first start opens in its window at
    // the default size, inside the screen.
    const QSettings settings;
    // The choice goes through the menu's action, so its check mark agrees with the stored value.
    if (settings.contains(QStringLiteral("ui/full_screen_mode")))
        m_mainMenuBar->settingsMenu()->fullScreenAction()->setChecked(
            storedBool(settings, "ui/full_screen_mode", true));
}

// Gives both bars their stored widths. A bar without a stored width gets its minimum.
void MainWindow::loadSideBarSettings()
{
    QSettings settings;
    const int limit = sideBarLimit(this);
    QWidget* left = m_form->leftControlsPanel;
    const int leftMinimum = krv::leftSideBarMinimumWidth;
    // On a small screen half the width can be less than the bar's minimum. The upper bound is
    // therefore raised to the minimum, as std::clamp needs a low bound that is not above the high
    // one. With a limit of 960 and a smaller minimum, a stored 1200 becomes 960.
    const int data = std::clamp(storedInt(settings, QStringLiteral("ui/data_bar_width"), leftMinimum), leftMinimum,
                                std::max(leftMinimum, limit));
    left->setFixedWidth(data);
    const int rightMinimum = krv::rightSideBarMinimumWidth;
    const int tool = std::clamp(storedInt(settings, QStringLiteral("ui/tool_bar_width"), rightMinimum), rightMinimum,
                                std::max(rightMinimum, limit));
    m_toolSideBar->setFixedWidth(tool);
    // The sections are arranged for the bar's width, so this follows setFixedWidth.
    m_toolSideBar->panel()->updateSectionLayout();
}

void MainWindow::restoreSideBarGeometry()
{
    // The bars were kept for the stored window: with 72 pixels left to the
    // views they must fit into it, giving up what they have above their
    // least widths in proportion.
    const QSettings settings;
    // A missing width is taken as 1600, and so is a stored zero or negative one just below.
    int stored = storedInt(settings, QStringLiteral("ui/width"), 1600);
    if (stored <= 0)
        stored = 1600;
    const int dw = width() - stored;
    const int excess = m_topToolBar ? dw - (m_topToolBar->width() - 72) : 0;
    if (dw != 0 && excess > 0) {
        QWidget* left = m_form->leftControlsPanel;
        const krv::SideBarWidths fitted =
            krv::fitSideBars({left->width(), m_toolSideBar->width()},
                             {krv::leftSideBarMinimumWidth, krv::rightSideBarMinimumWidth}, excess);
        left->setFixedWidth(fitted.left);
        m_toolSideBar->setFixedWidth(fitted.right);
    }
    // Sent on every call, also when the bars kept their widths.
    emit sideBarGeometryRestored();
}

// Refreshes the contents that depend on the width of the bar given. For any other widget only the
// category bar is laid out again.
void MainWindow::sideBarResized(QWidget* bar)
{
    if (bar == m_form->leftControlsPanel) {
        m_leftControlPanel->snapshotControlPanel()->updateSnapshotBarLayout();
        m_treeWrapper->adjustColumnWidths();
    } else if (bar == m_toolSideBar) {
        m_toolSideBar->panel()->updateSectionLayout();
    }
    updateCategoryBarLayout();
}

// Size changes made by the program, such as those in restoreWindowGeometry, arrive here like the
// user's, so the category bar follows both.
void MainWindow::resizeEvent(QResizeEvent* event)
{
    updateCategoryBarLayout();
    QMainWindow::resizeEvent(event);
}

// Has to run after applyInitialDisplayButtons, whose values the stored toggles replace.
void MainWindow::loadSettings()
{
    QSettings settings;
    m_viewStateControl->loadSettings();
    // The values go through the widgets' own setters. On a first start, with nothing stored, each
    // toggle gets the default from its table entry.
    for (const DisplayToggle& toggle : displayToggles(*m_form))
        toggle.set(storedBool(settings, toggle.key, toggle.defaultValue));
    m_toolSideBar->panel()->loadSettings();
    m_leftControlPanel->loadSettings(settings);
    m_topToolBar->setLabelsVisible(m_mainMenuBar->settingsMenu()->showTopBarLabelsAction()->isChecked());
    // Follows the switch of the labels, since showing or hiding them changes the room the bar's
    // items take.
    m_topToolBar->updateCategoryBarLayout();
    // QColor is invalid with a component outside 0 to 255, so a stored 300 becomes 255 and -5
    // becomes 0. With nothing stored the three channels give 255, 255, 0, which is yellow.
    auto channel = [&](const char* key, int fallback) {
        return std::clamp(storedInt(settings, QLatin1String(key), fallback), 0, 255);
    };
    ColorManager::setAnnotationColor(QColor(channel("ui/annotation_color_r", 255), channel("ui/annotation_color_g", 255),
                                            channel("ui/annotation_color_b", 0)));
    updateControlsFromSettings();
    const bool quality = storedBool(settings, "ui/high_quality_rendering", true);
    // Entries of the viewport list may be null, here and in the other loops over it.
    for (krv::KRVViewport* v : m_viewports)
        if (v)
            v->setHighQualityRendering(quality);
}

// Also called through the settings window's host while the program runs. It takes no values: it
// reads the settings afresh, so a change must be stored before the call.
void MainWindow::updateControlsFromSettings()
{
    namespace s = krv::settings;
    QSettings settings;
    const bool invertWheel = s::read(settings, s::InvertWheel);
    const bool invertX = s::read(settings, s::InvertX);
    const bool invertY = s::read(settings, s::InvertY);
    // Turns a stored key into the symbol name that setEndoscopyKeys is given.
    auto symbol = [&](const s::KeySetting& key) {
        return s::keySymbolName(s::read(settings, key));
    };
    const std::string left = symbol(s::KeyLeft), right = symbol(s::KeyRight), up = symbol(s::KeyUp),
                      down = symbol(s::KeyDown);
    // Read once ahead of the loop, so all viewports get the same values.
    const double movement = s::read(settings, s::MovementSpeed);
    const double roll = s::read(settings, s::RollSpeed);
    const double sensitivity = s::read(settings, s::WindowLevelSensitivity);
    for (krv::KRVViewport* v : m_viewports) {
        if (!v)
            continue;
        v->setEndoscopyInversion(invertWheel, invertX, invertY);
        v->setEndoscopyKeys(left, right, up, down);
        v->setEndoscopyMovementSpeed(movement);
        v->setEndoscopyRollSpeed(roll);
        v->setWindowLevelInteractionScale(sensitivity);
    }
}

void MainWindow::applyStoredViewSettings()
{
    QSettings settings;
    // A line no thinner than one pixel and no thicker than ten.
    setViewportLineWidth(std::clamp(storedInt(settings, QStringLiteral("ui/linewidth"), 1), 1, 10));
    // A first start, with none of these keys stored, shows perspective, clips meshes, leaves
    // clipped surfaces open and blends masks with the dataset.
    const bool parallel = storedBool(settings, "ui/parallel_projection", false);
    const bool meshClipping = storedBool(settings, "ui/meshclipping", true);
    const bool closedClipping = storedBool(settings, "ui/closed_surface_clipping", false);
    m_maskDatasetBlending = storedBool(settings, "ui/mask_dataset_blending", true);
    for (krv::KRVViewport* v : m_viewports) {
        if (!v)
            continue;
        // A viewport may have no 3D view; the settings after this one apply to it all the same.
        // Parallel projection is 0 and perspective 1.
        if (krv::View3D* view = v->view3D())
            view->setProjection(parallel ? 0 : 1);
        v->enableMeshClipping(meshClipping);
        v->enableClippedSurfaceClosing(closedClipping);
        v->setMaskDatasetBlending(m_maskDatasetBlending);
    }
    toggleShowLogo(storedBool(settings, "ui/logovisibility", true));
}

// Sets the starting state before stored values are known: the 3D dataset and the meshes on,
// materials and 3D masks off.
void MainWindow::applyInitialDisplayButtons()
{
    DatasetsControlsPanel* datasets = m_form->datasetsControlsPanel;
    datasets->set3DVisible(true);
    m_form->volumeRendererMaterialsButton->setChecked(false);
    m_form->volumeRendererMeshesButton->setChecked(true);
    m_form->volumeRendererMasksButton->setChecked(false);
    // The volume rendering always shows something. The stored buttons that
    // loadSettings restores afterwards may still switch all three off.
    if (!m_form->volumeRendererMasksButton->isChecked() && !datasets->is3DVisible() &&
        !m_form->volumeRendererMaterialsButton->isChecked())
        datasets->set3DVisible(true);
    // setChecked signals only a change, so a button that was already checked would announce
    // nothing. The direct call brings the meshes in line in both cases.
    showMeshes(m_form->volumeRendererMeshesButton->isChecked());
}

void MainWindow::setViewportLineWidth(int width)
{
    // An unchanged width neither reaches the viewports again nor sends the signal.
    if (width == m_lineWidth)
        return;
    m_lineWidth = width;
    for (krv::KRVViewport* v : m_viewports)
        if (v)
            v->setLineWidth(width);
    // Sent after the viewports have the new width, so a receiver that looks at them finds it in
    // place.
    emit annotationLineWidthChanged(width);
}

// Sets the state it is given and does not flip it: calling it twice with true leaves the logo
// shown.
void MainWindow::toggleShowLogo(bool show)
{
    for (krv::KRVViewport* v : m_viewports)
        if (v) {
            if (show)
                v->showLogo();
            else
                v->hideLogo();
        }
}
