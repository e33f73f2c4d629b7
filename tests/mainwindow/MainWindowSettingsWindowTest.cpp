// Settings > Settings of the window under X: each of the first four pages as
// the user sees it (titles and rows drawn, the swatch in the tool colour), the
// PACS page's security rows and the network page's proxy fields drawn as
// their switches say, a new
// 3D background, line width and logo reaching the views at Apply, OK
// handing the backup interval to the window's backups, and the PACS page's
// C-ECHO answered by the window's own network module.
#include "MainWindowTestApp.h"
#include "ShownBlocks.h"
#include "support/LoopbackPort.h"

#include "app/services/ColorManager.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/SettingsMenu.h"
#include "project/BackupModule.h"
#include "app/services/MessageBoxPresenter.h"
#include "dicom/net/PACSNetworkModule.h"
#include "dicom/net/PacsSettings.h"
#include "mainwindow/MainWindowSettingsHost.h"
#include "settingsui/EncryptedSettings.h"
#include "settingsui/PACSSettingsForm.h"
#include "settingsui/SettingsWindow.h"
#include "support/DisplayRequirement.h"
#include "support/ModalAnswer.h"
#include "viewport/KRVViewport.h"
#include "widgets/ColorWidget.h"
#include "widgets/KRV_MessageBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include <sys/types.h>

namespace {

using krv::settings::SettingsWindow;
using view3dtest::ShownBlocks;
using view3dtest::saveShot;

// Pixels in the label's rectangle that stand out from its background: text drawn.
int inkPixels(const QImage& shot, const QWidget* label, const QWidget* top)
{
    const QRect r(label->mapTo(top, QPoint(0, 0)), label->size());
    const QRgb background = shot.pixel(r.topLeft());
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (std::abs(qGray(shot.pixel(x, y)) - qGray(background)) > 60)
                ++ink;
    return ink;
}

// The strongest contrast to the widget's own background in its rectangle:
// drawn text stands out more when the widget is enabled.
int contrast(const QImage& shot, const QWidget* w, const QWidget* top)
{
    // Inside the frame: the text, not the border.
    const QRect r = QRect(w->mapTo(top, QPoint(0, 0)), w->size()).adjusted(4, 4, -4, -4);
    const int background = qGray(shot.pixel(r.topLeft()));
    int best = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            best = std::max(best, std::abs(qGray(shot.pixel(x, y)) - background));
    return best;
}

// The 3D frame's top left corner on the display, away from the logo, the
// orientation marker and the settings window shown over the views' middle.
QRgb backgroundPixel(ShownBlocks& shown, const QWidget* over = nullptr)
{
    const QImage frame = shown.frame();
    const QPoint corner(3, 3);
    if (over) {
        const QRect view = mainwindowtest::screenRectOf(shown.window.viewContainer(), shown.renderer3D);
        EXPECT_FALSE(over->frameGeometry().contains(view.topLeft() + corner))
            << "the settings window covers the corner looked at";
    }
    return frame.pixel(corner);
}

// The title a message box shows, whichever presenter built it.
QString boxTitle(QWidget* box)
{
    if (auto* dialog = qobject_cast<KRV_Dialog*>(box))
        return dialog->title();
    return box->windowTitle();
}

void clickOk(QWidget* box)
{
    for (QDialogButtonBox* buttons : box->findChildren<QDialogButtonBox*>())
        if (QAbstractButton* ok = buttons->button(QDialogButtonBox::Ok)) {
            ok->click();
            return;
        }
    ADD_FAILURE() << "no OK button in " << boxTitle(box).toStdString();
    vorl::test::ModalAnswer::forceClose(box);
}

quint16 freePort()
{
    const quint16 port = vorl::test::freeLoopbackPort();
    EXPECT_NE(port, 0);
    return port;
}

// A peer program for one test, ready once its port accepts; stopped by its pid.
class Peer {
public:
    Peer(const QString& program, const QStringList& arguments, quint16 port)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, arguments);
        m_ready = m_process.waitForStarted(5000) && QTest::qWaitFor([&] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            return probe.waitForConnected(200) || m_process.state() != QProcess::Running;
        }, 10000) && m_process.state() == QProcess::Running;
    }
    ~Peer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(3000)) {
            ::kill(pid_t(m_process.processId()), SIGKILL);
            m_process.waitForFinished(3000);
        }
    }
    bool ready() const { return m_ready; }
    QByteArray output() { return m_process.readAll(); }

private:
    QProcess m_process;
    bool m_ready = false;
};

// A storage peer answering as "STORESCP" on `port`, in `peer`.
void startStorescp(quint16 port, std::unique_ptr<Peer>& peer)
{
    peer = std::make_unique<Peer>("storescp", QStringList{"-aet", "STORESCP", QString::number(port)}, port);
    ASSERT_TRUE(peer->ready()) << peer->output().toStdString();
}

}  // namespace

TEST(MainWindowSettingsWindow, EachPageShowsFromTheMenuAndTheViewPageReachesTheViewsAtOnce)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    ShownBlocks shown;
    ASSERT_TRUE(shown.open());
    shown.view->setBackground3D(krv::Background3D::DarkGradient);
    const QRgb before = backgroundPixel(shown);
    saveShot(shown.frame(), "settings_view3d_before.png");
    ColorManager::setAnnotationColor(QColor(20, 200, 60));
    shown.window.project()->backups().projectModificationChanged(true);
    ASSERT_TRUE(shown.window.project()->backups().timer().isActive());

    bool looked = false;
    QTimer::singleShot(0, [&] {
        SettingsWindow* window = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = dynamic_cast<SettingsWindow*>(top); w && w->isVisible())
                window = w;
        ASSERT_TRUE(window);
        const char* shots[] = {"settings_application.png", "settings_view.png", "settings_controls.png",
                               "settings_import_export.png"};
        for (int row = 0; row < 4; ++row) {
            window->setCurrentRow(row);
            QTest::qWait(50);
            const QImage shot = window->grab().toImage();
            saveShot(shot, shots[row]);
            QWidget* page = window->pages().at(row);
            int labels = 0;
            for (QLabel* label : page->findChildren<QLabel*>())
                if (label->isVisibleTo(window) && !label->text().isEmpty() && label->height() > 8 &&
                    label->visibleRegion().boundingRect() == label->rect()) {
                    ++labels;
                    EXPECT_GT(inkPixels(shot, label, window), 10) << row << ": " << label->text().toStdString();
                }
            EXPECT_GE(labels, 5) << row;
        }
        // The PACS page: the security rows follow "Use Secure Connection".
        window->setCurrentRow(4);
        QWidget* pacs = window->pages().at(4);
        auto* secure = pacs->findChild<QCheckBox*>("checkBoxSecure");
        auto* certDir = pacs->findChild<QLineEdit*>("certDirectoryEdit");
        ASSERT_TRUE(secure && certDir);
        certDir->setText("/etc/quorvane/certificates");
        secure->setChecked(false);
        window->findChild<QScrollArea*>()->ensureWidgetVisible(certDir);
        QTest::qWait(50);
        QImage pacsShot = window->grab().toImage();
        saveShot(pacsShot, "settings_pacs_insecure.png");
        const int off = contrast(pacsShot, certDir, window);
        secure->setChecked(true);
        QTest::qWait(50);
        pacsShot = window->grab().toImage();
        saveShot(pacsShot, "settings_pacs.png");
        EXPECT_GT(contrast(pacsShot, certDir, window), off + 20) << "the path is drawn enabled only when secure";

        // The network page: the proxy fields follow the type.
        window->setCurrentRow(5);
        QWidget* network = window->pages().at(5);
        auto* type = network->findChild<QComboBox*>("comboBoxProxyType");
        auto* proxyHost = network->findChild<QLineEdit*>("lineEditProxyHost");
        ASSERT_TRUE(type && proxyHost);
        type->setCurrentIndex(1);
        proxyHost->setText("proxy.example");
        QTest::qWait(50);
        QImage networkShot = window->grab().toImage();
        saveShot(networkShot, "settings_network.png");
        const int onContrast = contrast(networkShot, proxyHost, window);
        type->setCurrentIndex(0);
        QTest::qWait(50);
        networkShot = window->grab().toImage();
        saveShot(networkShot, "settings_network_noproxy.png");
        EXPECT_GT(onContrast, contrast(networkShot, proxyHost, window) + 20) << "no proxy greys the host out";
        proxyHost->clear();
        secure->setChecked(false);
        certDir->clear();

        // The swatch in the tool colour.
        window->setCurrentRow(1);
        QWidget* view = window->pages().at(1);
        auto* swatch = view->findChild<ColorWidget*>("toolColorWidget");
        ASSERT_TRUE(swatch);
        const QImage shot = window->grab().toImage();
        const QPoint centre = swatch->mapTo(window, swatch->rect().center());
        EXPECT_EQ(QColor(shot.pixel(centre)), QColor(20, 200, 60));

        // A white background, the thickest line and no logo, at Apply.
        view->findChild<QComboBox*>("backgroundComboBox")->setCurrentIndex(4);
        view->findChild<QComboBox*>("lineComboBox")->setCurrentIndex(3);
        view->findChild<QCheckBox*>("logoCheckBox")->setChecked(false);
        window->buttons()->button(QDialogButtonBox::Apply)->click();
        EXPECT_EQ(shown.window.viewportLineWidth(), 7);
        EXPECT_EQ(shown.window.viewport(3)->background3D(), krv::Background3D::White);
        const QRgb after = backgroundPixel(shown, window);
        saveShot(shown.frame(), "settings_view3d_after.png");
        EXPECT_EQ(QColor(after), QColor(Qt::white));
        EXPECT_NE(before, after);

        window->pages().at(0)->findChild<QSpinBox*>("backupIntervalSpinBox")->setValue(0);
        looked = true;
        window->buttons()->button(QDialogButtonBox::Ok)->click();
    });
    shown.window.mainMenuBar()->settingsMenu()->settingsAction()->trigger();
    EXPECT_TRUE(looked);
    EXPECT_FALSE(shown.window.project()->backups().timer().isActive()) << "interval 0 stops the backups";
    EXPECT_EQ(QSettings().value("ui/backgroundcolor").toString(), "White");
    EXPECT_EQ(QSettings().value("ui/linewidth").toInt(), 7);
    EXPECT_FALSE(QSettings().value("ui/logovisibility").toBool());
    for (const char* key : {"ui/backgroundcolor", "ui/linewidth", "ui/logovisibility", "backup/interval", "pacs"})
        QSettings().remove(QLatin1String(key));
}

namespace {

// Calls back each time the watched widget shows.
class ShowWatch : public QObject {
public:
    explicit ShowWatch(std::function<void()> shown) : m_shown(std::move(shown)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            m_shown();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_shown;
};

}  // namespace

// The page's C-ECHO through the window to the program's network module: a
// storescp started here answers, a port nothing listens on fails at once.
// The real boxes are answered as a user would.
TEST(MainWindowSettingsWindow, ACEchoFromThePacsPageReachesTheNetworkModuleAndShowsItsAnswer)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    ShownBlocks shown;
    ASSERT_TRUE(shown.open());
    ASSERT_TRUE(shown.window.pacsNetworkModule());
    // What comes up, in order: the settings window (again when it is active
    // once more), the page's wait box as it shows, and the boxes answered
    // with OK, by title, with whether the wait box is still up beneath. The
    // wait box is read from its own showing: a poll for the active modal
    // window misses it when the port's refusal comes within one poll.
    const QString window = "window", wait = "wait", overWait = " over the wait box";
    struct Case {
        bool listening;
        std::vector<QString> modals;
    };
    const Case cases[] = {
        {true, {window, wait, "DICOM Association Test Successful", window}},
        // The page's own TCP attempt fails first; the wait box stays up for
        // the request, which still follows.
        {false, {window, wait, "Server Connection Test Failed" + overWait, "DICOM Association Test Failed", window}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listening ? "storescp" : "closed port");
        const quint16 port = freePort();
        std::unique_ptr<Peer> storescp;
        if (c.listening)
            ASSERT_NO_FATAL_FAILURE(startStorescp(port, storescp));
        std::vector<QString> seen;
        QPointer<QWidget> waitBox;
        ShowWatch waitShown([&] { seen.push_back(wait); });
        vorl::test::ModalAnswer answers(15000);
        answers.passOver([&](QWidget* w) { return w == waitBox; });
        // Names what came up, and answers a box with OK.
        const auto answer = [&](QWidget* w) {
            if (dynamic_cast<SettingsWindow*>(w)) {
                seen.push_back(window);
            } else {
                seen.push_back(boxTitle(w) + (waitBox && waitBox->isVisible() ? overWait : QString()));
                clickOk(w);
            }
        };
        bool ended = false;
        qint64 tookMs = -1;
        answers.then([&](QWidget* w) {
            answer(w);
            // Out of the answer, so that the boxes of the test are answered too.
            QTimer::singleShot(0, [&, w] {
                auto* settings = dynamic_cast<SettingsWindow*>(w);
                ASSERT_TRUE(settings);
                settings->setCurrentRow(4);
                auto* pacs = settings->findPage<PACSSettingsForm>();
                waitBox = pacs->waitBox();
                waitBox->installEventFilter(&waitShown);
                pacs->setInterfaceCheck([] { return true; });
                pacs->findChild<QLineEdit*>("lineEditUser")->setText("QVNSCU");
                pacs->findChild<QLineEdit*>("lineEditPacsAet")->setText("STORESCP");
                pacs->findChild<QLineEdit*>("lineEditPacsHost")->setText("127.0.0.1");
                pacs->findChild<QSpinBox*>("spinBoxPacsPort")->setValue(port);
                auto* echo = pacs->findChild<QPushButton*>("pushButtonEcho");
                QElapsedTimer clock;
                clock.start();
                echo->click();
                EXPECT_FALSE(echo->isEnabled());
                ended = QTest::qWaitFor([&] { return echo->isEnabled(); }, 10000);
                tookMs = clock.elapsed();
                EXPECT_FALSE(pacs->waitBox()->isVisible());
                EXPECT_FALSE(shown.window.pacsNetworkModule()->isSCUConnected());
                // The window, active again, is answered before it closes.
                QTest::qWait(100);
                settings->reject();
            });
        });
        for (std::size_t i = 1; i < c.modals.size(); ++i)
            if (c.modals[i] != wait)
                answers.then(answer);
        shown.window.mainMenuBar()->settingsMenu()->settingsAction()->trigger();
        EXPECT_TRUE(ended);
        EXPECT_LT(tookMs, 5000) << "the answer comes within seconds";
        EXPECT_EQ(seen, c.modals);
        EXPECT_FALSE(QSettings().contains("pacs/hostPacs")) << "the test values stay unsaved";
    }
}

// The settings window closes (and its link to the module goes) while the
// C-ECHO runs: the outcome still comes up, once, also with the window opened
// again meanwhile; the next test is shown by the open window alone.
TEST(MainWindowSettingsWindow, TheCEchoOutcomeShowsAfterTheSettingsWindowClosedDuringTheTest)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    ShownBlocks shown;
    ASSERT_TRUE(shown.open());
    PACSNetworkModule* module = shown.window.pacsNetworkModule();
    ASSERT_TRUE(module);
    struct Case {
        bool listening;
        QString title;
    };
    const Case cases[] = {{true, "DICOM Association Test Successful"}, {false, "DICOM Association Test Failed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listening ? "storescp" : "closed port");
        const quint16 port = freePort();
        std::unique_ptr<Peer> storescp;
        if (c.listening)
            ASSERT_NO_FATAL_FAILURE(startStorescp(port, storescp));
        std::vector<QString> seen;
        vorl::test::ModalAnswer answers(15000);
        answers.then([&](QWidget* w) {
            seen.push_back(boxTitle(w));
            clickOk(w);
        });
        {
            krv::MainWindowPacsLink link(module);
            krv::settings::PacsEchoParameters values;
            values.aetScu = "QVNSCU";
            values.aetPacs = "STORESCP";
            values.hostPacs = "127.0.0.1";
            values.portPacs = port;
            link.testCEcho(values);
            ASSERT_TRUE(module->isBusy());
        }
        // The window opened again before the answer: still one box.
        krv::MainWindowPacsLink reopened(module);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !module->isBusy() && !seen.empty(); }, 10000));
        QTest::qWait(200);
        EXPECT_EQ(seen, std::vector<QString>{c.title});
        // A test the open window did not start is shown by that window
        // alone: the closed window's leftover is gone.
        answers.then([&](QWidget* w) {
            seen.push_back(boxTitle(w));
            clickOk(w);
        });
        int answered = 0;
        const QMetaObject::Connection counting =
            QObject::connect(module, &PACSNetworkModule::cEchoTested, module, [&] { ++answered; });
        module->testCEchoWith(krv::PacsSettings::read());
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered > 0; }, 10000));
        QTest::qWait(200);
        EXPECT_EQ(seen.size(), 2u) << "one box for the next test";
        QObject::disconnect(counting);
    }
}

// The pass phrase typed on the PACS page reaches the network layer through
// the reader the program installs at start, and only through it.
TEST(MainWindowSettingsWindow, ThePassPhraseTypedOnThePacsPageReachesTheNetworkLayerDeciphered)
{
    mainwindowtest::app();
    QSettings().remove("pacs");
    krv::PacsSettings::setSecretReader(&krv::settings::readEncryptedSecretSetting);
    for (const QString& plain : {QStringLiteral("Lock3d key, pass phrase!"), QStringLiteral("second one")}) {
        PACSSettingsForm page;
        page.restoreSettings();
        page.findChild<QLineEdit*>("lineEditPrivateKeyPassphrase")->setText(plain);
        page.save();
        EXPECT_NE(QSettings().value("pacs/privateKeyPassphrase").toString(), plain);
        EXPECT_EQ(krv::PacsSettings::read().privateKeyPassphrase, plain);
    }
    krv::PacsSettings::setSecretReader({});
    EXPECT_TRUE(krv::PacsSettings::read().privateKeyPassphrase.isEmpty()) << "no reader: no pass phrase";
    QSettings().remove("pacs");
}
