/*
 * Keeps settings in plain public fields: a setter writes its field and a getter reads it back, so
 * a test can preset what a page will show and then check what the page stored. Values are taken as
 * given, with no range check and no signal. The references handed out for the application state
 * and the localization point into the host, so they are valid only while it lives.
 */
#pragma once

// A settings host of the test's own: live state the pages show and set,
// with a log of what they set.

#include "app/ApplicationState.h"
#include "app/services/LocalizationControl.h"
#include "settingsui/SettingsHost.h"
#include "views/InteractorStyleCommon.h"
#include "views/View3D.h"

#include <QSettings>

#include <memory>

namespace settingstest {

struct TestHost : krv::SettingsHost {
    // English texts come from the program's catalogue, as after start-up.
    TestHost() { localization->setLanguage(krv::English); }

    ApplicationState state;
    // Built by its initialiser, so it exists before the constructor body sets the language through
    // it.
    std::unique_ptr<krv::LocalizationControl> localization = std::make_unique<krv::LocalizationControl>();
    bool stereoBuffers = false;
    krv::Background3D background = krv::Background3D::GreyGradient;
    // These four and logo have a setter but no getter among the overrides, so a test reads the
    // fields directly.
    bool parallel = false, highQuality = true, meshClipping = true, closedClipping = false;
    bool blending = true, logo = true;
    int lineWidth = 1;
    int objectWidgets = 3;
    int controlsUpdates = 0;
    int backupIntervalCalls = 0;
    // Starts at -1 so that an interval of 0 passed by a page differs from no call at all.
    int backupMinutes = -1;

    ApplicationState& applicationState() override { return state; }
    krv::LocalizationControl& localizationControl() override { return *localization; }
    bool gpuHasStereoBuffers() const override { return stereoBuffers; }
    krv::Background3D viewportBackground3D() const override { return background; }
    void setViewportBackground3D(krv::Background3D b) override { background = b; }
    void setParallelProjection(bool on) override { parallel = on; }
    void setHighQualityRendering(bool on) override { highQuality = on; }
    void setMeshClippingActive(bool on) override { meshClipping = on; }
    void setClosedSurfaceClipping(bool on) override { closedClipping = on; }
    bool maskDatasetBlendingEnabled() const override { return blending; }
    void setMaskDatasetBlendingEnabled(bool on) override { blending = on; }
    int viewportLineWidth() const override { return lineWidth; }
    void setViewportLineWidth(int w) override { lineWidth = w; }
    void toggleShowLogo(bool show) override { logo = show; }
    int maximumVisibleObjectWidgets() const override { return objectWidgets; }
    void setMaximumVisibleObjectWidgets(int n) override { objectWidgets = n; }
    void updateBackupInterval(int minutes) override
    {
        // Count and last value are kept apart: calls with 5 and then 10 leave a count of 2 and 10
        // minutes.
        ++backupIntervalCalls;
        backupMinutes = minutes;
    }
    void updateControlsFromSettings() override { ++controlsUpdates; }
};

}  // namespace settingstest
