#include "WidgetTestEnvironment.h"

#include "app/program/Application.h"
#include "app/services/LocalizationControl.h"
#include "support/ModalAnswer.h"
#include "widgets/KRV_MessageBox.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace widgettest {

namespace {

int argc = 1;
char programName[] = "test_widgets";
char* argv[] = {programName, nullptr};

QTemporaryDir* folder = nullptr;
krv::Application* app = nullptr;
// Closes, and fails the test of, any modal window no test answers.
vorl::test::ModalAnswer* watchdog = nullptr;

// One program application object for the process, with private settings and
// the English catalogue, which is what users of the English interface read.
class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        folder = new QTemporaryDir;
        qputenv("XDG_CONFIG_HOME", folder->path().toLocal8Bit());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new krv::Application(argc, argv);
        QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, folder->path());
        app->localizationControl()->setLanguage(krv::English);
        KRV_MessageBox::installAsPresenter();
        watchdog = new vorl::test::ModalAnswer(10000);
    }
    void TearDown() override
    {
        delete watchdog;
        watchdog = nullptr;
        delete app;
        app = nullptr;
        delete folder;
        folder = nullptr;
    }
};

const auto* registered = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

void clearSettings()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

}  // namespace widgettest
