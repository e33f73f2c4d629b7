// The main road as a user walks it, in the real window under X: open a CT
// MetaImage, set the bone window, threshold, measure a length, place a text,
// export the mask as MetaImage, save, close and reopen. Tools start from
// their buttons and Apply is clicked; dialogs are answered as they open.
// Each step leaves a picture in QV_SCREENSHOT_DIR and checks pixels that
// only the step can change.

#include "MainWindowTestApp.h"
#include "ViewFrames.h"

#include "actors/AnnotationType.h"
#include "annotations/AnnotationControlsPanel.h"
#include "annotations/AnnotationsData.h"
#include "dataset/TImageDataset.h"
#include "export/MaskExporter.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/MainWindowTools.h"
#include "mainwindow/SliceViewContainer.h"
#include "mainwindow/WindowLevelSubmenu.h"
#include "project/StartupRegistrations.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_TaskManager.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "support/DisplayRequirement.h"
#include "support/ModalAnswer.h"
#include "tools/annotate/AnnotationTextTool.h"
#include "tools/annotate/AnnotationTools.h"
#include "tools/bases/ProgramTools.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"
#include "tools/framework/ToolSet.h"
#include "tools/framework/ToolWidget.h"
#include "tools/measure/DistanceMeasuringTool.h"
#include "tools/measure/MeasuringTools.h"
#include "tools/segmentation/MaskKernels.h"
#include "tools/segmentation/SegmentationToolInfos.h"
#include "tools/segmentation/ThresholdTool.h"
#include "trees/TreeWidgetItem.h"
#include "views/Crosshair.h"
#include "views/View2D.h"

#include <QAction>
#include <QDialog>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QSignalSpy>
#include <QToolButton>

#include <vtkImageData.h>
#include <vtkMetaImageReader.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

namespace road {

constexpr int N = 160;
constexpr double spacing = 0.8;
constexpr double origin[3] = {-64.0, -64.0, -30.0};
constexpr int slice = 80;                          // the axial slice through both blobs
constexpr int seed[3] = {55, 80, 80};              // the first blob's centre
constexpr int otherBlob[3] = {110, 80, 80};        // the second blob's centre
constexpr double boneLower = 300, boneUpper = 3071;

struct Ball {
    int x, y, z, r;
};
constexpr Ball balls[] = {{55, 80, 80, 30}, {110, 80, 80, 22}, {110, 80, 105, 12}};

// Deterministic noise in [-r, r] from the voxel index.
int noise(std::uint32_t i, int r)
{
    i ^= i >> 16;
    i *= 0x7feb352du;
    i ^= i >> 15;
    i *= 0x846ca68bu;
    i ^= i >> 16;
    return int(i % std::uint32_t(2 * r + 1)) - r;
}

// Hounsfield units: air around a body cylinder of noisy soft tissue, two
// bony blobs (a ball; a ball with a knob), and single bright voxels in the
// tissue that the threshold takes too.
short ctValue(int x, int y, int z)
{
    const std::uint32_t i = std::uint32_t(x + N * (y + N * z));
    const int n = noise(i, 60);
    if ((x - 80) * (x - 80) + (y - 80) * (y - 80) >= 75 * 75)
        return short(-1000 + n);
    for (const Ball& b : balls)
        if ((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y) + (z - b.z) * (z - b.z) < b.r * b.r)
            return short(900 + 4 * n);
    if (i % 997u == 0)
        return 500;
    return short(40 + n);
}

QString writeVolume(const QDir& dir)
{
    QByteArray bytes(N * N * N * 2, Qt::Uninitialized);
    auto* v = reinterpret_cast<short*>(bytes.data());
    for (int z = 0; z < N; ++z)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                *v++ = ctValue(x, y, z);
    mainwindowtest::writeFile(dir.filePath("ct.raw"), bytes);
    mainwindowtest::writeFile(dir.filePath("ct.mhd"),
                              QString("ObjectType = Image\nNDims = 3\nDimSize = %1 %1 %1\n"
                                      "ElementSpacing = %2 %2 %2\nOffset = %3 %4 %5\nElementType = MET_SHORT\n"
                                      "ElementByteOrderMSB = False\nElementDataFile = ct.raw\n")
                                  .arg(N)
                                  .arg(spacing)
                                  .arg(origin[0])
                                  .arg(origin[1])
                                  .arg(origin[2])
                                  .toUtf8());
    return dir.filePath("ct.mhd");
}

std::size_t indexOf(int x, int y, int z)
{
    return std::size_t(x) + std::size_t(N) * (std::size_t(y) + std::size_t(N) * std::size_t(z));
}

// The threshold's oracle: the voxels in the bone range.
std::vector<bool> expectedThreshold()
{
    std::vector<bool> in(std::size_t(N) * N * N);
    for (int z = 0; z < N; ++z)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const short v = ctValue(x, y, z);
                in[indexOf(x, y, z)] = v >= boneLower && v <= boneUpper;
            }
    return in;
}

std::array<double, 3> world(int x, int y, int z)
{
    return {origin[0] + spacing * x, origin[1] + spacing * y, origin[2] + spacing * z};
}

// A mask's set voxels as a full-grid bit list, wherever its stored box lies.
std::vector<bool> onGrid(const vorl::ImageDataset* mask)
{
    std::vector<bool> full(std::size_t(N) * N * N);
    if (!mask)
        return full;
    const std::size_t* d = mask->dimensions();
    const vorl::WorldCoordinates o = mask->worldEmbedding.getDatasetOrigin();
    const int ox = int(std::lround((o[0] - origin[0]) / spacing));
    const int oy = int(std::lround((o[1] - origin[1]) / spacing));
    const int oz = int(std::lround((o[2] - origin[2]) / spacing));
    for (std::size_t z = 0; z < d[2]; ++z)
        for (std::size_t y = 0; y < d[1]; ++y)
            for (std::size_t x = 0; x < d[0]; ++x)
                if (segtools::voxelValue(mask, int(x), int(y), int(z)) != 0)
                    full[indexOf(ox + int(x), oy + int(y), oz + int(z))] = true;
    return full;
}

std::size_t differing(const std::vector<bool>& a, const std::vector<bool>& b)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

void keep(const QImage& image, const char* name)
{
    if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
        image.save(QString("%1/road-%2.png").arg(shots, name));
}

int colourDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// Pixels of `box` that differ clearly between two frames of one view.
int changedPixels(const QImage& before, const QImage& after, QRect box = QRect())
{
    if (box.isNull())
        box = before.rect();
    box &= before.rect() & after.rect();
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            n += colourDistance(before.pixel(x, y), after.pixel(x, y)) > 60;
    return n;
}

// The mean colour of the 5 x 5 pixels around p.
QRgb around(const QImage& frame, QPoint p)
{
    int r = 0, g = 0, b = 0, n = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint q(p.x() + dx, p.y() + dy);
            if (!frame.rect().contains(q))
                continue;
            const QRgb c = frame.pixel(q);
            r += qRed(c), g += qGreen(c), b += qBlue(c), ++n;
        }
    return n ? qRgb(r / n, g / n, b / n) : 0;
}

QList<kernel::CRSegmentedStructure*> structures(MainWindow& window, int category)
{
    TreeWidgetWrapper* trees = window.treeWrapper();
    return trees->descendantItems(trees->rootItem(category));
}

template <class R>
R* resourceOf(MainWindow& window, kernel::InformationTreeNode* entry)
{
    return dynamic_cast<R*>(window.resourceManager()->getResource(int(kernel::getDbId(entry)->getValue())).get());
}

const vorl::ImageDataset* maskOf(MainWindow& window, kernel::CRSegmentedStructure* s)
{
    auto* r = s ? resourceOf<KRV_ResourceMask>(window, s->getMask()) : nullptr;
    return r ? r->dataset() : nullptr;
}

QList<AnnotationsData> annotations(MainWindow& window)
{
    QList<kernel::CRAnnotationLeaf*> leaves;
    window.form()->annotationControlsPanel->collectAnnotations(leaves);
    QList<AnnotationsData> records;
    for (kernel::CRAnnotationLeaf* leaf : leaves)
        records << annotationsDataFromCaseRecord(*leaf);
    return records;
}

void click(QAbstractButton* button)
{
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    if (button->isVisible())
        QTest::mouseClick(button, Qt::LeftButton);
    else
        button->click();
}

// The window, shown, with the program's tools and mesh services.
struct Road : mainwindowtest::AppFirst {
    mainwindowtest::RecordedBoxes boxes;
    QTemporaryDir folder{QDir::currentPath() + QStringLiteral("/road-XXXXXX")};
    QDir dir{folder.path()};
    std::unique_ptr<MainWindow> window;
    QStringList overwriteAsked;
    std::vector<std::unique_ptr<ToolWidget>> panels;  // of tools started without a button

    Road()
    {
        static bool registered = false;
        if (!registered) {
            registered = true;
            kernel::registerStartupRegistrations();
            ToolRegistry::instance().registerTools({&registerProgramTools, &registerSegmentationTools,
                                                    &registerAnnotationTools, &registerMeasuringTools});
        }
        makeWindow();
    }
    void makeWindow()
    {
        window = std::make_unique<MainWindow>();
        window->resize(1600, 1000);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Creation dialogs open as modal windows (answered in apply()); a
        // question whether to overwrite the current structure is answered
        // No, so each result becomes a structure of its own.
        window->tools()->answerDialogsWith([](QWidget* dialog) { return static_cast<QDialog*>(dialog)->exec(); },
                                           [this](int, const QString& name) {
                                               overwriteAsked << name;
                                               return int(QDialogButtonBox::No);
                                           });
    }
    bool open(const QString& file, MainWindow::OpenFileTypes flags)
    {
        QSignalSpy filled(window.get(), &MainWindow::windowFilled);
        window->openFile(QStringList{file}, flags);
        return mainwindowtest::waitFor([&] { return filled.count() > 0; }, 180000) && idle();
    }
    bool idle() { return mainwindowtest::waitFor([&] { return window->taskManager()->isIdle(); }, 300000); }
    krv::View2D* axial() const
    {
        for (int v = 0; v < SliceViewContainer::viewCount; ++v)
            if (window->viewContainer()->view(v)->sliceAxis() == 2)
                return window->viewContainer()->view(v);
        return nullptr;
    }
    QImage axialFrame() { return mainwindowtest::rendererFrame(window->viewContainer(), axial()->renderer()); }
    QPoint axialPixel(int x, int y, int z)
    {
        const auto w = world(x, y, z);
        return mainwindowtest::framePixelOf(axial()->renderer(), w.data());
    }
    // Starts a tool from its button in the tool panel, or, for a tool the
    // panel shows no button of, through the window's tool set as the panel
    // would; returns its parameter panel.
    ToolWidget* startTool(int id)
    {
        QToolButton* button = nullptr;
        for (QToolButton* b : window->findChildren<QToolButton*>())
            if (b->property("Tool").isValid() && b->property("Tool").toInt() == id)
                button = b;
        if (!button) {
            std::shared_ptr<Tool> tool = window->toolSet()->createTool(id);
            EXPECT_TRUE(tool) << "tool " << id;
            if (!tool)
                return nullptr;
            panels.emplace_back(tool->createWidget(nullptr));
            window->tools()->setActiveTool(tool, panels.back().get());
            return panels.back().get();
        }
        click(button);
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return window->tools()->activeTool() != nullptr; }));
        ToolWidget* panel = nullptr;
        for (ToolWidget* w : window->findChildren<ToolWidget*>())
            if (w->isVisible())
                panel = w;
        return panel;
    }
    template <class T>
    T* activeTool()
    {
        return dynamic_cast<T*>(window->tools()->activeTool().get());
    }
    // Clicks Apply; a structure's creation dialog is accepted as it opens.
    void apply(ToolWidget* panel, bool asksForAName)
    {
        ASSERT_TRUE(panel);
        vorl::test::ModalAnswer answers(20000);
        if (asksForAName)
            answers.click(QDialogButtonBox::Ok);
        // Panels without the common button row apply through the tool.
        if (panel->applyButton())
            click(panel->applyButton());
        else
            window->tools()->activeTool()->rewriteMaskToCaseRecord();
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == (asksForAName ? 1 : 0); }));
        EXPECT_TRUE(idle());
    }
    void select(int category, kernel::CRSegmentedStructure* s)
    {
        TreeWidgetWrapper* trees = window->treeWrapper();
        const QModelIndex row = trees->structureIndexMap(category).value(s);
        ASSERT_TRUE(row.isValid());
        trees->selectionModel(category)->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Chooses an entry of an export button's menu; the folder question is
    // answered with `target`. Returns the summary line.
    QString exportTo(QToolButton* button, StructureExporter* exporter, const char* entry, const QString& target)
    {
        StructureExportDialogs dialogs;
        dialogs.chooseFolder = [target](QWidget*, const QString&, const QString&) { return target; };
        dialogs.warn = [](QWidget*, const QString&, const QString& text) { ADD_FAILURE() << text.toStdString(); };
        exporter->setDialogs(dialogs);
        QAction* action = nullptr;
        for (QAction* a : button->menu()->actions())
            if (a->text() == QLatin1String(entry))
                action = a;
        EXPECT_TRUE(action) << entry;
        if (!action)
            return QString();
        QSignalSpy summary(exporter, &StructureExporter::showSummary);
        action->trigger();
        if (!mainwindowtest::waitFor([&] { return !summary.isEmpty(); }, 120000))
            return QString();
        idle();
        return summary.first().first().toString();
    }
    bool save(const QString& path)
    {
        QSignalSpy ended(window->project(), &MainWindowProject::saveEnded);
        return window->project()->saveCaseAsync(path, QStringLiteral("qvn")) &&
               mainwindowtest::waitFor([&] { return ended.count() > 0; }, 180000) && ended.first().first().toBool();
    }
};

}  // namespace road

using namespace road;

TEST(Road, OpenThresholdMeasureAnnotateExportSaveAndReopen)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    MainWindow& w = *r.window;
    const QString volume = writeVolume(r.dir);
    const std::vector<bool> thresholded = expectedThreshold();

    // Opening: the voxels and geometry of the file.
    ASSERT_TRUE(r.open(volume, MainWindow::OpenProject | MainWindow::OpenImage));
    const vorl::ImageDataset* image = w.currentDataset();
    ASSERT_TRUE(image);
    for (int a = 0; a < 3; ++a)
        ASSERT_EQ(image->dimensions()[a], std::size_t(N)) << a;
    const vorl::WorldCoordinates o = image->worldEmbedding.getDatasetOrigin();
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(o[a], origin[a], 1e-9) << a;
    for (int probe : {0, 12345, 2000000})
        EXPECT_EQ(segtools::voxelValue(image, probe % N, probe / N % N, probe / N / N),
                  ctValue(probe % N, probe / N % N, probe / N / N));
    ASSERT_TRUE(r.axial());
    r.axial()->getCrosshair()->setPosition(2, slice);
    QTest::qWait(300);
    const QImage opened = r.axialFrame();
    keep(w.grab().toImage(), "1-opened");
    const QPoint blob = r.axialPixel(seed[0], seed[1], slice);
    const QPoint other = r.axialPixel(otherBlob[0], otherBlob[1], slice);
    const QPoint tissue = r.axialPixel(80, 30, slice);
    EXPECT_GT(qGray(around(opened, blob)), qGray(around(opened, tissue)) + 20) << "bone brighter than tissue";

    // Window/level: the bone preset from the View menu shows bone bright on
    // black tissue.
    // The medical profile, as the program's state hands it over.
    ASSERT_TRUE(w.windowLevelMenu());
    w.windowLevelMenu()->setProfile(0);
    QAction* bones = nullptr;
    for (QAction* a : w.windowLevelMenu()->actions())
        if (a->text() == QLatin1String("Bones") && a->isVisible())
            bones = a;
    ASSERT_TRUE(bones);
    bones->trigger();
    QTest::qWait(300);
    double window = 0, level = 0;
    w.windowLevel(window, level);
    EXPECT_DOUBLE_EQ(window, 500);
    EXPECT_DOUBLE_EQ(level, 500);
    const QImage leveled = r.axialFrame();
    keep(w.grab().toImage(), "2-bone-window");
    EXPECT_LT(qGray(around(leveled, tissue)), 10) << "tissue below the bone window is black";
    EXPECT_GT(qGray(around(leveled, blob)), qGray(around(opened, blob)) + 20) << "bone brighter in the bone window";

    // Threshold: the bone range, applied as a new mask.
    ToolWidget* panel = r.startTool(29);
    auto* threshold = r.activeTool<ThresholdTool>();
    ASSERT_TRUE(threshold && panel);
    threshold->setThreshold(boneLower, boneUpper);
    r.apply(panel, true);  // computes the mask, then asks for the structure
    ASSERT_EQ(structures(w, 1).size(), 1);
    kernel::CRSegmentedStructure* thresholdMask = structures(w, 1).first();
    EXPECT_EQ(differing(onGrid(maskOf(w, thresholdMask)), thresholded), 0u);
    w.tools()->closeActiveTool();
    QTest::qWait(300);
    const QImage thresholdShown = r.axialFrame();
    keep(w.grab().toImage(), "3-threshold");
    EXPECT_GT(colourDistance(around(thresholdShown, blob), around(leveled, blob)), 30) << "overlay over the blob";
    EXPECT_GT(colourDistance(around(thresholdShown, other), around(leveled, other)), 30) << "and over the other";

    // A length across the first blob on the axial slice.
    const QImage beforeLength = r.axialFrame();
    panel = r.startTool(9);
    auto* length = r.activeTool<DistanceMeasuringTool>();
    ASSERT_TRUE(length && panel);
    const auto from = world(seed[0] - 30, seed[1], slice), to = world(seed[0] + 30, seed[1], slice);
    ASSERT_TRUE(length->placePoint(from.data(), -1));
    ASSERT_TRUE(length->placePoint(to.data(), -1));
    EXPECT_NEAR(length->getDistance(), 60 * spacing, 1e-9);
    r.apply(panel, true);
    w.tools()->closeActiveTool();
    QTest::qWait(300);
    const QImage lengthShown = r.axialFrame();
    keep(w.grab().toImage(), "6-length");
    const QPoint a = r.axialPixel(seed[0] - 30, seed[1], slice), b = r.axialPixel(seed[0] + 30, seed[1], slice);
    EXPECT_GT(changedPixels(beforeLength, lengthShown, QRect(a, b).normalized().adjusted(-5, -40, 5, 40)), 50)
        << "the line and its label";

    // A text beside the second blob.
    const QImage beforeText = r.axialFrame();
    panel = r.startTool(21);
    auto* text = r.activeTool<AnnotationTextTool>();
    ASSERT_TRUE(text && panel);
    const auto textAt = world(otherBlob[0], otherBlob[1] - 40, slice);
    text->setPosition(textAt.data());
    text->setText(QStringLiteral("Second blob"));
    r.apply(panel, true);
    w.tools()->closeActiveTool();
    QTest::qWait(300);
    keep(w.grab().toImage(), "7-text");
    const QPoint textPixel = r.axialPixel(otherBlob[0], otherBlob[1] - 40, slice);
    EXPECT_GT(changedPixels(beforeText, r.axialFrame(), QRect(textPixel, QSize(1, 1)).adjusted(-60, -30, 60, 30)), 20)
        << "the text drawn";
    const QList<AnnotationsData> notes = annotations(w);
    ASSERT_EQ(notes.size(), 2);

    // Export: the threshold mask as MetaImage.
    const QString out = r.dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    r.select(1, thresholdMask);
    EXPECT_EQ(r.exportTo(w.form()->structureControlsExportStructures, w.maskExporter(), "Export MetaIO / RAW", out),
              QStringLiteral("1 files saved"));
    const QString maskName = QString::fromStdString(kernel::getName(thresholdMask)->getValue());
    vtkNew<vtkMetaImageReader> mhd;
    mhd->SetFileName(QDir(out).filePath(maskName + ".mhd").toLocal8Bit().constData());
    mhd->Update();
    // Written on the image's grid: its size, origin and spacing.
    vtkImageData* exported = mhd->GetOutput();
    int dims[3];
    exported->GetDimensions(dims);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(dims[k], N) << k;
        EXPECT_NEAR(exported->GetSpacing()[k], spacing, 1e-9) << k;
        EXPECT_NEAR(exported->GetOrigin()[k], origin[k], 1e-6) << k;
    }
    const std::vector<bool> stored = onGrid(maskOf(w, thresholdMask));
    std::size_t unequal = 0;
    if (dims[0] == N && dims[1] == N && dims[2] == N)
        for (int z = 0; z < N; ++z)
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x)
                    unequal += (exported->GetScalarComponentAsDouble(x, y, z, 0) != 0) != stored[indexOf(x, y, z)];
    EXPECT_EQ(unequal, 0u);

    // Save, close, reopen.
    const QString project = r.dir.filePath("road.qvn");
    ASSERT_TRUE(r.save(project));
    const std::vector<bool> savedThreshold = onGrid(maskOf(w, thresholdMask));
    r.window.reset();
    r.makeWindow();
    MainWindow& reopened = *r.window;
    ASSERT_TRUE(r.open(project, MainWindow::OpenProject));
    QTest::qWait(500);
    keep(reopened.grab().toImage(), "8-reopened");
    ASSERT_TRUE(r.axial());
    r.axial()->getCrosshair()->setPosition(2, slice);
    QTest::qWait(300);
    const QImage reopenedFrame = r.axialFrame();
    const QPoint blobAgain = r.axialPixel(seed[0], seed[1], slice), tissueAgain = r.axialPixel(80, 30, slice);
    EXPECT_GT(qGray(around(reopenedFrame, blobAgain)), qGray(around(reopenedFrame, tissueAgain)) + 20)
        << "the reopened volume shows in the slice view";
    ASSERT_EQ(structures(reopened, 1).size(), 1);
    EXPECT_EQ(differing(onGrid(maskOf(reopened, structures(reopened, 1).first())), savedThreshold), 0u);
    const QList<AnnotationsData> keptNotes = annotations(reopened);
    ASSERT_EQ(keptNotes.size(), notes.size());
    for (int i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(keptNotes[i].type, notes[i].type) << i;
        EXPECT_EQ(keptNotes[i].text, notes[i].text) << i;
        EXPECT_EQ(keptNotes[i].startPoint, notes[i].startPoint) << i;
        EXPECT_EQ(keptNotes[i].endPoint, notes[i].endPoint) << i;
    }
    EXPECT_TRUE(std::any_of(keptNotes.begin(), keptNotes.end(),
                            [](const AnnotationsData& d) { return d.type == Distance; }));
    EXPECT_TRUE(std::any_of(keptNotes.begin(), keptNotes.end(),
                            [](const AnnotationsData& d) { return d.type == Text && d.text == "Second blob"; }));
}
