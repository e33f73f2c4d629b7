// Program entry: brings the program to life in a fixed order, runs the event
// loop and shuts down.
#include "app/program/Application.h"
#include "app/ApplicationState.h"
#include "app/program/CommandLineOptions.h"
#include "app/program/CommandLineParser.h"
#include "app/program/CrashHandler.h"
#include "app/program/CrashLogNotice.h"
#include "app/program/TerminationRequest.h"
#include "app/DebugLogAppender.h"
#include "app/services/DebugLogFile.h"
#include "app/HardwareCheck.h"
#include "app/services/LocalizationControl.h"
#include "app/services/MessageBoxPresenter.h"
#include "app/PlatformServices.h"
#include "app/ProgramMessageHandler.h"
#include "app/services/BuildInfo.h"
#include "dataset/ImageDataset.h"
#include "dataset/TImageDataset.h"
#include "dicom/net/PacsSettings.h"
#include "importui/ImportDialogRegistration.h"
#include "io/VtkQuietOutputWindow.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SliceViewContainer.h"
#include "resources/KRV_Resource.h"
#include "resources/KRV_ResourceManager.h"
#include "meshgen/MeshServices.h"
#include "widgets/KRV_MessageBox.h"
#include "project/MedicalCaseRecordWriter.h"
#include "project/StartupRegistrations.h"
#include "settingsui/EncryptedSettings.h"
#include "tasks/ReplacedFileCloserThread.h"
#include "tools/bases/ProgramTools.h"
#include "tools/segmentation/SegmentationToolInfos.h"
#include "tools/masking/ui/MaskingTools.h"
#include "tools/manual/ui/ManualSegmentationToolInfo.h"
#include "tools/casemods/CaseModTools.h"
#include "tools/crop/CropTool.h"
#include "tools/components/ui/ConnectedComponentsRegistration.h"
#include "tools/irg/ui/InteractiveRegionGrowingTool.h"
#include "tools/manualcrop/ManualCropRegistration.h"
#include "tools/measure/MeasuringTools.h"
#include "tools/intensity/ui/IntensityRegistration.h"
#include "tools/porosity/ui/PorosityRegistration.h"
#include "tools/comparison/ui/ComparisonTools.h"
#include "tools/annotate/AnnotationTools.h"
#include "tools/sketch/MaterialSketchTool.h"
#include "tools/meshtools/ui/MeshToolsRegistration.h"
#include "tools/analysis/ui/GeometricAnalysisRegistration.h"
#include "tools/similarity/ui/SimilarityRegistration.h"
#include "tools/separation/ui/SeparationRegistration.h"
#include "widgets/SplashScreen.h"

#include <QVTKOpenGLNativeWidget.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/dul.h>
#include <dcmtk/oflog/logger.h>
#include <dcmtk/oflog/nullap.h>

#include <QtPlatformHeaders/QWindowsWindowFunctions>
#include <QGuiApplication>
#include <QOpenGLWindow>
#include <QPointer>
#include <QSettings>
#include <QSurfaceFormat>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <vector>

namespace {

QString paragraph(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("<br />\n") : QStringLiteral("<p>") + text + QStringLiteral("</p>\n");
}

// The folder given for the settings exists or can be made, and is writable.
bool configFolderWritable(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isDir())
        return false;
    if (!QDir().mkpath(path))
        return false;
    return QFileInfo(path).isWritable();
}

// The settings hold enciphered secrets (the PACS key's pass phrase), and
// Qt's own file holds the file dialogs' recent folders (which may carry
// patients' names): only their owner reads them. Qt keeps a file's
// permissions when it rewrites it, so each is made owner-only once, before
// anything is stored in it.
void keepSettingsFileToOwner()
{
    for (const QString& name : {QSettings().fileName(),
                                QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName()}) {
        if (name.isEmpty() || !QDir().mkpath(QFileInfo(name).absolutePath()))
            continue;
        QFile file(name);
        if (!file.exists() && !file.open(QIODevice::WriteOnly))
            continue;
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

bool displayAvailable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Test hook: closes the main window through its normal path once it has been
// shown for the given time, so an automated start can check the exit. Armed
// before anything can hold the start in a box (a debug log that cannot be
// created): the quit that follows the close also ends the box's own loop.
void closeAfterShowWhenAsked(MainWindow& mainWindow)
{
    bool ok = false;
    const int delayMs = qEnvironmentVariableIntValue("QUORVANE_QUIT_AFTER_SHOW_MS", &ok);
    if (!ok || delayMs < 0)
        return;
    QTimer::singleShot(delayMs, &mainWindow, [&mainWindow]() {
        std::fprintf(stderr, "Info:  main window shown, closing it (QUORVANE_QUIT_AFTER_SHOW_MS)\n");
        mainWindow.close();
    });
}

// Test hook: with QUORVANE_QUIT_AFTER_LOAD set, the window closes through
// its normal path once the file of the command line has been loaded, saying
// what it loaded; the exit status is 1 when nothing could be loaded. It lets
// ./run.sh FILE be run to the end by a test.
void closeAfterLoadWhenAsked(MainWindow& mainWindow, bool& nothingLoaded)
{
    if (qEnvironmentVariableIsEmpty("QUORVANE_QUIT_AFTER_LOAD"))
        return;
    QObject::connect(&mainWindow, &MainWindow::windowFilled, &mainWindow, [&mainWindow, &nothingLoaded]() {
        const vorl::ImageDataset* dataset = mainWindow.currentDataset();
        if (dataset) {
            const std::size_t* d = dataset->dimensions();
            std::fprintf(stderr, "Info:  loaded %s, %zu x %zu x %zu voxels, closing the main window "
                                 "(QUORVANE_QUIT_AFTER_LOAD)\n",
                         qPrintable(mainWindow.currentDatasetFileName()), d[0], d[1], d[2]);
        } else {
            std::fprintf(stderr, "Info:  nothing was loaded, closing the main window (QUORVANE_QUIT_AFTER_LOAD)\n");
        }
        nothingLoaded = !dataset;
        mainWindow.close();
    }, Qt::QueuedConnection);
    // A file that could not be opened may never fill the window, and its
    // box may hold the start until the window closes: the failure is noted
    // at once, the close follows from the event loop.
    QObject::connect(&mainWindow, &MainWindow::fileErrorReported, &mainWindow,
                     [&mainWindow, &nothingLoaded](const QString& message) {
        std::fprintf(stderr, "Info:  the file could not be loaded (%s), closing the main window "
                             "(QUORVANE_QUIT_AFTER_LOAD)\n", qPrintable(message));
        nothingLoaded = true;
        QMetaObject::invokeMethod(&mainWindow, &QWidget::close, Qt::QueuedConnection);
    });
}

// QUORVANE_TIMING=1: one line per step of the start, "QUORVANE_TIMING
// <step> <ms>", the wall clock in ms since the epoch, so that whoever started
// the program can put the lines beside its own clock. Only watches: nothing
// of the start waits for it.
bool startupTimingAsked()
{
    static const bool asked = qEnvironmentVariableIntValue("QUORVANE_TIMING") == 1;
    return asked;
}

void markStartupStep(const char* step)
{
    if (!startupTimingAsked())
        return;
    const double ms = double(std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::system_clock::now().time_since_epoch()).count()) * 1e-3;
    qInfo("QUORVANE_TIMING %s %.3f", step, ms);
}

// The steps only the event loop shows: the window's first expose and paint,
// the series in the resources, the views given it, the filled window and the
// frames its render widgets swap after it. After the last first frame, one
// line with the volume's size and its checksum (the voxels weighted 1 to 9 by
// their index modulo 9), for a comparison to check what was shown.
class StartupTimingWatch : public QObject {
public:
    explicit StartupTimingWatch(MainWindow& window) : QObject(&window), window(window)
    {
        window.installEventFilter(this);
        if (QWindow* handle = window.windowHandle())
            handle->installEventFilter(this);
        connect(window.resourceManager(), &KRV_ResourceManager::resourceAdded, this, [](KRV_Resource* r) {
            if (r && r->typeId() == KrvResourceType::Image)
                markStartupStep("series_in_resources");
        });
        connect(&window, &MainWindow::datasetChanged, this, [](const vorl::ImageDataset* d) {
            if (d)
                markStartupStep("views_given_input");
        });
        connect(&window, &MainWindow::windowFilled, this, [this] {
            markStartupStep("window_filled");
            watchFrames();
        });
        if (SliceViewContainer* views = window.viewContainer())
            connect(views, &SliceViewContainer::glWarmUpEnded, this, [] { markStartupStep("gl_warm_up_ended"); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window.windowHandle() && event->type() == QEvent::Expose && !exposed
            && window.windowHandle()->isExposed()) {
            exposed = true;
            markStartupStep("window_exposed");
        } else if (watched == &window && event->type() == QEvent::Paint && !painted) {
            painted = true;
            markStartupStep("window_paint");
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watchFrames()
    {
        if (!frames.empty())
            return;
        // The render widgets draw into native GL windows of their own.
        for (QWindow* w : QGuiApplication::allWindows()) {
            auto* frame = qobject_cast<QOpenGLWindow*>(w);
            if (!frame || !frame->isVisible())
                continue;
            frames.push_back(frame);
            connect(frame, &QOpenGLWindow::frameSwapped, this, [this, frame] { frameSwapped(frame); });
        }
    }

    void frameSwapped(QOpenGLWindow* frame)
    {
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i] == frame && std::find(swapped.begin(), swapped.end(), i) == swapped.end()) {
                swapped.push_back(i);
                markStartupStep(("first_frame_" + std::to_string(i)).c_str());
            }
        if (swapped.size() == frames.size() && !reported) {
            reported = true;
            markStartupStep("views_drawn");
            reportShownVolume();
        }
    }

    void reportShownVolume() const
    {
        const vorl::ImageDataset* d = window.currentDataset();
        if (!d)
            return;
        const std::size_t* e = d->dimensions();
        qInfo("QUORVANE_TIMING volume %zu %zu %zu type %d checksum %lld", e[0], e[1], e[2], int(d->type_id()),
              static_cast<long long>(weightedChecksum(d)));
    }

    // Int16 volumes only (a CT series); -1 for any other type.
    static std::int64_t weightedChecksum(const vorl::ImageDataset* d)
    {
        if (d->type_id() != vorl::TYPE_INT16)
            return -1;
        const auto& v = static_cast<const vorl::TImageDataset<std::int16_t, 3>*>(d)->blocks.front().voxels;
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < v.size(); ++i)
            sum += std::int64_t(v[i]) * std::int64_t(i % 9 + 1);
        return sum;
    }

    MainWindow& window;
    bool exposed = false;
    bool painted = false;
    bool reported = false;
    std::vector<QPointer<QOpenGLWindow>> frames;
    std::vector<std::size_t> swapped;
};

}  // namespace

int main(int argc, char* argv[])
{
    qInstallMessageHandler(programMessageHandler);
    markStartupStep("main");

    // Types, format updaters and importers are registered by explicit calls,
    // so that no registration depends on what the linker keeps.
    kernel::registerStartupRegistrations();
    krv::installMeshServices();
    krv::registerImportDialogs();
    for (const QString& problem : kernel::checkStartupRegistrations())
        std::cerr << "Quorvane: start-up registration: " << qPrintable(problem) << std::endl;
    // The tools: the program's table first; a tool built later follows it here.
    ToolRegistry::instance().registerTools({&registerProgramTools, &registerCropTool, &registerCaseModTools, &registerMaskingTools,
                                            &registerManualSegmentationTool, &registerSegmentationTools,
                                            &registerConnectedComponentsTool,
                                            &registerInteractiveRegionGrowingTool,
                                            &registerMeshTools,
                                            &registerManualCropTool,
                                            &registerManualDatasetCropTool,
                                            &registerAnnotationTools,
                                            &registerMaterialSketchTool, &registerMeasuringTools,
                                            &registerIntensityMeasuringTool, &registerPorosityTool,
                                            &registerComparisonTools,
                                            &registerSimilarityTool,
                                            &registerSeparationTool,
                                            &registerGeometricAnalysisTools});
    kernel::MedicalCaseRecordWriter::setGeneratorInfo(QString::fromUtf8(krv::buildinfo::productTitle),
                                                      QString::fromUtf8(krv::buildinfo::revision).left(12));

    QSurfaceFormat format = QVTKOpenGLNativeWidget::defaultFormat();
    format.setSamples(0);
    QSurfaceFormat::setDefaultFormat(format);

    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1");

    // Without any display the window system plugin would abort the process;
    // the command line can still be answered, and a start is refused clearly.
    const bool haveDisplay = displayAvailable();
    if (!haveDisplay)
        qputenv("QT_QPA_PLATFORM", "minimal");

    krv::Application application(argc, argv);
    markStartupStep("application_made");
    // Large files a save replaces are freed on this worker, beside the save.
    ReplacedFileCloserThread replacedFileCloser;
    KRV_MessageBox::installAsPresenter();

    // VTK shows nothing itself, but its error events still reach the
    // program's loggers (the global warning switch would mute those too).
    krv::installQuietVtkOutputWindow();

    krv::CommandLineParser* parser = krv::CommandLineParser::instance();
    krv::registerProgramOptions(*parser);
    const bool parsed = parser->parse();
    if (!parsed) {
        // A rejected command line is a usage error, not a success.
        std::cerr << qPrintable(QCoreApplication::applicationName()) << ": " << qPrintable(parser->errorText())
                  << "\n" << "Run '" << qPrintable(QCoreApplication::applicationName())
                  << " --help' for the list of options." << std::endl;
        return 2;
    }
    if (parser->value(krv::CommandLineParser::HelpOption).toBool()) {
        parser->printHelp();
        return 0;
    }
    if (parser->value(krv::CommandLineParser::VersionOption).toBool()) {
        krv::CommandLineParser::printVersion();
        return 0;
    }
    if (!haveDisplay) {
        std::cerr << "Quorvane: no display available (neither DISPLAY nor WAYLAND_DISPLAY is set). "
                     "Start it on a virtual display, for example: xvfb-run -a ./run.sh" << std::endl;
        return 1;
    }

    installCrashHandlers();

    const QString configDir = parser->value(krv::CommandLineParser::ConfigDirOption).toString();
    QString configDirProblem;
    if (!configDir.isEmpty()) {
        QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, configDir);
        // The state read the default folder's values as the application was made.
        application.applicationState()->reloadSettings();
        // A file or a folder that cannot be written would lose every setting
        // of the session without a word.
        if (!configFolderWritable(configDir)) {
            configDirProblem = QCoreApplication::translate(
                                   "Startup", "The settings folder \"%1\" cannot be written: settings changed in this "
                                              "session will not be kept.")
                                   .arg(QDir::toNativeSeparators(configDir));
            std::cerr << "Quorvane: " << configDirProblem.toStdString() << std::endl;
        }
    }

    keepSettingsFileToOwner();

    krv::SplashScreen splash(nullptr);
    splash.show();
    markStartupStep("splash_shown");

    // The stored proxy is enciphered under the installation's pair.
    const krv::settings::InstallationConfig installation = krv::settings::InstallationConfig::load();
    installation.applyCipherPair();
    if (!installation.problem.isEmpty())
        std::cerr << "Quorvane: " << installation.problem.toStdString() << std::endl;
    krv::Application::setProxySettingReader(&krv::settings::readEncryptedProxySetting);
    krv::PacsSettings::setSecretReader(&krv::settings::readEncryptedSecretSetting);
    application.setUpProxy();

    QString status;
    const QString languageError = application.localizationControl()->loadLanguage();
    if (!languageError.isEmpty()) {
        status = paragraph(krv::SplashScreen::warningText(languageError));
        splash.setMessage(status);
    }
    splash.refresh();

    const QString checkingHardware = QCoreApplication::translate("Startup", "Checking hardware...");
    status = paragraph(checkingHardware);
    splash.setMessage(status);
    checkHardware();
    markStartupStep("hardware_checked");
    status = paragraph(checkingHardware + QLatin1Char(' ')
                       + krv::SplashScreen::successText(QCoreApplication::translate("Startup", "OK")));
    splash.setMessage(status);

    {
        dcmtk::log4cplus::Logger root = dcmtk::log4cplus::Logger::getRoot();
        root.removeAllAppenders();
        root.addAppender(dcmtk::log4cplus::SharedAppenderPtr(new dcmtk::log4cplus::NullAppender));
        root.addAppender(dcmtk::log4cplus::SharedAppenderPtr(new dcmtk::log4cplus::DebugLogAppender));
        root.setLogLevel(dcmtk::log4cplus::DEBUG_LOG_LEVEL);
    }
    dcmConnectionTimeout.set(30);
    // Set here, before any thread: DCMTK reads the switch from the environment.
    krv::useUndelayedSockets();

    splash.setMessage(status);

    markStartupStep("main_window_construction");
    MainWindow mainWindow;
    markStartupStep("main_window_made");
    // Boxes raised from here on (a debug log that cannot be created, file errors)
    // open over the main window instead of behind it.
    krv::MessageBoxPresenter::setDefaultParent(&mainWindow);
    mainWindow.winId();
    QWindowsWindowFunctions::setHasBorderInFullScreen(mainWindow.windowHandle(), true);
    mainWindow.resize(mainWindow.minimumSizeHint());

    const QMetaObject::Connection showRelay =
        QObject::connect(&mainWindow, &MainWindow::showSplashScreen, &splash, &QWidget::show);
    const QMetaObject::Connection hideRelay =
        QObject::connect(&mainWindow, &MainWindow::hideSplashScreen, &splash, &QWidget::hide);

    mainWindow.setWindowTitle(QCoreApplication::translate("Application", krv::buildinfo::productTitle));

    status = paragraph(QCoreApplication::translate("Startup", "Loading data..."));
    splash.setMessage(status);

    // A name relative to the folder the program was started in is kept as a
    // full path: the project's name, its saves and the recent files use it.
    QString file = parser->value(krv::CommandLineParser::FileArgument).toString();
    if (!file.isEmpty() && QFileInfo::exists(file))
        file = QFileInfo(file).absoluteFilePath();
    const QString mask = parser->value(krv::CommandLineParser::ImportSegmentationOption).toString();
    const QString mesh = parser->value(krv::CommandLineParser::ImportMeshOption).toString();
    const QStringList masks = mask.isEmpty() ? QStringList() : QStringList{mask};
    const QStringList meshes = mesh.isEmpty() ? QStringList() : QStringList{mesh};

    mainWindow.setStartedWithoutData(file.isEmpty() && masks.isEmpty() && meshes.isEmpty());
    mainWindow.updateCategoryBarLayout();

    QTimer::singleShot(1500, &splash, &QWidget::close);

    if (startupTimingAsked())
        new StartupTimingWatch(mainWindow);
    mainWindow.show();
    markStartupStep("main_window_show_returned");
    closeAfterShowWhenAsked(mainWindow);
    bool nothingLoaded = false;
    closeAfterLoadWhenAsked(mainWindow, nothingLoaded);

    const krv::CrashLogNotice::Report crash =
        krv::CrashLogNotice::takeUnreported(crashLogFolder(), QCoreApplication::applicationName());
    if (!crash.path.isEmpty())
        krv::MessageBoxPresenter::notify(krv::CrashLogNotice::request(crash));
    if (!configDirProblem.isEmpty()) {
        krv::MessageBoxRequest request;
        request.iconType = QStringLiteral("Warning");
        request.title = QCoreApplication::translate("Startup", "Settings");
        request.text = configDirProblem;
        krv::MessageBoxPresenter::notify(request);
    }

    if (!file.isEmpty()) {
        markStartupStep("open_called");
        mainWindow.openFile(QStringList{file}, MainWindow::OpenProject | MainWindow::OpenImage | MainWindow::OpenMesh);
        markStartupStep("open_returned");
        mainWindow.setMasksToImport(masks);
        mainWindow.setMeshesToImport(meshes);
    } else {
        if (!masks.isEmpty())
            mainWindow.importMasks(masks);
        if (!meshes.isEmpty())
            mainWindow.importMeshes(meshes);
    }

    QGuiApplication::setQuitOnLastWindowClosed(false);

    QObject::disconnect(showRelay);
    QObject::disconnect(hideRelay);

    const QString logPath = parser->value(krv::CommandLineParser::LogDebugOption).toString();
    if (!logPath.isEmpty()) {
        setDebugLogEnciphered(true);
        setDebugLogEnabled(true, logPath);
    }

    // SIGTERM: what Quit keeps of the session is written at once (the sender
    // may kill the program soon), then the window closes as Quit closes it,
    // asking about an unsaved project instead of dropping it.
    krv::installTerminationRequest(&mainWindow, [&mainWindow] {
        mainWindow.saveSettings();
        mainWindow.saveRecentlyOpened();
        mainWindow.close();
    });

    // The window is closed already only when the test hook closed it while a box
    // held the start; a new loop would not see the quit that followed.
    markStartupStep("event_loop");
    const int exitCode = mainWindow.isVisible() ? QApplication::exec() : 0;
    krv::PlatformServices::keepGraphicsDriversLoaded();

    mainWindow.saveSettings();
    mainWindow.saveRecentlyOpened();

    setDebugLogEnabled(false, QString());

    return nothingLoaded ? 1 : exitCode;
}
