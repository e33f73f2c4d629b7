// A folder a new user is given with an image series beside a series that
// holds no pixel data (a structured report, as a scanner writes one next to
// its images), scanned in Project > DICOM Collection ...: the image series
// can be chosen and opened; the report is listed with a cross and its
// reason under the status, and cannot be chosen.

#include "RoadNewUserFixture.h"

#include "dicom/browser/DcmStudyListModel.h"
#include "dicom/browser/DicomBrowser.h"
#include "support/DicomFixtures.h"

#include <dcmtk/dcmdata/dcdeftag.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <QTreeView>

using namespace road;
namespace fx = vorl::test::dicom;

namespace {

// The SOP class that marks a file as a Basic Text SR, one of DICOM's structured reports; the
// status text is later expected to name that kind.
constexpr const char* BasicTextSr = "1.2.840.10008.5.1.4.1.1.88.11";

// Writes one file of `spec`, its series described as `description`;
// without its pixel data when `pixels` is false.
std::string writeFile(const fx::DicomImageFixture& spec, const QString& path, const char* description, bool pixels)
{
    // Slices and reports both start as a complete image in memory, so a report differs from a
    // slice only by its class, series, description and the pixel element taken out before saving.
    std::unique_ptr<DcmFileFormat> file = fx::buildImage(spec);
    file->getDataset()->putAndInsertString(DCM_SeriesDescription, description);
    if (!pixels)
        file->getDataset()->findAndDeleteElement(DCM_PixelData);
    // An empty string means the file was saved; the callers compare with "" so that a failure
    // prints its message.
    return fx::saveFile(*file, path.toStdString());
}

}  // namespace

TEST(RoadNewUserDicomCollection, ASeriesWithoutPixelDataIsListedWithItsReasonAndCannotBeChosen)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    AsTheProgramStarts program;
    Road r;
    MainWindow& w = *r.window;

    // Three CT slices of 16 x 16 and, in a series of its own, two reports.
    const QDir folder(r.dir.filePath("study"));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    // The slices lie at z = 0, 1 and 2 and keep the fixture's default series, so they form one
    // volume 3 deep.
    for (int z = 0; z < 3; ++z) {
        fx::DicomImageFixture slice;
        slice.rows = slice.columns = 16;
        slice.position[2] = z;
        slice.instanceNumber = z + 1;
        ASSERT_EQ(writeFile(slice, folder.filePath(QString("ct%1.dcm").arg(z)), "chest", true), "");
    }
    for (int k = 0; k < 2; ++k) {
        fx::DicomImageFixture report;
        report.sopClass = BasicTextSr;
        // A series UID unlike the slices' default gives the reports a row of their own: one
        // patient, two series.
        report.seriesUid = "1.2.826.0.1.3680043.99.77";
        report.instanceNumber = k + 1;
        ASSERT_EQ(writeFile(report, folder.filePath(QString("sr%1.dcm").arg(k)), "findings", false), "");
    }
    // Must be stored before the dialog opens, as the test enters no folder there before it starts
    // the scan.
    QSettings().setValue("patientmanagement/path", folder.absolutePath());

    struct Row {
        bool found = false;
        Qt::ItemFlags flags;
        QString status;
    } image, report;
    // Each starts as the opposite of what is expected, so a handler that stops early cannot pass
    // the checks below.
    bool openAfterReport = true, openAfterImage = false, selectedAfterReport = true;
    QStringList chosen;
    vorl::test::ModalAnswer answers(120000);
    // Set up before the shortcut is sent, because the modal dialog holds up the test body while it
    // is open. A failed ASSERT in here leaves only this lambda, so results go into the locals
    // above and are checked once the dialog has closed.
    answers.then([&](QWidget* modal) {
        auto* browser = modal->findChild<DicomBrowser*>();
        ASSERT_TRUE(browser);
        modal->resize(1400, 800);
        QTest::qWait(200);
        click(modal->findChild<QAbstractButton*>("startScanButton"));
        ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(60), [&] { return !browser->isBusy(); }));
        QTreeView* patients = browser->patientTreeView();
        ASSERT_EQ(patients->model()->rowCount(), 1);
        clickRow(patients, patients->model()->index(0, 0));
        QTreeView* series = browser->seriesTreeView();
        ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), [&] { return series->model()->rowCount() == 2; }))
            << "two series listed, not " << series->model()->rowCount();
        const QModelIndex imageRow = rowWith(series, "chest");
        const QModelIndex reportRow = rowWith(series, "findings");
        ASSERT_TRUE(imageRow.isValid() && reportRow.isValid());
        // The pairs hold pointers, so writing through row fills the outer image and report
        // although the pairs themselves are copies.
        for (auto [index, row] : {std::pair{imageRow, &image}, std::pair{reportRow, &report}}) {
            row->found = true;
            row->flags = series->model()->flags(index);
            row->status = index.siblingAtColumn(1).data(Qt::ToolTipRole).toString();
        }
        auto* buttons = modal->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons);
        QPushButton* open = buttons->button(QDialogButtonBox::Open);
        ASSERT_TRUE(open);
        // A click on the report chooses nothing.
        clickRow(series, reportRow);
        // The report is clicked while nothing is chosen yet; after the image, an old selection
        // could keep Open enabled and hide the result.
        QTest::qWait(100);
        selectedAfterReport = !series->selectionModel()->selectedRows().isEmpty();
        openAfterReport = open->isEnabled();
        keep(modal, "n5-collection-report-clicked");
        clickRow(series, imageRow);
        QTest::qWait(100);
        openAfterImage = open->isEnabled();
        // Read before Open is clicked, while the dialog and its selection still stand.
        chosen = browser->filesOfSelectedSeries(false);
        keep(modal, "n5-collection-image-chosen");
        click(open);
    });
    // Watches from before the shortcut, since the window may be filled before the wait for the
    // dialog's answer returns.
    QSignalSpy filled(&w, &MainWindow::windowFilled);
    typeKey(&w, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 1; }, 120000)) << "the collection opened";

    // Checked first: a report row never read has empty flags and would pass as not selectable.
    ASSERT_TRUE(image.found && report.found);
    EXPECT_TRUE(image.flags & Qt::ItemIsSelectable) << "the image series can be chosen";
    EXPECT_FALSE(report.flags & Qt::ItemIsSelectable) << "the report cannot";
    EXPECT_TRUE(report.status.contains("holds no image")) << report.status.toStdString();
    EXPECT_TRUE(report.status.contains("a Structured Report")) << report.status.toStdString();
    EXPECT_FALSE(selectedAfterReport);
    EXPECT_FALSE(openAfterReport) << "Open stays off after a click on the report";
    EXPECT_TRUE(openAfterImage);
    EXPECT_EQ(chosen.size(), 3);

    // The count is looked at first because wait() only notices signals that arrive after it is
    // called.
    ASSERT_TRUE(filled.count() > 0 || filled.wait(60000)) << "the image series opened";
    r.idle();
    const vorl::ImageDataset* opened = w.currentDataset();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->dimensions()[0], 16u);
    EXPECT_EQ(opened->dimensions()[1], 16u);
    // A depth of 3 shows that the two reports added no slices.
    EXPECT_EQ(opened->dimensions()[2], 3u);
}
