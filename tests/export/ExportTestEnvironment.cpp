/*
 * Registers a Google Test global environment during static initialisation, so that one
 * QApplication exists before the first test runs and is deleted after the last.
 */
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// QApplication keeps references to these, so they must outlive it.
int argc = 1;
char programName[] = "test_export";
char* argv[] = {programName, nullptr};

// One application object for the process (queued signals need its event
// loop) with private settings.
class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        folder = new QTemporaryDir;
        qputenv("XDG_CONFIG_HOME", folder->path().toLocal8Bit());
        // A platform already chosen outside wins. This has to precede the QApplication
        // constructor, which picks its platform plugin from it.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QApplication(argc, argv);
        QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, folder->path());
    }
    void TearDown() override
    {
        delete app;
        delete folder;
    }

private:
    QTemporaryDir* folder = nullptr;
    QApplication* app = nullptr;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace
