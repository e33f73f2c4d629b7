// DICOM Collection from the Project menu against DICOM peers on loopback: a
// query by name and modality on a dcmqrscp archive, a series retrieved by
// C-MOVE and previewed, a series pushed into the Receive tab, Open on a
// series still on the PACS (retrieved, then loaded), and an upload from the
// File System tab reaching storescp. Screenshots of the three tabs, saved
// for a look by eye, are checked for rows, status icons and previews.
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QDialogButtonBox>
#include <QGraphicsView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <gtest/gtest.h>

#include "DicomReadBack.h"
#include "MainWindowTestApp.h"
#include "dataset/TImageDataset.h"
#include "dicom/browser/DcmPatientListModel.h"
#include "dicom/browser/DcmStudyListModel.h"
#include "dicom/browser/DicomBrowser.h"
#include "dicom/browser/DicomImportDialog.h"
#include "dicom/browser/PACSBrowser.h"
#include "dicom/browser/PACSBrowserPassive.h"
#include "dicom/net/DcmPACSScanner.h"
#include "mainwindow/MainWindow.h"
#include "support/DicomBrowserFolder.h"
#include "support/EventLoopWait.h"
#include "support/ModalAnswer.h"
#include "../dicom/browser/QueryArchiveFixture.h"

namespace {

using namespace std::chrono_literals;
namespace fx = vorl::test::dicom;
namespace net = vorl::test::net;
using vorl::test::browser::QueryArchive;
using mainwindowtest::datasetVoxels;
using mainwindowtest::distinctGreys;
using mainwindowtest::storedPixels;

QString screenshotDir()
{
    return qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR") ? QString::fromLocal8Bit(qgetenv("QV_SCREENSHOT_DIR"))
                                                          : QDir::currentPath();
}

QRect rectIn(QWidget* widget, QWidget* top)
{
    return QRect(widget->mapTo(top, QPoint(0, 0)), widget->size());
}

int distinctColours(const QImage& image, const QRect& rect)
{
    QSet<QRgb> seen;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            seen.insert(image.pixel(x, y) & 0xffffff);
    return seen.size();
}

// Pixels of the status icons' fully opaque colours inside `rect`.
int statusIconPixels(const QImage& image, const QRect& rect)
{
    const DcmStudyListModel icons;
    QSet<QRgb> solid;
    for (int status = 0; status <= 6; ++status) {
        const QImage icon = icons.statusIcon(status).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                if (qAlpha(icon.pixel(x, y)) == 255)
                    solid.insert(icon.pixel(x, y) & 0xffffff);
    }
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += solid.contains(image.pixel(x, y) & 0xffffff);
    return n;
}

// One tab's screenshot and what its pixel checks look at.
struct TabShot {
    QImage image;
    QRect patients, series, preview;
};

TabShot shoot(QWidget* dialog, DicomBrowserBase* browser, QGraphicsView* preview, const QString& name)
{
    vorl::test::handleEventsFor(300ms);
    TabShot shot;
    shot.image = dialog->grab().toImage();
    shot.patients = rectIn(browser->patientTreeView()->viewport(), dialog);
    shot.series = rectIn(browser->seriesTreeView()->viewport(), dialog);
    shot.preview = rectIn(preview->viewport(), dialog);
    shot.image.save(screenshotDir() + "/dicom-collection-" + name + ".png");
    return shot;
}

void expectRowsIconsAndPreview(const TabShot& shot, const char* tab)
{
    SCOPED_TRACE(tab);
    ASSERT_FALSE(shot.image.isNull());
    // An empty list is one colour; rows bring text and alternating colours.
    EXPECT_GT(distinctColours(shot.image, shot.patients), 8) << "patient rows";
    EXPECT_GT(statusIconPixels(shot.image, shot.series), 10) << "status icons of the series rows";
    EXPECT_GT(distinctGreys(shot.image, shot.preview), 30) << "a picture in the preview";
}

QModelIndex rowOfUid(PACSBrowser* b, const char* uid)
{
    QAbstractItemModel* m = b->seriesTreeView()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (const dcm::SeriesRecord& s : b->pacsScanner()->seriesByKey(m->index(r, 0).data(258).toString()))
            if (s.uid == uid)
                return m->index(r, 0);
    return {};
}

void selectRow(QTreeView* view, const QModelIndex& row)
{
    view->setCurrentIndex(row);
    view->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void pacsSettings(int pacsPort, int scpPort, const QString& library)
{
    net::setPacsSettings({{"pacs/aetScu", "QVNSCU"}, {"pacs/aetPacs", "QRSCP"}, {"pacs/hostPacs", "127.0.0.1"},
                          {"pacs/portPacs", pacsPort}, {"pacs/aetScp", "QVNSCP"}, {"pacs/portScp", scpPort},
                          {"pacs/profile", "Loopback"}, {"pacs/informationModel", 1},
                          {"pacs/passivePersistentDirPath", library}});
}

TEST(DicomCollectionPacsWindow, QueryRetrieveReceiveAndOpenASeriesFromThePacs)
{
    mainwindowtest::app();
    QTemporaryDir dir;
    const int scpPort = net::freePort();
    QueryArchive pacs;
    ASSERT_TRUE(pacs.start((dir.path() + "/archive").toStdString(), scpPort));
    const QString root = dir.path() + "/collection";
    std::vector<fx::BrowserFolderSeries> plan;
    ASSERT_EQ(fx::writeBrowserFolder(root.toStdString(), plan), "");
    const QString library = dir.path() + "/library";
    QDir().mkpath(library);
    pacsSettings(pacs.port, scpPort, library);
    QSettings settings;
    settings.setValue("ui/show_dicom_preview", true);
    settings.setValue("patientmanagement/path", root);
    settings.setValue("patientmanagement/selected_tab", 0);

    MainWindow window;
    window.lateInit();
    window.show();
    QAction* collection = window.findChild<QAction*>("actionDicomCollection");
    ASSERT_NE(collection, nullptr);

    TabShot localShot, queryShot, receiveShot;
    QStringList queriedPatients;
    int queriedSeries = 0;
    qint64 receivedWithinMs = -1;
    bool a1Retrieved = false, openEnabled = false;
    QStringList tabTexts;
    QStringList pushedFiles;
    vorl::test::ModalAnswer answers(240000);
    answers.then([&](QWidget* modal) {
        auto* dialog = qobject_cast<DicomImportDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Room for several rows in each list, for the pixel checks below; the
        // default size is checked on its own.
        modal->resize(1640, 900);
        QTabWidget* tabs = dialog->tabs();
        for (int i = 0; i < tabs->count(); ++i)
            tabTexts << tabs->tabText(i);
        ASSERT_EQ(tabs->count(), 3);

        // File System: scan, choose the patient with the CT series, hover it.
        DicomBrowser* local = dialog->localBrowser();
        modal->findChild<QAbstractButton*>("startScanButton")->click();
        ASSERT_TRUE(vorl::test::becomesTrue(60s, [&]() { return !local->isBusy(); }));
        QTreeView* patients = local->patientTreeView();
        for (int r = 0; r < patients->model()->rowCount(); ++r)
            if (patients->model()->index(r, 2).data().toString() == "P2")
                patients->setCurrentIndex(patients->model()->index(r, 0));
        QTreeView* series = local->seriesTreeView();
        ASSERT_GT(series->model()->rowCount(), 0);
        const QString ctFolder = QString::fromStdString(plan.at(5).folder);
        for (int r = 0; r < series->model()->rowCount(); ++r)
            if (series->model()->index(r, 4).data().toString() == ctFolder) {
                const QRect rowRect = series->visualRect(series->model()->index(r, 4));
                QMouseEvent move(QEvent::MouseMove, QPoint(series->viewport()->width() / 2, rowRect.center().y()),
                                 Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(series->viewport(), &move);
            }
        ASSERT_TRUE(vorl::test::becomesTrue(20s, [&]() { return !local->isGenerating() && !local->shownImage().isNull(); }));
        localShot = shoot(modal, local, modal->findChild<QGraphicsView*>("gvPreview"), "file-system");

        // Query: a part of the name with wildcards and a modality.
        tabs->setCurrentIndex(1);
        PACSBrowser* query = dialog->queryBrowserWidget();
        ASSERT_NE(query, nullptr);
        query->findChild<QLineEdit*>("lineEditName")->setText("Smi");
        query->findChild<QCheckBox*>("checkBoxModality")->setChecked(true);
        query->findChild<QCheckBox*>("checkBoxCT")->setChecked(true);
        query->findChild<QPushButton*>("pushButtonScan")->click();
        ASSERT_TRUE(vorl::test::becomesTrue(60s, [&]() { return !query->isBusy(); }));
        for (int r = 0; r < query->patientTreeView()->model()->rowCount(); ++r)
            queriedPatients << query->patientTreeView()->model()->index(r, 2).data().toString();
        queriedSeries = query->seriesTreeView()->model()->rowCount();
        ASSERT_EQ(queriedSeries, 2);
        // One series retrieved by C-MOVE: listed from its files and previewed.
        selectRow(query->seriesTreeView(), rowOfUid(query, QueryArchive::seriesA1));
        query->findChild<QPushButton*>("pushButtonSeriesRetrieve")->click();
        ASSERT_TRUE(vorl::test::becomesTrue(60s, [&]() { return !query->isBusy(); }));
        a1Retrieved = query->getSelectedWasRetrieved(false);
        ASSERT_TRUE(vorl::test::becomesTrue(20s, [&]() { return !query->isGenerating() && !query->shownImage().isNull(); }));
        queryShot = shoot(modal, query, query->findChild<QGraphicsView*>("graphicsViewPreview"), "query");

        // Receive: a series pushed by storescu is listed within the timer.
        tabs->setCurrentIndex(2);
        PACSBrowserPassive* receive = dialog->receiveBrowserWidget();
        receive->listenButton()->click();
        ASSERT_TRUE(receive->isListening());
        // Both series of the MR study; the second one's files form two.
        for (const net::SeriesFiles* pushed : {&pacs.b1, &pacs.b2}) {
            QString out;
            ASSERT_EQ(net::runTool("storescu", {"+sd", "+r", "-aec", "QVNSCP", "127.0.0.1", QString::number(scpPort),
                                                QString::fromStdString(pushed->files.front()).section('/', 0, -2)},
                                   &out),
                      0)
                << out.toStdString();
        }
        QElapsedTimer sinceSent;
        sinceSent.start();
        ASSERT_TRUE(vorl::test::becomesTrue(10s, [&]() {
            return !receive->isBusy() && receive->patientListModel()->rowCount() == 1 &&
                   receive->seriesTreeView()->model()->rowCount() == 3;
        }));
        receivedWithinMs = sinceSent.elapsed();
        selectRow(receive->patientTreeView(), receive->patientTreeView()->model()->index(0, 0));
        selectRow(receive->seriesTreeView(), receive->seriesTreeView()->model()->index(0, 0));
        receive->previewSeriesAt(receive->seriesTreeView()->model()->index(0, 0), 0.5);
        ASSERT_TRUE(vorl::test::becomesTrue(20s, [&]() { return !receive->isGenerating() && !receive->shownImage().isNull(); }));
        receiveShot = shoot(modal, receive, receive->findChild<QGraphicsView*>("graphicsViewPreview"), "receive");
        receive->listenButton()->click();
        ASSERT_FALSE(receive->isListening());
        QDirIterator received(library, QDir::Files, QDirIterator::Subdirectories);
        while (received.hasNext())
            pushedFiles << received.next();

        // Open on the series still on the PACS: retrieved first, then opened.
        tabs->setCurrentIndex(1);
        selectRow(query->patientTreeView(), query->patientTreeView()->model()->index(0, 0));
        selectRow(query->seriesTreeView(), rowOfUid(query, QueryArchive::seriesA2));
        auto* box = modal->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(box, nullptr);
        openEnabled = box->button(QDialogButtonBox::Open)->isEnabled();
        box->button(QDialogButtonBox::Open)->click();
    });
    QSignalSpy filled(&window, &MainWindow::windowFilled);
    collection->trigger();

    EXPECT_EQ(tabTexts, QStringList({"File System", "Query (Loopback)", "Receive (Loopback)"}));
    EXPECT_EQ(queriedPatients, QStringList{"PA"}) << queriedPatients.join(", ").toStdString();
    EXPECT_EQ(queriedSeries, 2);
    EXPECT_TRUE(a1Retrieved);
    EXPECT_TRUE(openEnabled);
    expectRowsIconsAndPreview(localShot, "File System");
    expectRowsIconsAndPreview(queryShot, "Query");
    expectRowsIconsAndPreview(receiveShot, "Receive");
    // The pushed series stays in the library folder.
    EXPECT_EQ(pushedFiles.size(), 5);
    for (const QString& file : pushedFiles)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    // Listed by the update the 3 s timer starts after the files arrived.
    EXPECT_LT(receivedWithinMs, 8000);

    // Open loaded the retrieved series, voxel-equal to its files read directly.
    ASSERT_TRUE(filled.count() > 0 || filled.wait(60000));
    ASSERT_NE(window.currentDataset(), nullptr);
    QStringList source;
    for (const std::string& f : pacs.a2.files)
        source << QString::fromStdString(f);
    source.sort();
    const std::vector<long long> expected = storedPixels(source);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(datasetVoxels(*window.currentDataset()), expected);
    // Retrieved series stay where they were received and opened from:
    // receiving, stopped before the Open, took none of them into the library.
    QStringList libraryFiles;
    QDirIterator inLibrary(library, QDir::Files, QDirIterator::Subdirectories);
    while (inLibrary.hasNext())
        libraryFiles << inLibrary.next();
    libraryFiles.sort();
    pushedFiles.sort();
    EXPECT_EQ(libraryFiles, pushedFiles);
}

// What of `widget` lies outside `dialog` or is narrower than its text needs,
// one line each; empty when the whole tab is usable as it stands.
QStringList cutWidgets(QWidget* dialog)
{
    QStringList cut;
    const QRect inside = dialog->rect();
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                             qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QTreeView*>(w);
        if (!control || !w->isVisibleTo(dialog) || qobject_cast<QAbstractItemView*>(w->parentWidget()) ||
            qobject_cast<QTabBar*>(w->parentWidget()))
            continue;
        const QString name = w->objectName() + " (" + w->metaObject()->className() + ")";
        const QRect r = rectIn(w, dialog);
        if (!inside.contains(r))
            cut << name + " outside the dialog";
        if (w->width() < w->minimumSizeHint().width())
            cut << name + " narrower than its minimum";
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap())
            text = label->text();
        else if (qobject_cast<QPushButton*>(w))
            text = static_cast<QAbstractButton*>(w)->text();
        if (!text.isEmpty() && !text.contains('<') && w->fontMetrics().horizontalAdvance(text) > w->width())
            cut << name + " cuts \"" + text + "\"";
        // A tick box draws its box and its text; its size hint holds both.
        if (auto* box = qobject_cast<QCheckBox*>(w); box && box->sizeHint().width() > box->width())
            cut << name + " cuts \"" + box->text() + "\"";
    }
    return cut;
}

// At its default size, which a 1366 x 768 screen holds, every tab of DICOM
// Collection shows its search button, form fields and lists inside the
// dialog, none narrower than its text; the query fills the lists.
TEST(DicomCollectionPacsWindow, EveryTabFitsTheDefaultSizeOnALaptopScreen)
{
    mainwindowtest::app();
    QTemporaryDir dir;
    const int scpPort = net::freePort();
    QueryArchive pacs;
    ASSERT_TRUE(pacs.start((dir.path() + "/archive").toStdString(), scpPort));
    pacsSettings(pacs.port, scpPort, dir.path() + "/library");
    QSettings settings;
    settings.remove("patientmanagement/width");
    settings.remove("patientmanagement/height");
    settings.setValue("patientmanagement/path", dir.path());
    settings.setValue("patientmanagement/selected_tab", 0);

    MainWindow window;
    window.lateInit();
    window.show();
    // 1366 x 768 less a 30 px panel.
    const QRect laptop(0, 30, 1366, 738);
    QSize minimum, atDefault;
    QMap<QString, QStringList> cut;
    QMap<QString, int> scanColours, patientColours;
    vorl::test::ModalAnswer answers(120000);
    answers.then([&](QWidget* modal) {
        // Closed however the checks end, so a failure does not wait for the
        // answer's time limit.
        struct Closer {
            QWidget* modal;
            ~Closer() { modal->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click(); }
        } closer{modal};
        auto* dialog = qobject_cast<DicomImportDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        minimum = modal->minimumSizeHint();
        // The test's own screen may be smaller: the size the laptop gives.
        atDefault = DicomImportDialog::sizeWithin(QSize(1000, 600), minimum, laptop);
        modal->resize(atDefault);
        QTabWidget* tabs = dialog->tabs();
        ASSERT_EQ(tabs->count(), 3);
        PACSBrowser* query = dialog->queryBrowserWidget();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            if (i == 1) {
                query->findChild<QLineEdit*>("lineEditName")->setText("Smi");
                query->findChild<QPushButton*>("pushButtonScan")->click();
                ASSERT_TRUE(vorl::test::becomesTrue(20s, [&]() { return query->patientTreeView()->model()->rowCount() > 0; }));
            }
            vorl::test::handleEventsFor(200ms);
            ASSERT_EQ(modal->size(), atDefault) << "the tab widened the dialog";
            const QString tab = tabs->tabText(i);
            cut[tab] = cutWidgets(modal);
            const QImage shot = modal->grab().toImage();
            shot.save(screenshotDir() + "/dicom-collection-fits-" + QString::number(i) + ".png");
            if (i == 1) {
                auto* scan = query->findChild<QPushButton*>("pushButtonScan");
                scanColours[tab] = distinctColours(shot, rectIn(scan, modal));
                patientColours[tab] = distinctColours(shot, rectIn(query->patientTreeView()->viewport(), modal));
            }
        }
    });
    window.findChild<QAction*>("actionDicomCollection")->trigger();

    EXPECT_EQ(atDefault, QSize(1000, 600)) << "contents' minimum " << minimum.width() << " x " << minimum.height();
    ASSERT_EQ(cut.size(), 3);
    for (auto it = cut.cbegin(); it != cut.cend(); ++it)
        EXPECT_TRUE(it.value().isEmpty()) << it.key().toStdString() << ": " << it.value().join("; ").toStdString();
    // The search button drawn with its text, the patient list with its rows.
    EXPECT_GT(scanColours.value("Query (Loopback)"), 3);
    EXPECT_GT(patientColours.value("Query (Loopback)"), 8);
}

// The data set of a file as dcmdump prints it, without the file meta
// information (the sender may choose another transfer syntax).
QStringList datasetDump(const QString& file)
{
    QString out;
    if (net::runTool("dcmdump", {"-q", "+L", file}, &out) != 0)
        return {};
    QStringList lines;
    for (const QString& line : out.split('\n'))
        if (line.startsWith('(') && !line.startsWith("(0002,"))
            lines << line;
    return lines;
}

QString sopUidOf(const QStringList& dump)
{
    for (const QString& line : dump)
        if (line.startsWith("(0008,0018)"))
            return line.section('[', 1).section(']', 0, 0);
    return {};
}

// Upload Series in the File System tab sends the chosen series to the PACS
// of the profile; storescp keeps what it received, equal to the files sent.
TEST(DicomCollectionPacsWindow, UploadFromTheFileSystemTabReachesStorescp)
{
    mainwindowtest::app();
    QTemporaryDir dir;
    const QString received = dir.path() + "/received";
    QDir().mkpath(received);
    const int storePort = net::freePort();
    net::Peer store("storescp", {"-od", received, "-aet", "QRSCP", QString::number(storePort)}, storePort);
    ASSERT_TRUE(store.started()) << store.output().toStdString();
    pacsSettings(storePort, net::freePort(), dir.path() + "/library");
    const QString root = dir.path() + "/collection";
    const net::SeriesFiles sent = net::writeCtSeries((root + "/up").toStdString(), 3, "PU",
                                                     "1.2.826.0.1.3680043.99.180", "1.2.826.0.1.3680043.99.181", 16);
    QSettings settings;
    settings.setValue("patientmanagement/path", root);
    settings.setValue("patientmanagement/selected_tab", 0);
    settings.setValue("pacs/readOnly", false);

    MainWindow window;
    window.lateInit();
    window.show();
    bool uploadShown = false;
    QString told;
    vorl::test::ModalAnswer answers(120000);
    answers.then([&](QWidget* modal) {
        auto* dialog = qobject_cast<DicomImportDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        DicomBrowser* local = dialog->localBrowser();
        modal->findChild<QAbstractButton*>("startScanButton")->click();
        ASSERT_TRUE(vorl::test::becomesTrue(60s, [&]() { return !local->isBusy(); }));
        selectRow(local->patientTreeView(), local->patientTreeView()->model()->index(0, 0));
        ASSERT_EQ(local->seriesTreeView()->model()->rowCount(), 1);
        selectRow(local->seriesTreeView(), local->seriesTreeView()->model()->index(0, 0));
        auto* upload = local->findChild<QPushButton*>("pushButtonUploadSeries");
        ASSERT_NE(upload, nullptr);
        uploadShown = !upload->isHidden() && upload->isEnabled();
        // Its end is told: how many of how many files went to which archive.
        // The box opens inside this answer, where the answers' own timer
        // does not fire: a timer of its own closes it.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&]() {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || box == modal)
                return;
            for (QLabel* label : box->findChildren<QLabel*>())
                if (label->text().contains("files sent to"))
                    told = label->text();
            vorl::test::ModalAnswer::forceClose(box);
        });
        closer.start(20);
        upload->click();
        // The upload runs in the background with the local tab locked.
        ASSERT_TRUE(vorl::test::becomesTrue(60s, [&]() { return local->isEnabled(); }));
        closer.stop();
        modal->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    });
    window.findChild<QAction*>("actionDicomCollection")->trigger();
    EXPECT_TRUE(uploadShown);
    EXPECT_EQ(told.toStdString(), "3 of 3 files sent to QRSCP.");

    QMap<QString, QStringList> arrived;
    QDirIterator it(received, QDir::Files);
    while (it.hasNext()) {
        const QStringList dump = datasetDump(it.next());
        arrived.insert(sopUidOf(dump), dump);
    }
    ASSERT_EQ(arrived.size(), 3) << store.output().toStdString();
    for (const std::string& f : sent.files) {
        const QStringList original = datasetDump(QString::fromStdString(f));
        ASSERT_FALSE(original.isEmpty());
        EXPECT_EQ(arrived.value(sopUidOf(original)), original) << f;
    }
}

}  // namespace
