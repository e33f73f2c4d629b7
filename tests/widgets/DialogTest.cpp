#include "WidgetTestEnvironment.h"
#include "support/ModalAnswer.h"
#include "widgets/KRV_Dialog.h"
#include "widgets/KRV_MessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A dialog with a growing form, as subclasses build theirs.
class FormDialog : public KRV_Dialog {
public:
    explicit FormDialog(Qt::WindowFlags flags = Qt::WindowFlags()) : KRV_Dialog(nullptr, flags)
    {
        form = new QVBoxLayout(contentWidget);
        addLine();
    }
    void addLine() { form->addWidget(new QLineEdit(contentWidget)); }
    void setAlwaysAdjust(bool on) { alwaysAdjustSize = on; }
    QVBoxLayout* form;
};

}  // namespace

TEST(FramelessDialog, FrameTitleBarAndMinimiseButton)
{
    FormDialog plain;
    EXPECT_TRUE(plain.windowFlags().testFlag(Qt::FramelessWindowHint));
    plain.setTitle(QStringLiteral("A title with a very large font"));
    QFont big = plain.titleBarWidget()->label()->font();
    big.setPointSize(40);
    plain.titleBarWidget()->label()->setFont(big);
    plain.show();
    QApplication::processEvents();
    EXPECT_EQ(plain.title(), QStringLiteral("A title with a very large font"));
    EXPECT_TRUE(plain.windowTitle().isEmpty()) << "the task-bar title stays the caller's";
    EXPECT_FALSE(plain.titleBarWidget()->minimizeButtonWidget()->isVisible());
    EXPECT_LE(plain.titleBarHeight(), 30);
    EXPECT_GE(plain.titleBarWidget()->label()->minimumHeight(), 30);

    FormDialog minimisable(Qt::WindowMinimizeButtonHint);
    minimisable.show();
    QApplication::processEvents();
    QToolButton* minimise = minimisable.titleBarWidget()->minimizeButtonWidget();
    ASSERT_TRUE(minimise->isVisible());
    EXPECT_EQ(minimise->text(), QStringLiteral("_"));
    EXPECT_GT(minimise->geometry().left(), minimisable.titleBarWidget()->label()->geometry().right())
        << "the button sits at the right end";
    QSignalSpy minimised(&minimisable, &KRV_Dialog::dialogMinimized);
    minimise->click();
    EXPECT_EQ(minimised.count(), 1);
}

TEST(FramelessDialog, ResizesToContentsOnlyWithoutGripOrWhenAskedTo)
{
    struct Case {
        bool grip;
        bool alwaysAdjust;
        bool follows;
    };
    for (const Case c : {Case{true, false, false}, Case{false, false, true}, Case{true, true, true}}) {
        FormDialog dialog;
        dialog.setSizeGripEnabled(c.grip);
        dialog.setAlwaysAdjust(c.alwaysAdjust);
        dialog.show();
        QApplication::processEvents();
        const QSize larger = dialog.sizeHint() + QSize(100, 200);
        dialog.resize(larger);
        QEvent request(QEvent::LayoutRequest);
        QApplication::sendEvent(&dialog, &request);
        EXPECT_EQ(dialog.size() != larger, c.follows) << "grip " << c.grip << ", always " << c.alwaysAdjust;
        if (c.follows) {
            EXPECT_EQ(dialog.size(), dialog.sizeHint());
        }
    }
}

TEST(FramelessDialog, RestoringFromMinimisedEmitsNormalizedOnce)
{
    struct Case {
        Qt::WindowStates old;
        Qt::WindowStates now;
        int emitted;
    };
    const Case cases[] = {{Qt::WindowMinimized, Qt::WindowNoState, 1},
                          {Qt::WindowMaximized, Qt::WindowNoState, 0},
                          {Qt::WindowMinimized, Qt::WindowMaximized, 0}};
    for (const Case& c : cases) {
        FormDialog dialog;
        dialog.setWindowState(c.now);
        QSignalSpy normalized(&dialog, &KRV_Dialog::dialogNormalized);
        QWindowStateChangeEvent change(c.old);
        QApplication::sendEvent(&dialog, &change);
        EXPECT_EQ(normalized.count(), c.emitted);
    }
}

TEST(FramelessDialog, EscapeCallsTheVirtualReject)
{
    struct Stubborn : FormDialog {
        void reject() override { ++rejects; }
        int rejects = 0;
    };
    Stubborn stubborn;
    stubborn.show();
    QApplication::processEvents();
    QTest::keyClick(&stubborn, Qt::Key_Escape);
    EXPECT_EQ(stubborn.rejects, 1);
    EXPECT_TRUE(stubborn.isVisible()) << "a dialog whose reject() does nothing stays open";

    FormDialog dialog;
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    QApplication::processEvents();
    auto* edit = dialog.findChild<QLineEdit*>();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(FramelessDialog, ModalChildStaysUsableWhileTheDialogIsBlocked)
{
    FormDialog dialog;
    dialog.show();
    QApplication::processEvents();
    vorl::test::ModalAnswer answers;
    bool dialogDisabled = false, childEnabled = false;
    answers.then([&](QWidget* modal) {
        QApplication::processEvents();
        dialogDisabled = !dialog.isEnabled();
        childEnabled = modal->isEnabled() && modal->parentWidget() == &dialog;
        auto* box = qobject_cast<KRV_MessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        box->button(QDialogButtonBox::Ok)->click();
    });
    KRV_MessageBox box(1, QStringLiteral("Note"), QStringLiteral("Text"), QDialogButtonBox::Ok, &dialog);
    EXPECT_EQ(box.exec(), QDialogButtonBox::Ok);
    EXPECT_TRUE(dialogDisabled);
    EXPECT_TRUE(childEnabled);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isEnabled()) << "unblocked again once the box has closed";
}

TEST(FramelessDialog, TitleBarDragMovesTheDialog)
{
    FormDialog dialog;
    dialog.move(100, 100);
    dialog.show();
    QApplication::processEvents();
    const QPoint start = dialog.pos();
    KRV_Dialog::TitleBar* bar = dialog.titleBarWidget();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 40), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(60, 40));
    EXPECT_EQ(dialog.pos(), start + QPoint(40, 30));

    // Presses on the content do not move it.
    QTest::mousePress(dialog.findChild<QLineEdit*>(), Qt::LeftButton);
    QMouseEvent contentMove(QEvent::MouseMove, QPointF(90, 90), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.findChild<QLineEdit*>(), &contentMove);
    EXPECT_EQ(dialog.pos(), start + QPoint(40, 30));
}

TEST(FramelessDialog, Centring)
{
    QWidget lonely;
    lonely.move(13, 17);
    centerOverParent(&lonely);
    EXPECT_EQ(lonely.pos(), QPoint(13, 17));

    QWidget parent;
    parent.setGeometry(100, 200, 600, 400);
    FormDialog child;
    child.setParent(&parent, child.windowFlags());
    child.resize(200, 100);
    centerOverParent(&child);
    const QRect l = child.layout()->geometry();
    EXPECT_EQ(child.pos(), QPoint(100 + (600 - l.width()) / 2, 200 + (400 - l.height()) / 2));

    QWidget onScreen;
    onScreen.resize(201, 101);
    centerOnScreen(&onScreen, 0);
    const QRect screen = QGuiApplication::screens().at(0)->geometry();
    EXPECT_EQ(onScreen.pos() + onScreen.rect().center(), screen.center());
}
