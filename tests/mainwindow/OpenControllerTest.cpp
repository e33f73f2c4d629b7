// The open controller without a window: a host that records what the
// controller asks of it, over the program's case layer, resource manager
// and task manager.
#include "BadDicomFiles.h"
#include "BallSeries.h"
#include "MainWindowTestApp.h"

#include "caselayer/CaseLayer.h"
#include "dicom/DicomProbe.h"
#include "mainwindow/CaseRecordModuleStore.h"
#include "mainwindow/FileCheckProgress.h"
#include "mainwindow/OpenController.h"
#include "mainwindow/OpenControllerHost.h"
#include "mainwindow/ProgramServices.h"
#include "project/MedicalCaseRecordModule.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceManager.h"
#include "support/DicomFixtures.h"
#include "tasks/KRV_TaskManager.h"

#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <QFileInfo>
#include <QMap>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Writes each request it records as a short string, in the order received, so a test can compare a
// whole opening with one list. The loading flag, the folders, the dataset query and the
// consistency check leave no entry and so cannot disturb such a comparison.
struct RecordingHost : krv::OpenControllerHost {
    QStringList calls;
    bool loadingNow = false;
    // Set by the first fill and never cleared, so a test that opens several files needs a fresh
    // host for each.
    bool filled = false;

    // True lets the opening go on. The "close" entry is what tells a refusal made before the case
    // was closed from one made after it.
    bool closeCase() override
    {
        calls << "close";
        return true;
    }
    // Only the first text is kept; the second is dropped, so the tests' expectations cover the
    // first alone.
    void reportFileError(const QString& text, const QString&) override { calls << "error " + text; }
    void fileErrorShown(const QString& text) override { calls << "shown " + text; }
    void showUnsupportedFormat() override { calls << "unsupported"; }
    void addRecentFile(const QString& fileName) override { calls << "recent " + QFileInfo(fileName).fileName(); }
    void holdControls(bool held) override { calls << (held ? "hold" : "free"); }
    bool loading() const override { return loadingNow; }
    void setLoading(bool loading) override { loadingNow = loading; }
    void fillWindow() override
    {
        calls << "fill";
        filled = true;
    }
    // The volume the window would show: the case's image, once filled.
    std::function<const vorl::ImageDataset*()> shown;
    // Null before the fill even if the image is already loaded, and null after it if the load left
    // no image.
    const vorl::ImageDataset* currentDataset() const override { return filled && shown ? shown() : nullptr; }
    QString folder(Folder) const override { return QDir::homePath(); }
    void setFolder(Folder, const QString&) override {}
    void structuresImported(int) override { calls << "imported"; }
    void checkConsistency() override {}
};

// The parts a window would hand over, without the window.
struct Opening : mainwindowtest::AppFirst {
    // The order of the members matters: the resource manager takes the address of the tasks, the
    // layer that of the resources, and the store that of the records. Destruction runs backwards,
    // so the controller goes first and the task manager last.
    KRV_TaskManager tasks;
    KRV_ResourceManager resources{&tasks, nullptr};
    kernel::MedicalCaseRecordModule records;
    CaseRecordModuleStore store{&records};
    krv::CaseLayer layer{&resources};
    RecordingHost host;
    std::unique_ptr<krv::OpenController> controller;

    // Takes the parts by value so that a test can preset one, such as the probe; the host, layer,
    // managers and records are then filled in here over whatever was passed.
    explicit Opening(krv::OpenController::Parts parts = {})
    {
        wireProgramServices();
        layer.setRecordStore(&store);
        parts.host = &host;
        parts.caseLayer = &layer;
        parts.resources = &resources;
        parts.tasks = &tasks;
        parts.caseRecords = &records;
        // Looks the image up at each call, because none exists yet when the host is set up. It
        // captures this object, which therefore has to stay where it is.
        host.shown = [this]() -> const vorl::ImageDataset* {
            const QList<KRV_ResourceManager::ResourcePtr> images = resources.getResources(KrvResourceType::Image);
            return images.isEmpty() ? nullptr : static_cast<KRV_ResourceImage*>(images.first().get())->dataset();
        };
        controller = std::make_unique<krv::OpenController>(parts);
    }
    // Runs before any member is destroyed, so the layer closes its case while the store, resources
    // and tasks it was given still exist.
    ~Opening() { layer.closeCase(); }

    // Turns the event loop until the window was filled and no task is left, or gives up after 30
    // seconds with false. The fill alone is not enough, since tasks may still be running then.
    bool waitFilled() { return QTest::qWaitFor([this] { return host.filled && !tasks.hasTasks(); }, 30000); }
};

constexpr int everyType = 1 | 2 | 4;

}  // namespace

// Each case gets its own opening, and the calls are compared straight after the open, without
// turning the event loop: a refusal has to be reported within the call itself. As the lists are
// compared whole, a "close" before or after the error would fail the case.
TEST(OpenController, RefusalsReachTheHostBeforeTheCaseIsClosed)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    mainwindowtest::writeFile(dir.filePath("notes.xyz"), "not a volume");
    // The file exists but has no bytes, so it has to be told apart from the missing one of the
    // first case.
    mainwindowtest::writeFile(dir.filePath("empty.mhd"), QByteArray());
    const struct {
        const char* name;
        std::function<void(krv::OpenController&)> open;
        QStringList calls;
    } cases[] = {
        {"missing", [&](krv::OpenController& c) { c.openFile(QStringList{dir.filePath("none.mhd")}, everyType); },
         {"error The file \"" + dir.filePath("none.mhd") + "\" does not exist."}},
        {"unsupported", [&](krv::OpenController& c) { c.openFile(QStringList{dir.filePath("notes.xyz")}, everyType); },
         {"unsupported"}},
        {"empty", [&](krv::OpenController& c) { c.openFile(dir.filePath("empty.mhd")); },
         {"error The file \"" + dir.filePath("empty.mhd") + "\" is empty."}},
        {"masks without a case", [&](krv::OpenController& c) { c.importMasks(QStringList{dir.filePath("notes.xyz")}); },
         {"error Cannot import the segmentation \"notes.xyz\": open a dataset or project first."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Opening o;
        c.open(*o.controller);
        EXPECT_EQ(o.host.calls, c.calls);
        EXPECT_FALSE(o.records.hasCaseRecord());
    }
}

TEST(OpenController, ADicomSeriesOpensIntoTheCaseWithTheControlsHeldUntilTheFill)
{
    QTemporaryDir tmp;
    const QStringList files = mainwindowtest::writeDicomSeries(QDir(tmp.path()), 4);
    Opening o;
    o.controller->openDicomFiles(files);
    // Checked before the event loop turns again: the case is closed first, then the controls are
    // held, and the fill is still to come.
    EXPECT_EQ(o.host.calls, (QStringList{"close", "hold"}));
    EXPECT_TRUE(o.host.loading());
    ASSERT_TRUE(o.waitFilled());
    // The list is compared whole, so it also shows that no "free" was recorded up to the end of
    // the wait.
    EXPECT_EQ(o.host.calls, (QStringList{"close", "hold", "fill"})) << "a chosen series is no recent file";
    const QList<KRV_ResourceManager::ResourcePtr> images = o.resources.getResources(KrvResourceType::Image);
    ASSERT_EQ(images.size(), 1);
    const auto* image = static_cast<KRV_ResourceImage*>(images.first().get());
    ASSERT_TRUE(image->dataset());
    // Four files of one slice each make a volume four slices deep; the source name checked next is
    // all four paths joined by semicolons.
    EXPECT_EQ(image->dataset()->dimensions()[2], 4u);
    EXPECT_EQ(image->sourceFileName(), files.join(';'));
    EXPECT_TRUE(o.records.hasCaseRecord());
}

// A file joins the recent files once it has opened; a load whose read
// fails or that the user stopped adds nothing.
TEST(OpenController, OnlyAFileThatOpenedJoinsTheRecentFiles)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    QDir().mkpath(dir.filePath("series"));
    const QString first = mainwindowtest::writeDicomSeries(QDir(dir.filePath("series")), 4).first();
    // RLE fragments of a few bytes that declare 65535 x 65535: the check
    // before the close lets it pass, its read fails.
    const std::string forged = dir.filePath("forged.dcm").toStdString();
    // Starts from a sound RLE image, so that the two sizes changed below are all that is wrong
    // with it.
    vorl::test::dicom::DicomImageFixture spec;
    ASSERT_EQ(vorl::test::dicom::writeImage(spec, forged, vorl::test::dicom::Codec::Rle), "");
    {
        DcmFileFormat file;
        ASSERT_TRUE(file.loadFile(forged.c_str()).good());
        DcmDataset* d = file.getDataset();
        ASSERT_TRUE(d->putAndInsertUint16(DCM_Rows, 65535).good());
        ASSERT_TRUE(d->putAndInsertUint16(DCM_Columns, 65535).good());
        // Saved in the transfer syntax it was loaded with, so the RLE fragments stay as they are
        // and only the declared size changes, to 65535 x 65535 = 4,294,836,225 pixels.
        ASSERT_TRUE(file.saveFile(forged.c_str(), d->getOriginalXfer()).good());
    }
    const struct {
        const char* name;
        QString file;
        bool stop;
        bool opened;
    } cases[] = {
        {"opened", first, false, true},
        {"read fails", QString::fromStdString(forged), false, false},
        {"stopped", first, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mainwindowtest::RecordedBoxes boxes;
        Opening o;
        o.controller->openFile(QStringList{c.file}, everyType);
        // Needed for the forged file above all: it shows that the check let it pass and a load
        // began, so its missing entry later comes from the failed read and not from a refusal.
        ASSERT_TRUE(o.host.loading()) << o.host.calls.join(", ").toStdString();
        // Cancelled as soon as openFile has returned, before the test waits on the event loop.
        if (c.stop)
            o.tasks.cancelAllTasks();
        // The failed and the stopped load have to reach the fill too; without it the window would
        // wait forever on a load that is over.
        ASSERT_TRUE(o.waitFilled()) << o.host.calls.join(", ").toStdString();
        // Gives events still queued after the fill a chance to run, so an entry that came late
        // would be seen as well.
        QTest::qWait(20);
        EXPECT_EQ(o.host.calls.contains("recent " + QFileInfo(c.file).fileName()), c.opened)
            << o.host.calls.join(", ").toStdString();
        // The host counts as filled in all three cases by now, so a null here means that the
        // resource manager holds no image, or one without a dataset.
        EXPECT_EQ(bool(o.host.currentDataset()), c.opened);
    }
}

// However many steps ask about it (the kind, the look for a project
// archive, the check before the case is closed), the first file of an open
// is looked into once; what the check finds wrong comes from that look.
TEST(OpenController, TheFirstFileOfAnOpenIsProbedOnce)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    QDir().mkpath(dir.filePath("series"));
    const QStringList series = mainwindowtest::writeDicomSeries(QDir(dir.filePath("series")), 4);
    const mainwindowtest::BadDicomFiles bad = mainwindowtest::writeBadDicomFiles(QDir(dir.filePath("bad")));
    ASSERT_FALSE(bad.plan.isEmpty());
    const QString first = series.first();
    const struct {
        const char* name;
        QString file;
        std::function<void(krv::OpenController&)> open;
        const char* refusal;  // null: the volume opens
    } cases[] = {
        {"picked", first, [&](krv::OpenController& c) { c.openFile(QStringList{first}, everyType); }, nullptr},
        {"named", first, [&](krv::OpenController& c) { c.openFile(first); }, nullptr},
        {"recent", first, [&](krv::OpenController& c) { c.openRecentFile(first); }, nullptr},
        {"chosen series", first, [&](krv::OpenController& c) { c.openDicomFiles(series); }, nullptr},
        {"chosen file", first, [&](krv::OpenController& c) { c.openDicomFiles({first}); }, nullptr},
        {"dataset", first, [&](krv::OpenController& c) { c.openDataset(first); }, nullptr},
        {"plan", bad.plan, [&](krv::OpenController& c) { c.openDicomFiles({bad.plan}); }, "holds no image"},
        {"cut short", bad.truncated, [&](krv::OpenController& c) { c.openFile(QStringList{bad.truncated}, everyType); },
         "cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the opening because the probe writes to it by reference, so it has to
        // outlive the controller that holds the probe.
        QMap<QString, int> probes;
        krv::OpenController::Parts parts;
        // Counts by path and then does the real probe, so the opening behaves as it would without
        // the counting.
        parts.probe = [&probes](const QString& file) {
            ++probes[file];
            return dcm::probeFile(file);
        };
        Opening o(parts);
        c.open(*o.controller);
        if (c.refusal) {
            // A single call means the error came alone, without a "close" before it.
            ASSERT_EQ(o.host.calls.size(), 1);
            EXPECT_TRUE(o.host.calls.first().contains(c.refusal)) << o.host.calls.first().toStdString();
        } else {
            ASSERT_TRUE(o.waitFilled()) << o.host.calls.join(", ").toStdString();
            EXPECT_EQ(o.resources.getResources(KrvResourceType::Image).size(), 1);
        }
        // Comparing the whole map rules out a second look at the first file and also a probe of
        // any other: for the chosen series, the three later files must not appear.
        EXPECT_EQ(probes, (QMap<QString, int>{{c.file, 1}}));
    }
}

// A deflated file whose check the user stopped (the long walk of what it
// inflates to): nothing is told, the open case is not closed and nothing
// loads, whichever way it was opened.
TEST(OpenController, AStoppedCheckOpensNothingAndTellsNothing)
{
    QTemporaryDir tmp;
    const QString path = QDir(tmp.path()).filePath("deflated.dcm");
    {
        DcmFileFormat file;
        DcmDataset* data = file.getDataset();
        data->putAndInsertString(DCM_SOPClassUID, UID_CTImageStorage);
        data->putAndInsertString(DCM_SOPInstanceUID, "1.2.3.4.5");
        // Zeros: 20 MB inflated from a few kilobytes, past the first look of the watch.
        const std::vector<Uint8> zeros(std::size_t(20) << 20, 0);
        data->putAndInsertUint8Array(DCM_PixelData, zeros.data(), unsigned(zeros.size()));
        ASSERT_TRUE(file.saveFile(path.toStdString().c_str(), EXS_DeflatedLittleEndianExplicit).good());
    }
    // Shows that the file really was deflated: the 20,971,520 zero bytes have to take less than
    // 1,048,576 on disk.
    ASSERT_LT(QFileInfo(path).size(), 1 << 20);
    const struct {
        const char* name;
        std::function<void(krv::OpenController&)> open;
    } cases[] = {
        {"picked", [&](krv::OpenController& c) { c.openFile(QStringList{path}, everyType); }},
        {"named", [&](krv::OpenController& c) { c.openFile(path); }},
        {"chosen file", [&](krv::OpenController& c) { c.openDicomFiles({path}); }},
        {"dataset", [&](krv::OpenController& c) { c.openDataset(path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int watched = 0;
        krv::OpenController::Parts parts;
        // Stands in for a user who cancels at once: the watch answers false the first time it is
        // asked, which stops the probe there.
        parts.probe = [&watched](const QString& file) {
            return dcm::probeFile(file, dcm::TiffCompanion::Checked, [&watched](double) {
                ++watched;
                return false;
            });
        };
        Opening o(parts);
        c.open(*o.controller);
        // One call proves both that the watch was reached and that nothing went on after the stop,
        // neither the same probe nor a second one of the file.
        EXPECT_EQ(watched, 1);
        // An empty list means no "close" and no error or other message.
        EXPECT_EQ(o.host.calls, QStringList());
        EXPECT_FALSE(o.tasks.hasTasks());
        EXPECT_FALSE(o.host.loading());
    }
}

// The check's progress comes up once it has gone on for its delay, and its
// Cancel stops the check at the next look.
TEST(FileCheckProgress, ComesUpAfterItsDelayAndItsCancelStopsTheCheck)
{
    // With a delay of a minute the call that follows is certain to fall within it, so the result
    // does not depend on how fast the machine is.
    krv::FileCheckProgress quick(nullptr, "/some/where/scan.dcm", 60000);
    EXPECT_TRUE(quick(0.5));
    EXPECT_EQ(quick.dialog(), nullptr) << "a check within its delay shows nothing";

    // A delay of zero brings the dialog up at the first look, without waiting.
    krv::FileCheckProgress progress(nullptr, "/some/where/scan.dcm", 0);
    EXPECT_TRUE(progress(0.25));
    QProgressDialog* dialog = progress.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_TRUE(dialog->labelText().contains("scan.dcm")) << dialog->labelText().toStdString();
    // The dialog counts in thousandths: a share of 0.25 shows as 250.
    EXPECT_EQ(dialog->value(), 250);
    EXPECT_TRUE(progress(0.5));
    auto* cancel = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    // The click only marks the check as cancelled; the check learns of it from the false that its
    // next look returns.
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(progress(0.75));
}

// A later file of a chosen series whose pixel module the series reader
// refuses: told from its header while the open case is still there (the
// reader would fail the whole series after the case was closed).
TEST(OpenController, ALaterSeriesFileTheReaderRefusesIsToldBeforeTheCaseIsClosed)
{
    // Builds a change that sets one 16-bit element. Tag and value are captured by copy, since the
    // change runs long after this call has returned.
    const auto us = [](const DcmTagKey& tag, Uint16 value) {
        return [tag, value](DcmDataset& data) { data.putAndInsertUint16(tag, value); };
    };
    const struct {
        const char* name;
        // Counted from zero, so 2 is the third file. No case uses 0, because the first file is
        // looked into on another path than the later ones.
        int file;  // of the four
        std::function<void(DcmDataset&)> change;
        const char* reason;
    } cases[] = {
        {"high bit", 2, us(DCM_HighBit, 11), "HighBit (0x0028, 0x0102) is 11, should be 15"},
        {"rows", 3, us(DCM_Rows, 4096), "Pixel data too short"},
        {"samples", 1, us(DCM_SamplesPerPixel, 2), "SamplesPerPixel (0x0028, 0x0002) is 2, should be 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new series for each case, as the change is written over one of its files.
        QTemporaryDir tmp;
        const QStringList files = mainwindowtest::writeDicomSeries(QDir(tmp.path()), 4);
        const QString changed = files.at(c.file);
        DcmFileFormat file;
        ASSERT_TRUE(file.loadFile(changed.toStdString().c_str()).good());
        c.change(*file.getDataset());
        ASSERT_TRUE(file.saveFile(changed.toStdString().c_str(), EXS_LittleEndianExplicit).good());
        Opening o;
        o.controller->openDicomFiles(files);
        // Exactly one call, the error, so the open case was not closed before or after it.
        ASSERT_EQ(o.host.calls.size(), 1) << o.host.calls.join(", ").toStdString();
        const QString shown = o.host.calls.first();
        // The message has to name the file that was changed, not the first of the series.
        EXPECT_TRUE(shown.startsWith(QString("error \"%1\" cannot be opened: ").arg(QFileInfo(changed).fileName())))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.reason)) << shown.toStdString();
        EXPECT_FALSE(o.tasks.hasTasks());
    }
}
