// The road of a scanner's series through the DICOM writers: a CT series
// opened in the real window is exported from the Datasets panel as one
// DICOM file and as a slice stack, its bone threshold exported as a DICOM
// mask, the whole saved as a project from the Project menu
// (Save As, then Save on its Ctrl+S action), closed and reopened, with its
// voxels, geometry and patient and study attributes each time. A series of
// 32-bit samples, which DICOM export cannot write, goes through the project
// as a DICOM+TIFF pair, in a project folder and in a container.

#include "RoadFixture.h"

#include "datasetsui/DatasetsTreeWidget.h"
#include "dicom/DcmHeader.h"
#include "dicom/DcmReadImage.h"
#include "dicom/DcmReadSeries.h"
#include "resources/KRV_ResourceImage.h"
#include "support/DicomFixtures.h"

#include <QTreeWidgetItemIterator>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

using namespace road;

namespace roaddicomsave {

constexpr int columns = 64, rows = 48, slices = 12, from[3] = {30, 50, 74};
constexpr double columnSpacing = 0.7, rowSpacing = 0.9, sliceStep = 1.5;
constexpr double position[3] = {-40.0, -30.0, 10.0};

int hu(int x, int y, int z)
{
    return ctValue(from[0] + x, from[1] + y, from[2] + z);
}

// The scene's middle as a series of files: 16-bit samples of HU + 1024 with
// the table 1 / -1024, or signed 32-bit samples of HU without a table.
QStringList writeSeries(const QDir& dir, bool wide)
{
    QStringList files;
    for (int z = 0; z < slices; ++z) {
        vorl::test::dicom::DicomImageFixture spec;
        spec.columns = columns;
        spec.rows = rows;
        spec.bitsAllocated = spec.bitsStored = wide ? 32 : 16;
        spec.isSigned = wide;
        spec.rescale = !wide;
        spec.intercept = -1024.0;
        spec.pixelSpacing[0] = rowSpacing;
        spec.pixelSpacing[1] = columnSpacing;
        spec.sliceThickness = sliceStep;
        spec.position[0] = position[0];
        spec.position[1] = position[1];
        spec.position[2] = position[2] + sliceStep * z;
        spec.instanceNumber = z + 1;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                spec.values.push_back(wide ? hu(x, y, z) : hu(x, y, z) + 1024LL);
        const QString path = dir.filePath(QString("ct-%1.dcm").arg(z, 2, 10, QChar('0')));
        EXPECT_EQ(vorl::test::dicom::writeImage(spec, path.toStdString()), "");
        files << path;
    }
    return files;
}

std::vector<double> voxelsOf(const vorl::ImageDataset* image)
{
    std::vector<double> out;
    const std::size_t* d = image->dimensions();
    for (std::size_t z = 0; z < d[2]; ++z)
        for (std::size_t y = 0; y < d[1]; ++y)
            for (std::size_t x = 0; x < d[0]; ++x)
                out.push_back(segtools::voxelValue(image, int(x), int(y), int(z)));
    return out;
}

std::vector<double> sceneHu()
{
    std::vector<double> out;
    for (int z = 0; z < slices; ++z)
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                out.push_back(hu(x, y, z));
    return out;
}

// What a reopened window shows of the image: its values, its grid and the
// attributes of the DICOM header the image resource keeps.
struct Shown {
    std::vector<double> voxels;
    std::array<double, 6> grid{};
    std::string patient, study;
};

std::string attribute(const KRV_ResourceImage* image, const DcmTagKey& tag)
{
    OFString value;
    if (image && image->dicomHeader && image->dicomHeader->dataset())
        image->dicomHeader->dataset()->findAndGetOFString(tag, value);
    return value.c_str();
}

Shown shown(MainWindow& w)
{
    Shown s;
    const vorl::ImageDataset* image = w.currentDataset();
    EXPECT_TRUE(image);
    if (!image)
        return s;
    s.voxels = voxelsOf(image);
    const vorl::WorldCoordinates o = image->worldEmbedding.getDatasetOrigin();
    const vorl::WorldCoordinates sp = image->worldEmbedding.getVoxelSpacing();
    s.grid = {o[0], o[1], o[2], sp[0], sp[1], sp[2]};
    const auto resource = w.resourceManager()->findResourceByData(image, KrvResourceType::Image);
    const auto* held = dynamic_cast<const KRV_ResourceImage*>(resource.get());
    s.patient = attribute(held, DCM_PatientName);
    s.study = attribute(held, DCM_StudyInstanceUID);
    return s;
}

// A mask's set voxels on the series' grid, wherever its stored box lies.
std::vector<bool> onSeriesGrid(const vorl::ImageDataset* mask)
{
    std::vector<bool> set(std::size_t(columns) * rows * slices);
    if (!mask)
        return set;
    const std::size_t* d = mask->dimensions();
    const vorl::WorldCoordinates o = mask->worldEmbedding.getDatasetOrigin();
    const int off[3] = {int(std::lround((o[0] - position[0]) / columnSpacing)),
                        int(std::lround((o[1] - position[1]) / rowSpacing)),
                        int(std::lround((o[2] - position[2]) / sliceStep))};
    for (int z = 0; z < int(d[2]); ++z)
        for (int y = 0; y < int(d[1]); ++y)
            for (int x = 0; x < int(d[0]); ++x) {
                const int gx = x + off[0], gy = y + off[1], gz = z + off[2];
                if (gx >= 0 && gy >= 0 && gz >= 0 && gx < columns && gy < rows && gz < slices &&
                    segtools::voxelValue(mask, x, y, z) != 0)
                    set[std::size_t(gx) + std::size_t(columns) * (std::size_t(gy) + std::size_t(rows) * gz)] = true;
            }
    return set;
}

// The window holds the one bone mask, voxel for voxel the bone range.
void expectTheBoneMask(MainWindow& w, const std::vector<double>& voxels, const char* when)
{
    SCOPED_TRACE(when);
    const QList<kernel::CRSegmentedStructure*> masks = structures(w, 1);
    ASSERT_EQ(masks.size(), 1) << "the bone mask came back";
    const std::vector<bool> set = onSeriesGrid(maskOf(w, masks.first()));
    ASSERT_EQ(set.size(), voxels.size());
    std::size_t wrong = 0, bone = 0;
    for (std::size_t i = 0; i < voxels.size(); ++i) {
        const bool expected = voxels[i] >= boneLower && voxels[i] <= boneUpper;
        wrong += set[i] != expected;
        bone += expected;
    }
    EXPECT_GT(bone, 1000u);
    EXPECT_EQ(wrong, 0u) << "its voxels";
}

void expectShownAsOpened(const Shown& now, const Shown& opened, const char* when)
{
    SCOPED_TRACE(when);
    ASSERT_EQ(now.voxels.size(), opened.voxels.size());
    std::size_t unequal = 0;
    for (std::size_t i = 0; i < now.voxels.size(); ++i)
        unequal += std::abs(now.voxels[i] - opened.voxels[i]) > 1e-6 * std::max(1.0, std::abs(opened.voxels[i]));
    EXPECT_EQ(unequal, 0u) << "voxels";
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(now.grid[i], opened.grid[i], 1e-6) << i;
    EXPECT_EQ(now.patient, "Doe^John");
    EXPECT_EQ(now.study, opened.study);
}

// Export Dataset from the Datasets panel's button, the file question
// answered with `path` and the filter `filter`.
bool exportDataset(Road& r, const QString& path, const QString& filter)
{
    QStringList filters;
    const KRV_FileDialog::Backend previous =
        KRV_FileDialog::setBackend([&](const KRV_FileDialog::Request& request) {
            filters = request.filter.split(";;");
            if (request.selectedFilter)
                *request.selectedFilter = filter;
            return QStringList{path};
        });
    // The dataset chosen in the tree first, as the button asks.
    auto* button = r.window->findChild<QAbstractButton*>(QStringLiteral("exportDatasetButton"));
    auto* tree = r.window->findChild<DatasetsTreeWidget*>();
    EXPECT_TRUE(tree && button);
    if (!tree || !button)
        return false;
    for (QTreeWidgetItemIterator it(tree); *it && !button->isEnabled(); ++it)
        tree->setCurrentItem(*it);
    click(button);
    KRV_FileDialog::setBackend(previous);
    EXPECT_TRUE(filters.contains(filter)) << filters.join(" | ").toStdString();
    return r.idle();
}

// The stored values of an exported file or stack read back through the
// table it carries: Hounsfield units again.
std::vector<double> exportedHu(const QStringList& files)
{
    std::shared_ptr<DcmDataset> header;
    vorl::ReadResult read;
    if (files.size() == 1) {
        krv::DcmReadImage reader;
        read = reader.loadFile(&header, files.first());
    } else {
        krv::DcmReadSeries reader;
        read = reader.load(files, &header);
    }
    EXPECT_TRUE(read.ok) << read.message;
    if (!read.ok)
        return {};
    std::vector<double> values = voxelsOf(read.dataset.get());
    for (double& v : values)
        v = read.dataset->modalityLut.map(v);
    return values;
}

TEST(RoadDicomSave, ASeriesExportsAndSavesAsAProjectWithItsVoxelsAndHeader)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    const QStringList files = writeSeries(r.dir, false);
    ASSERT_TRUE(r.open(files.at(3), MainWindow::OpenProject | MainWindow::OpenImage));
    const Shown opened = shown(*r.window);
    ASSERT_EQ(opened.voxels, sceneHu()) << "the series in Hounsfield units";
    ASSERT_EQ(opened.patient, "Doe^John");
    ASSERT_FALSE(opened.study.empty());

    // Export Dataset: "3D DICOM", one multi-frame file; "DICOM Slice Stack",
    // one file per slice. Both read back to the scene's values.
    ASSERT_TRUE(r.dir.mkpath("export/stack"));
    const QString single = r.dir.filePath("export/ct3d.dcm");
    ASSERT_TRUE(exportDataset(r, single, QStringLiteral("3D DICOM (*.dcm)")));
    ASSERT_TRUE(QFileInfo::exists(single));
    EXPECT_EQ(exportedHu({single}), opened.voxels);
    ASSERT_TRUE(exportDataset(r, r.dir.filePath("export/stack/ct.dcm"), QStringLiteral("DICOM Slice Stack (*.dcm)")));
    QStringList stack;
    for (const QString& name : QDir(r.dir.filePath("export/stack")).entryList({"*.dcm"}, QDir::Files, QDir::Name))
        stack << r.dir.filePath("export/stack/" + name);
    ASSERT_EQ(stack.size(), slices);
    EXPECT_TRUE(stack.first().endsWith("ct_00.dcm"));
    EXPECT_EQ(exportedHu(stack), opened.voxels);
    EXPECT_TRUE(r.boxes.requests.isEmpty()) << r.boxes.requests.first().text.toStdString();

    // The bone threshold as a structure, its mask exported as DICOM from the
    // structures' Export button: at the image's full size, 1 on bone.
    ToolWidget* panel = r.startTool(29);
    auto* threshold = r.activeTool<ThresholdTool>();
    ASSERT_TRUE(threshold && panel);
    typeRange(panel, boneLower, boneUpper);
    r.apply(panel, true);
    ASSERT_EQ(structures(*r.window, 1).size(), 1);
    kernel::CRSegmentedStructure* bone = structures(*r.window, 1).first();
    r.closeTool();
    expectTheBoneMask(*r.window, opened.voxels, "made");
    r.select(1, bone);
    EXPECT_EQ(r.exportTo(r.window->form()->structureControlsExportStructures, r.window->maskExporter(), "Export DICOM",
                         r.dir.filePath("export")),
              QStringLiteral("1 files saved"));
    const QString maskFile =
        r.dir.filePath("export/" + QString::fromStdString(kernel::getName(bone)->getValue()) + ".dcm");
    krv::DcmReadImage maskReader;
    std::shared_ptr<DcmDataset> maskHeader;
    const vorl::ReadResult maskRead = maskReader.loadFile(&maskHeader, maskFile);
    ASSERT_TRUE(maskRead.ok) << maskRead.message;
    const std::size_t* md = maskRead.dataset->dimensions();
    ASSERT_EQ(md[0] * md[1] * md[2], opened.voxels.size());
    const std::vector<double> mask = voxelsOf(maskRead.dataset.get());
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < mask.size(); ++i)
        wrong += mask[i] != ((opened.voxels[i] >= boneLower && opened.voxels[i] <= boneUpper) ? 1.0 : 0.0);
    EXPECT_EQ(wrong, 0u) << "the mask read back";

    // Save Project As, close, reopen.
    const QString project = r.dir.filePath("ct.qvnm");
    ASSERT_TRUE(r.save(project));
    r.window.reset();
    r.makeWindow();
    ASSERT_TRUE(r.open(project, MainWindow::OpenProject));
    expectShownAsOpened(shown(*r.window), opened, "reopened");
    expectTheBoneMask(*r.window, opened.voxels, "reopened");
    // The 3D view, empty before the project opened, shows the first blob.
    const std::array<double, 3> blob{position[0] + columnSpacing * (seed[0] - from[0]),
                                     position[1] + rowSpacing * (seed[1] - from[1]),
                                     position[2] + sliceStep * (seed[2] - from[2])};
    r.settle();
    r.expect3DShowsTheBlobs("reopened", "dicom-save-reopened-3d", {blob});
    keep(r.window->grab().toImage(), "dicom-save-reopened");

    // Save Project by its key, Ctrl+S, over the reopened project folder
    // (which the program saves under a name asked for: the same), close,
    // reopen.
    EXPECT_EQ(r.window->project()->saveAction()->shortcut(), QKeySequence(QKeySequence::Save));
    ASSERT_TRUE(r.saveByKey(project));
    r.window.reset();
    r.makeWindow();
    ASSERT_TRUE(r.open(project, MainWindow::OpenProject));
    expectShownAsOpened(shown(*r.window), opened, "saved again and reopened");
    expectTheBoneMask(*r.window, opened.voxels, "saved again and reopened");
    r.settle();
    r.expect3DShowsTheBlobs("saved again and reopened", "dicom-save-again-3d", {blob});
    EXPECT_TRUE(r.boxes.requests.isEmpty()) << r.boxes.requests.first().text.toStdString();
}

TEST(RoadDicomSave, AThirtyTwoBitSeriesTravelsThroughProjectsAsADicomTiffPair)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    const QStringList files = writeSeries(r.dir, true);
    ASSERT_TRUE(r.open(files.at(0), MainWindow::OpenProject | MainWindow::OpenImage));
    const Shown opened = shown(*r.window);
    ASSERT_EQ(opened.voxels, sceneHu());

    const QString folderProject = r.dir.filePath("wide.qvnm");
    ASSERT_TRUE(r.save(folderProject));
    QStringList pairs;
    for (QDirIterator it(r.dir.path(), {"*.tif"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        pairs << it.next();
    ASSERT_EQ(pairs.size(), 1) << "the voxels beside the DICOM part";
    EXPECT_TRUE(QFileInfo::exists(pairs.first().left(pairs.first().size() - 3) + "dcm"));
    const QString container = r.dir.filePath("wide.qvn");
    ASSERT_TRUE(r.save(container));
    EXPECT_TRUE(r.boxes.requests.isEmpty()) << r.boxes.requests.first().text.toStdString();

    for (const QString& project : {folderProject, container}) {
        r.window.reset();
        r.makeWindow();
        ASSERT_TRUE(r.open(project, MainWindow::OpenProject)) << project.toStdString();
        expectShownAsOpened(shown(*r.window), opened, project.toUtf8().constData());
    }
    EXPECT_TRUE(r.boxes.requests.isEmpty()) << r.boxes.requests.first().text.toStdString();
}

// A volume that never was DICOM, a MetaImage, exported from the Datasets
// panel as a DICOM slice stack and one of its files opened from the
// Project menu: the whole stack opens, in its place, not the one slice.
TEST(RoadDicomSave, ASliceStackOfAMetaImageOpensWholeFromAnyOfItsFiles)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    constexpr int n = 40;
    std::vector<short> ramp(std::size_t(n) * n * n);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = short(int(i % n) + 3 * int(i / n % n) + 100 * int(i / (n * n)) - 2000);
    const QString volume =
        writeMetaImage(r.dir, "vol", QByteArray(reinterpret_cast<const char*>(ramp.data()), int(ramp.size() * 2)),
                       "MET_SHORT", n);
    ASSERT_TRUE(r.open(volume));
    const Shown opened = shown(*r.window);
    ASSERT_EQ(opened.voxels.size(), ramp.size());

    ASSERT_TRUE(r.dir.mkpath("out/dcm"));
    ASSERT_TRUE(exportDataset(r, r.dir.filePath("out/dcm/vol.dcm"), QStringLiteral("DICOM Slice Stack (*.dcm)")));
    ASSERT_EQ(QDir(r.dir.filePath("out/dcm")).entryList({"*.dcm"}, QDir::Files).size(), n);

    for (const char* name : {"vol_20.dcm", "vol_00.dcm"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(r.open(r.dir.filePath(QStringLiteral("out/dcm/") + name)));
        const vorl::ImageDataset* image = r.window->currentDataset();
        ASSERT_TRUE(image);
        ASSERT_EQ(image->dimensions()[2], std::size_t(n)) << "the whole stack, not the one slice";
        const Shown now = shown(*r.window);
        EXPECT_EQ(now.voxels, opened.voxels);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(now.grid[i], opened.grid[i], 1e-6) << i;
    }
    EXPECT_TRUE(r.boxes.requests.isEmpty()) << r.boxes.requests.first().text.toStdString();
}

}  // namespace roaddicomsave
