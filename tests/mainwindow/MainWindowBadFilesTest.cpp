// Damaged, missing and unusual files opened through the shown main window as a user
// opens them, with the program's own message boxes (no recorder): every load
// ends within seconds, the controls come back, the progress line goes away,
// and either the volume is shown or a box over the window says why.
#include "BadDicomFiles.h"
#include "MainWindowTestApp.h"

#include "dataset/ImageDataset.h"
#include "dataset/TImageDataset.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/SliceViewContainer.h"
#include "tasks/KRV_TaskManager.h"
#include "widgets/StatusBarWidget.h"
#include "support/DicomFixtures.h"
#include "support/DisplayRequirement.h"

#include <ctime>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>


namespace {

using mainwindowtest::writeFile;

// A box as the user saw it, and the screen at that moment.
struct SeenBox {
    QString text, details, title;
    bool overTheWindow = false;
};

// Watches for message boxes while a load runs: records each one, keeps a
// picture of the screen when asked to, and closes it as a user would.
class BoxWatcher {
public:
    BoxWatcher(QWidget* window, QString shotName) : m_window(window), m_shotName(std::move(shotName))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    QList<SeenBox> seen;

private:
    void poll()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (!box || !box->isVisible())
                continue;
            SeenBox s;
            s.text = box->text();
            s.details = box->detailedText();
            s.title = box->windowTitle();
            s.overTheWindow = box->parentWidget() == m_window && m_window->isVisible();
            seen << s;
            if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"); shots && !m_shotName.isEmpty()) {
                // The window with the box painted over its middle, as a
                // window manager would place it.
                QPixmap picture = m_window->grab();
                const QPixmap boxPicture = box->grab();
                QPainter painter(&picture);
                painter.drawPixmap((picture.width() - boxPicture.width()) / 2,
                                   (picture.height() - boxPicture.height()) / 2, boxPicture);
                painter.end();
                picture.save(QString(shots) + "/" + m_shotName + ".png");
            }
            // "No" to a question about damaged data, else the box's only button.
            QAbstractButton* answer = box->button(QMessageBox::No);
            if (!answer)
                answer = box->button(QMessageBox::Ok);
            if (answer)
                answer->click();
            else
                box->close();
        }
    }
    QWidget* m_window;
    QString m_shotName;
    QTimer m_timer;
};

}  // namespace

TEST(MainWindowBadFiles, EachKindEndsInTheVolumeOrABoxOverTheWindow)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    QTemporaryDir tmp;
    QDir dir(tmp.path());
    // Each kind in a folder of its own, as the DICOM files are.
    auto folder = [&dir](const QString& name) {
        dir.mkpath(name);
        return QDir(dir.filePath(name));
    };
    const mainwindowtest::BadDicomFiles dicom = mainwindowtest::writeBadDicomFiles(dir);
    ASSERT_FALSE(dicom.plan.isEmpty());
    const QString emptyMhd = folder("mhd").filePath("empty.mhd");
    writeFile(emptyMhd, QByteArray());
    // A header whose data file holds half the voxels it declares.
    const QString shortMhd = folder("mhd").filePath("short.mhd");
    writeFile(folder("mhd").filePath("short.raw"), QByteArray(8 * 8 * 2 * 2, 0));
    writeFile(shortMhd, "ObjectType = Image\nNDims = 3\nDimSize = 8 8 4\nElementType = MET_SHORT\n"
                        "ElementDataFile = short.raw\n");
    // A dimension count MetaIO would read for good, were it handed the header.
    const QString hugeNDims = folder("mhd").filePath("ndims.mhd");
    writeFile(hugeNDims, "ObjectType = Image\nNDims = 99999999999\nDimSize = 8 8 4\nElementType = MET_SHORT\n"
                         "ElementDataFile = short.raw\n");
    const QString garbageVti = folder("vti").filePath("garbage.vti");
    writeFile(garbageVti, "<?xml version=\"1.0\"?>\n<VTKFile type=\"ImageData\">\n<Ima");
    // Sequences nested far deeper than DCMTK's recursive reader can go.
    vorl::test::dicom::NestedStream nesting;
    nesting.depth = 10000;
    const std::string nested = vorl::test::dicom::nestedStream(nesting);
    const QString deep = folder("deep").filePath("deep.dcm");
    writeFile(deep, QByteArray(nested.data(), int(nested.size())));
    const QString missing = dir.filePath("missing.dcm");
    const QString aFolder = folder("folder.dcm").path();

    struct Case {
        const char* kind;
        QString file;
        QString message;     // the start of the box's text; empty: a volume
        std::size_t slices;  // of the volume
        double zSpacing;
        short firstValue;    // of the volume's first voxel
    };
    const Case cases[] = {
        // DICOM files are looked at before the open case is closed for them;
        // the box says why in its first line.
        {"rt-plan", dicom.plan, "\"plan.dcm\" holds no image: it is an RT Plan.", 0, 0, 0},
        {"no-meta-header", dicom.noMeta, "", 1, 1.0, -32768},
        {"truncated", dicom.truncated, "\"truncated.dcm\" cannot be opened: it ends in the middle of its pixel data",
         0, 0, 0},
        {"random-bytes", dicom.random, "\"random.dcm\" cannot be opened: it is not a DICOM file.", 0, 0, 0},
        {"deep-nesting", deep, "\"deep.dcm\" cannot be opened: its DICOM data is damaged.", 0, 0, 0},
        {"multi-echo", dicom.secondEcho, "", 3, 3.0, 200},
        {"multi-phase", dicom.firstPhase, "", 4, 2.0, 10},
        {"duplicates", dicom.copy, "", 3, 1.5, 0},
        {"empty-mhd", emptyMhd, "The file \"" + emptyMhd + "\" is empty.", 0, 0, 0},
        {"short-mhd", shortMhd,
         "\"short.mhd\" cannot be opened: its voxel file \"short.raw\" is shorter than the header",
         0, 0, 0},
        {"ndims-mhd", hugeNDims, "\"ndims.mhd\" cannot be opened: it is not a MetaImage header, or it is damaged.", 0,
         0, 0},
        {"garbage-vti", garbageVti,
         "\"garbage.vti\" cannot be opened: it is damaged, or it is not the kind of file its name says.", 0, 0, 0},
        {"missing", missing, "The file \"" + missing + "\" does not exist.", 0, 0, 0},
        {"folder", aFolder, "\"" + aFolder + "\" is a folder, not a file.", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        MainWindow window;
        window.resize(900, 700);
        window.show();
        window.lateInit();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        StatusBarWidget* status = window.form()->statusBarWidget;
        BoxWatcher boxes(&window, QString("badfile-%1").arg(c.kind));

        QElapsedTimer clock;
        clock.start();
        const std::clock_t cpuStart = std::clock();
        window.openFile(QStringList{c.file}, MainWindow::OpenProject | MainWindow::OpenImage | MainWindow::OpenMesh);
        // Until the load has ended and what it leaves for the user is there.
        bool ended = false;
        while (clock.elapsed() < 60000 && !ended) {
            QTest::qWait(50);
            ended = window.taskManager()->isIdle() && window.mainWindowControlsEnabled() &&
                    (window.currentDataset() || !boxes.seen.isEmpty());
        }
        ASSERT_TRUE(ended) << "still at \"" << status->progressLabel()->text().toStdString() << "\" after "
                           << clock.elapsed() << " ms";
        // Within seconds of work (a few hundred milliseconds here, more under
        // the sanitizers): the processor time the process spent, which a busy
        // machine does not stretch as it stretches the wall clock.
        EXPECT_LT(double(std::clock() - cpuStart) / CLOCKS_PER_SEC, 10.0);
        QTest::qWait(200);
        EXPECT_TRUE(window.mainWindowControlsEnabled());
        EXPECT_FALSE(status->progressArea()->isVisible()) << status->progressLabel()->text().toStdString();

        const vorl::ImageDataset* d = window.currentDataset();
        if (!c.message.isEmpty()) {
            EXPECT_FALSE(d);
            EXPECT_TRUE(window.viewContainer()->isHidden());
            ASSERT_EQ(boxes.seen.size(), 1);
            const SeenBox& box = boxes.seen.first();
            EXPECT_TRUE(box.overTheWindow);
            EXPECT_TRUE(box.text.startsWith(c.message)) << box.text.toStdString();
            EXPECT_TRUE(box.text.contains(QFileInfo(c.file).fileName())) << box.text.toStdString();
            // A refused file says why in the box's details.
            const bool told = c.file == dicom.plan || c.file == dicom.truncated || c.file == dicom.random ||
                              c.file == shortMhd || c.file == deep || c.file == hugeNDims || c.file == garbageVti;
            if (told) {
                EXPECT_FALSE(box.details.trimmed().isEmpty());
            }
            continue;
        }
        EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.first().text.toStdString() << "\n"
                                          << boxes.seen.first().details.toStdString();
        ASSERT_TRUE(d);
        EXPECT_FALSE(window.viewContainer()->isHidden());
        if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
            window.grab().save(QString("%1/badfile-%2.png").arg(shots, c.kind));
        EXPECT_EQ(d->dimensions()[2], c.slices);
        EXPECT_DOUBLE_EQ(d->worldEmbedding.getVoxelSpacing()[2], c.zSpacing);
        ASSERT_EQ(d->type_id(), vorl::TYPE_INT16);
        EXPECT_EQ(static_cast<const vorl::TImageDataset<short>*>(d)->blocks.front().voxels.front(), c.firstValue);
    }
}
