#include "mainwindow/MainWindow.h"

#include "app/Application.h"
#include "app/ApplicationState.h"
#include "widgets/FeedbackManager.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTimer>

namespace {

const QString geometryKey = QStringLiteral("ui/main_window_geometry");

bool hasSuffix(const QString& suffix, std::initializer_list<const char*> suffixes)
{
    for (const char* s : suffixes)
        if (suffix == QLatin1String(s))
            return true;
    return false;
}

}  // namespace

MainWindow::MainWindow()
    : QMainWindow(nullptr)
    , m_feedbackManager(new FeedbackManager(this))
    , m_placeholder(new QLabel(this))
{
    setObjectName(QStringLiteral("MainWindow"));
    m_placeholder->setObjectName(QStringLiteral("placeholderLabel"));
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setWordWrap(true);
    m_placeholder->setText(tr("No data loaded."));
    setCentralWidget(m_placeholder);
}

MainWindow::~MainWindow() = default;

void MainWindow::showEvent(QShowEvent* event)
{
    if (!m_firstShowDone) {
        m_firstShowDone = true;
        lateInit();
        restoreWindowGeometry();
        QTimer::singleShot(0, this, &MainWindow::afterFirstShow);
    }
    QMainWindow::showEvent(event);
}

void MainWindow::lateInit()
{
    if (m_lateInitDone)
        return;
    m_lateInitDone = true;
    auto* application = qobject_cast<krv::Application*>(QCoreApplication::instance());
    ApplicationState* state = application ? application->applicationState() : nullptr;
    QSettings settings;
    if (state) {
        state->setVoxelInterpolation(settings.value(QStringLiteral("ui/viewport2d_interpolation"), 1).toInt());
        state->setDisplayWorldCoords(settings.value(QStringLiteral("ui/display_world_coordinates"), true).toBool());
        state->setProfileId(settings.value(QStringLiteral("ui/profile"), 0).toInt());
    }
    // Keep the splash out of the way of a feedback dialog.
    connect(m_feedbackManager, &FeedbackManager::feedbackDialogShown, this, &MainWindow::hideSplashScreen);
    connect(m_feedbackManager, &FeedbackManager::feedbackDialogHidden, this, &MainWindow::showSplashScreen);
    if (state)
        state->emitCurrentState();
    m_feedbackManager->notifyGuiStarted();
}

QRect MainWindow::fittedInto(const QRect& frame, const QRect& area)
{
    if (area.isEmpty())
        return frame;
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    fitted.moveLeft(qBound(area.left(), fitted.left(), area.left() + area.width() - fitted.width()));
    fitted.moveTop(qBound(area.top(), fitted.top(), area.top() + area.height() - fitted.height()));
    return fitted;
}

void MainWindow::restoreWindowGeometry()
{
    QSettings settings;
    const QByteArray geometry = settings.value(geometryKey).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    const bool useDefault = geometry.isEmpty() || width() < MinimumRestoredWindowSize.width()
        || height() < MinimumRestoredWindowSize.height();
    const QScreen* screen = useDefault ? nullptr : QGuiApplication::screenAt(frameGeometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (useDefault) {
        resize(1600, 900);
        QRect frame(QPoint(), frameGeometry().size());
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
    // A geometry saved on a larger screen, or the default on a smaller one,
    // would reach past the screen the window opens on.
    const QRect frame = frameGeometry();
    const QRect fitted = fittedInto(frame, area);
    if (fitted != frame) {
        resize(size() - (frame.size() - fitted.size()));
        move(fitted.topLeft());
    }
    if (settings.value(QStringLiteral("ui/is_maximized"), false).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::afterFirstShow()
{
    if (!m_startedWithoutData)
        return;
    m_startedWithoutData = false;
    if (QSettings().value(QStringLiteral("ui/show_getting_started_dialog"), true).toBool())
        QMetaObject::invokeMethod(this, &MainWindow::openGettingStartedDialog, Qt::QueuedConnection);
}

void MainWindow::openGettingStartedDialog()
{
    // The getting-started dialog joins with the dialogs module.
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // No background tasks and no open case exist yet, so nothing can hold the window.
    event->accept();
    m_feedbackManager->notifyGuiIsShuttingDown();
}

bool MainWindow::reportUnreadable(const QStringList& filenames)
{
    for (const QString& name : filenames) {
        const QFileInfo info(name);
        if (!info.exists()) {
            reportFileError(tr("The file \"%1\" does not exist.").arg(name));
            return true;
        }
        if (info.isDir()) {
            reportFileError(tr("\"%1\" is a folder, not a file.").arg(name));
            return true;
        }
    }
    return false;
}

void MainWindow::openFile(QStringList filenames, OpenFileTypes openTypes)
{
    if (filenames.isEmpty() || !openTypes)
        return;
    const QString& first = filenames.first();
    // What is not there is reported as missing, whatever its name promises.
    if (reportUnreadable({first}))
        return;
    const QString suffix = QFileInfo(first).suffix().toLower();
    const bool meshSuffix = hasSuffix(suffix, {"stl", "vtp", "obj", "ply"});
    if (openTypes.testFlag(OpenMesh) && meshSuffix) {
        importMeshes(filenames);
        return;
    }
    if (openTypes & (OpenProject | OpenImage)) {
        const bool known = hasSuffix(suffix, {"qvnm", "qvn", "dcm", "raw", "mhd", "mha", "vti", "tif", "tiff", "png",
                                              "jpg", "jpeg", "bmp", ""});
        if (known) {
            reportFileError(tr("Cannot open \"%1\" yet: this version has no loader for this file type.")
                                .arg(QFileInfo(first).fileName()));
            return;
        }
    }
    reportFileError(tr("This file type is not supported."));
}

void MainWindow::importMasks(QStringList maskList)
{
    if (maskList.isEmpty() || reportUnreadable(maskList))
        return;
    reportFileError(tr("Cannot import the segmentation \"%1\" yet: no dataset is loaded.")
                        .arg(QFileInfo(maskList.first()).fileName()));
}

void MainWindow::importMeshes(QStringList filenames)
{
    if (filenames.isEmpty() || reportUnreadable(filenames))
        return;
    reportFileError(tr("Cannot import the mesh \"%1\" yet: this version has no mesh importer.")
                        .arg(QFileInfo(filenames.first()).fileName()));
}

void MainWindow::reportFileError(const QString& message)
{
    qWarning("%s", qUtf8Printable(message));
    m_placeholder->setText(message);
    // Not blocking: start-up goes on, and the box closes with the window.
    auto* box = new QMessageBox(QMessageBox::Warning, tr("File Error"), message, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    emit fileErrorReported(message);
}

void MainWindow::setMasksToImport(QStringList maskList)
{
    m_masksToImport = maskList;
}

void MainWindow::setMeshesToImport(QStringList fileNames)
{
    m_meshesToImport = fileNames;
}

void MainWindow::setStartedWithoutData(bool startedWithoutData)
{
    m_startedWithoutData = startedWithoutData;
}

void MainWindow::saveSettings()
{
    QSettings settings;
    settings.setValue(QStringLiteral("ui/is_maximized"), isMaximized());
    settings.setValue(geometryKey, saveGeometry());
}

void MainWindow::saveRecentlyOpened()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("recentfiles"));
    settings.remove(QString());
    settings.setValue(QStringLiteral("dir"), m_lastDir);
    settings.setValue(QStringLiteral("maskDir"), m_lastMaskDir);
    settings.setValue(QStringLiteral("meshDir"), m_lastMeshDir);
    settings.setValue(QStringLiteral("files"), m_recentFiles);
    settings.endGroup();
}

void MainWindow::updateCategoryBarLayout()
{
    // The category bar arrives with the window shell; nothing to fit yet.
}
