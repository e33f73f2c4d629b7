#pragma once

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vorltest {

// One application object for a test program (queued signals need its event
// loop) with private settings; offscreen unless a platform is asked for.
// A test program registers it in one source file of its own:
//   ::testing::AddGlobalTestEnvironment(new vorltest::QtAppEnvironment("test_x"));
class QtAppEnvironment : public ::testing::Environment {
public:
    explicit QtAppEnvironment(const char* program) : name(program) {}

    void SetUp() override
    {
        folder = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", folder->path().toLocal8Bit());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        argv[0] = name.data();
        app = std::make_unique<QApplication>(argc, argv);
        QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, folder->path());
    }
    void TearDown() override
    {
        app.reset();
        folder.reset();
    }

private:
    std::string name;
    // QApplication keeps references to both for its whole life.
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<QApplication> app;
};

}  // namespace vorltest
