/*
 * Gives the test program its one application object, with settings kept in a temporary folder, and
 * implements the helpers the tests share. GoogleTest runs SetUp() before the first test and
 * TearDown() after the last; setLanguage() uses the application and so works only between the two.
 */
#include "ProjectUiTestEnvironment.h"

#include "app/program/Application.h"
#include "app/services/LocalizationControl.h"
#include "support/ModalAnswer.h"

#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace projectuitest {

namespace {

// Qt needs argc and argv to stay valid as long as the application object, so they are not locals
// of SetUp().
int argc = 1;
char programName[] = "test_projectui";
char* argv[] = {programName, nullptr};

QTemporaryDir* folder = nullptr;
krv::Application* app = nullptr;
// Closes, and fails the test of, any modal window no test answers.
vorl::test::ModalAnswer* watchdog = nullptr;

// One program application object with private settings and the English
// catalogue, which is what users of the English interface read.
class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        folder = new QTemporaryDir;
        qputenv("XDG_CONFIG_HOME", folder->path().toLocal8Bit());
        // The platform is chosen when the application is constructed, so this has to come first. A
        // value set by the caller wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        app = new krv::Application(argc, argv);
        QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, folder->path());
        app->localizationControl()->setLanguage(krv::English);
        watchdog = new vorl::test::ModalAnswer(20000);
    }
    void TearDown() override
    {
        // Reverse order of creation; the folder goes last because deleting it removes the settings
        // directory.
        delete watchdog;
        watchdog = nullptr;
        delete app;
        app = nullptr;
        delete folder;
        folder = nullptr;
    }
};

// Runs before main(). GoogleTest takes ownership of the environment, so it is not deleted here.
const auto* registered = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

void clearSettings()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

void setLanguage(krv::Language language)
{
    app->localizationControl()->setLanguage(language);
}

RecordedBoxes::RecordedBoxes()
{
    // The lambda holds this object's address, so the destructor has to put the previous presenter
    // back.
    previous = krv::MessageBoxPresenter::setPresenter([this](const krv::MessageBoxRequest& request) {
        requests << request;
        return 0x400;
    });
}

RecordedBoxes::~RecordedBoxes()
{
    krv::MessageBoxPresenter::setPresenter(previous);
}

void saveScreenshot(const QPixmap& picture, const QString& name)
{
    const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        picture.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

}  // namespace projectuitest
