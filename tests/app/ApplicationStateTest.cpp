#include "AppTestEnvironment.h"

#include "app/program/Application.h"
#include "app/ApplicationState.h"
#include "app/ProgramParts.h"

#include <QApplication>
#include <QNetworkProxy>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

TEST(Application, IdentityIconAndDirectoryRecords)
{
    krv::Application* app = apptest::application();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(QCoreApplication::organizationName().toStdString(), "Harvelt");
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), "Quorvane");
    EXPECT_FALSE(QCoreApplication::applicationVersion().isEmpty());
    EXPECT_EQ(app->getApplicationIcon().availableSizes().size(), 7);
    EXPECT_TRUE(app->getApplicationIcon().availableSizes().contains(QSize(1024, 1024)));
    EXPECT_TRUE(app->getApplicationIcon().availableSizes().contains(QSize(16, 16)));
    // The folders below the program read the same parts without it.
    EXPECT_EQ(krv::program::applicationState(), app->applicationState());
    EXPECT_EQ(krv::program::localizationControl(), app->localizationControl());
    EXPECT_EQ(krv::program::applicationIcon().availableSizes(), app->getApplicationIcon().availableSizes());
    const std::size_t before = app->sandboxFileAccessCount();
    app->requestSandboxFileAccess("/data/a");
    app->requestSandboxFileAccess("/data/a");
    EXPECT_EQ(app->sandboxFileAccessCount(), before + 1);
}

TEST(ApplicationState, FreshStateAndStyleSheets)
{
    apptest::clearSettings();
    ApplicationState state;
    EXPECT_EQ(state.stylesheetId(), 2);
    EXPECT_EQ(state.profileId(), 2);
    EXPECT_EQ(state.voxelInterpolation(), 1);
    EXPECT_FALSE(state.displayWorldCoords());
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(state.volumeRenderOptions(), VolumeRenderOptions());

    QSignalSpy styles(&state, &ApplicationState::stylesheetChanged);
    state.setStylesheetId(2);
    EXPECT_EQ(styles.count(), 0);
    state.setStylesheetId(1);
    state.setStylesheetId(0);  // 0 stands for the default, 2
    EXPECT_EQ(state.stylesheetId(), 2);
    state.setStylesheetId(3);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    state.setStylesheetId(4);
    state.setStylesheetId(-1);
    EXPECT_EQ(state.stylesheetId(), 3);
    ASSERT_EQ(styles.count(), 3);
    EXPECT_EQ(styles.at(0).at(0).toInt(), 1);
    EXPECT_EQ(styles.at(1).at(0).toInt(), 2);
    EXPECT_TRUE(ApplicationState::isSelectableStylesheet(1));
    EXPECT_FALSE(ApplicationState::isSelectableStylesheet(3));
    state.setStylesheetId(2);
}

TEST(ApplicationState, StoredStyleSheetChoice)
{
    apptest::clearSettings();
    QSettings().setValue("ui/stylesheet", 0);
    ApplicationState zero;
    EXPECT_EQ(zero.stylesheetId(), 0);
    QSettings().setValue("ui/stylesheet", 3);
    ApplicationState none;
    EXPECT_EQ(none.stylesheetId(), 3);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    apptest::clearSettings();
}

TEST(ApplicationState, ASettingsFolderNamedAfterTheStartIsReadAgain)
{
    apptest::clearSettings();
    ApplicationState state;
    ASSERT_EQ(state.volumeRenderOptions().threads, 0);
    // Another folder, as the command line's settings folder is applied
    // once the application (and its state) exists.
    QTemporaryDir other;
    const QString ownFolder = qEnvironmentVariable("XDG_CONFIG_HOME");
    QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, other.path());
    {
        QSettings settings;
        settings.setValue(QStringLiteral("ui/volumerendererthreads"), 3);
        settings.setValue(QStringLiteral("ui/stylesheet"), 1);
    }
    QSignalSpy options(&state, &ApplicationState::volumeRenderOptionsChanged);
    state.reloadSettings();
    EXPECT_EQ(state.volumeRenderOptions().threads, 3);
    EXPECT_EQ(state.stylesheetId(), 1);
    EXPECT_GE(options.count(), 1);
    QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, ownFolder);
    state.setStylesheetId(2);
}

TEST(ApplicationState, SlotsSignalOnlyRealChanges)
{
    apptest::clearSettings();
    ApplicationState state;
    QSignalSpy interpolation(&state, &ApplicationState::voxelInterpolationChanged);
    state.setVoxelInterpolation(2);
    state.setVoxelInterpolation(1);
    state.setVoxelInterpolation(0);
    EXPECT_EQ(interpolation.count(), 1);

    QSignalSpy profile(&state, &ApplicationState::profileChanged);
    state.setProfileId(0);
    state.setProfileId(0);
    EXPECT_EQ(profile.count(), 1);

    QSignalSpy stereo(&state, &ApplicationState::stereo3DParameterChanged);
    QSignalSpy stereoEnabled(&state, &ApplicationState::stereoscopicRenderingEnabledChanged);
    state.setStereo3DParameter(state.stereo3DParameters());
    EXPECT_EQ(stereo.count(), 0);
    EXPECT_EQ(QSettings().value("stereo3d/stereo_type").toString().toStdString(), "redcyan");
    state.setStereoscopicRenderingEnabled(true);
    state.setStereoscopicRenderingEnabled(true);
    EXPECT_EQ(stereo.count(), 1);
    ASSERT_EQ(stereoEnabled.count(), 1);
    EXPECT_TRUE(stereoEnabled.at(0).at(0).toBool());

    QSignalSpy volume(&state, &ApplicationState::volumeRenderOptionsChanged);
    VolumeRenderOptions options;
    state.setVolumeRenderOptions(options);
    options.threads = 4;
    state.setVolumeRenderOptions(options);
    EXPECT_EQ(volume.count(), 1);
    EXPECT_EQ(QSettings().value("ui/volumerendererthreads").toInt(), 4);

    QSignalSpy all(&state, &ApplicationState::displayWorldCoordsChanged);
    state.emitCurrentState();
    EXPECT_EQ(all.count(), 1);
    EXPECT_EQ(volume.count(), 2);
    apptest::clearSettings();
}

TEST(Application, ProxyFromSettings)
{
    struct Case {
        int type;
        const char* host;
        int port;
        bool applied;
    };
    const Case cases[] = {
        {3, "proxy.example", 8080, true},
        {3, "proxy.example", 65536, false},  // only the low 16 bits count: 0
        {3, "", 8080, false},
        {2, "proxy.example", 8080, false},
        {1, "socks.example", 1080, true},
    };
    for (const Case& c : cases) {
        apptest::clearSettings();
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        QSettings settings;
        settings.setValue("proxy/type", c.type);
        settings.setValue("proxy/hostname", c.host);
        settings.setValue("proxy/port", c.port);
        settings.setValue("proxy/user", "u");
        settings.sync();
        apptest::application()->setUpProxy();
        const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
        EXPECT_EQ(proxy.type() != QNetworkProxy::NoProxy, c.applied) << c.type << " " << c.host << " " << c.port;
        if (c.applied) {
            EXPECT_EQ(proxy.hostName().toStdString(), c.host);
            EXPECT_EQ(int(proxy.port()), c.port);
            EXPECT_EQ(proxy.user().toStdString(), "u");
        }
    }
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    apptest::clearSettings();
}

// Start-up asks the installed reader (the deciphering one, in the program)
// for each value it needs and nothing more; the stored texts themselves are
// not read.
TEST(ApplicationProxy, StartUpTakesTheProxyFromTheInstalledReader)
{
    apptest::clearSettings();
    QSettings settings;
    settings.setValue("proxy/type", "enciphered text");
    settings.sync();
    std::map<QString, QVariant> deciphered = {{"proxy/type", 3},
                                              {"proxy/hostname", QString("deciphered.example")},
                                              {"proxy/port", 3128},
                                              {"proxy/user", QString("u")},
                                              {"proxy/password", QString("p")}};
    QStringList asked;
    krv::Application::setProxySettingReader([&](const QString& key, const QVariant& defaultValue) {
        asked << key;
        const auto it = deciphered.find(key);
        return it == deciphered.end() ? defaultValue : it->second;
    });
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    apptest::application()->setUpProxy();
    QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    EXPECT_EQ(proxy.type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(proxy.hostName(), "deciphered.example");
    EXPECT_EQ(proxy.port(), 3128);
    EXPECT_EQ(proxy.password(), "p");
    EXPECT_EQ(asked, QStringList({"proxy/type", "proxy/hostname", "proxy/port", "proxy/user", "proxy/password"}));

    // No proxy stored: only the type is asked, and the network set-up stays.
    deciphered["proxy/type"] = 2;
    asked.clear();
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    apptest::application()->setUpProxy();
    EXPECT_EQ(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
    EXPECT_EQ(asked, QStringList({"proxy/type"}));
    krv::Application::setProxySettingReader({});
    apptest::clearSettings();
}
