/*
 * Tests the multimedia export dialog end to end: real settings, a real task manager and real files
 * in a temporary folder, with a fake snapshot recorder and a replaced file dialog. A test usually
 * prepares the recorder, the stored settings or the file dialog's answer, opens a dialog, drives
 * its widgets or save(), and reads back widget values, settings and files. The export control
 * belongs to the fixture and not to a dialog, so an export can outlive the dialog that started it
 * and be seen by the next one. Settings persist between dialogs in the same way, which is why they
 * are cleared before a test starts.
 */
#include "multimedia/export/MultimediaExportDialog.h"

#include "FakeSnapshotRecorder.h"

#include "multimedia/export/MultimediaExportDialogForm.h"
#include "multimedia/export/SnapshotCheckList.h"

#include "app/ApplicationState.h"
#include "tasks/KRV_TaskManager.h"
#include "support/ModalAnswer.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/KRV_MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Dialog = krv::MultimediaExportDialog;

// Holds everything a dialog depends on, so a test can open several dialogs in turn over the same
// recorder, control and settings. The recorder starts with three snapshots: the default duration
// of 2.0 and the three exported pictures follow from that.
class ExportDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings outlive a single test, so the group is removed first. Otherwise values stored
        // by one test would appear as the defaults of the next.
        QSettings().remove(QStringLiteral("multimediaexport"));
        // This is the size the "use current size" buttons take over, 800 by 450.
        renderWidget.resize(800, 450);
        // The replacement records the request and returns the answer held at the moment of the
        // call, so a test may set the answer after opening the dialog.
        previousBackend = KRV_FileDialog::setBackend([this](const KRV_FileDialog::Request& r) {
            requests.append(r);
            return answer;
        });
    }
    void TearDown() override
    {
        // The installed backend captures this fixture, so it has to be taken out before the
        // fixture is destroyed.
        KRV_FileDialog::setBackend(previousBackend);
        // An export still in progress works with the recorder and control held here; the test must
        // not end before it has finished.
        EXPECT_TRUE(waitUntil([this] { return !control.isExportRunning(); }));
    }
    // Creates a fresh dialog on the shared control. Calling it a second time within a test shows
    // what was carried over outside the first dialog.
    std::unique_ptr<Dialog> open()
    {
        auto dialog = std::make_unique<Dialog>(&control, &renderWidget);
        dialog->setupConnections();
        dialog->retranslate();
        return dialog;
    }
    // Sets the complete selection: rows missing from the positions are unchecked, so {1} leaves
    // just the second snapshot selected whatever was checked before.
    static void check(Dialog& d, QList<int> positions)
    {
        QListWidget* list = d.snapshotSelection()->listWidget();
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(positions.contains(i) ? Qt::Checked : Qt::Unchecked);
    }
    // Reads the number stored with the entry and not its text, so the comparison does not depend
    // on how a rate is displayed.
    static double rate(const Dialog& d) { return d.form().framerateComboBox->currentData().toDouble(); }

    QTemporaryDir dir;
    ApplicationState state;
    FakeSnapshotRecorder recorder;
    KRV_TaskManager tasks;
    // Takes the addresses of the recorder, the tasks and the state, so it must stay declared after
    // them. Members are destroyed in reverse order, which also makes the control go before the
    // objects it points to.
    krv::MultimediaExportControl control{&recorder, &tasks, nullptr, &state};
    QWidget renderWidget;
    KRV_FileDialog::Backend previousBackend;
    // An empty list stands for a user who cancels the file dialog.
    QStringList answer;
    QList<KRV_FileDialog::Request> requests;
};

TEST_F(ExportDialog, FirstUseShowsTheDefaults)
{
    auto d = open();
    const Ui::MultimediaExportDialog& f = d->form();
    EXPECT_TRUE(f.pictureExportRadioButton->isChecked());
    // These tests do not show the dialog, and isVisible() would be false for every child of an
    // unshown window. isHidden() tells whether the panel itself was hidden.
    EXPECT_FALSE(f.pictureSettingsPanel->isHidden());
    EXPECT_TRUE(f.videoSettingsPanel->isHidden());
    EXPECT_EQ(f.formatComboBox->currentText(), QStringLiteral("PNG"));
    EXPECT_EQ(f.pictureWidthSpinBox->value(), 1920);
    EXPECT_EQ(f.pictureHeightSpinBox->value(), 1080);
    EXPECT_EQ(f.resWidthSpinBox->value(), 1920);
    EXPECT_EQ(f.resHeightSpinBox->value(), 1080);
    EXPECT_EQ(f.resWidthSpinBox->singleStep(), 8);
    EXPECT_EQ(f.stereo3DPictureFormatComboBox->currentText(), QStringLiteral("Inactive"));
    EXPECT_EQ(f.stereo3DVideoFormatComboBox->currentText(), QStringLiteral("Inactive"));
    EXPECT_EQ(f.stereo3DVideoFormatComboBox->count(), 7);
    EXPECT_EQ(f.containerComboBox->currentText(), QStringLiteral("AVI (MPEG 1)"));
    EXPECT_EQ(f.containerComboBox->count(), 4);
    EXPECT_EQ(rate(*d), 25.0);
    EXPECT_EQ(f.durationSpinBox->value(), 2.0);
    EXPECT_EQ(d->exportPath(), QDir::homePath());
    EXPECT_EQ(d->title(), QStringLiteral("Export Multimedia"));
    EXPECT_EQ(d->exportButton()->text(), QStringLiteral("Export"));
    EXPECT_TRUE(d->exportButton()->isEnabled());
    EXPECT_TRUE(f.exportRunningLabel->isHidden());
}

// The picture and the video boxes must behave alike, so both sets run through the same steps.
TEST_F(ExportDialog, KeepAspectRatioFollowsTheOtherSide)
{
    auto d = open();
    const Ui::MultimediaExportDialog& f = d->form();
    struct Boxes {
        QCheckBox* keep;
        QSpinBox* width;
        QSpinBox* height;
        QPushButton* current;
    };
    for (const Boxes& b : {Boxes{f.checkBoxKeepPictureRatio, f.pictureWidthSpinBox, f.pictureHeightSpinBox,
                                 f.pushButtonUseCurrentSizePicture},
                           Boxes{f.checkBoxKeepVideoRatio, f.resWidthSpinBox, f.resHeightSpinBox,
                                 f.pushButtonUseCurrentSizeVideo}}) {
        b.keep->setChecked(true);
        // At 1920 by 1080 the height would be 1000 * 1080 / 1920 = 562.5, and the fraction is
        // dropped.
        b.width->setValue(1000);
        EXPECT_EQ(b.height->value(), 562);
        // 1000 * 1920 / 1080 = 1777.8 gives 1777. A ratio taken again from the rounded pair 1000
        // by 562 would give 1779, so this also proves that rounding does not creep into the ratio.
        b.height->setValue(1000);
        EXPECT_EQ(b.width->value(), 1777);
        // The viewport's size sets a new ratio.
        b.current->click();
        EXPECT_EQ(b.width->value(), 800);
        EXPECT_EQ(b.height->value(), 450);
        // With 800 by 450 as the new ratio, 400 * 450 / 800 = 225.
        b.width->setValue(400);
        EXPECT_EQ(b.height->value(), 225);
        // Once the box is cleared the sides are independent: a height of 400 leaves the width at
        // 400 and does not turn it into 711.
        b.keep->setChecked(false);
        b.height->setValue(400);
        EXPECT_EQ(b.width->value(), 400);
    }
}

TEST_F(ExportDialog, SelectionEnablesTheOptionsAndTheExportButton)
{
    auto d = open();
    const Ui::MultimediaExportDialog& f = d->form();
    d->snapshotSelection()->selectNone();
    EXPECT_FALSE(f.pictureExportRadioButton->isEnabled());
    EXPECT_FALSE(f.videoExportRadioButton->isEnabled());
    EXPECT_FALSE(d->exportButton()->isEnabled());

    f.pushButtonAll->click();
    f.videoExportRadioButton->setChecked(true);
    EXPECT_TRUE(d->exportButton()->isEnabled());
    EXPECT_FALSE(f.videoSettingsPanel->isHidden());
    EXPECT_TRUE(f.pictureSettingsPanel->isHidden());

    // One snapshot is enough for pictures but not for a video. The video choice stays checked
    // although it is disabled, so the export button is off until the user switches to pictures.
    check(*d, {1});
    EXPECT_FALSE(f.videoExportRadioButton->isEnabled());
    EXPECT_TRUE(f.videoExportRadioButton->isChecked());
    EXPECT_FALSE(d->exportButton()->isEnabled());
    f.pictureExportRadioButton->setChecked(true);
    EXPECT_TRUE(d->exportButton()->isEnabled());
    EXPECT_EQ(d->snapshotSelection()->selectedSnapshots(), QList<int>{1});

    // A video of no length is not offered.
    check(*d, {0, 2});
    f.videoExportRadioButton->setChecked(true);
    f.durationSpinBox->setValue(0);
    EXPECT_FALSE(d->exportButton()->isEnabled());
}

// The duration is one second for each step between neighbouring snapshots and at least one second:
// 5 snapshots give 4, while 0, 1 and 2 all give 1.
TEST_F(ExportDialog, DurationStartsFromTheSnapshotCount)
{
    const std::pair<int, double> cases[] = {{0, 1}, {1, 1}, {2, 1}, {5, 4}};
    for (const auto& c : cases) {
        recorder.names.resize(c.first);
        auto d = open();
        EXPECT_EQ(d->form().durationSpinBox->value(), c.second) << c.first;
    }
    // The loop leaves five snapshots behind. Adding a sixth while the dialog is open must update
    // both the duration, from 4 to 5, and the list.
    auto d = open();
    recorder.addSnapshot();
    EXPECT_EQ(d->form().durationSpinBox->value(), 5.0);
    EXPECT_EQ(d->snapshotSelection()->listWidget()->count(), 6);
}

TEST_F(ExportDialog, FrameRateTakesTheNearestAndTheEarlierOnATie)
{
    auto d = open();
    // Two of these are ties: 24.5 lies midway between 24 and 25, and 23.988 midway between 23.976
    // and 24. Both go to the lower rate. Values outside the range end at the last or the first
    // entry, 60 or 23.976.
    const std::pair<double, double> cases[] = {{24.5, 24}, {(23.976 + 24) / 2, 23.976}, {1000, 60}, {0, 23.976}};
    for (const auto& c : cases) {
        d->changeFramerateByValue(c.first);
        EXPECT_EQ(rate(*d), c.second) << c.first;
    }
    // Another container keeps the nearest rate.
    d->changeFramerateByValue(30);
    d->form().containerComboBox->setCurrentIndex(3);
    EXPECT_EQ(rate(*d), 30.0);
}

TEST_F(ExportDialog, SettingsAreKeptAlsoOnCancel)
{
    {
        auto d = open();
        const Ui::MultimediaExportDialog& f = d->form();
        f.videoExportRadioButton->setChecked(true);
        f.formatComboBox->setCurrentText(QStringLiteral("JPG"));
        // 640 by 480 does not have the 16:9 shape of the defaults, so the pair holds only while
        // the aspect ratio box is off; with it on, the height of 480 would change the width to
        // 853.
        f.pictureWidthSpinBox->setValue(640);
        f.pictureHeightSpinBox->setValue(480);
        f.containerComboBox->setCurrentIndex(3);
        d->changeFramerateByValue(30);
        f.resWidthSpinBox->setValue(1280);
        f.resHeightSpinBox->setValue(720);
        f.stereo3DVideoFormatComboBox->setCurrentIndex(2);
        f.stereo3DPictureFormatComboBox->setCurrentIndex(1);
        d->setFileNameTemplate(QStringLiteral("Clip"));
        f.buttonBox->button(QDialogButtonBox::Cancel)->click();
        EXPECT_EQ(d->result(), QDialog::Rejected);
    }
    QSettings settings;
    // What is stored is an identifier and not the displayed text. The 3D format even differs in
    // case, "Side-By-Side" in the settings against "Side-by-Side" in the box.
    EXPECT_EQ(settings.value(QStringLiteral("multimediaexport/video_container")).toString(),
              QStringLiteral("mpegts:mpeg2"));
    EXPECT_EQ(settings.value(QStringLiteral("multimediaexport/video_framerate")).toString(), QStringLiteral("30"));
    EXPECT_EQ(settings.value(QStringLiteral("multimediaexport/video_3dformat")).toString(),
              QStringLiteral("Side-By-Side"));
    // The first dialog was destroyed at the end of the block, so these values reach the second one
    // from outside it.
    auto d = open();
    const Ui::MultimediaExportDialog& f = d->form();
    EXPECT_TRUE(f.videoExportRadioButton->isChecked());
    EXPECT_FALSE(f.pictureExportRadioButton->isChecked());
    EXPECT_EQ(f.formatComboBox->currentText(), QStringLiteral("JPG"));
    EXPECT_EQ(f.pictureWidthSpinBox->value(), 640);
    EXPECT_EQ(f.pictureHeightSpinBox->value(), 480);
    EXPECT_EQ(f.containerComboBox->currentText(), QStringLiteral("MPEG-TS (MPEG 2)"));
    EXPECT_EQ(rate(*d), 30.0);
    EXPECT_EQ(f.resWidthSpinBox->value(), 1280);
    EXPECT_EQ(f.resHeightSpinBox->value(), 720);
    EXPECT_EQ(f.stereo3DVideoFormatComboBox->currentText(), QStringLiteral("Side-by-Side"));
    EXPECT_EQ(f.stereo3DPictureFormatComboBox->currentText(), QStringLiteral("Stacked"));
    EXPECT_EQ(d->fileNameTemplate(), QStringLiteral("Clip"));
}

TEST_F(ExportDialog, OddAndUnknownStoredSettingsGiveUsableChoices)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("multimediaexport"));
    settings.setValue(QStringLiteral("image_format"), QStringLiteral("png"));
    // The width is stored without a height, so the height has to be derived: 1000 at 16:9 gives
    // 562.
    settings.setValue(QStringLiteral("image_width"), 1000);
    settings.setValue(QStringLiteral("image_3dformat"), QStringLiteral("Nonsense"));
    // The identifier is compared with regard to case, so this is not taken as "mpegts:mpeg2". The
    // fallback for an unknown container is AVI (MPEG 2), which differs from the AVI (MPEG 1) of a
    // first use.
    settings.setValue(QStringLiteral("video_container"), QStringLiteral("MPEGTS:mpeg2"));
    settings.setValue(QStringLiteral("video_framerate"), QStringLiteral("fast"));
    settings.setValue(QStringLiteral("video_width"), -5);
    settings.setValue(QStringLiteral("video_height"), 99999999);
    settings.setValue(QStringLiteral("export_path"), dir.filePath(QStringLiteral("gone")));
    settings.endGroup();
    settings.sync();
    auto d = open();
    const Ui::MultimediaExportDialog& f = d->form();
    EXPECT_EQ(f.formatComboBox->currentText(), QStringLiteral("PNG"));
    EXPECT_EQ(f.pictureHeightSpinBox->value(), 562);
    EXPECT_EQ(f.stereo3DPictureFormatComboBox->currentText(), QStringLiteral("Inactive"));
    EXPECT_EQ(f.containerComboBox->currentText(), QStringLiteral("AVI (MPEG 2)"));
    EXPECT_EQ(rate(*d), 25.0);
    // Sizes out of range are pulled to the nearest limit of the spin box: -5 becomes 10, and
    // 99999999 becomes 16777215.
    EXPECT_EQ(f.resWidthSpinBox->value(), 10);
    EXPECT_EQ(f.resHeightSpinBox->value(), 16777215);
    // A remembered folder that is gone: the choice starts at home.
    d->save();
    // The answer is still empty, so the request is recorded and the dialog then stays open as
    // after a cancelled choice.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].kind, KRV_FileDialog::Kind::ExistingDirectory);
    EXPECT_EQ(requests[0].caption, QStringLiteral("Select Directory for Picture Export"));
    EXPECT_EQ(QDir(requests[0].directory), QDir(QDir::homePath()));
    EXPECT_NE(d->result(), QDialog::Accepted);
}

TEST_F(ExportDialog, OverwriteQuestionsAskAboutTheFirstExistingFile)
{
    auto d = open();
    const QString base = dir.filePath(QStringLiteral("Picture.png"));
    // Nothing exists yet, so the call agrees without asking. The count of 3 covers Picture1.png to
    // Picture3.png, the number being put before the suffix.
    EXPECT_TRUE(d->confirmPictureOverwrite(base, 3));
    // Opening for writing creates the empty file, and the temporary closes it again at the end of
    // the statement.
    QFile(dir.filePath(QStringLiteral("Picture2.png"))).open(QIODevice::WriteOnly);
    QFile(dir.filePath(QStringLiteral("Picture3.png"))).open(QIODevice::WriteOnly);
    for (auto button : {QDialogButtonBox::Yes, QDialogButtonBox::No}) {
        vorl::test::ModalAnswer answers;
        QString text;
        // Registered before the call, because confirmPictureOverwrite() returns only after the box
        // has been answered. The ASSERT inside leaves just this lambda, not the test.
        answers.then([&](QWidget* w) {
            auto* box = qobject_cast<KRV_MessageBox*>(w);
            ASSERT_TRUE(box);
            text = box->text();
            EXPECT_EQ(box->title(), QStringLiteral("Overwrite Multimedia Export"));
            EXPECT_EQ(box->iconType(), QStringLiteral("Question"));
            box->button(button)->click();
        });
        EXPECT_EQ(d->confirmPictureOverwrite(base, 3), button == QDialogButtonBox::Yes);
        EXPECT_EQ(text, QStringLiteral("Do you want to overwrite \"%1\"?")
                            .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("Picture2.png")))));
        // Two files are in the way, yet there is one question, naming the first; its answer counts
        // for the whole series.
        EXPECT_EQ(answers.answered(), 1);
    }
    const QString video = dir.filePath(QStringLiteral("Video.avi"));
    EXPECT_TRUE(d->confirmVideoOverwrite(video));
    QFile(video).open(QIODevice::WriteOnly);
    {
        vorl::test::ModalAnswer answers;
        answers.click(QDialogButtonBox::Yes);
        // The detour through "/./" still leads to the existing file, so the question must come up
        // here too.
        EXPECT_TRUE(d->confirmVideoOverwrite(dir.path() + "/./Video.avi"));
    }
    // A folder with the target's name cannot be overwritten. The user gets a warning to
    // acknowledge instead of a question, and the result is false.
    QDir(dir.path()).mkdir(QStringLiteral("Folder.avi"));
    {
        vorl::test::ModalAnswer answers;
        QString icon;
        answers.then([&](QWidget* w) {
            auto* box = qobject_cast<KRV_MessageBox*>(w);
            ASSERT_TRUE(box);
            icon = box->iconType();
            box->button(QDialogButtonBox::Ok)->click();
        });
        EXPECT_FALSE(d->confirmVideoOverwrite(dir.filePath(QStringLiteral("Folder.avi"))));
        EXPECT_EQ(icon, QStringLiteral("Warning"));
    }
}

TEST_F(ExportDialog, PictureExportGoesIntoATimeStampedFolderAndBlocksASecondExport)
{
    // Slows the recorder down so that the export is still running when save() returns and while
    // the second dialog is opened.
    recorder.intervalMs = 100;
    auto d = open();
    d->form().pictureWidthSpinBox->setValue(32);
    d->form().pictureHeightSpinBox->setValue(24);
    // The chosen folder is just the parent: the pictures go into a new subfolder, and exportPath()
    // then names that subfolder.
    answer = QStringList{dir.path()};
    d->save();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(control.isExportRunning());
    const QString folder = d->exportPath();
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    // The time uses hyphens where colons would be usual, since Windows does not allow colons in
    // file names.
    EXPECT_TRUE(QFileInfo(folder).fileName().contains(
        QRegularExpression(QStringLiteral("^Exported_Pictures_\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d$"))))
        << folder.toStdString();
    // No name was given, so the empty template is replaced by "Picture".
    EXPECT_EQ(d->fileNameTemplate(), QStringLiteral("Picture"));
    // Destroying the dialog must not stop the export, which the control carries on.
    d.reset();

    // Opened again while the export runs.
    auto second = open();
    EXPECT_FALSE(second->form().exportRunningLabel->isHidden());
    EXPECT_FALSE(second->exportButton()->isEnabled());
    EXPECT_FALSE(second->form().snapshotPanel->isEnabled());
    EXPECT_EQ(second->exportPath(), folder);
    ASSERT_TRUE(waitUntil([this] { return !control.isExportRunning(); }));
    // Refreshed explicitly, so the check does not rely on the dialog noticing the end of the
    // export by itself.
    second->updateButtonsAndLabels();
    EXPECT_TRUE(second->exportButton()->isEnabled());
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("Picture%1.png").arg(i)))) << i;
}

TEST_F(ExportDialog, APictureFolderThatCannotBeMadeIsReportedAndChangesNothing)
{
    // A regular file is used as the parent folder. No subfolder can be made under a file, so the
    // failure does not depend on access rights.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto d = open();
    const QString pathBefore = d->exportPath();
    answer = QStringList{blocker.fileName()};
    vorl::test::ModalAnswer answers;
    answers.then([](QWidget* w) {
        auto* box = qobject_cast<KRV_MessageBox*>(w);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->title(), QStringLiteral("Failed to Create Directory"));
        EXPECT_EQ(box->iconType(), QStringLiteral("Critical"));
        EXPECT_EQ(box->text(), QStringLiteral("Could not create the subdirectory for the picture export."));
        box->button(QDialogButtonBox::Ok)->click();
    });
    d->save();
    EXPECT_EQ(answers.answered(), 1);
    EXPECT_NE(d->result(), QDialog::Accepted);
    // The path and the name template are taken over only once the folder exists; after the failure
    // both are as before.
    EXPECT_EQ(d->exportPath(), pathBefore);
    EXPECT_TRUE(d->fileNameTemplate().isEmpty());
    EXPECT_FALSE(control.isExportRunning());
}

TEST_F(ExportDialog, VideoTargetsThatCannotBeUsedKeepTheDialogOpen)
{
    auto d = open();
    d->form().videoExportRadioButton->setChecked(true);
    d->form().containerComboBox->setCurrentIndex(2);

    // First case: the user cancels. The request is made with a filter matching the container, and
    // the path stays at home.
    answer.clear();
    d->save();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].kind, KRV_FileDialog::Kind::SaveFileName);
    EXPECT_EQ(requests[0].filter, QStringLiteral("Video file (*.ts)"));
    EXPECT_EQ(d->exportPath(), QDir::homePath());

    // Second case: the chosen target is a folder, which confirmVideoOverwrite() refuses with a
    // warning.
    QDir(dir.path()).mkdir(QStringLiteral("Film.ts"));
    answer = QStringList{dir.filePath(QStringLiteral("Film.ts"))};
    {
        vorl::test::ModalAnswer answers;
        answers.click(QDialogButtonBox::Ok);
        d->save();
    }
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_FALSE(control.isExportRunning());
    EXPECT_EQ(recorder.internalSnapshots, 0);
    // Unlike a failed picture folder, a refused video target is remembered: name and path are
    // already set from "Film.ts" although nothing was exported.
    EXPECT_EQ(d->fileNameTemplate(), QStringLiteral("Film"));
    EXPECT_EQ(d->exportPath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Film.ts"))).isDir());
}

}  // namespace

namespace {

TEST_F(ExportDialog, ShownDialogListsTheSnapshotThumbnailsInOrder)
{
    auto d = open();
    d->show();
    ASSERT_TRUE(waitUntil([&] { return d->isVisible(); }));
    QCoreApplication::processEvents();
    // RGB32 makes each pixel read as fully opaque, so it can be compared directly with the value
    // of QColor::rgb().
    const QImage shot = d->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Set to look at the dialog: its pictures land in that folder.
    const QString screenshots = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    if (!screenshots.isEmpty())
        shot.save(QDir(screenshots).filePath(QStringLiteral("multimedia_export_dialog.png")));

    QListWidget* list = d->snapshotSelection()->listWidget();
    const qreal scale = shot.devicePixelRatio();
    // Widget coordinates are logical while the image is in device pixels. At a ratio of 2, a list
    // at (10, 20) starts at (20, 40) in the image.
    const QRect area(list->mapTo(d.get(), QPoint(0, 0)) * scale, list->size() * scale);
    ASSERT_TRUE(shot.rect().contains(area));
    double previousRow = -1;
    for (int i = 0; i < recorder.snapshotCount(); ++i) {
        const QRgb colour = FakeSnapshotRecorder::thumbnailColor(i).rgb();
        // Counts the pixels in the thumbnail's colour and averages their rows, which gives its
        // vertical centre without knowing the layout.
        long count = 0;
        double rowSum = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (shot.pixel(x, y) == colour) {
                    ++count;
                    rowSum += y;
                }
        // Asks for more than 2592 pixels, half of a 96 by 54 area, so a few stray pixels of that
        // colour do not pass as a thumbnail.
        EXPECT_GT(count, 96 * 54 / 2) << "thumbnail " << i;
        // A colour that is not found gives -1, which avoids dividing by zero and also fails the
        // order check below.
        const double row = count ? rowSum / count : -1;
        EXPECT_GT(row, previousRow) << "thumbnail " << i;
        previousRow = row;
    }
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Snapshot 1"));
    if (!screenshots.isEmpty()) {
        d->form().videoExportRadioButton->setChecked(true);
        // Lets the pending layout changes from switching panels take effect before the second
        // picture is taken.
        QCoreApplication::processEvents();
        d->grab().save(QDir(screenshots).filePath(QStringLiteral("multimedia_export_video.png")));
    }
}

}  // namespace
