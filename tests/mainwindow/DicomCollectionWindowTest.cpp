// DICOM Collection from the Project menu: the local folder browser scans a
// folder, lists its patients and series with status icons and thumbnails,
// previews the series under the mouse, and Open loads the chosen series.
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGraphicsView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeView>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <gtest/gtest.h>

#include "DicomReadBack.h"
#include "MainWindowTestApp.h"
#include "dataset/TImageDataset.h"
#include "dicom/DcmDirectoryScanner.h"
#include "dicom/browser/DcmStudyListModel.h"
#include "dicom/browser/DicomBrowser.h"
#include "mainwindow/MainWindow.h"
#include "support/DicomBrowserFolder.h"
#include "support/EventLoopWait.h"
#include "support/ModalAnswer.h"

namespace {

using namespace std::chrono_literals;
namespace fx = vorl::test::dicom;
using mainwindowtest::datasetVoxels;
using mainwindowtest::distinctGreys;
using mainwindowtest::storedPixels;

// Pixels of `image` inside `rect` that match `colour` exactly.
int countColour(const QImage& image, const QRect& rect, QRgb colour)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
}

TEST(DicomCollectionWindow, ScanListsHoverPreviewsAndOpenLoadsTheSeries)
{
    mainwindowtest::app();
    QTemporaryDir dir;
    const QString root = dir.path() + "/collection";
    std::vector<fx::BrowserFolderSeries> plan;
    ASSERT_EQ(fx::writeBrowserFolder(root.toStdString(), plan), "");
    QSettings settings;
    settings.setValue("ui/show_dicom_preview", true);
    settings.setValue("patientmanagement/path", root);

    MainWindow window;
    window.lateInit();
    window.show();
    QAction* collection = window.findChild<QAction*>("actionDicomCollection");
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(collection->shortcut(), QKeySequence("Ctrl+I"));

    const QString ctFolder = QString::fromStdString(plan.at(5).folder);  // four files
    QStringList chosen;
    QImage listShot, previewShot, hovered, expectedPreview;
    vorl::test::ModalAnswer answers(120000);
    answers.then([&](QWidget* modal) {
        auto* browser = modal->findChild<DicomBrowser*>();
        ASSERT_NE(browser, nullptr);
        auto* scan = modal->findChild<QAbstractButton*>("startScanButton");
        ASSERT_NE(scan, nullptr);
        modal->resize(1400, 800);
        scan->click();
        ASSERT_TRUE(vorl::test::becomesTrue(60s, [&]() { return !browser->isBusy(); }));
        QTreeView* patients = browser->patientTreeView();
        ASSERT_EQ(patients->model()->rowCount(), 3);
        // The patient with the CT series of four files.
        int row = -1;
        for (int r = 0; r < 3; ++r)
            if (patients->model()->index(r, 2).data().toString() == "P2")
                row = r;
        ASSERT_GE(row, 0);
        patients->setCurrentIndex(patients->model()->index(row, 0));
        QTreeView* series = browser->seriesTreeView();
        ASSERT_EQ(series->model()->rowCount(), 3);
        vorl::test::handleEventsFor(200ms);
        listShot = series->viewport()->grab().toImage();

        int ctRow = -1;
        for (int r = 0; r < series->model()->rowCount(); ++r)
            if (series->model()->index(r, 4).data().toString() == ctFolder)
                ctRow = r;
        ASSERT_GE(ctRow, 0);
        // The mouse over the row, at its middle: the third of four files.
        const QRect rowRect = series->visualRect(series->model()->index(ctRow, 4));
        const QPoint at(series->viewport()->width() / 2 + 1, rowRect.center().y());
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(series->viewport(), &move);
        ASSERT_TRUE(vorl::test::becomesTrue(20s, [&]() { return !browser->isGenerating() && !browser->shownImage().isNull(); }));
        vorl::test::handleEventsFor(200ms);
        hovered = browser->shownImage();
        const QString middle = root + "/" + QString::fromStdString(plan.at(5).files.at(2));
        EXPECT_EQ(browser->shownPreviewFile(), middle);
        auto* view = modal->findChild<QGraphicsView*>("gvPreview");
        ASSERT_NE(view, nullptr);
        previewShot = view->viewport()->grab().toImage();
        // For a look by eye: the whole dialog while the mouse hovers.
        modal->grab().save(QDir::currentPath() + "/dicom-collection-hover.png");
        // The same frame as DCMTK's own renderer gives it, min-max window.
        const QString png = dir.path() + "/middle.png";
        ASSERT_EQ(QProcess::execute("dcm2pnm", {"+Wm", "+on", middle, png}), 0);
        expectedPreview = QImage(png);

        // Open the CT series.
        series->selectionModel()->select(series->model()->index(ctRow, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        chosen = browser->filesOfSelectedSeries(false);
        auto* box = modal->findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        box->button(QDialogButtonBox::Open)->click();
    });
    QSignalSpy filled(&window, &MainWindow::windowFilled);
    collection->trigger();
    ASSERT_EQ(chosen.size(), 4);

    // Rows with status icons (the green or yellow tick of a good series,
    // the colours of the icon files) and thumbnails in the first column.
    ASSERT_FALSE(listShot.isNull());
    const DcmStudyListModel icons;
    int iconPixels = 0;
    for (int status : {1, 3, 4, 6}) {
        // The icon's fully opaque colour, which blending leaves as it is.
        const QImage icon = icons.statusIcon(status).toImage().convertToFormat(QImage::Format_ARGB32);
        QRgb solid = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                if (qAlpha(icon.pixel(x, y)) == 255)
                    solid = icon.pixel(x, y);
        ASSERT_NE(solid, 0u) << status;
        iconPixels += countColour(listShot, listShot.rect(), solid);
    }
    EXPECT_GT(iconPixels, 10) << "status icons in the list";
    EXPECT_GT(distinctGreys(listShot, QRect(0, 0, 100, listShot.height())), 30) << "thumbnails in the Preview column";

    // The hover preview: the middle file's picture, as dcm2pnm renders it.
    ASSERT_FALSE(hovered.isNull());
    ASSERT_FALSE(expectedPreview.isNull());
    ASSERT_EQ(hovered.size(), expectedPreview.size());
    int worst = 0;
    for (int y = 0; y < hovered.height(); ++y)
        for (int x = 0; x < hovered.width(); ++x)
            worst = std::max(worst, std::abs(qGray(hovered.pixel(x, y)) - qGray(expectedPreview.pixel(x, y))));
    EXPECT_LE(worst, 1);
    EXPECT_GT(distinctGreys(previewShot, previewShot.rect()), 30) << "the preview pane shows the picture";

    // Open loads the series, voxel-equal to its files read directly.
    ASSERT_TRUE(filled.count() > 0 || filled.wait(60000));
    ASSERT_NE(window.currentDataset(), nullptr);
    QStringList ordered = chosen;
    std::sort(ordered.begin(), ordered.end());
    const std::vector<long long> expected = storedPixels(ordered);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(datasetVoxels(*window.currentDataset()), expected);
}

}  // namespace
