// Settings come back as they were left: one value changed on every page of
// the Settings window, OK, the window gone and a new one started on the same
// settings folder as a restart with -c starts it; each page shows the value
// again, and the 3D view is drawn in the chosen gradient from the start.

#include "RoadNewUserFixture.h"
#include "RoadSettingsWindow.h"

#include "settingsui/ApplicationSettingsForm.h"
#include "settingsui/ControlsSettingsForm.h"
#include "settingsui/DisplaySettingsForm.h"
#include "settingsui/ImportExportForm.h"
#include "settingsui/PACSSettingsForm.h"
#include "settingsui/ProxySettingsForm.h"
#include "widgets/FeedbackManager.h"

#include <QScopeGuard>

using namespace road;
using krv::settings::SettingsWindow;

namespace {

// The mean colours near the top and the bottom edge of the 3D view as the
// screen shows it, in the middle of its width (away from the logo and the
// orientation marker).
std::pair<QRgb, QRgb> topAndBottom(Road& r, const char* shot)
{
    r.settle(500);
    const QImage frame = r.frame3D();
    keep(frame, shot);
    EXPECT_GT(frame.height(), 40) << "the 3D view is drawn";
    if (frame.height() <= 40)
        return {0, 0};
    return {around(frame, QPoint(frame.width() / 2, 4)), around(frame, QPoint(frame.width() / 2, frame.height() - 5))};
}

// The values the test leaves on the pages, and reads back.
struct Shown {
    int threads = 0;
    QString background, key, pacsAet, proxyHost;
    int maxSegmentations = 0, proxyType = 0;
};

Shown readPages(SettingsWindow& w)
{
    Shown s;
    if (auto* p = showPage<ApplicationSettingsForm>(w, "Application"))
        s.threads = p->findChild<QSpinBox*>("vrThreadsSpinBox")->value();
    if (auto* p = showPage<DisplaySettingsForm>(w, "View"))
        s.background = p->findChild<QComboBox*>("backgroundComboBox")->currentText();
    if (auto* p = showPage<krv::settings::ControlsSettingsForm>(w, "Controls"))
        s.key = p->findChild<QLineEdit*>("controls/key_left")->text();
    if (auto* p = showPage<krv::settings::ImportExportForm>(w, "Import / Export"))
        s.maxSegmentations = p->findChild<QSpinBox*>("import/max_multi_segmentation")->value();
    if (auto* p = showPage<PACSSettingsForm>(w, "PACS"))
        s.pacsAet = p->findChild<QLineEdit*>("lineEditPacsAet")->text();
    if (auto* p = showPage<ProxySettingsForm>(w, "Network")) {
        s.proxyType = p->findChild<QComboBox*>("comboBoxProxyType")->currentData().toString().toInt();
        s.proxyHost = p->findChild<QLineEdit*>("lineEditProxyHost")->text();
    }
    return s;
}

}  // namespace

TEST(RoadNewUserSettingsRestart, EveryPageShowsItsValueAfterARestartAndTheViewStartsInTheGradient)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    NoProxyAfterwards noProxy;
    // As in the program, the last window closed ends no event loop.
    const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const auto restoreQuit = qScopeGuard([quitOnClose] { QGuiApplication::setQuitOnLastWindowClosed(quitOnClose); });
    // A home and settings folder of the test's own.
    AsTheProgramStarts program;
    const QString settingsFolder = vorl::test::OwnHome::home() + QStringLiteral("/.config");
    // The user had a white 3D background before.
    QSettings().setValue(QStringLiteral("ui/backgroundcolor"), QStringLiteral("White"));
    Road r;
    // The views show once a volume is open.
    const QString volume = mainwindowtest::writeBallVolume(r.dir, 48, 6, 1000, 0);
    ASSERT_TRUE(r.open(volume));
    {
        const auto [top, bottom] = topAndBottom(r, "s1-start-white-3d");
        EXPECT_LT(colourDistance(top, qRgb(255, 255, 255)), 30) << "the stored white";
        EXPECT_LT(colourDistance(top, bottom), 30) << "no gradient";
    }

    // One value on every page, as a person sets it, then OK.
    ASSERT_TRUE(inSettingsWindow(*r.window, [&](SettingsWindow& w) {
        EXPECT_TRUE(w.findPage<ApplicationSettingsForm>()->isVisible()) << "the window opens on Application";
        const Shown before = readPages(w);
        EXPECT_EQ(before.threads, 0);
        EXPECT_EQ(before.background, QStringLiteral("White"));

        auto* application = showPage<ApplicationSettingsForm>(w, "Application");
        ASSERT_TRUE(application);
        auto* threads = application->findChild<QSpinBox*>("vrThreadsSpinBox");
        ASSERT_TRUE(threads);
        EXPECT_EQ(threads->text(), QStringLiteral("automatic"));
        typeInto(threads, 3);

        auto* view = showPage<DisplaySettingsForm>(w, "View");
        ASSERT_TRUE(view);
        auto* background = view->findChild<QComboBox*>("backgroundComboBox");
        ASSERT_TRUE(background);
        chooseInCombo(background, background->findText(QStringLiteral("Dark Gradient")));

        auto* controls = showPage<krv::settings::ControlsSettingsForm>(w, "Controls");
        ASSERT_TRUE(controls);
        auto* left = controls->findChild<QLineEdit*>("controls/key_left");
        ASSERT_TRUE(left);
        clickWidget(left);
        QTest::keyClick(left, Qt::Key_J);
        EXPECT_EQ(left->text(), QStringLiteral("J"));

        auto* imports = showPage<krv::settings::ImportExportForm>(w, "Import / Export");
        ASSERT_TRUE(imports);
        typeInto(imports->findChild<QSpinBox*>("import/max_multi_segmentation"), 100);

        auto* pacs = showPage<PACSSettingsForm>(w, "PACS");
        ASSERT_TRUE(pacs);
        typeInto(pacs->findChild<QLineEdit*>("lineEditPacsAet"), QStringLiteral("ROADPACS"));

        auto* network = showPage<ProxySettingsForm>(w, "Network");
        ASSERT_TRUE(network);
        auto* type = network->findChild<QComboBox*>("comboBoxProxyType");
        ASSERT_TRUE(type);
        chooseInCombo(type, type->findData(QString::number(QNetworkProxy::HttpProxy)));
        typeInto(network->findChild<QLineEdit*>("lineEditProxyHost"), QStringLiteral("proxy.invalid"));
        QTest::qWait(200);
        keep(onScreen(&w), "s1-settings-network");
    }));
    {
        const auto [top, bottom] = topAndBottom(r, "s1-after-ok-3d");
        EXPECT_GT(colourDistance(top, bottom), 100) << "the gradient at OK";
    }

    // On disk as the window left it.
    {
        ASSERT_TRUE(QSettings().fileName().startsWith(settingsFolder)) << QSettings().fileName().toStdString();
        QFile file(QSettings().fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << QSettings().fileName().toStdString();
        const QByteArray text = file.readAll();
        EXPECT_TRUE(text.contains("volumerendererthreads=3"));
        EXPECT_TRUE(text.contains("backgroundcolor=DarkGradient"));
        EXPECT_FALSE(text.contains("proxy.invalid")) << "the proxy is kept enciphered";
    }

    // Quit, and a new start on the same folder, applied as -c applies it,
    // with the volume named on the command line.
    // The program ends its event loop then; here that would end every later
    // dialog's loop at once, so the end is only noted.
    bool programEnds = false;
    r.window->feedbackManager()->setQuitFunction([&programEnds] { programEnds = true; });
    ASSERT_TRUE(chooseFromMenu(*r.window, "Project", "Quit"));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return !r.window->isVisible(); }, 20000)) << "the window closed";
    EXPECT_TRUE(programEnds);
    r.window->saveSettings();
    r.window.reset();
    // As the start applies -c: the folder, then the state reads it again.
    applySettingsFolder(settingsFolder);
    program.state->reloadSettings();
    r.makeWindow();
    {
        QSignalSpy filled(r.window.get(), &MainWindow::windowFilled);
        r.window->openFile(QStringList{volume}, MainWindow::OpenProject | MainWindow::OpenImage | MainWindow::OpenMesh);
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return filled.count() > 0; }, 180000) && r.idle());
    }
    {
        const auto [top, bottom] = topAndBottom(r, "s1-restart-3d");
        EXPECT_GT(colourDistance(top, bottom), 100) << "the Dark Gradient at start";
        EXPECT_GT(qGray(top), qGray(bottom) + 30) << "light at the top, dark at the bottom";
        keepScreen(r.window.get(), "s1-restart");
    }

    ASSERT_TRUE(inSettingsWindow(*r.window, [&](SettingsWindow& w) {
        const Shown again = readPages(w);
        EXPECT_EQ(again.threads, 3);
        EXPECT_EQ(again.background, QStringLiteral("Dark Gradient"));
        EXPECT_EQ(again.key, QStringLiteral("J"));
        EXPECT_EQ(again.maxSegmentations, 100);
        EXPECT_EQ(again.pacsAet, QStringLiteral("ROADPACS"));
        EXPECT_EQ(again.proxyType, int(QNetworkProxy::HttpProxy));
        EXPECT_EQ(again.proxyHost, QStringLiteral("proxy.invalid"));
        showPage<ApplicationSettingsForm>(w, "Application");
        QTest::qWait(200);
        keep(onScreen(&w), "s1-settings-again");
    }, false));
}
