/*
 * Connects the settings window to the running main window. Most calls on the host go straight to
 * MainWindow, its left panel or its project, and are dropped or answered with a default where the
 * panel or project is absent. Application state and localization come from the Application object,
 * or from instances the host owns when that has none. The PACS link passes setting changes and
 * echo tests to the network module and hands its answers back as signals. If the link goes while
 * its test runs, a relay object owned by the module shows the remaining notices.
 */
#include "mainwindow/MainWindowSettingsHost.h"

#include "app/program/Application.h"
#include "app/ApplicationState.h"
#include "app/HardwareInfo.h"
#include "app/services/LocalizationControl.h"
#include "app/services/MessageBoxPresenter.h"
#include "mainwindow/LeftControlPanel.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/SliceViewContainer.h"
#include "project/BackupModule.h"
#include "settingsui/SettingsWindow.h"
#include "dicom/net/PACSNetworkModule.h"
#include "viewport/KRVViewport.h"
#include "views/InteractorStyleCommon.h"  // completes a type View3D.h only names
#include "views/View3D.h"

namespace krv {

namespace {

// The module's child that shows the notices of an echo test whose
// settings window has closed.
const char* const echoNoticeRelayName = "echoNoticeRelay";

// Null when the running application object is not an Application, a case the constructor below
// allows for.
Application* program()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}

}  // namespace

// After this, each of the two services exists either in the host or in the program.
// applicationState() and localizationControl() depend on that and do not check again.
MainWindowSettingsHost::MainWindowSettingsHost(MainWindow& window) : m_window(window)
{
    Application* app = program();
    if (!app || !app->applicationState())
        m_ownState = std::make_unique<ApplicationState>();
    if (!app || !app->localizationControl()) {
        m_ownLocalization = std::make_unique<LocalizationControl>();
        // An instance made here has no language yet, unlike the program's own.
        m_ownLocalization->loadLanguage();
    }
}

// Defined here because deleting through the unique_ptr members needs the complete ApplicationState
// and LocalizationControl types.
MainWindowSettingsHost::~MainWindowSettingsHost() = default;

MainWindowPacsLink::MainWindowPacsLink(PACSNetworkModule* module, QObject* parent)
    : settings::PacsModuleLink(parent), m_module(module)
{
    // A link without a module stays usable: testCEcho answers by itself, and the other calls only
    // count.
    if (!m_module)
        return;
    // The module answers on the GUI thread, where its operations wait.
    connect(m_module, &PACSNetworkModule::closePleaseBePatient, this, &PacsModuleLink::closePleaseBePatient);
    connect(m_module, &PACSNetworkModule::cEchoTested, this, &PacsModuleLink::cEchoTested);
    // The echo test's outcome and a server that will not restart are the
    // settings window's to show while it runs.
    // A test handed over by a window closed before is shown by its relay.
    connect(m_module, &PACSNetworkModule::noticeRaised, this, [this](const krv::PacsNotice& notice) {
        // Looked up at each notice and not once at the start, because a relay can go while this
        // link lives. Showing the notice here as well would present it twice.
        if (!m_module->findChild<QObject*>(echoNoticeRelayName, Qt::FindDirectChildrenOnly))
            krv::MessageBoxPresenter::show(notice.request());
    });
    // Either signal ends the test for this link. The second covers a session that finishes without
    // an echo result.
    connect(m_module, &PACSNetworkModule::cEchoTested, this, [this] { m_echoRunning = false; });
    connect(m_module, &PACSNetworkModule::sessionFinished, this, [this] { m_echoRunning = false; });
}

MainWindowPacsLink::~MainWindowPacsLink()
{
    // Once the flag is cleared the outcome has been reported, and no relay is made.
    if (!m_module || !m_echoRunning)
        return;
    // The settings window closed while its test runs: the outcome is still
    // the user's to learn. The relay, the module's child, shows the test's
    // notices and goes at the end of its session (or with the module).
    auto* relay = new QObject(m_module);
    // The name is how the next link's notice handler finds the relay and keeps quiet.
    relay->setObjectName(echoNoticeRelayName);
    connect(m_module, &PACSNetworkModule::noticeRaised, relay,
            [](const krv::PacsNotice& raised) { krv::MessageBoxPresenter::show(raised.request()); });
    // deleteLater removes the relay only when control is back in the event loop. Until then it
    // would still be found by its name and could still show notices, so the connections and the
    // name go first.
    connect(m_module, &PACSNetworkModule::sessionFinished, relay, [relay, module = m_module] {
        QObject::disconnect(module, nullptr, relay, nullptr);
        relay->setObjectName(QString());
        relay->deleteLater();
    });
}

void MainWindowPacsLink::updateFromSettings()
{
    // Counts the calls even when there is no module.
    ++m_updates;
    if (m_module)
        m_module->updateFromSettings();
}

void MainWindowPacsLink::readConfigurationChanged()
{
    ++m_readConfigurationChanges;
    // The module's own signal is sent on its behalf, so whatever is connected to the module hears
    // of the change.
    if (m_module)
        emit m_module->pacsReadConfigurationChanged();
}

// Tests the values now on the settings page without storing them.
void MainWindowPacsLink::testCEcho(const settings::PacsEchoParameters& parameters)
{
    // Both answers are sent at once, so the page is not left waiting for a test that cannot start.
    if (!m_module) {
        emit closePleaseBePatient(false);
        emit cEchoTested(false);
        return;
    }
    // The page's values, unsaved, over the stored rest (time-outs, own server).
    PacsSettings values = PacsSettings::read();
    values.certDir = parameters.certDir;
    values.privateKeyPath = parameters.privateKeyPath;
    values.ownCertPath = parameters.ownCertPath;
    values.aetScu = parameters.aetScu;
    values.aetPacs = parameters.aetPacs;
    values.hostPacs = parameters.hostPacs;
    values.portPacs = parameters.portPacs;
    values.secure = parameters.secure;
    // A passphrase that is not given keeps the stored one; one that is given replaces it, even if
    // empty.
    if (parameters.privateKeyPassphrase)
        values.privateKeyPassphrase = *parameters.privateKeyPassphrase;
    // Taken before the start, since a session that was already running is not the one this call
    // begins.
    const bool busy = m_module->isBusy();
    m_module->testCEchoWith(values);
    // From idle to busy means the test is under way and the destructor has to hand it over. If the
    // module is idle again here, nothing is left to hand over.
    m_echoRunning = !busy && m_module->isBusy();
}

// The host and the link live on the stack, so they last exactly as long as run(). When it returns,
// the link's destructor passes on a test that is still running. A link given by the caller is used
// in place of the local one.
void MainWindowSettingsHost::showSettingsWindow(MainWindow& window, settings::PacsModuleLink* pacs)
{
    MainWindowSettingsHost host(window);
    MainWindowPacsLink ownLink(window.pacsNetworkModule());
    settings::SettingsWindow::run(host, pacs ? pacs : &ownLink, &window);
}

ApplicationState& MainWindowSettingsHost::applicationState()
{
    // The program pointer needs no check: the constructor made an own state whenever the program
    // could not supply one.
    return m_ownState ? *m_ownState : *program()->applicationState();
}

LocalizationControl& MainWindowSettingsHost::localizationControl()
{
    return m_ownLocalization ? *m_ownLocalization : *program()->localizationControl();
}

bool MainWindowSettingsHost::gpuHasStereoBuffers() const
{
    return HardwareInfo::isStereoSupported();
}

Background3D MainWindowSettingsHost::viewportBackground3D() const
{
    SliceViewContainer* views = m_window.viewContainer();
    // The first viewport of the 3D type speaks for the others. Without a view container, or with
    // no such viewport, the dark gradient is reported.
    for (int i = 0; views && i <= SliceViewContainer::viewCount; ++i)
        if (KRVViewport* v = views->viewport(i); v && v->viewType() == KRVViewport::View3DType)
            return v->background3D();
    return Background3D::DarkGradient;
}

void MainWindowSettingsHost::setViewportBackground3D(Background3D background)
{
    m_window.setViewportBackground3D(background);
}

void MainWindowSettingsHost::setParallelProjection(bool on)
{
    m_window.setParallelProjection(on);
}

void MainWindowSettingsHost::setHighQualityRendering(bool on)
{
    m_window.setHighQualityRendering(on);
}

void MainWindowSettingsHost::setMeshClippingActive(bool on)
{
    m_window.setMeshClippingActive(on);
}

void MainWindowSettingsHost::setClosedSurfaceClipping(bool on)
{
    m_window.setClosedSurfaceClipping(on);
}

bool MainWindowSettingsHost::maskDatasetBlendingEnabled() const
{
    return m_window.maskDatasetBlendingEnabled();
}

void MainWindowSettingsHost::setMaskDatasetBlendingEnabled(bool on)
{
    m_window.setMaskDatasetBlendingEnabled(on);
}

int MainWindowSettingsHost::viewportLineWidth() const
{
    return m_window.viewportLineWidth();
}

void MainWindowSettingsHost::setViewportLineWidth(int width)
{
    // MainWindow ignores a width equal to the current one.
    m_window.setViewportLineWidth(width);
}

void MainWindowSettingsHost::toggleShowLogo(bool show)
{
    m_window.toggleShowLogo(show);
}

int MainWindowSettingsHost::maximumVisibleObjectWidgets() const
{
    // Without a left panel the count is 0, and the setter below does nothing.
    return m_window.leftControlPanel() ? m_window.leftControlPanel()->maximumExpanded() : 0;
}

void MainWindowSettingsHost::setMaximumVisibleObjectWidgets(int count)
{
    if (m_window.leftControlPanel())
        m_window.leftControlPanel()->setMaximumExpanded(count);
}

void MainWindowSettingsHost::updateBackupInterval(int minutes)
{
    // With no project there are no backups to time, and the new interval is not passed on.
    if (m_window.project())
        m_window.project()->backups().updateBackupInterval(minutes);
}

void MainWindowSettingsHost::updateControlsFromSettings()
{
    // Passes no values: the window reads them from the stored settings, which must be written
    // before this call.
    m_window.updateControlsFromSettings();
}

}  // namespace krv

// Gives no link of its own, so the host builds one on the window's network module.
void MainWindow::showSettingsWindow()
{
    krv::MainWindowSettingsHost::showSettingsWindow(*this);
}
