/*
 * Drives the start page through its own buttons, signals and settings, with the recent files and
 * the volumes handed to the constructor as plain lists. The order of signal and hiding differs by
 * kind of button: a recent file asks for its opening while the page is still visible, whereas
 * tasks and discs hide the page first and then emit. The disc button has three behaviours, chosen
 * by how many volumes pass discRoots: a warning for none, a direct request for one, a menu for
 * more. Settings are cleared around each test, because ticking the start box writes to QSettings
 * at once.
 */
#include "ScreenshotSaver.h"
#include "WidgetTestEnvironment.h"
#include "app/program/Application.h"
#include "app/ApplicationState.h"
#include "support/ModalAnswer.h"
#include "widgets/GettingStartedDialog.h"
#include "widgets/KRV_MessageBox.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Dialog = krv::GettingStartedDialog;
using Volume = Dialog::Volume;

// Gives a volume that discRoots accepts. The rejected cases below each depart from these values.
Volume disc(const QString& root, const QByteArray& type = "iso9660")
{
    return {root, type, "/dev/sr0", true, true, 0};
}

// Clearing before the test makes absent keys certain, and clearing after it keeps a value written
// here from reaching the next test.
class GettingStarted : public ::testing::Test {
protected:
    void SetUp() override { widgettest::clearSettings(); }
    void TearDown() override { widgettest::clearSettings(); }
};

}  // namespace

TEST_F(GettingStarted, OnlyOpticalDiscsCount)
{
    struct Case {
        Volume volume;
        bool isDisc;
    };
    // The empty type on /dev/sr1 still counts as a disc, so a missing type does not rule a volume
    // out. The last three rows differ from disc() in one value each, besides the path: the first
    // flag, the second flag, or 4096 in place of 0. Each of these alone is enough to reject the
    // volume.
    const Case cases[] = {
        {disc("/media/u/CD1"), true},
        {disc("/media/u/DVD", "udf"), true},
        {{"/media/u/X", "", "/dev/sr1", true, true, 0}, true},
        {{"/snap/core/1", "squashfs", "/dev/loop3", true, true, 0}, false},
        {{"/mnt/ro", "ext4", "/dev/sda2", true, true, 0}, false},
        {{"/media/u/CD2", "iso9660", "/dev/sr0", false, true, 0}, false},
        {{"/media/u/CD3", "iso9660", "/dev/sr0", true, false, 0}, false},
        {{"/media/u/CD4", "iso9660", "/dev/sr0", true, true, 4096}, false},
    };
    // One volume goes in per call, so the result has size 1 or 0 and a failure names the path at
    // fault.
    for (const Case& c : cases)
        EXPECT_EQ(Dialog::discRoots({c.volume}).size(), c.isDisc ? 1 : 0) << c.volume.rootPath.toStdString();
}

TEST_F(GettingStarted, RecentFilesFirstTenWithTimesAndEscapedNames)
{
    QTemporaryDir folder;
    // The ampersand matters: in a button text a single one marks a shortcut key and vanishes, so
    // the label must double it.
    const QString dated = folder.filePath("knee & hip.qvn");
    {
        QFile file(dated);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        // The byte has to reach the disk before the time is set, since a later write would move
        // the modification time to now.
        file.flush();
        // Local time on both sides keeps the expected label the same in every time zone.
        const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::LocalTime);
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }
    // Twelve entries in all: the dated file and gone2 to gone12. Only the first exists on disk,
    // and the page must stop after ten, so index 9 is gone10.qvn.
    QStringList recent{dated};
    for (int i = 2; i <= 12; ++i)
        recent << folder.filePath(QStringLiteral("gone%1.qvn").arg(i));

    Dialog dialog(recent, {});
    const auto names = dialog.recentNameButtons();
    const auto times = dialog.recentTimeButtons();
    ASSERT_EQ(names.size(), 10);
    ASSERT_EQ(times.size(), 10);
    EXPECT_EQ(names[0]->text().toStdString(), "&1. knee && hip.qvn");
    EXPECT_EQ(names[0]->toolTip(), dated);
    EXPECT_EQ(times[0]->text().toStdString(), "03/05/2024, 14:07:09");
    // The shortcut mark stands before the whole number, so for the tenth row the key is 1, as in
    // the first row.
    EXPECT_EQ(names[9]->text().toStdString(), "&10. gone10.qvn");
    EXPECT_EQ(times[9]->text().toStdString(), "- File not found -");
    EXPECT_TRUE(times[9]->toolTip().isEmpty());
    // The label holds only the file name, so the full path is read from this property.
    EXPECT_EQ(names[9]->property("RecentFileName").toString(), recent[9]);
    EXPECT_EQ(names[0]->property("Type").toString().toStdString(), "QuickButton");
    dialog.show();
    widgettest::saveScreenshot(dialog.grab(), "start_page_recent_files");

    // A recent file requests first, then closes; name and time buttons alike.
    for (QToolButton* button : {names[9], times[9]}) {
        // The click of the previous round has hidden the page, so it is shown again.
        dialog.show();
        bool visibleAtRequest = false;
        QString requested;
        const auto c = QObject::connect(&dialog, &Dialog::openRecentFile, [&](const QString& name) {
            requested = name;
            visibleAtRequest = dialog.isVisible();
        });
        button->click();
        // The lambda refers to locals of this round while the dialog lives on, so the connection
        // must end before they go out of scope.
        QObject::disconnect(c);
        EXPECT_EQ(requested, recent[9]);
        EXPECT_TRUE(visibleAtRequest);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_TRUE(Dialog(QStringList{}, {}).recentNameButtons().isEmpty());
}

TEST_F(GettingStarted, TasksCloseThenRequest)
{
    // Row 3 is left out because its action depends on the volumes; the next test covers it.
    const std::pair<int, void (Dialog::*)()> rows[] = {
        {0, &Dialog::requestOpenProject},
        {1, &Dialog::requestOpenDicom},
        {2, &Dialog::requestOpenDataset},
        {4, &Dialog::requestImportDicom},
    };
    for (const auto& [row, signal] : rows) {
        Dialog dialog({}, {});
        dialog.show();
        int requests = 0;
        // Starts as the opposite of what is expected, so a signal that never arrives fails this
        // check too.
        bool visibleAtRequest = true;
        QObject::connect(&dialog, signal, [&]() {
            ++requests;
            visibleAtRequest = dialog.isVisible();
        });
        dialog.taskButton(row)->click();
        EXPECT_EQ(requests, 1) << row;
        EXPECT_FALSE(visibleAtRequest) << row;
    }
}

TEST_F(GettingStarted, DiscButtonWarnsOpensOrOffersAMenu)
{
    // QSignalSpy can record a QDir argument only if the type is known to the meta type system.
    qRegisterMetaType<QDir>("QDir");
    {
        Dialog dialog({}, {{"/", "ext4", "/dev/sda1", true, false, 1000}});
        dialog.show();
        QSignalSpy requests(&dialog, &Dialog::requestOpenDisk);
        // The answer is prepared before the click, because the box appears during click() and the
        // checks after it expect the box to be gone.
        vorl::test::ModalAnswer answers;
        QString title;
        answers.then([&title](QWidget* box) {
            title = static_cast<KRV_MessageBox*>(box)->title();
            EXPECT_EQ(static_cast<KRV_MessageBox*>(box)->text().toStdString(),
                      "There was no disk found that could be opened.");
            EXPECT_EQ(static_cast<KRV_MessageBox*>(box)->iconType().toStdString(), "Warning");
            static_cast<KRV_MessageBox*>(box)->button(QDialogButtonBox::Ok)->click();
        });
        dialog.taskButton(3)->click();
        EXPECT_EQ(title.toStdString(), "No disk found");
        EXPECT_TRUE(dialog.isVisible()) << "the page stays open";
        EXPECT_EQ(requests.size(), 0);
    }
    {
        Dialog dialog({}, {disc("/media/u/CD1")});
        dialog.show();
        EXPECT_EQ(dialog.taskButton(3)->toolTip().toStdString(), "Open patient CD in drive /media/u/CD1");
        QDir requested;
        bool visibleAtRequest = true;
        QObject::connect(&dialog, &Dialog::requestOpenDisk, [&](const QDir& d) {
            requested = d;
            visibleAtRequest = dialog.isVisible();
        });
        dialog.taskButton(3)->click();
        EXPECT_EQ(requested.absolutePath().toStdString(), "/media/u/CD1");
        EXPECT_FALSE(visibleAtRequest);
    }
    {
        // Two discs turn the button into a menu with one action per disc, in the order of the
        // volumes.
        Dialog dialog({}, {disc("/media/u/CD1"), disc("/media/u/DVD", "udf")});
        dialog.show();
        QToolButton* button = dialog.taskButton(3);
        EXPECT_EQ(button->toolTip().toStdString(), "Open menu with drive selection");
        ASSERT_NE(button->menu(), nullptr);
        EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
        const auto actions = button->menu()->actions();
        ASSERT_EQ(actions.size(), 2);
        EXPECT_EQ(actions[1]->text().toStdString(), "Open patient CD in drive /media/u/DVD");
        QSignalSpy requests(&dialog, &Dialog::requestOpenDisk);
        // The action is triggered directly, since a click on an InstantPopup button would open the
        // menu and wait there for a choice.
        actions[1]->trigger();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0][0].value<QDir>().absolutePath().toStdString(), "/media/u/DVD");
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(GettingStarted, IconsPerStyleAndTheStartSetting)
{
    ApplicationState* state = static_cast<krv::Application*>(QCoreApplication::instance())->applicationState();
    EXPECT_EQ(Dialog::iconSet(1).toStdString(), "Style1");
    EXPECT_EQ(Dialog::iconSet(2).toStdString(), "Style2");
    // Style 3 has no set of its own and shares that of style 2.
    EXPECT_EQ(Dialog::iconSet(3).toStdString(), "Style2");
    // Two sets, five names and two suffixes make 20 pictures. A missing resource loads as a null
    // image.
    for (const char* set : {"Style1", "Style2"})
        for (const char* name : {"projekt_oeffnen", "dicom_oeffnen", "datensatz_oeffnen", "cd_importieren", "dicom_importieren"})
            for (const char* suffix : {"", "_grau"})
                EXPECT_FALSE(QImage(QStringLiteral(":/images/%1/MainWindow/StartCenter/%2%3.png").arg(set, name, suffix)).isNull())
                    << set << name << suffix;

    // Keeps the picture of the first round for comparison in the second, so style 1 has to come
    // first in the loop.
    QImage styleOne;
    for (int style : {1, 2}) {
        state->setStylesheetId(style);
        Dialog dialog({}, {});
        const QIcon icon = dialog.taskButton(0)->icon();
        const QImage normal = icon.pixmap(38, 32).toImage();
        EXPECT_NE(normal, icon.pixmap(38, 32, QIcon::Disabled).toImage()) << "a grey picture when disabled";
        if (style == 1)
            styleOne = normal;
        else
            EXPECT_NE(normal, styleOne) << "each style its own set";
        dialog.show();
        widgettest::saveScreenshot(dialog.grab(), QStringLiteral("start_page_style%1").arg(style));
    }
    // The style belongs to the application object and outlasts this test, so it is put back to 2.
    state->setStylesheetId(2);

    Dialog dialog({}, {});
    EXPECT_FALSE(dialog.showOnStartBox()->isChecked()) << "absent key: unticked";
    dialog.showOnStartBox()->click();
    // Read as text, so the check holds whether the store returns a bool or a string. No closing of
    // the dialog is needed before the value is there.
    EXPECT_EQ(QSettings().value("ui/show_getting_started_dialog").toString().toStdString(), "true");
    dialog.showOnStartBox()->click();
    EXPECT_EQ(QSettings().value("ui/show_getting_started_dialog").toString().toStdString(), "false");
    const QLabel* link = dialog.findChild<QLabel*>("tutorialLink");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->text().contains("href=\"https://harvelt.org/quorvane/tutorials\""));
    EXPECT_TRUE(link->text().contains("#ad8633"));
    EXPECT_TRUE(link->openExternalLinks());
}
