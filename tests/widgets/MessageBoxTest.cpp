/*
 * Checks the message box in three ways: built but never shown, shown without blocking while events
 * are processed by hand, and run with exec(). As exec() blocks, its tests first give a ModalAnswer
 * a click or a callback that acts on the open box. The value returned is the standard button that
 * was clicked, or NoButton when the box was dismissed without one. The last test starts from a
 * MessageBoxRequest instead and expects the presenter to open this same class.
 */
#include "WidgetTestEnvironment.h"
#include "app/services/MessageBoxPresenter.h"
#include "support/ModalAnswer.h"
#include "widgets/KRV_MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

TEST(MessageBox, PlainBoxShowsOkCancelAndPlaceholderText)
{
    KRV_MessageBox box;
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(box.title().isEmpty());
    EXPECT_EQ(box.text(), QStringLiteral("TextLabel"));
    EXPECT_EQ(box.findChild<QWidget*>(QStringLiteral("KRV_MessageBox"))->objectName(), QStringLiteral("KRV_MessageBox"));
    EXPECT_FALSE(box.isSizeGripEnabled());
    // isHidden() tells that the widget was hidden on purpose. isVisible() would be false for every
    // child here, since the box itself is not shown.
    EXPECT_TRUE(box.findChild<QCheckBox*>()->isHidden());
    EXPECT_TRUE(box.findChild<QFrame*>(QStringLiteral("frameDetailsButton"))->isHidden());
}

TEST(MessageBox, ButtonTextsComeFromTheCatalogue)
{
    struct Case {
        QDialogButtonBox::StandardButton button;
        const char* shown;
    };
    // Some texts differ from the button's name: Abort reads "Cancel" and Open carries dots.
    const Case cases[] = {{QDialogButtonBox::Ok, "OK"},           {QDialogButtonBox::Abort, "Cancel"},
                          {QDialogButtonBox::Open, "Open ..."},   {QDialogButtonBox::YesToAll, "Yes to All"},
                          {QDialogButtonBox::NoToAll, "No to All"}, {QDialogButtonBox::SaveAll, "Save All"},
                          {QDialogButtonBox::RestoreDefaults, "Restore Defaults"}};
    KRV_MessageBox box;
    // Collected first and set in one call, because setting standard buttons replaces the former
    // ones.
    QDialogButtonBox::StandardButtons all;
    for (const Case& c : cases)
        all |= c.button;
    box.setStandardButtons(all);  // the button box makes new buttons with Qt's texts
    for (const Case& c : cases)
        EXPECT_EQ(box.button(c.button)->text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(KRV_MessageBox::loadingErrorTitle(), QStringLiteral("Failed to Open"));
    EXPECT_EQ(KRV_MessageBox::loadingWarningTitle(), QStringLiteral("Warning"));
    EXPECT_EQ(KRV_MessageBox::fileErrorTitle(), QStringLiteral("File Error"));
    // A text given by the caller takes precedence over the catalogue's.
    box.setButtonText(QDialogButtonBox::Ok, QStringLiteral("Generate"));
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("Generate"));
}

TEST(MessageBox, ExecReturnsTheClickedStandardButton)
{
    // Every button closes the box, also those of neither accept nor reject role.
    for (QDialogButtonBox::StandardButton b : {QDialogButtonBox::Help, QDialogButtonBox::Abort, QDialogButtonBox::Yes,
                                               QDialogButtonBox::Reset, QDialogButtonBox::Apply}) {
        // No stands beside the tested button in each box, so returning the right one takes more
        // than returning the only one.
        KRV_MessageBox box(4, QStringLiteral("Question"), QStringLiteral("Go on?"), b | QDialogButtonBox::No);
        vorl::test::ModalAnswer answers;
        // Must come before exec(), which does not return until the box is answered.
        answers.click(b);
        EXPECT_EQ(box.exec(), int(b));
        EXPECT_EQ(box.clickedButton(), box.button(b));
    }
}

TEST(MessageBox, RejectionWithoutAButtonReturnsNoButton)
{
    KRV_MessageBox box(3, QStringLiteral("Error"), QStringLiteral("Failed"), QDialogButtonBox::Ok);
    vorl::test::ModalAnswer answers;
    // Escape closes the box without clicking anything, and the lone OK must not be reported as the
    // answer.
    answers.then([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(box.exec(), int(QDialogButtonBox::NoButton));
    EXPECT_EQ(box.clickedButton(), nullptr);
}

TEST(MessageBox, ReturnAnswersTheBoxWithItsAcceptingButton)
{
    // The key goes to whatever has the focus in the box, as a person's does.
    struct Case {
        QDialogButtonBox::StandardButtons buttons;
        // Where there is a choice, the accepting button wins over No, Discard and Cancel. Close
        // has a rejecting role in Qt, yet it answers Return when it stands alone.
        QDialogButtonBox::StandardButton answer;
    } const cases[] = {{QDialogButtonBox::Ok, QDialogButtonBox::Ok},
                       {QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::Yes},
                       {QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel, QDialogButtonBox::Yes},
                       {QDialogButtonBox::Close, QDialogButtonBox::Close},
                       {QDialogButtonBox::Save | QDialogButtonBox::Discard | QDialogButtonBox::Cancel,
                        QDialogButtonBox::Save}};
    for (const Case& c : cases) {
        KRV_MessageBox box(4, QStringLiteral("Question"), QStringLiteral("Go on?"), c.buttons);
        // Details bring a further push button into the box, which Return must not press in place
        // of the answer.
        box.setDetailedText(QStringLiteral("more"));
        vorl::test::ModalAnswer answers;
        answers.then([](QWidget* modal) {
            QWidget* focus = QApplication::focusWidget();
            // Without a focus widget, or with one in another window, the key goes to the box
            // itself.
            QTest::keyClick(focus && focus->window() == modal ? focus : modal, Qt::Key_Return);
        });
        EXPECT_EQ(box.exec(), int(c.answer)) << int(c.buttons);
    }
}

TEST(MessageBox, IconKinds)
{
    // Kinds 1 to 4 have names. 0 and values outside that range, such as 7 and -1, give an empty
    // type.
    const std::pair<int, const char*> kinds[] = {{0, ""},        {1, "Info"},     {2, "Warning"}, {3, "Critical"},
                                                 {4, "Question"}, {7, ""},        {-1, ""}};
    for (const auto& [kind, type] : kinds) {
        KRV_MessageBox box;
        box.setIcon(kind);
        EXPECT_EQ(box.iconType(), QString::fromLatin1(type)) << kind;
    }
}

TEST(MessageBox, DetailsToggleGrowsAndShrinksTheBox)
{
    KRV_MessageBox box(2, QStringLiteral("Warning"), QStringLiteral("Something"), QDialogButtonBox::Ok);
    // Even a null string counts as setting details, unlike never calling this, which leaves the
    // button's frame hidden.
    box.setDetailedText(QString());
    auto* detailsButton = box.findChild<QPushButton*>(QStringLiteral("pushButtonDetails"));
    auto* details = box.findChild<QFrame*>(QStringLiteral("frameDetails"));
    box.show();
    QApplication::processEvents();
    EXPECT_TRUE(detailsButton->isVisible()) << "also for empty details";
    EXPECT_EQ(detailsButton->text(), QStringLiteral("Details"));
    // Measured only after the events above, when the layout has its final height.
    const int closedHeight = box.height();
    detailsButton->click();
    QApplication::processEvents();
    // Layout and the resize that follows from it are handled through events, hence a second pass
    // before measuring.
    QApplication::processEvents();
    EXPECT_TRUE(details->isVisible());
    EXPECT_TRUE(box.isSizeGripEnabled());
    EXPECT_GT(box.height(), closedHeight);
    detailsButton->click();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(details->isVisible());
    EXPECT_FALSE(box.isSizeGripEnabled());
    // Equality, not just a smaller height: opening and closing must leave no extra space behind.
    EXPECT_EQ(box.height(), closedHeight);
}

TEST(MessageBox, DoNotShowAgainIsReported)
{
    KRV_MessageBox box(1, QStringLiteral("Note"), QStringLiteral("Note"), QDialogButtonBox::Ok);
    box.showDoNotShowAgain();
    vorl::test::ModalAnswer answers;
    answers.then([](QWidget* modal) {
        auto* check = modal->findChild<QCheckBox*>(QStringLiteral("checkBoxDoNotShowAgain"));
        // Checked inside the callback, since the tick box is visible only while the box is open.
        EXPECT_TRUE(check->isVisible());
        EXPECT_EQ(check->text(), QStringLiteral("Do not show this again"));
        // Ticked before the click on OK, because that click ends exec().
        check->setChecked(true);
        static_cast<KRV_MessageBox*>(modal)->button(QDialogButtonBox::Ok)->click();
    });
    box.exec();
    // The tick can still be read after the box has closed.
    EXPECT_TRUE(box.doNotShowAgain());
}

TEST(MessageBox, IsStartUpsMessagePresenter)
{
    krv::MessageBoxRequest request;
    request.text = QStringLiteral("The debug log cannot be written.");
    request.title = QStringLiteral("Debug Log");
    // The icon is given by the name that iconType() returns, not by the number the constructor
    // takes.
    request.iconType = QStringLiteral("Critical");
    request.details = QStringLiteral("Permission denied");
    // The set of buttons travels as a plain int of the combined flags, and the answer comes back
    // as an int too.
    request.buttons = int(QDialogButtonBox::Retry | QDialogButtonBox::Ignore);
    vorl::test::ModalAnswer answers;
    answers.then([](QWidget* modal) {
        auto* box = qobject_cast<KRV_MessageBox*>(modal);
        // The lines below use the pointer, so a null ends the callback here. ASSERT leaves only
        // this lambda, not the test around it.
        ASSERT_NE(box, nullptr) << "the program's own box, not Qt's";
        EXPECT_EQ(box->title(), QStringLiteral("Debug Log"));
        EXPECT_EQ(box->text(), QStringLiteral("The debug log cannot be written."));
        EXPECT_EQ(box->iconType(), QStringLiteral("Critical"));
        EXPECT_EQ(box->findChild<QTextEdit*>()->toPlainText(), QStringLiteral("Permission denied"));
        box->button(QDialogButtonBox::Retry)->click();
    });
    EXPECT_EQ(krv::MessageBoxPresenter::show(request), int(QDialogButtonBox::Retry));
}
