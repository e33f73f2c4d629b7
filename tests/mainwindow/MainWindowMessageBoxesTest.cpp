// The window's message boxes and information dialogs as the user meets
// them: icon, title, text and details of each box, markup in a message shown
// as written, the material question's answers, the dialogs the menus open
// and the tutorials address handed to the desktop.
#include "MainWindowTestApp.h"

#include "../support/ModalAnswer.h"

#include <QElapsedTimer>
#include "app/services/MessageBoxPresenter.h"
#include "mainwindow/HelpMenu.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ProjectMenu.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/StartupRegistrations.h"
#include "widgets/GettingStartedDialog.h"
#include "widgets/KRV_MessageBox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QSettings>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QTranslator>
#include <QUrl>

#include <functional>

namespace {

using mainwindowtest::waitFor;

// The real box for the test's life.
struct RealBoxes {
    // The member initializer runs before the constructor's body, so previous takes the presenter
    // set before this object and not the real box. The destructor hands it back, so a later test
    // in the same process finds what it had.
    krv::MessageBoxPresenter::Presenter previous = krv::MessageBoxPresenter::setPresenter({});
    RealBoxes() { KRV_MessageBox::installAsPresenter(); }
    ~RealBoxes() { krv::MessageBoxPresenter::setPresenter(previous); }
};

// What a box showed the user.
struct Shown {
    QString icon, title, text, details;
    QDialogButtonBox::StandardButtons buttons;
};

// Undoes the escaping of a label's text, so it can be compared with the message as given. Escaped
// markup comes back with its tags as plain text. Markup left raw loses them: "<b>%1</b> & <a
// ...>open</a>" would be read as "%1 & open" and the comparison would fail.
QString asRead(const QString& labelText)
{
    if (!Qt::mightBeRichText(labelText))
        return labelText;
    QTextDocument document;
    document.setHtml(labelText);
    return document.toPlainText();
}

// Makes the action that reads a box into shown and then answers it; NoButton means closing it
// without a choice. The action keeps a reference to shown, so callers declare that before the
// ModalAnswer, outside its block.
vorl::test::ModalAnswer::Action readBox(Shown& shown, QDialogButtonBox::StandardButton answer)
{
    return [&shown, answer](QWidget* modal) {
        auto* box = qobject_cast<KRV_MessageBox*>(modal);
        // An ASSERT leaves just this lambda, not the test, and is possible here because the lambda
        // returns nothing.
        ASSERT_NE(box, nullptr);
        shown.icon = box->iconType();
        shown.title = box->title();
        shown.text = asRead(box->text());
        // A box without details has no text edit and gives an empty string, which equals the "" of
        // the tables below.
        const QList<QTextEdit*> edits = box->findChildren<QTextEdit*>();
        shown.details = edits.isEmpty() ? QString() : edits.first()->toPlainText();
        // The buttons of all button boxes are gathered, so the tests' exact comparison also fails
        // on a button too many. Reading comes before answering, as the answer may take the box's
        // widgets away.
        for (QDialogButtonBox* buttons : box->findChildren<QDialogButtonBox*>())
            shown.buttons |= buttons->standardButtons();
        if (answer == QDialogButtonBox::NoButton)
            vorl::test::ModalAnswer::forceClose(modal);
        else
            box->button(answer)->click();
    };
}

// QDesktopServices calls its handler by slot name through the meta object. That is why this class
// needs Q_OBJECT, open() is a slot and the .moc file is included at the end.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

}  // namespace

TEST(MainWindowMessageBoxes, EachSlotShowsItsBox)
{
    mainwindowtest::app();
    MainWindow window;
    RealBoxes real;
    // The %1 shows up a message run through QString::arg() once too often, while the tags, the
    // ampersand and the link show up text taken as HTML.
    const QString markup = "<b>%1</b> & <a href=\"file:///etc/passwd\">open</a>";
    // The call is kept as a function so that it runs inside the loop, once an answer for its box
    // is waiting. The field what names the row when a check fails.
    struct Row {
        const char* what;
        std::function<void()> call;
        const char *icon, *title;
        QString text, details;
    };
    const Row rows[] = {
        {"loading error", [&] { window.showLoadingErrorDialog("Bad file.", QString()); }, "Critical",
         "Failed to Open", "Bad file.", ""},
        {"loading error with details", [&] { window.showLoadingErrorDialog("Bad file.", "line 3"); }, "Critical",
         "Failed to Open", "Bad file.", "line 3"},
        {"loading warning", [&] { window.showLoadingWarningDialog("Old file.", "version 3.0.0"); }, "Warning",
         "Warning", "Old file.", "version 3.0.0"},
        {"tool error", [&] { window.showToolErrorDialog("No mask."); }, "Critical", "Tool Error", "No mask.", ""},
        {"any message", [&] { window.showMessageDialog("Info", "Import", "Done.", "2 files"); }, "Info", "Import",
         "Done.", "2 files"},
        {"conversion error", [&] { window.showConversionError("Empty mask."); }, "Warning", "Error", "Empty mask.",
         ""},
        {"unsupported format", [&] { window.showUnsupportedFileFormatDialog(); }, "Critical",
         "Unsupported File Format", "The file could not be opened.",
         "The file format is not supported by this edition."},
        {"markup shown as written", [&] { window.showToolErrorDialog(markup); }, "Critical", "Tool Error", markup,
         ""},
        {"markup in the details", [&] { window.showLoadingErrorDialog("%1 failed", markup); }, "Critical",
         "Failed to Open", "%1 failed", markup},
    };
    for (const Row& row : rows) {
        Shown shown;
        {
            // The answer is queued before the call that raises the box. The checks follow directly
            // after this block, so shown must have been filled by its end.
            vorl::test::ModalAnswer answers;
            answers.then(readBox(shown, QDialogButtonBox::Ok));
            row.call();
        }
        EXPECT_EQ(shown.icon, row.icon) << row.what;
        EXPECT_EQ(shown.title, row.title) << row.what;
        EXPECT_EQ(shown.text, row.text) << row.what;
        EXPECT_EQ(shown.details, row.details) << row.what;
        EXPECT_EQ(shown.buttons, QDialogButtonBox::Ok) << row.what;
    }
}

// Yes confirms; No and closing the box do not. The name is shown whole.
TEST(MainWindowMessageBoxes, OverwritingAMaterialNeedsYes)
{
    mainwindowtest::app();
    MainWindow window;
    RealBoxes real;
    const std::pair<QDialogButtonBox::StandardButton, bool> answers[] = {
        {QDialogButtonBox::Yes, true}, {QDialogButtonBox::No, false}, {QDialogButtonBox::NoButton, false}};
    for (const auto& [answer, confirmed] : answers) {
        Shown shown;
        // Starts as the opposite of the expected result, so a dialog that never writes its answer
        // fails too. For Yes it goes in as false and must come out true; for No and for closing it
        // goes in as true and must come out false.
        bool confirm = !confirmed;
        {
            vorl::test::ModalAnswer modal;
            modal.then(readBox(shown, answer));
            window.showOverwriteMaterialDialog(&confirm, "Left femur %1");
        }
        EXPECT_EQ(confirm, confirmed) << answer;
        EXPECT_EQ(shown.icon, "Question");
        EXPECT_EQ(shown.title, "Overwrite Material");
        EXPECT_EQ(shown.text, "Do you want to overwrite \"Left femur %1\"?");
        EXPECT_EQ(shown.buttons, QDialogButtonBox::Yes | QDialogButtonBox::No);
    }
}

// The help and project menus open their dialogs; the properties need a case.
TEST(MainWindowMessageBoxes, MenusOpenTheirDialogs)
{
    mainwindowtest::app();
    MainWindow window;
    window.lateInit();
    krv::HelpMenu* help = window.mainMenuBar()->helpMenu();
    // The dialogs are told apart by the class name in their meta object, namespace included, so
    // the test needs none of their headers.
    struct Row {
        const char* what;
        std::function<void()> trigger;
        const char* className;
    };
    const Row rows[] = {
        {"about", [&] { emit help->showAboutDialog(); }, "krv::SplashScreen"},
        {"acknowledgements", [&] { emit help->showAcknowledgementDialog(); }, "AcknowledgementDialog"},
        {"license", [&] { emit help->showLicenseAgreementDialog(); }, "LicenseAgreementDialog"},
    };
    for (const Row& row : rows) {
        QString opened;
        {
            vorl::test::ModalAnswer answers;
            answers.then([&](QWidget* modal) {
                opened = modal->metaObject()->className();
                vorl::test::ModalAnswer::forceClose(modal);
            });
            row.trigger();
            // The about box opens without blocking: wait for the answer.
            QElapsedTimer waited;
            waited.start();
            // The ModalAnswer has to live through this loop, because the dialog may come up only
            // while events are processed. A dialog that blocked has already set opened, and the
            // loop ends at once. After ten seconds the check below fails with an empty name.
            while (opened.isEmpty() && waited.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_EQ(opened, row.className) << row.what;
    }
    {
        // Without a case: nothing opens.
        vorl::test::ModalAnswer none;
        // Triggering a disabled action does nothing, so the slot is also called directly to see
        // that it opens nothing by itself.
        window.mainMenuBar()->projectMenu()->propertiesAction()->trigger();
        window.showDatasetProperties();
        EXPECT_EQ(none.answered(), 0);
    }
    // The registrations are made before the case record is reset, and the reset gives the window
    // the case that the properties dialog needs.
    kernel::registerStartupRegistrations();
    window.caseRecordModule()->resetCaseRecord();
    QString opened;
    {
        vorl::test::ModalAnswer answers;
        answers.then([&](QWidget* modal) {
            opened = modal->metaObject()->className();
            vorl::test::ModalAnswer::forceClose(modal);
        });
        // No waiting loop follows here: the check reads opened right away, so the properties
        // dialog has to be opened and answered within the trigger.
        window.mainMenuBar()->projectMenu()->propertiesAction()->trigger();
    }
    EXPECT_EQ(opened, "ProjectPropertyWindow");
    window.caseRecordModule()->deleteCaseRecord();
}

// The start page opens over the window without holding it, and its recent
// file reaches the window's open path.
TEST(MainWindowMessageBoxes, TheStartPageOffersTheRecentFiles)
{
    mainwindowtest::app();
    MainWindow window;
    window.lateInit();
    emit window.mainMenuBar()->helpMenu()->showGettingStartedDialog();
    // The page is looked up among the window's children, so finding nothing after it was closed
    // means that it was deleted and not just hidden.
    auto* page = window.findChild<krv::GettingStartedDialog*>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    QSignalSpy errors(&window, &MainWindow::fileErrorReported);
    // A project that does not exist is enough: the window's error report proves that the choice
    // arrived, without loading anything. The spy is set up first so that an error reported at once
    // is counted.
    emit page->openRecentFile(QDir::current().filePath("no-such-project.qvn"));
    EXPECT_TRUE(waitFor([&] { return errors.count() > 0; }, 5000)) << "the choice reaches the window";
    page->close();
    EXPECT_TRUE(waitFor([&] { return !window.findChild<krv::GettingStartedDialog*>(); }, 5000));
}

// A box raised during the start holds the start page back until it is
// answered: opened over the box, the page would block it out of sight.
TEST(MainWindowMessageBoxes, TheStartPageWaitsForABoxOfTheStart)
{
    mainwindowtest::app();
    // Settings outlast the test, so the old value is kept and put back at the end. An invalid
    // value means the key was not there, and then it is removed instead of written.
    const QVariant shown = QSettings().value("ui/show_getting_started_dialog");
    QSettings().setValue("ui/show_getting_started_dialog", true);
    MainWindow window;
    window.lateInit();
    QDialog box;
    box.setModal(true);
    // show() returns at once even for a modal dialog, which lets the test go on while the box is
    // open. The check below makes sure that Qt really counts it as the active modal widget.
    box.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &box);
    window.setStartedWithoutData(true);
    window.postShowEventProcessing();
    QElapsedTimer held;
    held.start();
    // That something does not open cannot be waited for, so events run for a fixed 700 ms to give
    // a page that does not wait the time to appear.
    while (held.elapsed() < 700)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(window.findChild<krv::GettingStartedDialog*>(), nullptr) << "the start page opened over the box";
    // Answering the box is all that happens here. The page has to follow by itself, without a
    // second call of postShowEventProcessing().
    box.accept();
    EXPECT_TRUE(waitFor([&] { return window.findChild<krv::GettingStartedDialog*>() != nullptr; }, 5000));
    auto* page = window.findChild<krv::GettingStartedDialog*>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    page->close();
    EXPECT_TRUE(waitFor([&] { return !window.findChild<krv::GettingStartedDialog*>(); }, 5000));
    if (shown.isValid())
        QSettings().setValue("ui/show_getting_started_dialog", shown);
    else
        QSettings().remove("ui/show_getting_started_dialog");
}

// The tutorials address comes from the catalogue and goes to the desktop's
// browser (a stub here); without a catalogue the user is told.
TEST(MainWindowMessageBoxes, TutorialsReachTheBrowserOnlyWithAWebAddress)
{
    mainwindowtest::app();
    MainWindow window;
    UrlRecorder browser;
    // Both web schemes go to the recorder, so no real browser starts whichever one the address
    // has. The scheme itself is checked at the end.
    QDesktopServices::setUrlHandler("https", &browser, "open");
    QDesktopServices::setUrlHandler("http", &browser, "open");
    {
        mainwindowtest::RecordedBoxes boxes;
        emit window.mainMenuBar()->helpMenu()->showOnlineTutorialsWebpage();
        EXPECT_TRUE(browser.opened.isEmpty());
        ASSERT_EQ(boxes.requests.size(), 1);
        EXPECT_EQ(boxes.requests.first().iconType, "Warning");
    }
    QTranslator english;
    ASSERT_TRUE(english.load(":/lang/KRV-Quorvane_en.qm"));
    QCoreApplication::installTranslator(&english);
    emit window.mainMenuBar()->helpMenu()->showOnlineTutorialsWebpage();
    // The translator and the handlers are removed before the next ASSERT, which would leave the
    // test on failure and let them reach into later tests.
    QCoreApplication::removeTranslator(&english);
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
    // Exactly one address: the first request, made without the catalogue, must not have left one
    // behind.
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first().scheme(), "https");
    EXPECT_TRUE(browser.opened.first().path().endsWith("tutorials"));
}

#include "MainWindowMessageBoxesTest.moc"
