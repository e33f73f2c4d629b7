// Frameless dialogs under a real window manager: its own virtual X server and
// jwm, started here, so the result does not depend on the display of the run.
#include "widgets/FramePlacement.h"
#include "widgets/KRV_Dialog.h"

#include "support/DisplayRequirement.h"
#include "support/EventLoopWait.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
using vorl::test::becomesEqual;
using vorl::test::becomesTrue;

namespace {

// Both ids stay 0 until spawn() has run, and stop() sets them back to 0. A non-empty unavailable
// holds the reason why SetUp gave up early. In that case app is still null and no test may build a
// widget.
pid_t xServer = 0;
pid_t windowManager = 0;
QApplication* app = nullptr;
std::string unavailable;

// The shell's own lookup answers through its exit status, 0 meaning found. The name goes into the
// command unquoted, so pass plain program names only.
bool onPath(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Returns the child's id in the parent, or -1 if the fork failed. A program that cannot be
// executed is not reported here: its child just ends with status 127, and SetUp notices because
// the expected sign of readiness never comes.
pid_t spawn(const std::vector<std::string>& args, int stdoutFd = -1)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // The server and the window manager end with the test, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (stdoutFd >= 0)
            dup2(stdoutFd, 1);
        // execvp wants a null-terminated array of mutable pointers. They point into the child's
        // own copy of args, which lives until the program image is replaced.
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only if execvp failed. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which a plain exit would run and flush a second time.
        _exit(127);
    }
    return pid;
}

void stop(pid_t& pid)
{
    // The guard matters: kill() with 0 signals the whole process group of the test, and with -1
    // every process it may signal. Waiting reaps the child, and the reset makes a second call do
    // nothing.
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }
}

// Runs once around all tests. Each failure in SetUp is stored in unavailable rather than asserted,
// so that every test can report the reason through REQUIRE_WINDOW_MANAGER.
class WindowManagerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!onPath("Xvfb") || !onPath("jwm") || !onPath("xprop")) {
            unavailable = "Xvfb, jwm or xprop missing (scripts/install-deps.sh installs them)";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            unavailable = "no pipe";
            return;
        }
        // With -displayfd the server picks a free display itself and writes its number and a
        // newline to the pipe, so parallel runs do not collide. The child inherits the descriptor
        // under the same number.
        xServer = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                         "tcp"});
        // The parent must give up its write end. Otherwise the read below would never see end of
        // file, and would hang, if the server died without writing.
        close(fds[1]);
        std::string number;
        char c;
        // Blocks until the newline or end of file. The bytes "7\n" give the number 7 and the
        // display ":7"; a server that dies first leaves the number empty.
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) {
            unavailable = "Xvfb did not start";
            return;
        }
        const std::string display = ":" + number;
        // Has to come before jwm, xprop and QApplication start, since all three take the display
        // from the environment.
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // An empty configuration: no start-up programs, no menus.
        rcFile = std::string(P_tmpdir) + "/test_widgets_wm_jwmrc." + std::to_string(getpid());
        if (FILE* rc = std::fopen(rcFile.c_str(), "w")) {
            std::fputs("<?xml version=\"1.0\"?>\n<JWM></JWM>\n", rc);
            std::fclose(rc);
        }
        windowManager = spawn({"jwm", "-f", rcFile});
        // The window manager is ready once it has announced itself on the
        // root window: on a loaded machine that can take seconds.
        bool ready = false;
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!ready && std::chrono::steady_clock::now() < deadline) {
            // The status is that of grep, the last command of the pipe, so a failing xprop simply
            // counts as not ready yet.
            ready = std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0;
            if (!ready)
                usleep(50000);
        }
        if (!ready) {
            unavailable = "jwm did not start";
            return;
        }
        // QApplication keeps a reference to argc and uses argv for its whole life, so these are
        // static and outlive SetUp.
        static int argc = 1;
        static char name[] = "test_widgets_wm";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
    }
    void TearDown() override
    {
        // The application goes first, while its display connection still has a server, then the
        // manager, then the server. After an early return from SetUp the null pointer and zero ids
        // make these steps harmless.
        delete app;
        app = nullptr;
        stop(windowManager);
        stop(xServer);
        if (!rcFile.empty())
            std::remove(rcFile.c_str());
    }

private:
    std::string rcFile;
};

// Initialising this variable registers the environment before main() runs. GoogleTest owns the
// object and deletes it.
const auto* registered = ::testing::AddGlobalTestEnvironment(new WindowManagerEnvironment);

class FormDialog : public KRV_Dialog {
public:
    explicit FormDialog(Qt::WindowFlags flags = Qt::WindowFlags()) : KRV_Dialog(nullptr, flags)
    {
        auto* form = new QVBoxLayout(contentWidget);
        form->addWidget(new QLineEdit(contentWidget));
        setTitle(QStringLiteral("Frameless"));
        resize(320, 160);
    }
};

// A macro, not a function, because ASSERT_EQ returns from the function it stands in. It must come
// first in a test, before any widget is built.
#define REQUIRE_WINDOW_MANAGER()                         \
    VORL_NEEDS(unavailable.empty(), unavailable);        \
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))

}  // namespace

TEST(UnderWindowManager, FramelessDialogGetsNoFrameButAPlainDialogDoes)
{
    REQUIRE_WINDOW_MANAGER();
    // The plain dialog is the control: it proves that the manager adds frames and that
    // frameGeometryOf sees them. Without it the equality below could hold merely because nothing
    // is framed.
    QDialog framed;
    framed.resize(200, 100);
    framed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&framed));
    ASSERT_TRUE(becomesTrue(15s, [&] { return krv::frameGeometryOf(&framed) != framed.geometry(); })) << "a frame";

    FormDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // A frame that never comes cannot be polled for, so a late one gets time to appear.
    QTest::qWait(200);
    EXPECT_EQ(krv::frameGeometryOf(&dialog), dialog.geometry());
}

TEST(UnderWindowManager, TitleBarDragMovesTheWindow)
{
    REQUIRE_WINDOW_MANAGER();
    FormDialog dialog;
    dialog.move(200, 150);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The drag is relative, so the start position must have settled first.
    ASSERT_TRUE(becomesEqual(15s, [&] { return dialog.pos(); }, QPoint(200, 150)));
    KRV_Dialog::TitleBar* bar = dialog.titleBarWidget();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    // Built by hand to state that the left button is held during the move. From (30, 10) to (130,
    // 60) is a shift of (100, 50), which takes the window from (200, 150) to (300, 200).
    QMouseEvent move(QEvent::MouseMove, QPointF(130, 60), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(130, 60));
    EXPECT_TRUE(becomesEqual(15s, [&] { return dialog.pos(); }, QPoint(300, 200))) << "moved by the drag";
}

TEST(UnderWindowManager, MinimiseAndRestore)
{
    REQUIRE_WINDOW_MANAGER();
    FormDialog dialog(Qt::WindowMinimizeButtonHint);
    QSignalSpy minimised(&dialog, &KRV_Dialog::dialogMinimized);
    QSignalSpy normalized(&dialog, &KRV_Dialog::dialogNormalized);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.titleBarWidget()->minimizeButtonWidget()->click();
    EXPECT_EQ(minimised.count(), 1);
    ASSERT_TRUE(becomesTrue(15s, [&] { return dialog.isMinimized(); }));
    // Restore only once the window manager has iconified the window too; a late
    // iconify after the restore is a second, real round trip.
    const std::string iconic = "xprop -id " + std::to_string(dialog.winId()) + " WM_STATE | grep -q Iconic";
    bool managerIconified = false;
    // Up to 300 tries with 50 ms pauses, so at least 15 seconds before giving up.
    for (int i = 0; i < 300 && !managerIconified; ++i) {
        managerIconified = std::system(iconic.c_str()) == 0;
        if (!managerIconified)
            QTest::qWait(50);
    }
    ASSERT_TRUE(managerIconified);
    QTest::qWait(100);
    EXPECT_EQ(normalized.count(), 0);
    dialog.showNormal();
    ASSERT_TRUE(becomesEqual(15s, [&] { return normalized.count(); }, 1));
    // The poll above ends at the first signal; this pause lets a surplus second one show up in the
    // count.
    QTest::qWait(200);
    EXPECT_EQ(normalized.count(), 1);
    EXPECT_FALSE(dialog.isMinimized());
}

TEST(UnderWindowManager, CentredOnTheScreen)
{
    REQUIRE_WINDOW_MANAGER();
    FormDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    centerOnScreen(&dialog, 0);
    const QRect screen = QGuiApplication::screens().at(0)->geometry();
    EXPECT_EQ(screen.size(), QSize(1280, 1024));
    // For a 320x160 dialog, integer centres give (639, 511) for the screen and (159, 79) for the
    // dialog, hence a position of (480, 432).
    EXPECT_TRUE(becomesEqual(15s, [&] { return dialog.pos() + dialog.rect().center(); }, screen.center()));
}

// A modal question of a window comes over it and takes the keyboard, and
// stays over it when the window asks to be activated and raised.
TEST(UnderWindowManager, ModalQuestionStaysOverItsWindowWithTheKeyboard)
{
    REQUIRE_WINDOW_MANAGER();
    QWidget window;
    window.setStyleSheet(QStringLiteral("background-color: rgb(200, 0, 0);"));
    window.resize(700, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    FormDialog dialog;
    // The flags are passed again because setParent() with a parent alone clears the window flags
    // and would embed the dialog as a child widget.
    dialog.setParent(&window, dialog.windowFlags());
    dialog.setStyleSheet(QStringLiteral("background-color: rgb(0, 180, 0);"));
    dialog.setModal(true);
    const auto onTopWithKeyboard = [&] {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        // Samples a point just below the title bar near the left edge. The dialog's green of 180
        // passes both limits; the red window, with red 200 and green 0, fails both.
        const QPoint inside = dialog.geometry().topLeft() + QPoint(6, dialog.titleBarHeight() + 4);
        const QRgb p = screen.pixel(inside);
        return qGreen(p) > 150 && qRed(p) < 60 && QGuiApplication::focusWindow() == dialog.windowHandle();
    };
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(becomesTrue(15s, onTopWithKeyboard)) << "over its window with the keyboard when shown";
    window.activateWindow();
    window.raise();
    // The condition already holds before the request, so without this pause the poll could succeed
    // before the manager has reacted.
    QTest::qWait(500);
    EXPECT_TRUE(becomesTrue(15s, onTopWithKeyboard)) << "still over it after the window asked to be raised";
}

// A window put back where its frame was stored stays there, start after
// start: the manager's frame does not push it up and left each time. The
// window is placed as the main window places itself, from its first show
// event, its size set first. A window without a frame lands on the point as
// it is.
class PlacedOnShow : public QWidget {
public:
    explicit PlacedOnShow(QPoint stored) : m_stored(stored) { resize(400, 300); }

protected:
    void showEvent(QShowEvent* event) override
    {
        // Only the first show event places the window; later ones leave it where it is by then.
        if (!m_placed) {
            m_placed = true;
            setGeometry(QRect(QPoint(0, 0), size()));
            krv::moveFrameTo(this, m_stored);
        }
        QWidget::showEvent(event);
    }

private:
    QPoint m_stored;
    bool m_placed = false;
};

TEST(UnderWindowManager, AWindowPutBackWhereItsFrameWasStaysThere)
{
    REQUIRE_WINDOW_MANAGER();
    QPoint stored(200, 150);
    // Each round starts from the position read back in the round before, so an offset by the
    // frame's thickness would add up. The checks compare with the fixed point, not with the last
    // reading.
    for (int start = 0; start < 3; ++start) {
        PlacedOnShow window(stored);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // What the user sees: the frame the window system has.
        const auto frame = [&] { return krv::frameGeometryOf(&window); };
        ASSERT_TRUE(becomesTrue(15s, [&] { return frame() != window.geometry(); })) << "a frame";
        EXPECT_TRUE(becomesEqual(15s, [&] { return frame().topLeft(); }, QPoint(200, 150))) << "start " << start;
        QTest::qWait(200);
        stored = frame().topLeft();
        EXPECT_EQ(stored, QPoint(200, 150)) << "start " << start;
    }
    FormDialog frameless;
    krv::moveFrameTo(&frameless, QPoint(300, 220));
    frameless.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frameless));
    QTest::qWait(300);
    EXPECT_EQ(krv::frameGeometryOf(&frameless).topLeft(), QPoint(300, 220));
}
