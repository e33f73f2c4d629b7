/*
 * Checks the acknowledgements browser and the licence dialog through their text browsers: page
 * source, plain text, history, title and document. A language test works in two steps: a
 * LanguageScope switches the application's language, then the test calls retranslate() on the
 * dialog and reads the page again. Links are followed with clickLink, and a UrlRecorder registered
 * as the desktop's https handler tells which of them left the dialog.
 */
#include "../support/BrowserLinks.h"
#include "ScreenshotSaver.h"
#include "WidgetTestEnvironment.h"
#include "app/program/Application.h"
#include "app/services/LocalizationControl.h"
#include "widgets/AcknowledgementDialog.h"
#include "widgets/LicenseAgreementDialog.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QTextBrowser>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

krv::LocalizationControl* localization()
{
    // The cast is unchecked: the running application object must exist and be a krv::Application,
    // or using the result is undefined behaviour.
    return static_cast<krv::Application*>(QCoreApplication::instance())->localizationControl();
}

// Puts the interface in a language for the test's lifetime.
struct LanguageScope {
    explicit LanguageScope(krv::Language language) { localization()->setLanguage(language); }
    // Returns to English whatever was set before, so scopes do not nest: an inner one that ends
    // inside an outer German one leaves English behind.
    ~LanguageScope() { localization()->setLanguage(krv::English); }
};

// Records the links handed to the system's browser.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // The handler counts for the whole process, and Qt calls the slot by its name, so open must
    // stay a slot that takes a QUrl. Only https is caught; links with another scheme still go to
    // the desktop.
    UrlRecorder() { QDesktopServices::setUrlHandler("https", this, "open"); }
    // Gives https back to the system, so that a later test's links do not end up here.
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler("https"); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

using vorl::test::clickLink;

QString pageText(const QTextBrowser* browser)
{
    return browser->document()->toPlainText();
}

}  // namespace

TEST(NoticeDialogs, AcknowledgementsFollowLinksFallBackAndResetOnClose)
{
    AcknowledgementDialog dialog;
    QTextBrowser* browser = dialog.browser();
    EXPECT_EQ(dialog.title().toStdString(), "Acknowledgements");
    EXPECT_EQ(browser->source().toString().toStdString(), "overview.html");
    EXPECT_TRUE(pageText(browser).contains("Quorvane is built on the following libraries"));
    for (const char* library : {"DCMTK", "VTK", "Qt 5", "OpenSSL", "OpenCV", "zlib"})
        EXPECT_TRUE(pageText(browser).contains(library)) << library;

    browser->setSource(QUrl("dcmtk_license.html"));
    EXPECT_TRUE(pageText(browser).contains("OFFIS"));
    browser->setSource(QUrl("overview.html"));
    browser->setSource(QUrl("vtk_license.html"));
    // Precondition for the close below: without a filled history, finding it empty afterwards
    // would prove nothing.
    EXPECT_TRUE(browser->isBackwardAvailable());

    // Every close returns to the overview with an empty history.
    dialog.show();
    // findChild takes the first push button it meets, so this relies on that button being the one
    // that closes the dialog.
    dialog.findChild<QPushButton*>()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(browser->source().toString().toStdString(), "overview.html");
    EXPECT_FALSE(browser->isBackwardAvailable());
    EXPECT_FALSE(browser->isForwardAvailable());

    // German: the overview from the German folder, a notice page German lacks
    // from the English one, and the current page follows a language change.
    {
        LanguageScope german(krv::German);
        dialog.retranslate();
        EXPECT_EQ(dialog.title().toStdString(), "Danksagung");
        EXPECT_TRUE(pageText(browser).contains("Quorvane baut auf den folgenden Bibliotheken auf"));
        dialog.show();
        widgettest::saveScreenshot(dialog.grab(), "acknowledgements_overview_de");
        dialog.hide();
        browser->setSource(QUrl("qt_license.html"));
        EXPECT_TRUE(pageText(browser).contains("Quorvane verwendet Qt 5"));
        browser->setSource(QUrl("dcmtk_license.html"));
        EXPECT_TRUE(pageText(browser).contains("Quorvane uses DCMTK")) << "English page when German has none";
        // Ends the scope on a page that both folders have. The retranslate() after it then has to
        // load the same name from the other folder, which shows as the German sentence turning
        // into the English one.
        browser->setSource(QUrl("qt_license.html"));
    }
    dialog.retranslate();
    EXPECT_TRUE(pageText(browser).contains("Quorvane uses Qt 5")) << "the same page from the English folder";
}

TEST(NoticeDialogs, ExternalLinksGoToTheSystemBrowserRelativeOnesStayInside)
{
    UrlRecorder recorder;
    AcknowledgementDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTextBrowser* browser = dialog.browser();
    browser->setSource(QUrl("vtk_license.html"));
    clickLink(browser, "https://vtk.org/");
    // Must stop the test on failure, because first() may not be called on an empty list.
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_EQ(recorder.urls.first().toString().toStdString(), "https://vtk.org/");
    EXPECT_EQ(browser->source().toString().toStdString(), "vtk_license.html") << "the page stays";

    clickLink(browser, "overview.html");
    EXPECT_EQ(browser->source().toString().toStdString(), "overview.html");
    // Still the one from before: the relative link changed the page and added nothing to the
    // recorder.
    EXPECT_EQ(recorder.urls.size(), 1);
    dialog.close();
}

TEST(NoticeDialogs, LicenceTextPerLanguageEachLoadANewDocument)
{
    LicenseAgreementDialog dialog;
    EXPECT_EQ(dialog.title().toStdString(), "License Agreement");
    EXPECT_EQ(dialog.minimumSize(), QSize(800, 360));
    // Kept to compare with the document shown after the language change; as a child of the dialog
    // it lives as long as the dialog does.
    QTextDocument* english = dialog.browser()->document();
    EXPECT_TRUE(english->toPlainText().contains("Not a medical device"));
    EXPECT_EQ(english->parent(), &dialog);
    widgettest::saveScreenshot(dialog.grab(), "licence_agreement");
    {
        LanguageScope german(krv::German);
        dialog.retranslate();
        EXPECT_EQ(dialog.title().toStdString(), "Lizenzvertrag");
        EXPECT_TRUE(dialog.browser()->document()->toPlainText().contains("Kein Medizinprodukt"));
        // Comparing addresses means something only because the earlier document is still alive;
        // the address of a deleted one could be used again.
        EXPECT_NE(dialog.browser()->document(), english);
        EXPECT_EQ(english->parent(), &dialog) << "earlier documents stay with the dialog";
    }
    dialog.retranslate();
    EXPECT_TRUE(dialog.browser()->document()->toPlainText().contains("Not a medical device"));
}

TEST(NoticeDialogs, Screenshots)
{
    AcknowledgementDialog dialog;
    dialog.show();
    widgettest::saveScreenshot(dialog.grab(), "acknowledgements_overview");
    dialog.browser()->setSource(QUrl("oce_license.html"));
    widgettest::saveScreenshot(dialog.grab(), "acknowledgements_notice");
    EXPECT_TRUE(pageText(dialog.browser()).contains("Open CASCADE"));
    dialog.close();
}

#include "NoticeDialogsTest.moc"
