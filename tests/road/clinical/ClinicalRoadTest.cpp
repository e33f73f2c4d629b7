// The clinical road as a radiology or research user walks it, in the real
// window under X against real DICOM peers on loopback: the PACS set up in
// Settings (its connection test answering), a CT series found by the
// patient's name and retrieved in DICOM Collection's Query tab, a threshold and a grown region, a second mask drawn by
// hand, their similarity, a distance and the region's intensity measured, the
// whole saved, closed and reopened, the masks exported as DICOM and the mesh
// as STL, the series anonymised and uploaded. What left the program is read
// back with DCMTK's dcmdump and with pydicom, and the similarity values are
// recomputed with numpy/scipy from the masks as the exporter wrote them.
// Each step leaves a picture in QV_SCREENSHOT_DIR and checks pixels only
// the step can change.

#include <QRegularExpression>

#include "RoadFixture.h"
#include "RoadTyping.h"

#include "../../dicom/net/NetTestSupport.h"

#include "dicom/DcmHeader.h"
#include "dicom/browser/DicomBrowser.h"
#include "dicom/browser/DicomImportDialog.h"
#include "dicom/browser/PACSBrowser.h"
#include "dicom/net/DcmPACSScanner.h"
#include "dicom/net/PACSNetworkModule.h"
#include "datasetsui/DatasetsTreeWidget.h"
#include "export/MeshExporter.h"
#include "meshgen/ui/MeshGenerationDialog.h"
#include "meshgen/ui/MeshGenerationDialogForm.h"
#include "resources/KRV_ResourceImage.h"
#include "settingsui/PACSSettingsForm.h"
#include "settingsui/SettingsWindow.h"
#include "tools/analysis/ui/DistanceAnalysisTool.h"
#include "tools/analysis/ui/GeometricAnalysisRegistration.h"
#include "tools/intensity/ui/IntensityMeasuringTool.h"
#include "tools/intensity/ui/IntensityMeasuringToolResultWidget.h"
#include "tools/intensity/ui/IntensityRegistration.h"
#include "tools/irg/InteractiveRegionGrowingController.h"
#include "tools/irg/ui/InteractiveRegionGrowingParameterWidget.h"
#include "tools/bases/AnalysisTool.h"
#include "tools/bases/ToolHistogram.h"
#include "tools/manual/ui/ManualSegmentationTool.h"
#include "tools/similarity/ui/SimilarityRegistration.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDirIterator>
#include <QComboBox>
#include <QStyleOptionButton>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QHash>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTcpServer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTranslator>
#include <QTreeView>
#include <QTreeWidgetItemIterator>

#include <dcmtk/dcmdata/dcdeftag.h>

#include <vtkSTLReader.h>

#include <numeric>

using namespace road;
namespace fx = vorl::test::dicom;
namespace net = vorl::test::net;

namespace clinical {

// The CT series: the road's scene on its grid, slices firstSlice to
// firstSlice + slices - 1, which hold all three blobs.
constexpr int firstSlice = 40, slices = 80;

struct Patient {
    const char* name;
    const char* id;
    const char* birthDate;
    const char* studyRoot;  // studies and series hang below
};
constexpr Patient patients[] = {
    {"Sandoval^Petra^Maria", "QV4471-PS", "19610214", "1.2.826.0.1.3680043.99.121.1"},
    {"Okafor^Daniel", "QV9032-DO", "19790930", "1.2.826.0.1.3680043.99.121.2"},
};

// One image of a patient's study, with the patient's identifiers in the
// places a scanner writes them.
std::string writeSlice(const Patient& p, bool ct, fx::DicomImageFixture spec, const QString& path)
{
    const std::string study = std::string(p.studyRoot) + (ct ? ".1" : ".2");
    spec.seriesUid = study + ".1";
    spec.frameOfReferenceUid = study + ".9";
    spec.sopClass = ct ? fx::CtImageStorage : fx::MrImageStorage;
    std::unique_ptr<DcmFileFormat> file = fx::buildImage(spec);
    DcmDataset* d = file->getDataset();
    d->putAndInsertString(DCM_SOPInstanceUID, (study + ".1." + std::to_string(spec.instanceNumber)).c_str());
    d->putAndInsertString(DCM_StudyInstanceUID, study.c_str());
    d->putAndInsertString(DCM_PatientName, p.name);
    d->putAndInsertString(DCM_PatientID, p.id);
    d->putAndInsertString(DCM_PatientBirthDate, p.birthDate);
    d->putAndInsertString(DCM_PatientSex, "O");
    d->putAndInsertString(DCM_StudyDate, "20261120");
    d->putAndInsertString(DCM_StudyID, ct ? "1" : "2");
    d->putAndInsertString(DCM_AccessionNumber, ct ? "A121-1" : "A121-2");
    d->putAndInsertString(DCM_StudyDescription, ct ? "CT Thorax" : "MR Knee");
    d->putAndInsertString(DCM_SeriesDescription, ct ? "Bone 0.8" : "T1");
    d->putAndInsertString(DCM_SeriesNumber, "1");
    d->putAndInsertString(DCM_ReferringPhysicianName, "Hartmann^Ulrike");
    d->putAndInsertString(DCM_InstitutionName, "Quorvane Test Hospital");
    return fx::saveFile(*file, path.toStdString());
}

// The archive's files: each patient a CT and an MR study. The first
// patient's CT is the road's scene in signed HU; the rest are small.
QStringList writeArchive(const QDir& store)
{
    QStringList files;
    for (const Patient& p : patients) {
        const bool first = &p == &patients[0];
        for (bool ct : {true, false}) {
            const QString folder = store.filePath(QString("%1/%2").arg(p.id, ct ? "ct" : "mr"));
            QDir().mkpath(folder);
            const int count = ct && first ? slices : 6;
            for (int z = 0; z < count; ++z) {
                fx::DicomImageFixture spec;
                spec.rows = spec.columns = ct && first ? N : 32;
                // Signed samples of HU with the identity table, as many CT
                // scanners store them; the MR's unsigned without one.
                spec.isSigned = ct;
                spec.rescale = ct;
                spec.intercept = 0;
                spec.pixelSpacing[0] = spec.pixelSpacing[1] = ct && first ? spacing : 1.0;
                spec.sliceThickness = ct && first ? spacing : 3.0;
                const int slice = ct && first ? firstSlice + z : z;
                spec.position[0] = origin[0];
                spec.position[1] = origin[1];
                spec.position[2] = origin[2] + spec.sliceThickness * slice;
                spec.instanceNumber = z + 1;
                for (unsigned y = 0; y < spec.rows; ++y)
                    for (unsigned x = 0; x < spec.columns; ++x)
                        spec.values.push_back(ct && first ? ctValue(int(x), int(y), slice)
                                                          : 200 + ((x * 7 + y * 3 + unsigned(z)) % 50));
                const QString path = QString("%1/im%2.dcm").arg(folder).arg(z + 1, 3, 10, QChar('0'));
                const std::string fault = writeSlice(p, ct, spec, path);
                EXPECT_EQ(fault, "");
                files << path;
            }
        }
    }
    return files;
}

// dcmqrscp as "QRSCP" holding the files (indexed by dcmqridx in `db`),
// knowing the program's own storage server as move destination.
std::unique_ptr<net::Peer> startArchive(const QDir& dir, int port, const QString& ownAet, int ownPort,
                                        const QStringList& files)
{
    const QString db = dir.filePath("db");
    QDir().mkpath(db);
    QString out;
    if (net::runTool("dcmqridx", QStringList{db} + files, &out, 60000) != 0) {
        ADD_FAILURE() << out.toStdString();
        return nullptr;
    }
    const QString config = dir.filePath("dcmqrscp.cfg");
    mainwindowtest::writeFile(config, QString("NetworkTCPPort = %1\nMaxPDUSize = 16384\nMaxAssociations = 16\n"
                                              "HostTable BEGIN\nown = (%2, 127.0.0.1, %3)\nHostTable END\n"
                                              "VendorTable BEGIN\nVendorTable END\n"
                                              "AETable BEGIN\nQRSCP %4 RW (200, 1024mb) ANY\nAETable END\n")
                                          .arg(port)
                                          .arg(ownAet)
                                          .arg(ownPort)
                                          .arg(db)
                                          .toUtf8());
    auto archive = std::make_unique<net::Peer>("dcmqrscp", QStringList{"-c", config}, port);
    if (!archive->started()) {
        ADD_FAILURE() << archive->output().toStdString();
        return nullptr;
    }
    return archive;
}

// Pixels of a widget on the screen that stand out from its most common
// colour (its background), the scroll areas around it scrolled to it first
// as a person would.
int inkOf(QWidget* widget)
{
    for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p))
            area->ensureWidgetVisible(widget);
    QTest::qWait(100);
    const QImage shot = onScreen(widget);
    QHash<QRgb, int> colours;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ++colours[shot.pixel(x, y)];
    QRgb background = 0;
    for (auto it = colours.begin(); it != colours.end(); ++it)
        if (it.value() > colours.value(background))
            background = it.key();
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            n += colourDistance(shot.pixel(x, y), background) > 60;
    return n;
}

// Where the peers and the program's own storage server listen.
struct Ends {
    QString ownAet = QStringLiteral("QVNROAD");
    QString ownScpAet = QStringLiteral("QVNSCP");
    int ownPort = net::freePort();
    int archivePort = net::freePort();
    int storePort = net::freePort();
};

// Settings > Settings ..., the PACS page filled with the server's AE title,
// host and port and the program's own titles and port, its DICOM connection
// test run (the answer recorded), OK. The boxes the program shows are
// recorded by the road's presenter.
// The TLS files of the PACS page: the folder of trusted certificates, the
// program's key and certificate.
struct TlsFiles {
    QString trusted, key, certificate;
};

// A Browse button's file question answered with `path`.
void browse(QPushButton* button, const QString& path)
{
    vorl::test::ModalAnswer files(20000);
    files.then([path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog) << "a file question";
        dialog->selectFile(path);
        // Its Open or Choose button, as the user clicks it.
        for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
            if (QAbstractButton* open = box->button(QDialogButtonBox::Open))
                open->click();
    });
    click(button);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return files.answered() == 1; }, 20000));
    ASSERT_FALSE(files.failed());
}

void setUpPacs(Road& r, const Ends& ends, const QString& pacsAet, int pacsPort, const char* shot,
               const TlsFiles* tls = nullptr, bool echoes = true)
{
    MainWindow& w = *r.window;
    vorl::test::ModalAnswer answers(60000);
    bool filled = false;
    QImage page;
    answers.then([&](QWidget* modal) {
        QTimer::singleShot(0, modal, [&, modal] {
            auto* settings = dynamic_cast<krv::settings::SettingsWindow*>(modal);
            ASSERT_TRUE(settings) << "the settings window opened";
            // The PACS row of the page list, clicked.
            QListView* list = settings->pageList();
            QModelIndex pacsRow;
            for (int i = 0; i < list->model()->rowCount(); ++i)
                if (list->model()->index(i, 0).data().toString() == QLatin1String("PACS"))
                    pacsRow = list->model()->index(i, 0);
            ASSERT_TRUE(pacsRow.isValid()) << "a PACS page in the list";
            clickRow(list, pacsRow);
            auto* pacs = settings->findPage<PACSSettingsForm>();
            ASSERT_TRUE(pacs && pacs->isVisible()) << "the PACS page shows";
            typeInto(pacs->findChild<QLineEdit*>("lineEditProfile"), QStringLiteral("Radiology"));
            typeInto(pacs->findChild<QLineEdit*>("lineEditPacsAet"), pacsAet);
            typeInto(pacs->findChild<QLineEdit*>("lineEditPacsHost"), QStringLiteral("127.0.0.1"));
            typeInto(pacs->findChild<QSpinBox*>("spinBoxPacsPort"), pacsPort);
            typeInto(pacs->findChild<QLineEdit*>("lineEditUser"), ends.ownAet);
            typeInto(pacs->findChild<QLineEdit*>("lineEditStoreAet"), ends.ownScpAet);
            typeInto(pacs->findChild<QSpinBox*>("spinBoxStorePort"), ends.ownPort);
            if (tls) {
                auto* secure = pacs->findChild<QCheckBox*>("checkBoxSecure");
                // Its box, where a click takes: the widget spans the column.
                QStyleOptionButton option;
                option.initFrom(secure);
                const QRect box = secure->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, secure);
                if (!secure->isChecked())
                    clickWidget(secure, box.center());
                EXPECT_TRUE(secure->isChecked()) << "TLS switched on";
                browse(pacs->findChild<QPushButton*>("browseCertDirectoryButton"), tls->trusted);
                browse(pacs->findChild<QPushButton*>("pushButtonBrowsePrivateKey"), tls->key);
                browse(pacs->findChild<QPushButton*>("pushButtonBrowseOwnCertificate"), tls->certificate);
                EXPECT_EQ(pacs->findChild<QLineEdit*>("lineEditPrivateKey")->text(), tls->key);
            }
            // The DICOM connection test: C-ECHO with the values as shown.
            r.boxes.requests.clear();
            auto* echo = pacs->findChild<QPushButton*>("pushButtonEcho");
            if (echoes)
                click(echo);
            EXPECT_TRUE(mainwindowtest::waitFor([&] { return echo->isEnabled(); }, 40000)) << "the test ended";
            bool answered = !echoes;
            for (const krv::MessageBoxRequest& box : r.boxes.requests) {
                answered |= box.title == QLatin1String("DICOM Association Test Successful");
                if (box.title != QLatin1String("DICOM Association Test Successful"))
                    ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
            }
            EXPECT_TRUE(answered) << "the server answered the C-ECHO";
            QTest::qWait(200);
            page = onScreen(settings);
            keep(page, shot);
            EXPECT_GT(inkOf(pacs->findChild<QLineEdit*>("lineEditPacsAet")), 20) << "the AE title drawn";
            filled = true;
            click(settings->buttons()->button(QDialogButtonBox::Ok));
        });
    });
    ASSERT_TRUE(chooseFromMenuBar(w, QStringLiteral("Settings"), QStringLiteral("Settings ...")));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 1 && !QApplication::activeModalWidget(); },
                                        90000));
    ASSERT_FALSE(answers.failed()) << "a step in Settings failed";
    ASSERT_TRUE(filled);
    QSettings stored;
    EXPECT_EQ(stored.value("pacs/aetPacs").toString(), pacsAet);
    EXPECT_EQ(stored.value("pacs/portPacs").toInt(), pacsPort);
    EXPECT_EQ(stored.value("pacs/hostPacs").toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(stored.value("pacs/aetScu").toString(), ends.ownAet);
    EXPECT_EQ(stored.value("pacs/secure").toBool(), tls != nullptr);
}

// stunnel4 relay: `accept` plain or TLS, to `connect` the other way round.
std::unique_ptr<net::Peer> relay(const QDir& dir, const char* name, int accept, int connect, bool client)
{
    const net::Certificates& c = net::Certificates::get();
    const QString own = client ? "client" : "server";
    const QString path = dir.filePath(QString(name) + ".conf");
    mainwindowtest::writeFile(path,
                              QString("foreground = yes\npid =\n[%1]\nclient = %2\naccept = 127.0.0.1:%3\n"
                                      "connect = 127.0.0.1:%4\ncert = %5\nkey = %6\nCAfile = %7\nverifyChain = yes\n"
                                      "requireCert = yes\n")
                                  .arg(name)
                                  .arg(client ? "yes" : "no")
                                  .arg(accept)
                                  .arg(connect)
                                  .arg(c.file(own + ".crt"), c.file(own + ".key"), c.file("ca.crt"))
                                  .toUtf8());
    return std::make_unique<net::Peer>("stunnel4", QStringList{path}, accept);
}

// Drives the DICOM Collection dialog that Project > DICOM Collection ...
// opens: `work` runs on it once it shows; the dialog is then left by Open
// (open true) or Close.
bool inCollection(Road& r, const std::function<void(DicomImportDialog&)>& work, bool open, const char* shot)
{
    MainWindow& w = *r.window;
    vorl::test::ModalAnswer answers(240000);
    bool done = false;
    answers.then([&](QWidget* modal) {
        QTimer::singleShot(0, modal, [&, modal] {
            auto* dialog = qobject_cast<DicomImportDialog*>(modal);
            ASSERT_TRUE(dialog) << "DICOM Collection opened";
            work(*dialog);
            QTest::qWait(200);
            keep(onScreen(dialog), shot);
            done = true;
            if (open)
                click(dialog->openButtonWidget());
            else
                dialog->reject();
        });
    });
    if (!chooseFromMenuBar(w, QStringLiteral("Project"), QStringLiteral("DICOM Collection ...")))
        return false;
    // A step that failed in the dialog closed it: nothing after it waits.
    return mainwindowtest::waitFor([&] { return answers.answered() == 1 && !QApplication::activeModalWidget(); },
                                   240000) &&
           done && !answers.failed();
}

// The File System tab scanned at `folder`: the folder typed into the path
// line, the scan button clicked, waited for.
void scanFolder(DicomImportDialog& dialog, const QString& folder)
{
    QTabWidget* tabs = dialog.tabs();
    if (tabs->currentIndex() != 0)
        clickWidget(tabs->tabBar(), tabs->tabBar()->tabRect(0).center());
    ASSERT_EQ(tabs->currentIndex(), 0) << "the File System tab";
    // The dialog brings the collection it last showed up to date first.
    DicomBrowser* browser = dialog.localBrowser();
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return !browser->isBusy(); }, 120000)) << "the update ended";
    typeInto(dialog.findChild<QLineEdit*>("pathLineEdit"), QDir(folder).absolutePath());
    auto* scan = dialog.findChild<QToolButton*>("startScanButton");
    click(scan);
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return !browser->isBusy() && scan->isEnabled(); }, 120000))
        << "the scan ended";
}

// The patient's series of `text` (its modality, say) chosen in the lists.
void chooseSeries(DicomImportDialog& dialog, const QString& patient, const QString& text)
{
    DicomBrowser* browser = dialog.localBrowser();
    const QModelIndex person = rowWith(browser->patientTreeView(), patient);
    ASSERT_TRUE(person.isValid()) << "the patient " << patient.toStdString() << " listed";
    clickRow(browser->patientTreeView(), person);
    QTreeView* series = browser->seriesTreeView();
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return rowWith(series, text).isValid(); }, 10000))
        << "the series listed";
    clickRow(series, rowWith(series, text));
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return dialog.openButtonWidget()->isEnabled(); }, 10000));
}

QJsonObject python(const QString& program, const QStringList& args);

// The retrieved files against those of the archive's store, as pydicom reads
// them: matched by SOP Instance UID, the pixel arrays equal in type and
// value.
const char* retrievedPy = R"(
import json, sys, glob
import numpy as np, pydicom
def read(files):
    return {str(d.SOPInstanceUID): d.pixel_array for d in (pydicom.dcmread(f) for f in files)}
stored = read(glob.glob(sys.argv[1] + "/*.dcm"))
got = read(sys.argv[2:])
same = sum(1 for k, v in stored.items() if k in got and got[k].dtype == v.dtype and np.array_equal(got[k], v))
print(json.dumps({"stored": len(stored), "retrieved": len(got), "same": same}))
)";

// The Query tab of DICOM Collection shown, by a click on its tab.
PACSBrowser* showQueryTab(DicomImportDialog& dialog)
{
    QTabWidget* tabs = dialog.tabs();
    PACSBrowser* query = dialog.queryBrowserWidget();
    if (!query)
        return nullptr;
    int page = 0;
    while (page < tabs->count() && !tabs->widget(page)->isAncestorOf(query))
        ++page;
    if (page == tabs->count())
        return nullptr;
    clickWidget(tabs->tabBar(), tabs->tabBar()->tabRect(page).center());
    return tabs->currentIndex() == page ? query : nullptr;
}

// The PACS asked for the patients whose name holds `name` (the name typed,
// Browse clicked), the patient's row clicked and the CT series chosen.
void queryCtSeries(PACSBrowser* query, const QString& name)
{
    typeInto(query->findChild<QLineEdit*>("lineEditName"), name);
    auto* browse = query->findChild<QPushButton*>("pushButtonScan");
    ASSERT_TRUE(browse);
    click(browse);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return !query->isBusy() && browse->isEnabled(); }, 60000))
        << "the query ended";
    QTreeView* people = query->patientTreeView();
    ASSERT_EQ(people->model()->rowCount(), 1) << "only the patient of that name";
    ASSERT_TRUE(rowWith(people, name).isValid());
    clickRow(people, rowWith(people, name));
    QTreeView* series = query->seriesTreeView();
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return rowWith(series, QStringLiteral("CT Thorax")).isValid(); }, 20000))
        << "the CT series listed";
    clickRow(series, rowWith(series, QStringLiteral("CT Thorax")));
}

// Brings the first patient's CT series into the window through DICOM
// Collection's Query tab: a query by the patient's name, the series
// retrieved by C-MOVE (its files then equal to those in `storedSeries`, the
// archive's store, voxel for voxel), Open.
void openCtSeries(Road& r, const QString& storedSeries, const char* shot)
{
    QSignalSpy filled(r.window.get(), &MainWindow::windowFilled);
    ASSERT_TRUE(inCollection(
        r,
        [&](DicomImportDialog& dialog) {
            PACSBrowser* query = showQueryTab(dialog);
            ASSERT_TRUE(query) << "the Query tab shows";
            queryCtSeries(query, QStringLiteral("Sandoval"));
            auto* retrieve = query->findChild<QPushButton*>("pushButtonSeriesRetrieve");
            ASSERT_TRUE(retrieve && retrieve->isEnabled()) << "Retrieve offered";
            click(retrieve);
            ASSERT_TRUE(mainwindowtest::waitFor([&] { return !query->isBusy(); }, 120000)) << "the retrieval ended";
            ASSERT_TRUE(query->getSelectedWasRetrieved(false)) << "the series retrieved";
            const QStringList files = query->filesOfSelectedSeries(true);
            ASSERT_EQ(files.size(), slices);
            const QJsonObject same = python(retrievedPy, QStringList{storedSeries} + files);
            EXPECT_EQ(same["stored"].toInt(), slices);
            EXPECT_EQ(same["retrieved"].toInt(), slices);
            EXPECT_EQ(same["same"].toInt(), slices) << "the retrieved series voxel-equal to the store";
            EXPECT_GT(inkOf(query->patientTreeView()->viewport()), 50) << "the patient's row drawn";
            EXPECT_GT(inkOf(query->seriesTreeView()->viewport()), 50) << "the series rows drawn";
            EXPECT_TRUE(dialog.openButtonWidget()->isEnabled());
        },
        true, shot));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return filled.count() > 0; }, 180000)) << "the series opened";
    ASSERT_TRUE(r.idle());
}

// The scene's voxels on the series' slices, on the full grid: the oracles
// of the road restricted to what the series holds.
Voxels onSeries(Voxels v)
{
    for (int z = 0; z < N; ++z)
        if (z < firstSlice || z >= firstSlice + slices)
            std::fill(v.begin() + std::ptrdiff_t(indexOf(0, 0, z)), v.begin() + std::ptrdiff_t(indexOf(0, 0, z + 1)),
                      0);
    return v;
}

// The box two masks' stored grids span together, as series voxel indices
// "x0,y0,z0,x1,y1,z1".
QString commonBox(const vorl::ImageDataset* a, const vorl::ImageDataset* b)
{
    int low[3] = {N, N, N}, high[3] = {-1, -1, -1};
    for (const vorl::ImageDataset* m : {a, b}) {
        const vorl::WorldCoordinates o = m->worldEmbedding.getDatasetOrigin();
        const std::array<double, 3> corner = world(0, 0, firstSlice);
        for (int k = 0; k < 3; ++k) {
            const int from = int(std::lround((o[k] - corner[k]) / spacing));
            low[k] = std::min(low[k], from);
            high[k] = std::max(high[k], from + int(m->dimensions()[k]) - 1);
        }
    }
    return QString("%1,%2,%3,%4,%5,%6").arg(low[0]).arg(low[1]).arg(low[2]).arg(high[0]).arg(high[1]).arg(high[2]);
}

// The header attribute the window's image resource keeps.
std::string headerValue(MainWindow& w, const DcmTagKey& tag)
{
    const vorl::ImageDataset* image = w.currentDataset();
    const auto resource = image ? w.resourceManager()->findResourceByData(image, KrvResourceType::Image) : nullptr;
    const auto* held = dynamic_cast<const KRV_ResourceImage*>(resource.get());
    OFString value;
    if (held && held->dicomHeader && held->dicomHeader->dataset())
        held->dicomHeader->dataset()->findAndGetOFString(tag, value);
    return value.c_str();
}

// The masks shown selected in the Segmentations list, each Ctrl+clicked
// off.
void deselectMasks(Road& r)
{
    TreeWidgetWrapper* trees = r.window->treeWrapper();
    TreeWidgetView* view = trees->viewForCategory(1);
    ASSERT_TRUE(view);
    for (kernel::CRSegmentedStructure* s : trees->selectedStructures(1)) {
        const QModelIndex name = trees->structureIndexMap(1).value(s).siblingAtColumn(1);
        view->scrollTo(name);
        const QRect cell = view->visualRect(name);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          QPoint(cell.left() + std::min(12, cell.width() / 2), cell.center().y()));
    }
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return trees->selectedStructures(1).isEmpty(); }, 5000))
        << "no mask selected";
}

// The dataset's row in the Datasets list, clicked.
void selectDataset(Road& r)
{
    auto* tree = r.window->findChild<DatasetsTreeWidget*>();
    ASSERT_TRUE(tree);
    // The panel opened by a click on its head when another took its place.
    if (!tree->isVisible()) {
        auto* head = r.window->findChild<QWidget*>(QStringLiteral("datasetsControlsHeadPanel"));
        ASSERT_TRUE(head);
        clickWidget(head, QPoint(20, head->height() / 2));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return tree->isVisible(); }, 5000)) << "the Datasets panel opened";
    }
    QTreeWidgetItemIterator it(tree);
    ASSERT_TRUE(*it) << "a dataset listed";
    tree->scrollToItem(*it);
    const QRect row = tree->visualItemRect(*it);
    clickWidget(tree->viewport(), QPoint(row.left() + 20, row.center().y()));
}

// Export Dataset from the Datasets panel's button as `filter` into `path`.
void exportDataset(Road& r, const QString& path, const QString& filter)
{
    const KRV_FileDialog::Backend previous = KRV_FileDialog::setBackend([&](const KRV_FileDialog::Request& request) {
        EXPECT_TRUE(request.filter.split(";;").contains(filter)) << request.filter.toStdString();
        if (request.selectedFilter)
            *request.selectedFilter = filter;
        return QStringList{path};
    });
    auto* button = r.window->findChild<QAbstractButton*>(QStringLiteral("exportDatasetButton"));
    auto* tree = r.window->findChild<DatasetsTreeWidget*>();
    ASSERT_TRUE(tree && button);
    for (QTreeWidgetItemIterator it(tree); *it && !button->isEnabled(); ++it)
        tree->setCurrentItem(*it);
    click(button);
    KRV_FileDialog::setBackend(previous);
    EXPECT_TRUE(r.idle());
}

// The uploaded series, scanned in DICOM Collection and sent with its Upload
// Series button, through the PACS client the window gives the collection.
void uploadSeries(Road& r, const QString& folder, const QString& patient, const char* shot,
                  QList<krv::MessageBoxRequest>* boxes = nullptr)
{
    ASSERT_TRUE(inCollection(
        r,
        [&](DicomImportDialog& dialog) {
            scanFolder(dialog, folder);
            chooseSeries(dialog, patient, QStringLiteral("CT"));
            EXPECT_EQ(dialog.localBrowser()->findChild<QLabel*>("labelNoOfSeries")->text(),
                      QStringLiteral("1 of 1 series selected"));
            EXPECT_GT(inkOf(dialog.localBrowser()->patientTreeView()->viewport()), 50) << "the patient's row drawn";
            auto* upload = dialog.localBrowser()->findChild<QPushButton*>("pushButtonUploadSeries");
            ASSERT_TRUE(upload && upload->isVisible()) << "the upload button shows";
            r.boxes.requests.clear();
            QElapsedTimer clock;
            clock.start();
            click(upload);
            EXPECT_TRUE(mainwindowtest::waitFor([&] { return dialog.openButtonWidget()->isEnabled(); }, 120000))
                << "the upload ended";
            EXPECT_LT(clock.elapsed(), 60000) << "within the time limits";
            if (boxes) {
                *boxes = r.boxes.requests;
            } else {
                // A whole upload ends with one box: every file, and where to.
                const QRegularExpression whole(QStringLiteral("^(\\d+) of \\1 files sent to \\S+\\.$"));
                for (const krv::MessageBoxRequest& box : r.boxes.requests)
                    if (box.title != QStringLiteral("Upload Finished") || !whole.match(box.text).hasMatch())
                        ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
                EXPECT_EQ(r.boxes.requests.size(), 1) << "the upload's end is told";
            }
            // The dialog is usable again: its lists and buttons answer.
            EXPECT_TRUE(dialog.tabs()->isEnabled());
            EXPECT_TRUE(upload->isEnabled());
        },
        false, shot));
}

// Runs a Python program with /usr/bin/python3; its standard output, which
// ends in one JSON object.
QJsonObject python(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start("/usr/bin/python3", QStringList{"-c", program} + args);
    EXPECT_TRUE(p.waitForFinished(120000));
    const QByteArray out = p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(out.mid(out.lastIndexOf('\n', out.size() - 2) + 1)).object();
}

// The similarity values of two exported DICOM masks, as numpy and scipy
// compute them on the masks' grid: voxel classes, Dice and the
// Rogers-Tanimoto matching coefficient, border voxels (set, with an unset
// face neighbour or on the grid's edge), the symmetric Hausdorff distance
// and the mean border distance between them.
const char* similarityPy = R"(
import json, sys
import numpy as np, pydicom
from scipy import ndimage
from scipy.spatial import cKDTree
a = pydicom.dcmread(sys.argv[1]).pixel_array != 0
b = pydicom.dcmread(sys.argv[2]).pixel_array != 0
s = float(sys.argv[3])
both = int(np.sum(a & b)); first = int(np.sum(a & ~b)); second = int(np.sum(~a & b))
# The matching coefficient counts the voxels set in neither mask too: those
# of the grid the two masks' boxes span (x0 y0 z0 x1 y1 z1, inclusive).
x0, y0, z0, x1, y1, z1 = (int(v) for v in sys.argv[4].split(","))
box = (slice(z0, z1 + 1), slice(y0, y1 + 1), slice(x0, x1 + 1))
neither = int(np.sum(~a[box] & ~b[box]))
def border(m):
    inner = ndimage.binary_erosion(m, structure=ndimage.generate_binary_structure(3, 1), border_value=0)
    return np.argwhere(m & ~inner) * s
pa, pb = border(a), border(b)
da, _ = cKDTree(pb).query(pa)
db, _ = cKDTree(pa).query(pb)
print(json.dumps({"shape": list(a.shape), "both": both, "first": first, "second": second,
    "dice": 2.0 * both / (2.0 * both + first + second), "tanimoto": (neither + both) / (neither + both + 2.0 * (first + second)),
    "hausdorff": float(max(da.max(), db.max())), "border": float((da.sum() + db.sum()) / (len(da) + len(db)))}))
)";

// The uploaded files as pydicom reads them: the count, the patient's name
// and ID, the pixel data of each as the original's with the same instance
// number.
const char* uploadedPy = R"(
import json, sys, glob
import numpy as np, pydicom
up = {}
for f in glob.glob(sys.argv[1] + "/*"):
    d = pydicom.dcmread(f)
    up[int(d.InstanceNumber)] = d
orig = {}
for f in glob.glob(sys.argv[2] + "/*.dcm"):
    d = pydicom.dcmread(f)
    orig[int(d.InstanceNumber)] = d
same = sum(1 for k in orig if k in up and np.array_equal(
    up[k].pixel_array * float(getattr(up[k], "RescaleSlope", 1)) + float(getattr(up[k], "RescaleIntercept", 0)),
    orig[k].pixel_array * float(orig[k].RescaleSlope) + float(orig[k].RescaleIntercept)))
names = sorted(set(str(d.PatientName) for d in up.values()))
ids = sorted(set(str(d.PatientID) for d in up.values()))
print(json.dumps({"count": len(up), "same": same, "names": names, "ids": ids}))
)";

// The open series anonymised in the dataset's properties (Anonymize, the
// new name and ID given), then exported as a slice stack; its folder.
QString anonymiseAndExport(Road& r, const char* shot)
{
    MainWindow& w = *r.window;
    r.settle();
    const QImage named = r.axialFrame();
    {
        vorl::test::ModalAnswer answers(60000);
        answers.then([&](QWidget* modal) {
            QTimer::singleShot(0, modal, [&, modal] {
                auto* anonymize = modal->findChild<QToolButton*>(QStringLiteral("anonymizeButton"));
                ASSERT_TRUE(anonymize) << "the dataset's properties opened";
                auto* tabs = modal->findChild<QTabWidget*>();
                ASSERT_TRUE(tabs);
                int page = 0;
                while (page < tabs->count() && !tabs->widget(page)->isAncestorOf(anonymize))
                    ++page;
                clickWidget(tabs->tabBar(), tabs->tabBar()->tabRect(page).center());
                click(anonymize);
                QTest::qWait(200);
                keep(onScreen(modal), shot);
                for (QDialogButtonBox* b : modal->findChildren<QDialogButtonBox*>())
                    if (QAbstractButton* ok = b->button(QDialogButtonBox::Ok))
                        click(ok);
            });
        });
        answers.then([&](QWidget* modal) {
            typeInto(modal->findChild<QLineEdit*>("lastNameLineEdit"), QStringLiteral("Anonymous"));
            typeInto(modal->findChild<QLineEdit*>("firstNameLineEdit"), QStringLiteral("Case"));
            typeInto(modal->findChild<QLineEdit*>("idLineEdit"), QStringLiteral("ANON0121"));
            for (QDialogButtonBox* b : modal->findChildren<QDialogButtonBox*>())
                if (QAbstractButton* ok = b->button(QDialogButtonBox::Ok))
                    click(ok);
        });
        selectDataset(r);
        click(w.findChild<QAbstractButton*>(QStringLiteral("datasetPropertiesButton")));
        EXPECT_TRUE(mainwindowtest::waitFor(
            [&] { return answers.answered() == 2 && !QApplication::activeModalWidget(); }, 60000));
    }
    EXPECT_EQ(headerValue(w, DCM_PatientName), "Anonymous^Case");
    EXPECT_EQ(headerValue(w, DCM_PatientID), "ANON0121");
    // The views' patient lines show the new name.
    r.settle();
    const QImage renamed = r.axialFrame();
    EXPECT_GT(changedPixels(named, renamed, QRect(0, 0, named.width() / 2, named.height() / 8)), 30)
        << "the patient's name in the view changed";
    const QString folder = r.dir.filePath("anonymised");
    EXPECT_TRUE(QDir().mkpath(folder));
    exportDataset(r, QDir(folder).filePath("ct.dcm"), QStringLiteral("DICOM Slice Stack (*.dcm)"));
    EXPECT_EQ(QDir(folder).entryList({"*.dcm"}, QDir::Files).size(), slices);
    return folder;
}

// What the storage server received: every slice, none of the patient's
// identifiers in any byte, each file read by dcmdump and by pydicom with
// the new name and ID and the original's voxels.
void expectUploadedAnonymised(const QString& received, const QString& original)
{
    QStringList uploaded;
    for (const QString& name : QDir(received).entryList(QDir::Files))
        uploaded << QDir(received).filePath(name);
    ASSERT_EQ(uploaded.size(), slices) << "every slice arrived";
    for (const QString& file : uploaded) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        for (const QByteArray& identifier :
             {QByteArray(patients[0].name), QByteArray("Sandoval"), QByteArray("Petra"), QByteArray(patients[0].id),
              QByteArray(patients[0].birthDate)})
            EXPECT_EQ(bytes.indexOf(identifier), -1) << file.toStdString() << " holds " << identifier.toStdString();
    }
    // One dcmdump for all: it reads each file named and fails when any fails
    // (naming it), and a start of the tool per file costs more than the road.
    QString dump;
    EXPECT_EQ(net::runTool("dcmdump", QStringList{"-q"} + uploaded, &dump, 60000), 0) << dump.toStdString();
    const QJsonObject read = python(uploadedPy, {received, original});
    EXPECT_EQ(read["count"].toInt(), slices);
    EXPECT_EQ(read["same"].toInt(), slices) << "the voxels kept";
    EXPECT_EQ(read["names"].toArray().size(), 1);
    EXPECT_EQ(read["names"].toArray().at(0).toString(), QStringLiteral("Anonymous^Case"));
    EXPECT_EQ(read["ids"].toArray().at(0).toString(), QStringLiteral("ANON0121"));
}

// The program's English texts and no PACS settings of an earlier case,
// for one case; the settings it made go with it.
struct EnglishWithoutPacs {
    EnglishWithoutPacs()
        : loaded(english.load(QStringLiteral(":/lang/KRV-Quorvane_en.qm")))
    {
        if (loaded)
            QCoreApplication::installTranslator(&english);
        QSettings().remove("pacs");
    }
    ~EnglishWithoutPacs()
    {
        QCoreApplication::removeTranslator(&english);
        QSettings().remove("pacs");
    }
    QTranslator english;
    const bool loaded;
};

}  // namespace clinical

using namespace clinical;

TEST(ClinicalRoad, FromThePacsToAMeasuredAnonymisedUploadAndBack)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    // The window as the program shows it, English texts and its style.
    AsTheProgramStarts program;
    Road r;
    ToolRegistry::instance().registerTools(
        {&registerSimilarityTool, &registerGeometricAnalysisTools, &registerIntensityMeasuringTool});
    const EnglishWithoutPacs texts;
    ASSERT_TRUE(texts.loaded);
    MainWindow& w = *r.window;

    // The peers: the archive holding both patients' studies, and a storage
    // server taking the upload.
    const Ends ends;
    const QDir store(r.dir.filePath("archive"));
    const QStringList archived = writeArchive(store);
    ASSERT_EQ(archived.size(), slices + 3 * 6);
    std::unique_ptr<net::Peer> archive =
        startArchive(QDir(r.dir.filePath("qr")), ends.archivePort, ends.ownScpAet, ends.ownPort, archived);
    ASSERT_TRUE(archive);
    const QString received = r.dir.filePath("received");
    QDir().mkpath(received);
    net::Peer storescp("storescp", {"-aet", "STORESCP", "-od", received, QString::number(ends.storePort)},
                       ends.storePort);
    ASSERT_TRUE(storescp.started()) << storescp.output().toStdString();

    // 1. The PACS in Settings: the archive's AE title, host and port.
    setUpPacs(r, ends, QStringLiteral("QRSCP"), ends.archivePort, "c1-settings-pacs");

    // 2. The CT series of the first patient through DICOM Collection.
    openCtSeries(r, store.filePath(QString(patients[0].id) + "/ct"), "c2-collection");
    const vorl::ImageDataset* image = w.currentDataset();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->dimensions()[0], std::size_t(N));
    ASSERT_EQ(image->dimensions()[1], std::size_t(N));
    ASSERT_EQ(image->dimensions()[2], std::size_t(slices));
    {
        const vorl::WorldCoordinates o = image->worldEmbedding.getDatasetOrigin();
        const std::array<double, 3> corner = world(0, 0, firstSlice);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(o[a], corner[a], 1e-6) << a;
        std::size_t unequal = 0;
        for (int z = 0; z < slices; z += 7)
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x)
                    unequal += segtools::voxelValue(image, x, y, z) != ctValue(x, y, firstSlice + z);
        EXPECT_EQ(unequal, 0u) << "the series' voxels in Hounsfield units";
    }
    EXPECT_EQ(headerValue(w, DCM_PatientName), patients[0].name);
    ASSERT_TRUE(r.axial());
    r.wheelAxialTo(slice - firstSlice);
    r.settle();
    keep(&w, "c2-opened");
    const QImage opened = r.axialFrame();
    const QPoint blob = r.axialPixel(seed[0], seed[1], slice);
    const QPoint tissue = r.axialPixel(80, 30, slice);
    EXPECT_GT(qGray(around(opened, blob)), qGray(around(opened, tissue)) + 20) << "the series in the axial view";
    // The 3D view, empty before, shows the series' bone.
    r.expect3DShowsTheBlobs("series opened", "c2-opened-3d", {world(seed[0], seed[1], slice)});
    const QImage opened3D = r.frame3D();

    // 3. The bone threshold, then the region grown from a Shift click on
    // the first blob within the same range.
    r.thresholdMask(boneLower, boneUpper);
    ASSERT_EQ(structures(w, 1).size(), 1);
    kernel::CRSegmentedStructure* bone = structures(w, 1).first();
    EXPECT_EQ(differing(onGrid(maskOf(w, bone)), onSeries(expectedThreshold())), 0u) << "the threshold";
    ToolWidget* panel = r.startTool(31);
    auto* grow = r.activeTool<InteractiveRegionGrowingTool>();
    auto* growPanel = dynamic_cast<InteractiveRegionGrowingParameterWidget*>(panel);
    ASSERT_TRUE(grow && growPanel);
    if (!growPanel->startOnSeedBox()->isChecked())
        click(growPanel->startOnSeedBox());
    if (growPanel->animatedBox()->isChecked())
        click(growPanel->animatedBox());
    typeRange(growPanel->histogram(), boneLower, boneUpper);
    QSignalSpy grown(grow->getController(), &InteractiveRegionGrowingController::finishedComputation);
    QTest::mouseClick(w.viewContainer()->renderWidget(), Qt::LeftButton, Qt::ShiftModifier,
                      r.axialWidgetPoint(seed[0], seed[1], slice));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return grown.count() > 0; }, 240000)) << "the growth ended";
    r.apply(panel, true);
    r.closeTool();
    ASSERT_EQ(structures(w, 1).size(), 2);
    kernel::CRSegmentedStructure* region = structures(w, 1).last();
    const Voxels regionVoxels = onGrid(maskOf(w, region));
    EXPECT_EQ(differing(regionVoxels, expectedRegion()), 0u) << "the grown region";
    r.settle();
    keep(&w, "c3-threshold-and-region");
    const QImage segmented = r.axialFrame();
    EXPECT_GT(colourDistance(around(segmented, blob), around(opened, blob)), 30) << "the masks over the blob";
    // The 3D view draws the bone of the volume, and the masks of the bone
    // range cover just that: its frame stays as it was.
    r.expect3DStays("threshold and region", "c3-threshold-and-region-3d", opened3D, {world(seed[0], seed[1], slice)});

    // 4. A second mask by hand: a square outline on the seed's slice drawn
    // with Shift, filled, applied as a new structure.
    // Nothing selected, so that the drawing starts a mask of its own; the
    // square lies across the first blob's edge.
    deselectMasks(r);
    constexpr int h = 12, cx = seed[0] + 24;
    const double x0 = cx - h, x1 = cx + h, y0 = seed[1] - h, y1 = seed[1] + h;
    const QImage beforeHand = r.axialFrame();
    panel = r.startTool(27);
    auto* manual = r.activeTool<ManualSegmentationTool>();
    ASSERT_TRUE(manual && panel);
    r.axialDrag({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}, slice, Qt::ShiftModifier);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return !manual->taskRunning(); }));
    r.apply(panel, true);
    r.closeTool();
    ASSERT_EQ(structures(w, 1).size(), 3);
    kernel::CRSegmentedStructure* hand = structures(w, 1).last();
    const Voxels handVoxels = onGrid(maskOf(w, hand));
    {
        std::size_t offSlice = 0, inSquare = 0;
        for (int z = 0; z < N; ++z)
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x)
                    if (handVoxels[indexOf(x, y, z)]) {
                        offSlice += z != slice;
                        inSquare += x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1;
                    }
        EXPECT_EQ(offSlice, 0u) << "drawn on its slice only";
        EXPECT_GT(inSquare, std::size_t(4 * (h - 1) * (h - 1))) << "the square filled";
        EXPECT_EQ(inSquare, count(handVoxels)) << "and nothing outside it";
    }
    r.settle();
    keep(&w, "c4-hand-mask");
    EXPECT_GT(changedPixels(beforeHand, r.axialFrame(),
                            QRect(r.axialPixel(int(x0), int(y0), slice), r.axialPixel(int(x1), int(y1), slice))
                                .normalized()),
              20)
        << "the hand mask drawn";

    // 5. Similarity of the region against the hand mask, chosen in the panel.
    r.select(1, region);
    panel = r.startTool(17);
    ASSERT_TRUE(panel);
    auto* chooser = panel->findChild<QComboBox*>(QStringLiteral("comboBoxMask"));
    ASSERT_TRUE(chooser);
    const auto label = [&](const char* name) { return panel->findChild<QLabel*>(QString::fromLatin1(name)); };
    const int entry = chooser->findData(structureMaskId(hand));
    ASSERT_GT(entry, 0);
    for (int attempt = 0; attempt < 3 && chooser->currentIndex() != entry; ++attempt) {
        if (!chooser->view()->isVisible())
            clickWidget(chooser);
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return chooser->view()->isVisible(); }, 5000));
        QTest::qWait(QApplication::doubleClickInterval() + 200);
        clickWidget(chooser->view()->viewport(), chooser->view()->visualRect(chooser->model()->index(entry, 0)).center());
        mainwindowtest::waitFor([&] { return chooser->currentIndex() == entry; }, 5000);
    }
    ASSERT_EQ(chooser->currentIndex(), entry);
    ASSERT_TRUE(mainwindowtest::waitFor(
        [&] { return label("labelDiceCoefficientValue")->text() != QStringLiteral("not measured"); }, 180000));
    r.settle();
    const std::map<std::string, QString> similarity = {
        {"dice", label("labelDiceCoefficientValue")->text()},
        {"tanimoto", label("labelTanimotoCoefficientValue")->text()},
        {"hausdorff", label("labelHausdorffDistanceValue")->text()},
        {"border", label("labelBorderDistanceValue")->text()},
    };
    const QString measuredBox = commonBox(maskOf(w, region), maskOf(w, hand));
    keep(&w, "c5-similarity");
    for (const char* name : {"labelDiceCoefficientValue", "labelHausdorffDistanceValue", "labelTanimotoCoefficientValue"})
        EXPECT_GT(inkOf(label(name)), 20) << name << " drawn";
    r.closeTool();

    // 6. The distance from a point in the tissue beside the first blob to
    // the region, kept as a measurement.
    r.select(1, region);
    panel = r.startTool(14);
    auto* distance = r.activeTool<DistanceAnalysisTool>();
    ASSERT_TRUE(distance && panel);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return !distance->isRunning() && distance->isInputValid(); }, 120000));
    r.settle();
    const QImage beforeDistance = r.axialFrame();
    r.shiftClickAxial(seed[0] - 42, seed[1], slice);
    auto* result = panel->findChild<QLabel*>(QStringLiteral("resultField"));
    ASSERT_TRUE(result);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return result->text().endsWith(QStringLiteral(" mm")); }, 120000));
    const double measured = distance->shownResult().distance;
    EXPECT_NEAR(measured, 42 * spacing - 30 * spacing, 2 * spacing) << "from the point to the blob's surface";
    r.settle();
    keep(&w, "c6-distance");
    EXPECT_GT(changedPixels(beforeDistance, r.axialFrame(),
                            QRect(r.axialPixel(seed[0] - 44, seed[1] - 6, slice),
                                  r.axialPixel(seed[0] - 26, seed[1] + 6, slice))
                                .normalized()),
              8)
        << "the arrow drawn";
    {
        vorl::test::ModalAnswer names(20000);
        names.click(QDialogButtonBox::Ok);
        click(Road::applyButtonOf(panel));
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return names.answered() == 1; }));
        EXPECT_TRUE(r.idle());
    }
    r.closeTool();

    // 7. The intensity of the region's voxels.
    r.select(1, region);
    auto* intensityPanel = dynamic_cast<IntensityMeasuringToolWidget*>(r.startTool(18));
    ASSERT_TRUE(intensityPanel);
    auto* intensity = r.activeTool<IntensityMeasuringTool>();
    ASSERT_TRUE(intensity);
    ASSERT_TRUE(mainwindowtest::waitFor(
        [&] { return !intensity->runningTask() && !intensityPanel->segmentBlock()->isHidden(); }, 120000));
    {
        double sum = 0;
        std::size_t n = 0;
        for (std::size_t i = 0; i < regionVoxels.size(); ++i)
            if (regionVoxels[i]) {
                sum += scene()[i];
                ++n;
            }
        EXPECT_EQ(intensityPanel->segmentBlock()->valueLabel(2)->text(), QString::number(sum / double(n), 'f', 3))
            << "the region's mean";
    }
    r.settle();
    keep(&w, "c7-intensity");
    EXPECT_GT(inkOf(intensityPanel->segmentBlock()->valueLabel(2)), 15) << "the mean drawn";
    r.closeTool();

    // A note beside the second blob.
    panel = r.startTool(21);
    auto* text = r.activeTool<AnnotationTextTool>();
    ASSERT_TRUE(text && panel);
    r.shiftClickAxial(otherBlob[0], otherBlob[1] - 40, slice);
    auto* edit = panel->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(edit);
    clickWidget(edit);
    QTest::keyClicks(edit, QStringLiteral("Follow up in 6 months"));
    r.apply(panel, true);
    r.closeTool();
    const QList<AnnotationsData> notes = annotations(w);
    ASSERT_EQ(notes.size(), 2) << "the distance and the note";

    // 8. Save, close, reopen: the DICOM case with its header, the masks
    // voxel-equal, the measurement and the note.
    const QString project = r.dir.filePath("clinical.qvn");
    ASSERT_TRUE(r.save(project));
    std::vector<Voxels> savedMasks;
    for (kernel::CRSegmentedStructure* s : structures(w, 1))
        savedMasks.push_back(onGrid(maskOf(w, s)));
    r.window.reset();
    r.makeWindow();
    MainWindow& again = *r.window;
    ASSERT_TRUE(r.open(project));
    ASSERT_TRUE(r.axial());
    r.wheelAxialTo(slice - firstSlice);
    r.settle();
    keep(&again, "c8-reopened");
    EXPECT_GT(colourDistance(around(r.axialFrame(), blob), around(opened, blob)), 30) << "the masks shown again";
    EXPECT_EQ(headerValue(again, DCM_PatientName), patients[0].name) << "the DICOM header kept";
    EXPECT_EQ(headerValue(again, DCM_StudyInstanceUID), std::string(patients[0].studyRoot) + ".1");
    const QList<kernel::CRSegmentedStructure*> masks = structures(again, 1);
    ASSERT_EQ(std::size_t(masks.size()), savedMasks.size());
    for (int i = 0; i < masks.size(); ++i)
        EXPECT_EQ(differing(onGrid(maskOf(again, masks[i])), savedMasks[std::size_t(i)]), 0u) << i;
    const QList<AnnotationsData> keptNotes = annotations(again);
    ASSERT_EQ(keptNotes.size(), notes.size());
    for (int i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(keptNotes[i].type, notes[i].type) << i;
        EXPECT_EQ(keptNotes[i].text, notes[i].text) << i;
        EXPECT_EQ(keptNotes[i].startPoint, notes[i].startPoint) << i;
        EXPECT_EQ(keptNotes[i].endPoint, notes[i].endPoint) << i;
    }
    region = masks[1];
    hand = masks[2];

    // 9. Both masks exported as DICOM; the similarity values against
    // numpy/scipy on the files as written.
    const QString out = r.dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    QStringList maskFiles;
    for (kernel::CRSegmentedStructure* s : {region, hand}) {
        r.select(1, s);
        EXPECT_EQ(r.exportTo(again.form()->structureControlsExportStructures, again.maskExporter(), "Export DICOM", out),
                  QStringLiteral("1 files saved"));
        maskFiles << QDir(out).filePath(QString::fromStdString(kernel::getName(s)->getValue()) + ".dcm");
        ASSERT_TRUE(QFileInfo::exists(maskFiles.last())) << maskFiles.last().toStdString();
    }
    const QJsonObject scipy = python(similarityPy, {maskFiles[0], maskFiles[1], QString::number(spacing), measuredBox});
    ASSERT_FALSE(scipy.isEmpty());
    EXPECT_EQ(scipy["shape"].toArray().at(0).toInt(), slices);
    EXPECT_EQ(std::int64_t(scipy["both"].toDouble()) + std::int64_t(scipy["first"].toDouble()),
              std::int64_t(count(regionVoxels)))
        << "the exported region has the region's voxels";
    for (const auto& [name, shown] : similarity) {
        const double value = scipy[QString::fromStdString(name)].toDouble();
        EXPECT_NEAR(QString(shown).remove(QStringLiteral(" mm")).toDouble(), value, 0.0005 + 1e-9)
            << name << ": shown " << shown.toStdString() << ", numpy/scipy " << value;
    }

    // 10. A mesh of the region, exported as STL.
    r.select(1, region);
    vorl::test::ModalAnswer meshDialog(120000);
    meshDialog.then([&](QWidget* modal) {
        auto* dialog = qobject_cast<MeshGenerationDialog*>(modal);
        ASSERT_TRUE(dialog);
        auto* poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, dialog, [dialog, poll] {
            if (dialog->estimateWithoutCorrectionValue() <= 0)
                return;
            poll->stop();
            click(dialog->form().buttonBox->button(QDialogButtonBox::Ok));
        });
        poll->start(50);
    });
    const QImage before3D = r.frame3D();
    click(again.form()->structureControlsConvertStructures);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return meshDialog.answered() == 1; }, 120000));
    ASSERT_TRUE(mainwindowtest::waitFor(
        [&] { return structures(again, 2).size() == 1 && again.taskManager()->isIdle(); }, 300000));
    r.settle();
    keep(&again, "c10-mesh");
    r.expect3DFollows("mesh", "c10-mesh-3d", before3D, {world(seed[0], seed[1], seed[2])});
    r.select(2, structures(again, 2).first());
    EXPECT_EQ(r.exportTo(again.form()->meshControlsExportStructures, again.meshExporter(), "Export STL Model", out),
              QStringLiteral("1 files saved"));
    const QStringList stls = QDir(out).entryList({"*.stl"}, QDir::Files);
    ASSERT_EQ(stls.size(), 1);
    vtkNew<vtkSTLReader> stl;
    stl->SetFileName(QDir(out).filePath(stls.first()).toLocal8Bit().constData());
    stl->Update();
    EXPECT_GT(stl->GetOutput()->GetNumberOfPolys(), 1000);

    // 11. The series anonymised in the dataset's properties, exported as a
    // slice stack, and uploaded to the storage server, the PACS switched to
    // it in Settings.
    const QString anonymised = anonymiseAndExport(r, "c11-anonymised");
    setUpPacs(r, ends, QStringLiteral("STORESCP"), ends.storePort, "c12-settings-store");
    uploadSeries(r, anonymised, QStringLiteral("Anonymous"), "c12-upload");
    expectUploadedAnonymised(received, store.filePath(QString(patients[0].id) + "/ct"));
}

// The same road through TLS: the PACS profile switched to TLS with
// certificates made by openssl here, its connection test answered by the
// archive behind a TLS relay, the anonymised series uploaded to a storage
// server that speaks TLS only.
TEST(ClinicalRoad, TheSameRoadThroughTls)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    const net::Certificates& certs = net::Certificates::get();
    ASSERT_TRUE(certs.ok);
    AsTheProgramStarts program;
    Road r;
    const EnglishWithoutPacs texts;
    ASSERT_TRUE(texts.loaded);

    const Ends ends;
    // The program --TLS--> front relay --> dcmqrscp --> back relay --TLS-->
    // the program's storage server: both legs of the retrieval in TLS.
    const int tlsArchivePort = net::freePort(), backPort = net::freePort();
    const QDir store(r.dir.filePath("archive"));
    const QStringList archived = writeArchive(store);
    std::unique_ptr<net::Peer> archive =
        startArchive(QDir(r.dir.filePath("qr")), ends.archivePort, ends.ownScpAet, backPort, archived);
    ASSERT_TRUE(archive);
    std::unique_ptr<net::Peer> front = relay(r.dir, "front", tlsArchivePort, ends.archivePort, false);
    ASSERT_TRUE(front->started()) << front->output().toStdString();
    std::unique_ptr<net::Peer> back = relay(r.dir, "back", backPort, ends.ownPort, true);
    ASSERT_TRUE(back->started()) << back->output().toStdString();
    const QString received = r.dir.filePath("received");
    QDir().mkpath(received);
    net::Peer storescp("storescp",
                       {"+tls", certs.file("server.key"), certs.file("server.crt"), "+cf", certs.file("ca.crt"), "-aet",
                        "STORESCP", "-od", received, QString::number(ends.storePort)},
                       ends.storePort);
    ASSERT_TRUE(storescp.started()) << storescp.output().toStdString();
    const TlsFiles tls{certs.caDir, certs.file("client.key"), certs.file("client.crt")};

    setUpPacs(r, ends, QStringLiteral("QRSCP"), tlsArchivePort, "t1-settings-tls", &tls);
    openCtSeries(r, store.filePath(QString(patients[0].id) + "/ct"), "t2-collection");
    ASSERT_TRUE(r.window->currentDataset());
    EXPECT_EQ(headerValue(*r.window, DCM_PatientName), patients[0].name);
    const QString anonymised = anonymiseAndExport(r, "t3-anonymised");
    setUpPacs(r, ends, QStringLiteral("STORESCP"), ends.storePort, "t4-settings-store-tls", &tls);
    uploadSeries(r, anonymised, QStringLiteral("Anonymous"), "t5-upload-tls");
    expectUploadedAnonymised(received, store.filePath(QString(patients[0].id) + "/ct"));
}

// A PACS that takes the connection and then answers nothing: the upload
// ends within the association time limit with a message, the collection
// and the window stay usable, and a second upload to a server that
// answers goes through.
TEST(ClinicalRoad, AnUploadToAPacsThatStoppedAnsweringEndsWithAMessage)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    AsTheProgramStarts program;
    Road r;
    const EnglishWithoutPacs texts;
    ASSERT_TRUE(texts.loaded);
    QSettings().setValue("pacs/acseTimeout", 3);
    QSettings().setValue("pacs/dimseTimeout", 3);
    const Ends ends;
    const QDir store(r.dir.filePath("archive"));
    writeArchive(store);
    const QString series = store.filePath(QString(patients[1].id) + "/ct");
    // Listens, so connections are taken, and never reads or answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    silent.pauseAccepting();

    setUpPacs(r, ends, QStringLiteral("STORESCP"), silent.serverPort(), "f1-settings-silent", nullptr, false);
    QList<krv::MessageBoxRequest> boxes;
    uploadSeries(r, series, QStringLiteral("Okafor"), "f2-upload-silent", &boxes);
    EXPECT_FALSE(boxes.isEmpty()) << "the failed upload is told";
    for (const krv::MessageBoxRequest& box : boxes)
        EXPECT_FALSE(box.title.contains(QStringLiteral("Success"), Qt::CaseInsensitive)) << box.title.toStdString();
    EXPECT_TRUE(r.window->mainWindowControlsEnabled());

    // The PACS answering again: the same upload arrives whole.
    const QString received = r.dir.filePath("received");
    QDir().mkpath(received);
    net::Peer storescp("storescp", {"-aet", "STORESCP", "-od", received, QString::number(ends.storePort)},
                       ends.storePort);
    ASSERT_TRUE(storescp.started()) << storescp.output().toStdString();
    setUpPacs(r, ends, QStringLiteral("STORESCP"), ends.storePort, "f3-settings-store");
    uploadSeries(r, series, QStringLiteral("Okafor"), "f4-upload-again");
    EXPECT_EQ(QDir(received).entryList(QDir::Files).size(), 6);
}

// Files below a folder, its subfolders included.
int filesUnder(const QDir& folder)
{
    int n = 0;
    for (QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++n;
    return n;
}

// The archive and the children it forked for its associations, stopped or
// continued by their pids.
void signalArchive(pid_t archive, int signal)
{
    QFile children(QString("/proc/%1/task/%1/children").arg(archive));
    QList<pid_t> pids{archive};
    if (children.open(QIODevice::ReadOnly))
        for (const QByteArray& child : children.readAll().simplified().split(' '))
            if (child.toInt() > 0)
                pids << pid_t(child.toInt());
    for (pid_t pid : pids)
        ::kill(pid, signal);
}

// The archive stops answering (SIGSTOP) once a few of the series' slices
// arrived: the retrieval ends within the association time limits with a
// message, the partial series is neither taken as retrieved nor opened, the
// collection and the window stay usable, and once the archive answers again
// the series is retrieved whole and opens.
TEST(ClinicalRoad, ARetrievalThePacsStoppedAnsweringOpensNothingHalfDone)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    AsTheProgramStarts program;
    Road r;
    const EnglishWithoutPacs texts;
    ASSERT_TRUE(texts.loaded);
    QSettings().setValue("pacs/acseTimeout", 3);
    QSettings().setValue("pacs/dimseTimeout", 3);
    const Ends ends;
    const QDir store(r.dir.filePath("archive"));
    const QStringList archived = writeArchive(store);
    std::unique_ptr<net::Peer> archive =
        startArchive(QDir(r.dir.filePath("qr")), ends.archivePort, ends.ownScpAet, ends.ownPort, archived);
    ASSERT_TRUE(archive);
    const pid_t archivePid = pid_t(archive->pid());
    setUpPacs(r, ends, QStringLiteral("QRSCP"), ends.archivePort, "s1-settings-pacs");

    MainWindow& w = *r.window;
    QSignalSpy filled(&w, &MainWindow::windowFilled);
    bool stopped = false;
    ASSERT_TRUE(inCollection(
        r,
        [&](DicomImportDialog& dialog) {
            PACSBrowser* query = showQueryTab(dialog);
            ASSERT_TRUE(query) << "the Query tab shows";
            queryCtSeries(query, QStringLiteral("Sandoval"));
            auto* retrieve = query->findChild<QPushButton*>("pushButtonSeriesRetrieve");
            ASSERT_TRUE(retrieve && retrieve->isEnabled());
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (!stopped && filesUnder(w.pacsNetworkModule()->storageDirectory()) >= 5)
                    signalArchive(archivePid, SIGSTOP), stopped = true;
            });
            watch.start(5);
            r.boxes.requests.clear();
            QElapsedTimer clock;
            clock.start();
            click(retrieve);
            ASSERT_TRUE(mainwindowtest::waitFor([&] { return !query->isBusy(); }, 90000)) << "the retrieval ended";
            watch.stop();
            ASSERT_TRUE(stopped) << "the archive stopped in the middle";
            EXPECT_LT(clock.elapsed(), 45000) << "within the time limits";
            EXPECT_FALSE(query->getSelectedWasRetrieved(false)) << "the partial series is not taken as retrieved";
            bool told = false;
            for (const krv::MessageBoxRequest& box : r.boxes.requests)
                told |= box.title.contains(QStringLiteral("Unable to Retrieve"));
            EXPECT_TRUE(told) << "the failed retrieval is told";
            // Open tries the retrieval again, which fails too, and stays.
            click(dialog.openButtonWidget());
            ASSERT_TRUE(mainwindowtest::waitFor([&] { return !query->isBusy(); }, 90000));
            EXPECT_TRUE(dialog.isVisible()) << "nothing opened";
            EXPECT_EQ(filled.count(), 0);
            EXPECT_TRUE(dialog.tabs()->isEnabled());
            EXPECT_TRUE(query->findChild<QPushButton*>("pushButtonScan")->isEnabled()) << "the tab usable";
            QTest::qWait(300);
            keep(onScreen(&dialog), "s2-stopped");

            // The archive answering again: the series arrives whole.
            signalArchive(archivePid, SIGCONT);
            QTest::qWait(500);
            ASSERT_TRUE(mainwindowtest::waitFor([&] { return retrieve->isEnabled(); }, 10000));
            click(retrieve);
            ASSERT_TRUE(mainwindowtest::waitFor([&] { return !query->isBusy(); }, 120000));
            ASSERT_TRUE(query->getSelectedWasRetrieved(false)) << "retrieved once the archive answers";
            const QStringList files = query->filesOfSelectedSeries(true);
            EXPECT_EQ(files.size(), slices);
            const QJsonObject same =
                python(retrievedPy, QStringList{store.filePath(QString(patients[0].id) + "/ct")} + files);
            EXPECT_EQ(same["same"].toInt(), slices) << "voxel-equal to the store";
        },
        true, "s3-retrieved-again"));
    signalArchive(archivePid, SIGCONT);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return filled.count() > 0; }, 180000)) << "the series opened";
    ASSERT_TRUE(r.idle());
    ASSERT_TRUE(w.currentDataset());
    EXPECT_EQ(w.currentDataset()->dimensions()[2], std::size_t(slices)) << "the whole series";
    EXPECT_TRUE(w.mainWindowControlsEnabled());
}

// The series row of the query list whose text holds `text`, by its store key.
QString seriesKeyOf(PACSBrowser* query, const QString& text)
{
    return rowWith(query->seriesTreeView(), text).data(Qt::UserRole + 2).toString();
}

// The patient's retrieval halted once the first slice has landed: the move
// under way ends there and its part of a series is removed, the next series
// is not moved, and one box says how many files came; nothing opens, the
// store and the storage folder hold no part of a series, the tab stays usable
// and a later retrieval of a series not kept brings it whole.
TEST(ClinicalRoad, AHaltedPatientRetrievalKeepsOnlyWholeSeries)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    AsTheProgramStarts program;
    Road r;
    const EnglishWithoutPacs texts;
    ASSERT_TRUE(texts.loaded);
    const Ends ends;
    const QDir store(r.dir.filePath("archive"));
    const QStringList archived = writeArchive(store);
    std::unique_ptr<net::Peer> archive =
        startArchive(QDir(r.dir.filePath("qr")), ends.archivePort, ends.ownScpAet, ends.ownPort, archived);
    ASSERT_TRUE(archive);
    setUpPacs(r, ends, QStringLiteral("QRSCP"), ends.archivePort, "h1-settings-pacs");

    MainWindow& w = *r.window;
    QSignalSpy filled(&w, &MainWindow::windowFilled);
    ASSERT_TRUE(inCollection(
        r,
        [&](DicomImportDialog& dialog) {
            PACSBrowser* query = showQueryTab(dialog);
            ASSERT_TRUE(query) << "the Query tab shows";
            queryCtSeries(query, QStringLiteral("Sandoval"));
            ASSERT_FALSE(seriesKeyOf(query, QStringLiteral("CT Thorax")).isEmpty() ||
                         seriesKeyOf(query, QStringLiteral("MR Knee")).isEmpty())
                << "both series listed";
            auto* retrieve = query->findChild<QPushButton*>("pushButtonPatientRetrieve");
            auto* halt = dialog.findChild<QPushButton*>("haltScanButton");
            ASSERT_TRUE(retrieve && halt);
            const QDir landed = w.pacsNetworkModule()->storageDirectory();
            bool halted = false, haltShown = false;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (halted || filesUnder(landed) < 1)
                    return;
                halted = true;
                haltShown = halt->isVisible();
                if (haltShown)
                    clickWidget(halt);
            });
            watch.start(5);
            r.boxes.requests.clear();
            click(retrieve);
            ASSERT_TRUE(mainwindowtest::waitFor([&] { return !query->isBusy(); }, 120000)) << "the retrieval ended";
            watch.stop();
            ASSERT_TRUE(halted) << "a slice landed during the retrieval";
            EXPECT_TRUE(haltShown) << "the halt button offered";
            // A halt is no failure: one box says how many files came.
            ASSERT_EQ(r.boxes.requests.size(), 1);
            const krv::MessageBoxRequest said = r.boxes.requests.first();
            EXPECT_EQ(said.title, QStringLiteral("Retrieval Stopped"));
            EXPECT_EQ(said.iconType, QStringLiteral("Info"));
            EXPECT_TRUE(said.text.startsWith(QStringLiteral("The retrieval was stopped: "))) << said.text.toStdString();

            // Received files list a series under a key of its own. The move
            // under way ends at the halt, so its series is not kept; only a
            // series whose move had already ended before the halt is.
            const QString ctKey = seriesKeyOf(query, QStringLiteral("CT Thorax"));
            const QString mrKey = seriesKeyOf(query, QStringLiteral("MR Knee"));
            const bool ctFirst = query->getSeriesWasRetrieved(ctKey);
            const bool mrKept = query->getSeriesWasRetrieved(mrKey);
            EXPECT_FALSE(ctFirst && mrKept) << "the series after the halt not moved";
            const int keptCount = ctFirst ? slices : mrKept ? 6 : 0;
            for (const auto& [key, count] : {std::make_pair(ctKey, ctFirst ? slices : 0),
                                             std::make_pair(mrKey, mrKept ? 6 : 0)})
                EXPECT_EQ(query->pacsScanner()->filesOfSeries(key).size(), count) << "each series whole or not at all";
            EXPECT_EQ(filesUnder(landed), keptCount) << "no part of a series kept";
            if (keptCount == 0)
                EXPECT_TRUE(said.text.contains(QStringLiteral("were removed, as it did not arrive whole")))
                    << said.text.toStdString();
            EXPECT_EQ(filled.count(), 0) << "nothing opened";
            EXPECT_TRUE(dialog.tabs()->isEnabled());
            EXPECT_TRUE(query->patientTreeView()->isEnabled());
            EXPECT_TRUE(query->findChild<QPushButton*>("pushButtonScan")->isEnabled()) << "the tab usable";
            EXPECT_FALSE(halt->isVisible());
            QTest::qWait(300);
            keep(onScreen(&dialog), "h2-halted");

            // The other series asked for alone: it arrives whole.
            clickRow(query->seriesTreeView(), rowWith(query->seriesTreeView(),
                                                      ctFirst ? QStringLiteral("MR Knee") : QStringLiteral("CT Thorax")));
            auto* series = query->findChild<QPushButton*>("pushButtonSeriesRetrieve");
            ASSERT_TRUE(mainwindowtest::waitFor([&] { return series->isEnabled(); }, 10000));
            click(series);
            ASSERT_TRUE(mainwindowtest::waitFor([&] { return !query->isBusy(); }, 120000));
            ASSERT_TRUE(query->getSelectedWasRetrieved(false)) << "retrieved on its own";
            const QStringList files = query->filesOfSelectedSeries(true);
            const int count = ctFirst ? 6 : slices;
            EXPECT_EQ(files.size(), count);
            const QJsonObject same = python(
                retrievedPy, QStringList{store.filePath(QString(patients[0].id) + (ctFirst ? "/mr" : "/ct"))} + files);
            EXPECT_EQ(same["same"].toInt(), count) << "voxel-equal to the store";
        },
        false, "h3-retrieved-after"));
    EXPECT_EQ(filled.count(), 0);
    EXPECT_TRUE(w.mainWindowControlsEnabled());
}

// The program closed while an upload runs (as a session's end closes every
// window): the collection closes, the upload ends after the file in
// transfer, the window closes and lets its PACS client go only once the
// upload has returned, and the storage server holds whole files only.
TEST(ClinicalRoad, ClosingTheProgramDuringAnUploadEndsAfterTheFileInTransfer)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    AsTheProgramStarts program;
    Road r;
    const EnglishWithoutPacs texts;
    ASSERT_TRUE(texts.loaded);
    const Ends ends;
    const QDir store(r.dir.filePath("archive"));
    writeArchive(store);
    const QString received = r.dir.filePath("received");
    QDir().mkpath(received);
    // A second per file: the upload is still running when the program
    // closes, however fast this machine or however slow its window.
    net::Peer storescp("storescp",
                       {"-aet", "STORESCP", "--sleep-after", "1", "-od", received, QString::number(ends.storePort)},
                       ends.storePort);
    ASSERT_TRUE(storescp.started()) << storescp.output().toStdString();
    setUpPacs(r, ends, QStringLiteral("STORESCP"), ends.storePort, "u1-settings-store");

    MainWindow& w = *r.window;
    int atClose = -1;
    inCollection(
        r,
        [&](DicomImportDialog& dialog) {
            scanFolder(dialog, store.filePath(QString(patients[0].id) + "/ct"));
            chooseSeries(dialog, QStringLiteral("Sandoval"), QStringLiteral("CT"));
            auto* upload = dialog.localBrowser()->findChild<QPushButton*>("pushButtonUploadSeries");
            ASSERT_TRUE(upload && upload->isVisible());
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                const int n = int(QDir(received).entryList(QDir::Files).size());
                if (atClose >= 0 || n < 3)
                    return;
                atClose = n;
                QApplication::closeAllWindows();
                keep(&w, "u2-closing");
            });
            watch.start(5);
            click(upload);
            // The upload runs in the background; the watch closes the
            // program while it does.
            EXPECT_TRUE(mainwindowtest::waitFor([&] { return atClose >= 0 && !dialog.isVisible(); }, 60000));
            watch.stop();
            EXPECT_FALSE(dialog.isVisible()) << "the collection closed with the program";
        },
        false, "u3-closed");
    ASSERT_GE(atClose, 3) << "the program was closed during the upload";
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return !w.isVisible(); }, 60000)) << "the window closed";
    EXPECT_EQ(w.pacsNetworkModule(), nullptr) << "its PACS client let go";
    const QStringList got = QDir(received).entryList(QDir::Files);
    EXPECT_LT(got.size(), slices) << "the upload stopped";
    EXPECT_LE(got.size(), atClose + 2) << "after the file in transfer";
    // One dcmdump for all, each file's part after its "# dcmdump (i/n): path" line.
    QStringList paths;
    for (const QString& name : got)
        paths << QDir(received).filePath(name);
    QString dump;
    if (!paths.isEmpty())
        EXPECT_EQ(net::runTool("dcmdump", QStringList{"-q", "+F", "+P", "7fe0,0010"} + paths, &dump, 60000), 0)
            << dump.toStdString();
    const QStringList parts = dump.split(QRegularExpression(QStringLiteral("^# dcmdump \\(\\d+/\\d+\\): "),
                                                            QRegularExpression::MultilineOption),
                                         Qt::SkipEmptyParts);
    EXPECT_EQ(parts.size(), paths.size()) << dump.toStdString();
    for (const QString& path : paths) {
        const auto part = std::find_if(parts.begin(), parts.end(), [&](const QString& p) { return p.startsWith(path + '\n'); });
        ASSERT_NE(part, parts.end()) << path.toStdString() << " not read: " << dump.toStdString();
        EXPECT_TRUE(part->contains(QString("# %1").arg(N * N * 2))) << path.toStdString() << " holds all its pixels";
    }
    r.window.reset();
}
