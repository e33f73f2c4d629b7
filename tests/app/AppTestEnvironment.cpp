#include "AppTestEnvironment.h"

#include "app/program/Application.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace apptest {

namespace {

int argc = 1;
char programName[] = "test_app";
char* argv[] = {programName, nullptr};

QTemporaryDir* folder = nullptr;
krv::Application* app = nullptr;

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Settings and the platform are chosen before Qt reads them. The minimal
        // platform needs no display and leaves nothing behind at exit.
        folder = new QTemporaryDir;
        qputenv("XDG_CONFIG_HOME", folder->path().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "minimal");
        app = new krv::Application(argc, argv);
        QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, folder->path());
    }
    void TearDown() override
    {
        delete app;
        app = nullptr;
        delete folder;
        folder = nullptr;
    }
};

const auto* registered = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

krv::Application* application()
{
    return app;
}

QString settingsFolder()
{
    return folder ? folder->path() : QString();
}

void clearSettings()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

}  // namespace apptest
