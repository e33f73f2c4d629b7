#pragma once

// The main window as the settings pages see it.

#include "settingsui/PacsModuleLink.h"
#include "settingsui/SettingsHost.h"

#include <memory>

class MainWindow;
class PACSNetworkModule;

namespace krv {

// The PACS network module as the settings window sees it.
class MainWindowPacsLink : public settings::PacsModuleLink {
    Q_OBJECT
public:
    explicit MainWindowPacsLink(PACSNetworkModule* module, QObject* parent = nullptr);
    // An echo test still running keeps showing its outcome once the
    // settings window (and this link) are gone.
    ~MainWindowPacsLink() override;

    void updateFromSettings() override;
    void readConfigurationChanged() override;
    void testCEcho(const settings::PacsEchoParameters& parameters) override;

    PACSNetworkModule* module() const { return m_module; }
    int updates() const { return m_updates; }
    int readConfigurationChanges() const { return m_readConfigurationChanges; }

private:
    PACSNetworkModule* m_module;  // the window's; does the work
    int m_updates = 0;
    int m_readConfigurationChanges = 0;
    bool m_echoRunning = false;  // a test this link started has not answered yet
};

class MainWindowSettingsHost : public SettingsHost {
public:
    explicit MainWindowSettingsHost(MainWindow& window);
    ~MainWindowSettingsHost() override;

    // Runs the settings window over the main window, modally, wired to the
    // given PACS module link, else to one over the window's module.
    static void showSettingsWindow(MainWindow& window, settings::PacsModuleLink* pacs = nullptr);

    ApplicationState& applicationState() override;
    LocalizationControl& localizationControl() override;
    bool gpuHasStereoBuffers() const override;
    Background3D viewportBackground3D() const override;
    void setViewportBackground3D(Background3D background) override;
    void setParallelProjection(bool on) override;
    void setHighQualityRendering(bool on) override;
    void setMeshClippingActive(bool on) override;
    void setClosedSurfaceClipping(bool on) override;
    bool maskDatasetBlendingEnabled() const override;
    void setMaskDatasetBlendingEnabled(bool on) override;
    int viewportLineWidth() const override;
    void setViewportLineWidth(int width) override;
    void toggleShowLogo(bool show) override;
    int maximumVisibleObjectWidgets() const override;
    void setMaximumVisibleObjectWidgets(int count) override;
    void updateBackupInterval(int minutes) override;
    void updateControlsFromSettings() override;

private:
    MainWindow& m_window;
    // Stand-ins where the program object is not ours (a window in a test).
    std::unique_ptr<ApplicationState> m_ownState;
    std::unique_ptr<LocalizationControl> m_ownLocalization;
};

}  // namespace krv
