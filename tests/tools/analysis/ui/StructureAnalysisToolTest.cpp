// The structure analysis tool and its panel without a window: the form, the
// panel's states per event, the display-mask bits, progress and text sizes,
// the values a mask and a mesh analysis write, the marks in the views and
// what Apply keeps; bad input (empty, no polygons, NaN points), a new input
// during a run and closing mid-run (ThreadSanitizer).

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include "dataset/TImageDataset.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "AnalysisUiApp.h"
#include "support/HeldDataset.h"
#include "tools/analysis/ui/StructureAnalysisTool.h"
#include "tools/analysis/ui/StructureAnalysisToolParameterWidget.h"

// Named: the tests of this folder build as one unit.
namespace structureanalysis {

using vorl::test::HeldDataset;

// The folder's application, with the English catalogue on top.
QApplication* app()
{
    // One application and one translator serve the whole process. The translator is static because
    // Qt keeps only a pointer to it, and Qt asks the translator installed last first, so the
    // English texts win over any installed by analysisUiApp().
    static QApplication* instance = nullptr;
    if (!instance) {
        instance = analysisUiApp();
        static QTranslator english;
        EXPECT_TRUE(english.load(QStringLiteral(":/lang/KRV-Quorvane_en.qm")));
        QCoreApplication::installTranslator(&english);
    }
    return instance;
}

// An ellipsoid of half axes (a, b, c) voxels in an n³ grid of the spacing.
vorl::ImageDataset* ellipsoid(std::size_t n, double a, double b, double c, double spacing = 0.5)
{
    // The centre sits at (n - 1) / 2, so for an even n it falls between voxels: with n = 24 it is
    // 11.5, and a half axis of 6 sets x = 6 to 17, twelve voxels or 6 mm at the default spacing.
    // The tests' expected diameters rest on this.
    auto* m = vorl::test::volume<std::uint8_t>(n, n, n);
    const double h = (double(n) - 1) / 2;
    for (std::size_t z = 0; z < n; ++z)
        for (std::size_t y = 0; y < n; ++y)
            for (std::size_t x = 0; x < n; ++x) {
                const double u = (x - h) / a, v = (y - h) / b, w = (z - h) / c;
                // x runs fastest, then y, then z, and the comparison stores 1 inside and 0
                // outside.
                m->blocks[0].voxels[x + n * (y + n * z)] = u * u + v * v + w * w <= 1.0;
            }
    m->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(spacing, spacing, spacing, 0));
    return m;
}

// A unit cube from (2,2,2) to (3,3,3) with shared corners and outward winding. With `polygons`
// false the eight points stay but the cell array is empty, and `corner` replaces the lower x
// offset, so passing NaN spoils the four points on that face, not just one.
vtkSmartPointer<vtkPolyData> cubeMesh(bool polygons = true, double corner = 0.0)
{
    auto pd = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> p;
    // The bits of i choose the corner: bit 0 is x, bit 1 is y and bit 2 is z, so i = 5 gives
    // (3,2,3). The quads below are written in this numbering.
    for (int i = 0; i < 8; ++i)
        p->InsertNextPoint(2 + ((i & 1) ? 1.0 : corner), 2 + ((i & 2) ? 1.0 : 0.0), 2 + ((i & 4) ? 1.0 : 0.0));
    pd->SetPoints(p);
    vtkNew<vtkCellArray> cells;
    const vtkIdType quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {1, 3, 7, 5}, {0, 4, 6, 2}};
    if (polygons)
        for (const auto& q : quads) {
            // Each quad is cut along its first and third corner, so {0,2,3,1} becomes 0,2,3 and
            // 0,3,1. Both halves keep the quad's winding, and the six faces give 12 triangles.
            const vtkIdType t1[3] = {q[0], q[1], q[2]}, t2[3] = {q[0], q[2], q[3]};
            cells->InsertNextCell(3, t1);
            cells->InsertNextCell(3, t2);
        }
    pd->SetPolys(cells);
    // With normals of its own the resource keeps the mesh as it is.
    vtkNew<vtkFloatArray> normals;
    // One tuple for each point, all pointing along z: these are not the cube's true normals, they
    // only have to be there. The mesh test counts 8 vertices and 18 edges, which holds only while
    // the corners stay shared.
    normals->SetNumberOfComponents(3);
    normals->SetNumberOfTuples(8);
    for (vtkIdType i = 0; i < 8; ++i)
        normals->SetTuple3(i, 0.0, 0.0, 1.0);
    pd->GetPointData()->SetNormals(normals);
    return pd;
}

// Owns what the tools are pointed at: the resources' manager, the image and the structures. Tests
// create their tools as locals of the test body, so a tool is destroyed before these members are.
struct StructureAnalysis : ::testing::Test {
    KRV_ResourceManager manager{nullptr, nullptr};
    HeldDataset image;
    // Held by pointer so that a growing vector does not move a structure whose address a test or a
    // tool already has.
    std::vector<std::unique_ptr<kernel::CRSegmentedStructure>> structures;
    std::vector<HeldDataset> masks;

    void SetUp() override
    {
        app();
        // Only the grid counts in most tests: 24 voxels a side at 0.5 spacing, the same as most of
        // the masks. A test that needs another grid replaces it and hands it to its tool again.
        image.reset(ellipsoid(24, 1, 1, 1));
    }
    // The type string decides how the tool reads the structure, and it must match exactly. A
    // structure made here alone has no resource behind it, which is the "no input" case.
    kernel::CRSegmentedStructure* structure(const char* name, const char* type)
    {
        structures.push_back(std::make_unique<kernel::CRSegmentedStructure>(name));
        kernel::CRSegmentedStructure* s = structures.back().get();
        kernel::getOriginalDataType(s)->getValue() = type;
        kernel::getName(s)->getValue() = name;
        return s;
    }
    // Puts a dataset behind a mask structure. The structure knows its resource only by id, so the
    // resource has to be in the manager before the structure goes to a tool. The dataset is also
    // kept in `masks`, where masks.back() gives a test the voxels of the newest mask.
    kernel::CRSegmentedStructure* mask(vorl::ImageDataset* data, const char* name = "Liver")
    {
        masks.emplace_back(data);
        auto* resource = new KRV_ResourceMask("/d/mask.mhd", data);
        manager.addResource(resource);
        kernel::CRSegmentedStructure* s = structure(name, "Mask");
        kernel::getDbId(s->getMask())->getValue() = resource->id();
        return s;
    }
    // Callers pass the result of cubeMesh() directly, and that smart pointer ends with their
    // statement, so the resource has to keep the mesh alive itself for the analysis that follows.
    kernel::CRSegmentedStructure* mesh(vtkPolyData* data, const char* name = "Bone")
    {
        auto* resource = new KRV_ResourceMesh("/d/mesh.vtp", data);
        manager.addResource(resource);
        kernel::CRSegmentedStructure* s = structure(name, "Mesh");
        kernel::getDbId(s->getMesh(0))->getValue() = resource->id();
        return s;
    }
    // Sets the manager and the dataset but no structure, because setInputStructure() is what
    // starts an analysis. Tests can so connect their signal spies and set boxes first.
    std::unique_ptr<StructureAnalysisTool> tool(bool withWidget = true)
    {
        auto t = std::make_unique<StructureAnalysisTool>();
        t->setResourceManager(&manager);
        t->setInputDataset(image.get());
        if (withWidget)
            t->createWidget(nullptr);
        return t;
    }
    static StructureAnalysisToolParameterWidget* panel(StructureAnalysisTool& t)
    {
        // createWidget() hands back the panel it made before, so this reads the tool's existing
        // panel. On a tool made with `withWidget` false it would create one.
        return static_cast<StructureAnalysisToolParameterWidget*>(t.createWidget(nullptr));
    }
    static QString text(StructureAnalysisTool& t, const char* name)
    {
        // A misspelt or renamed label gives "<missing>", so the comparison fails with a readable
        // text instead of a null pointer.
        auto* l = panel(t)->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<missing>");
    }
    // Runs the event loop until the tool has been idle for five rounds in a row. One idle round is
    // not enough, as events still queued may carry the run on; a busy round starts the count
    // again. Returns false when the tool is still running at the time limit.
    static bool settle(StructureAnalysisTool& t, int seconds = 60)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int quiet = 0;
        while (quiet < 5 && std::chrono::steady_clock::now() < until) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            quiet = t.isRunning() ? 0 : quiet + 1;
        }
        return !t.isRunning();
    }
};

// Checks the form as it stands before any input: the texts in English, the tool tips, the hidden
// frames and the boxes. Value labels read "n/a" until something is measured.
TEST_F(StructureAnalysis, FormTextsAndStartState)
{
    auto t = tool();
    StructureAnalysisToolParameterWidget* w = panel(*t);
    EXPECT_EQ(t->createWidget(nullptr), w);
    const std::pair<const char*, const char*> texts[] = {
        {"surfaceCheckBox", "3D: Surface"}, {"labelMeshSectionSurface", "Surface"},
        {"labelMeshCurvature", "Curvature:"}, {"labelMeshAverageTriangleArea", "Av. Triangle Area:"},
        {"labelMeshBoundingBox", "Extent (X × Y × Z in mm):"}, {"labelMaskVoxels", "Voxels:"},
        {"labelMaskVoxelSize", "Voxel Size (X × Y × Z in mm):"}, {"labelSectionBarycenter", "Position"},
        {"labelSectionExtentFullVoxel", "Extent"}, {"label_7", "×"}, {"label_21", "("}, {"label_28", ")"},
        {"valueMaskVoxels", "n/a"}, {"valueMeshBarycenterZ", "n/a"}, {"labelStatusDisplay", "Analysis Not Possible"},
        {"closeButton", "Close"}, {"pushButtonApply", "Apply"}, {"pushButtonCancel", "Cancel"},
    };
    for (const auto& [name, shown] : texts) {
        QWidget* o = w->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(o) << name;
        // Only labels and buttons carry a text here. A name of any other widget type in the table
        // would make both casts null.
        const QString got = qobject_cast<QLabel*>(o) ? qobject_cast<QLabel*>(o)->text()
                                                      : qobject_cast<QAbstractButton*>(o)->text();
        EXPECT_EQ(got, QString::fromUtf8(shown)) << name;
    }
    // The figures over voxel boxes say what they measure against a smooth
    // surface and centre-to-centre figures.
    for (const auto& [name, says] : {std::pair<const char*, const char*>{"valueMaskSurface", "staircase"},
                                     {"labelSectionSurface", "staircase"},
                                     {"valueMaskDiameterFullVoxels", "voxel centres"},
                                     {"labelDiameterFullVoxels", "voxel centres"}})
        EXPECT_TRUE(w->findChild<QWidget*>(QString::fromLatin1(name))->toolTip().contains(QLatin1String(says))) << name;
    // Right after construction: only Close, the diameter on, mask 1, Apply on.
    for (const char* name : {"frameContent", "frameProgressBar", "frameStatusMessage", "frameAnnotation",
                             "frameMaskContent", "frameMeshContent"})
        EXPECT_TRUE(w->findChild<QWidget*>(name)->isHidden()) << name;
    // isHidden() looks at the widget's own flag. The panel is never shown in this test, so
    // isVisible() would be false for every part of it.
    EXPECT_FALSE(w->findChild<QWidget*>("closeButton")->isHidden());
    EXPECT_TRUE(w->diameterBox()->isChecked());
    EXPECT_EQ(t->displayMask(), 1);
    EXPECT_TRUE(w->findChild<QPushButton*>("pushButtonApply")->isEnabled());
    EXPECT_EQ(w->findChild<QProgressBar*>("progressBar")->value(), 0);
}

// Calls the panel's slots by hand and then clicks through its boxes. No events are processed until
// the settle() at the end, so what the real run has queued cannot change the panel between the
// steps.
TEST_F(StructureAnalysis, PanelStatePerEventAndDisplayMaskBits)
{
    auto t = tool();
    t->setInputStructure(mask(ellipsoid(24, 6, 4, 3)));
    StructureAnalysisToolParameterWidget* w = panel(*t);
    // The order matters: character i of a step's `visible` string stands for frames[i]. "---+-+-"
    // therefore means that just the progress bar and the Close button are there.
    const char* const frames[] = {"frameContent", "frameMaskContent", "frameMeshContent", "frameProgressBar",
                                  "frameStatusMessage", "closeButton", "frameAnnotation"};
    const auto shown = [&] {
        QString s;
        for (const char* f : frames)
            s += w->findChild<QWidget*>(f)->isHidden() ? '-' : '+';
        return s;
    };
    const auto close = [&] { return w->findChild<QToolButton*>("closeButton")->text(); };
    const auto status = [&] { return w->findChild<QLabel*>("labelStatusDisplay")->text(); };
    // The text that showInvalidFrame() sets. It stays through the "no input" step, and
    // retranslateButtons() puts the form's own text back.
    const QString empty = "No measurement possible with currently selected input structure. The structure is empty.";
    struct Step {
        const char* event;
        std::function<void()> run;
        const char* visible;  // in the order of `frames`
        QString closeText, statusText;
    };
    // The steps build on each other and cannot be reordered: the second start keeps the annotation
    // frame and has no Close button, unlike the first, because of what the steps between left
    // behind.
    const Step steps[] = {
        {"started", [&] { w->showAnalysisStarted(); }, "---+-+-", "Cancel", "Analysis Not Possible"},
        {"finished (mask)", [&] { w->showAnalysisFinished(); }, "++----+", "Cancel", "Analysis Not Possible"},
        {"invalid", [&] { w->showInvalidFrame(); }, "++--+-+", "Cancel", empty},
        {"no input", [&] { w->disableToolUse(); }, "-+--+-+", "Cancel", empty},
        {"retranslated", [&] { w->retranslateButtons(); }, "-+--+-+", "Close", "Analysis Not Possible"},
        {"started again", [&] { w->showAnalysisStarted(); }, "---+--+", "Cancel", "Analysis Not Possible"},
    };
    for (const Step& s : steps) {
        s.run();
        EXPECT_EQ(shown(), QString::fromLatin1(s.visible)) << s.event;
        EXPECT_EQ(close(), s.closeText) << s.event;
        EXPECT_EQ(status(), s.statusText) << s.event;
    }
    // Rows kept for reading back never show.
    for (const char* name : {"labelMeshExtent", "valueMeshExtentX", "labelExtentFullVoxels",
                             "valueMaskExtentFullVoxelsY", "labelSectionExtentVoxelCenter", "frameLineExtent",
                             "valueMaskDiameterVoxelsCenters"})
        EXPECT_TRUE(w->findChild<QWidget*>(name)->isHidden()) << name;

    // Each box flips exactly its bit; Apply follows whether any box is on.
    QSignalSpy removed(t.get(), &AnalysisTool::actorWithIdRemoved);
    // The bits are 1 for the diameter, 2 for the surface and 4 for the volume. Starting from 1,
    // the rows give 1 + 4 = 5, then 7, 6, 2, 0 and 1 again, so each row depends on the one before.
    const struct {
        QCheckBox* box;
        bool on;
        int mask;
        bool apply;
    } toggles[] = {{w->volumeBox(), true, 5, true},     {w->surfaceBox(), true, 7, true},
                   {w->diameterBox(), false, 6, true},  {w->volumeBox(), false, 2, true},
                   {w->surfaceBox(), false, 0, false},  {w->diameterBox(), true, 1, true}};
    for (const auto& s : toggles) {
        s.box->setChecked(s.on);
        EXPECT_EQ(t->displayMask(), s.mask) << s.box->objectName().toStdString();
        EXPECT_EQ(w->findChild<QPushButton*>("pushButtonApply")->isEnabled(), s.apply);
    }
    // Nothing measured yet: the boxes draw nothing.
    EXPECT_EQ(removed.count(), 0);
    // Lets the analysis started above end before the tool is destroyed.
    settle(*t);
}

TEST_F(StructureAnalysis, ProgressAndTextSizes)
{
    // Step, number of steps and expected percentage. The measures fill the range from 20 to 80 and
    // fractions are cut off: 5 of 7 is 20 + 60 * 5 / 7 = 62.86, shown as 62.
    const int progress[][3] = {{1, 6, 30}, {5, 7, 62}, {6, 6, 80}, {2, 6, 40}, {7, 12, 55}, {0, 6, 20}};
    for (const auto& p : progress)
        EXPECT_EQ(StructureAnalysisTool::progressFor(p[0], p[1]), p[2]) << p[0] << " of " << p[1];

    // A mask on the dataset's grid, one of half its size on every axis.
    auto t = tool(false);
    t->setInputStructure(mask(ellipsoid(24, 6, 4, 3)));
    // Read straight after the input is set, without settle(): the size must not wait for the
    // analysis.
    EXPECT_EQ(t->annotationTextSize(), 20);
    t->setInputStructure(mask(ellipsoid(12, 3, 2, 2)));
    EXPECT_EQ(t->annotationTextSize(), 15);
    // An input dataset without voxels along one axis: no undefined size.
    EXPECT_EQ(StructureAnalysisTool::textSizeFor(300.0, 0.0), 20);
    // A dataset without voxel storage has no extent to compare the mask with, so the size falls
    // back to 20 instead of coming from a division by zero.
    HeldDataset flat(new vorl::TImageDataset<std::uint8_t, 3>);
    t->setInputDataset(flat.get());
    t->setInputStructure(mask(ellipsoid(24, 6, 4, 3)));
    EXPECT_EQ(t->annotationTextSize(), 20);
    settle(*t);
}

// Follows one mask from the run to the panel, the marks in the views and the records that Apply
// keeps. The spies and the boxes are set before the input, so that nothing emitted at the start is
// missed and both texts are drawn when the run ends.
TEST_F(StructureAnalysis, MaskAnalysisFillsThePanelMarksTheViewsAndApplyKeepsTheMarks)
{
    auto t = tool();
    QSignalSpy progress(t.get(), &StructureAnalysisTool::progressBarChanged);
    QSignalSpy finished(t.get(), &StructureAnalysisTool::analysisFinished);
    QSignalSpy created(t.get(), &AnalysisTool::actorCreated);
    QSignalSpy inView(t.get(), &AnalysisTool::actorCreatedInView);
    std::vector<std::string> texts;
    QObject::connect(t.get(), &AnalysisTool::actorTextChanged, [&](int, std::string x) { texts.push_back(x); });
    panel(*t)->volumeBox()->setChecked(true);
    panel(*t)->surfaceBox()->setChecked(true);
    t->setInputStructure(mask(ellipsoid(24, 6, 4, 3)));
    ASSERT_TRUE(settle(*t));
    ASSERT_EQ(finished.count(), 1);
    // The first value is the start of the measuring range, the last but one its end at 80, and 100
    // comes once everything is done.
    ASSERT_GE(progress.count(), 8);
    EXPECT_EQ(progress.first().first().toInt(), 20);
    EXPECT_EQ(progress.at(progress.count() - 2).first().toInt(), 80);
    EXPECT_EQ(progress.last().first().toInt(), 100);

    // Values against the context on the same mask.
    GeometricAnalysisContext c;
    // The expected figures come from the same kernels run on the same mask, so the lines below
    // test that each figure reaches its label with the right unit and decimals. The kernels
    // themselves are only checked roughly, by the diameter at the end.
    c.loadMask(image.get(), masks.back().get());
    namespace K = StructureAnalysisKernels;
    EXPECT_EQ(text(*t, "valueMaskVoxels"), QString::number(K::voxelCount(c)[0], 'f', 0));
    EXPECT_EQ(text(*t, "valueMaskVolume"), QString::number(K::maskVolume(c)[0], 'f', 3) + " mm³");
    EXPECT_EQ(text(*t, "valueMaskSurface"), QString::number(K::maskSurface(c)[0], 'f', 3) + " mm²");
    EXPECT_EQ(text(*t, "valueMaskVoxelSizeY"), "0.500");
    EXPECT_EQ(text(*t, "valueMaskBbX"), QString::number(K::boundingBoxCenterAndExtent(c)[3], 'f', 3));
    const std::vector<double> d = K::fullVoxelDiameters(c);
    EXPECT_EQ(text(*t, "valueMaskDiameterFullVoxels"), QString::number(d[0], 'f', 3) + " mm");
    EXPECT_EQ(t->volumeAnnotationText(), QString::number(K::maskVolume(c)[0], 'f', 0) + " mm³");
    // The longest row has twelve voxels, 12 * 0.5 = 6 mm, and a line between outer corners is
    // slightly longer. The accepted range is 6.0 to 7.0.
    EXPECT_NEAR(d[0], 6.5, 0.5);

    // The line, and both texts in the 3D view and the slice views that cut
    // the ellipsoid (every slice 0 misses it, the centre slices hit it).
    ASSERT_EQ(created.count(), 1);
    EXPECT_EQ(created.first().first().toInt(), StructureAnalysisTool::DiameterLine);
    // Lists the views in which the mark with this id was created, in the order of the signals:
    // argument 0 is the id and argument 2 the view, where 5 is the 3D view.
    const auto perspectivesOf = [&](int id) {
        QList<int> out;
        for (const QList<QVariant>& s : inView)
            if (s[0].toInt() == id)
                out << s[2].toInt();
        return out;
    };
    EXPECT_EQ(perspectivesOf(1), QList<int>{5});
    EXPECT_EQ(perspectivesOf(2), QList<int>{5});
    // Cleared so that the next list holds just what the slice change creates. Each change creates
    // the texts anew, in the 3D view as well.
    inView.clear();
    t->handleSliceChanged(0, 12);
    EXPECT_EQ(perspectivesOf(1), (QList<int>{0, 5}));
    t->handleSliceChanged(1, 11);
    t->handleSliceChanged(2, 12);
    inView.clear();
    // The set voxels reach index 17 at most on any axis, so slice 23 misses them. View 0 loses its
    // text while views 1 and 2, left on slices 11 and 12, keep theirs.
    t->handleSliceChanged(0, 23);
    EXPECT_EQ(perspectivesOf(1), (QList<int>{2, 1, 5}));
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), t->surfaceAnnotationText().toStdString());

    // What Apply keeps, by display mask, with and without a name.
    const struct {
        int mask;
        QStringList names;
    } kept[] = {{7, {"Liver - Diameter", "Liver - Volume", "Liver - Surface"}}, {0, {}}, {1, {"Liver - Diameter"}}};
    for (const auto& k : kept) {
        // results() goes by the display mask at the time of the call, so one finished run serves
        // all three rows without measuring again.
        t->setDisplayMask(k.mask);
        const QList<ToolResult> r = t->results();
        QStringList names;
        for (const ToolResult& e : r)
            names << e.as<AnnotationResult>()->record.name;
        EXPECT_EQ(names, k.names) << k.mask;
    }
    // The loop ended with mask 1, and the checks below need all three records.
    t->setDisplayMask(7);
    const QList<ToolResult> r = t->results();
    ASSERT_EQ(r.size(), 3);
    // These are references into the results held by `r`, which has to stay in scope while they are
    // used.
    const AnnotationsData& line = r[0].as<AnnotationResult>()->record;
    const AnnotationsData& volume = r[1].as<AnnotationResult>()->record;
    const AnnotationsData& surface = r[2].as<AnnotationResult>()->record;
    EXPECT_EQ(line.type, Distance);
    EXPECT_EQ(line.viewports, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(volume.type, Text);
    EXPECT_EQ(volume.text, t->volumeAnnotationText());
    EXPECT_EQ(volume.textSize, 20);
    EXPECT_EQ(volume.viewports, (std::array<bool, 4>{true, true, true, true}));
    // The fourth flag is the 3D view. The surface text is kept for that view alone, the volume
    // text for all four.
    EXPECT_EQ(surface.viewports, (std::array<bool, 4>{false, false, false, true}));
    EXPECT_FALSE(surface.nameFromText);
    // The name is read when results() is called, not when the mask was measured. An empty one
    // drops the " - " as well, leaving plain "Diameter".
    kernel::getName(t->getInputStructure())->getValue() = "";
    EXPECT_EQ(t->results()[0].as<AnnotationResult>()->record.name, "Diameter");
}

// Measures a unit cube whose figures can be worked out by hand, then the two kinds of mesh that
// have no proper answer. The 18 edges are the cube's 12 plus one diagonal on each of 6 faces, the
// mean triangle is 6 / 12 = 0.5 mm², and the diameter is the space diagonal, √3 = 1.732. The
// extent of 1.633 is 4 / √6, the cube's width along (1,1,-2), at right angles to that diagonal.
TEST_F(StructureAnalysis, MeshAnalysisAndBadMeshes)
{
    auto t = tool();
    t->setInputStructure(mesh(cubeMesh()));
    ASSERT_TRUE(settle(*t));
    const std::pair<const char*, const char*> values[] = {
        {"valueMeshVertices", "8"},          {"valueMeshEdges", "18"},           {"valueMeshTriangles", "12"},
        {"valueMeshVolume", "1.000 mm³"},    {"valueMeshSurface", "6.000 mm²"},  {"valueAverageTriangleArea", "0.500 mm²"},
        {"valueMeshBbX", "1.000"},           {"valueMeshBbCenterZ", "2.500"},    {"valueMeshBarycenterX", "2.500"},
        {"valueMeshDiameter", "1.732 mm"},   {"valueMeshExtentY", "1.633"},
    };
    for (const auto& [name, shown] : values)
        EXPECT_EQ(text(*t, name), QString::fromUtf8(shown)) << name;
    EXPECT_EQ(t->volumeAnnotationText(), "1 mm³");
    t->setDisplayMask(1);
    EXPECT_EQ(t->results().size(), 1);

    // Points without polygons, analysed by a new tool: counts, then n/a.
    auto cloud = tool();
    QSignalSpy finished(cloud.get(), &StructureAnalysisTool::analysisFinished);
    cloud->setInputStructure(mesh(cubeMesh(false)));
    ASSERT_TRUE(settle(*cloud));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(text(*cloud, "valueMeshTriangles"), "0");
    EXPECT_EQ(text(*cloud, "valueMeshEdges"), "0");
    // A count of zero is a valid figure, but a surface or a curvature without triangles is not, so
    // those fields keep "n/a".
    EXPECT_EQ(text(*cloud, "valueMeshSurface"), "n/a");
    EXPECT_EQ(text(*cloud, "valueMeshCurvature"), "n/a");
    cloud->setDisplayMask(1);
    // The eight points alone give no diameter to keep, although its bit is set.
    EXPECT_TRUE(cloud->results().isEmpty());

    // A NaN corner: no field reads "nan" or "inf", and the run ends.
    auto lost = tool();
    lost->setInputStructure(mesh(cubeMesh(true, std::nan(""))));
    ASSERT_TRUE(settle(*lost));
    // Goes through every label of the panel, fixed captions included, and ignores case. A caption
    // such as "Info" would fail here too.
    for (QLabel* l : panel(*lost)->findChildren<QLabel*>()) {
        EXPECT_FALSE(l->text().contains("nan", Qt::CaseInsensitive)) << l->objectName().toStdString();
        EXPECT_FALSE(l->text().contains("inf", Qt::CaseInsensitive)) << l->objectName().toStdString();
    }
}

// A mesh the transform tool scaled by 2 and moved by (10,0,0) is measured
// where it stands, not where its points were read.
TEST_F(StructureAnalysis, MovedMeshIsMeasuredWhereItStands)
{
    auto t = tool();
    kernel::CRSegmentedStructure* s = mesh(cubeMesh());
    // Row by row, with the translation last in each row, so x becomes 2x + 10. The centre moves
    // from 2.5 to 2 * 2.5 + 10 = 15 in x and to 5 in y and z; lengths double, the surface grows
    // from 6 to 24 and the volume from 1 to 8.
    kernel::getWorldMatrix(s->getMesh(0))->setValue({{2, 0, 0, 10, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}});
    t->setInputStructure(s);
    ASSERT_TRUE(settle(*t));
    const std::pair<const char*, const char*> values[] = {
        {"valueMeshVolume", "8.000 mm³"}, {"valueMeshSurface", "24.000 mm²"}, {"valueMeshBbX", "2.000"},
        {"valueMeshBbCenterX", "15.000"}, {"valueMeshBbCenterZ", "5.000"},    {"valueMeshBarycenterX", "15.000"},
        {"valueMeshBarycenterY", "5.000"}, {"valueMeshDiameter", "3.464 mm"},
    };
    for (const auto& [name, shown] : values)
        EXPECT_EQ(text(*t, name), QString::fromUtf8(shown)) << name;
}

// Separates three outcomes: no usable structure (noInputAvailable), a mask without storage
// (showInvalidFrame) and a mask that is merely empty, which goes through a normal run.
TEST_F(StructureAnalysis, InputsThatCannotBeMeasured)
{
    auto t = tool();
    QSignalSpy none(t.get(), &StructureAnalysisTool::noInputAvailable);
    QSignalSpy invalid(t.get(), &StructureAnalysisTool::showInvalidFrame);
    QSignalSpy started(t.get(), &StructureAnalysisTool::analysisStarted);
    t->setInputStructure(nullptr);
    t->setInputStructure(structure("Nothing", "Mesh"));   // no mesh resource
    t->setInputStructure(structure("Odd", "mask"));       // not exactly "Mask"
    // No events have been processed yet, so the tool has to refuse such inputs within
    // setInputStructure() itself.
    EXPECT_EQ(none.count(), 3);
    // A mask without voxel storage.
    t->setInputStructure(mask(new vorl::TImageDataset<std::uint8_t, 3>));
    EXPECT_EQ(invalid.count(), 1);
    // A mask without a set voxel: measured, extent "n/a" where infinite.
    t->setInputStructure(mask(vorl::test::volume<std::uint8_t>(8, 8, 8)));
    ASSERT_TRUE(settle(*t));
    // Only the empty mask started an analysis; the four inputs before it were turned down without
    // one.
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(text(*t, "valueMaskVoxels"), "0");
    EXPECT_EQ(text(*t, "valueMaskBbCenterX"), "n/a");
    EXPECT_EQ(text(*t, "valueMaskBarycenterX"), "n/a");
    EXPECT_EQ(text(*t, "valueMaskDiameterFullVoxels"), "n/a");
    EXPECT_EQ(t->volumeAnnotationText(), "< 1 mm³");
    t->setDisplayMask(7);
    // All three bits are set and there is a volume text, yet an empty mask leaves nothing to keep.
    EXPECT_TRUE(t->results().isEmpty());
}

// Replaces inputs at different moments of a run, then destroys tools at different moments. The
// grid of 64 voxels a side makes the runs long enough to be caught in the middle.
TEST_F(StructureAnalysis, NewInputDuringARunAndClosingMidRun)
{
    // A new input while the mask is copied in or measured replaces the run.
    auto t = tool();
    QSignalSpy finished(t.get(), &StructureAnalysisTool::analysisFinished);
    image.reset(ellipsoid(64, 1, 1, 1));
    // The tool was made with the old image, so it has to get the new one before a structure starts
    // a run on it.
    t->setInputDataset(image.get());
    kernel::CRSegmentedStructure* big = mask(ellipsoid(64, 30, 25, 20));
    t->setInputStructure(big);
    t->setInputStructure(mesh(cubeMesh()));
    ASSERT_TRUE(settle(*t));
    EXPECT_EQ(text(*t, "valueMeshEdges"), "18");
    t->setInputStructure(big);
    // A few short rounds of events let the run on the large mask get under way, whereas the
    // replacement above came before any event was processed.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    t->setInputStructure(mask(ellipsoid(64, 10, 10, 10)));
    ASSERT_TRUE(settle(*t));
    // Four inputs but two finished runs: a replaced run must not report an end, or its figures
    // could land in the panel of the next one.
    EXPECT_EQ(finished.count(), 2);
    // Twenty voxels across make 10 mm, while the large mask would give about 30 mm, so the value
    // shows which of the two was measured.
    EXPECT_NEAR(text(*t, "valueMaskDiameterFullVoxels").section(' ', 0, 0).toDouble(), 10.5, 1.0);

    // Closed during the measures: back within a second.
    for (int phase = 0; phase < 2; ++phase) {
        auto closing = tool();
        closing->setInputStructure(big);
        // Phase 0 destroys the tool right after its start; phase 1 first waits for a progress
        // value, so the run is past its beginning.
        if (phase == 1) {
            QSignalSpy progress(closing.get(), &StructureAnalysisTool::progressBarChanged);
            while (progress.isEmpty())
                QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        const auto start = std::chrono::steady_clock::now();
        // The destructor has to break off the running work and not wait for its regular end, which
        // is what the time limit tests.
        closing.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << phase;
    }

    // Closed while a mesh of a million triangles is measured (its edge
    // extraction alone takes seconds): back within a second too.
    vtkNew<vtkSphereSource> sphere;
    // A sphere of this resolution has 2 * 710 * (710 - 2) = 1,005,360 triangles.
    sphere->SetThetaResolution(710);
    sphere->SetPhiResolution(710);
    sphere->Update();
    auto closing = tool();
    closing->setInputStructure(mesh(sphere->GetOutput()));
    const auto started = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(500))
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Makes sure the mesh is still being measured after the half second. Had the run ended
    // already, the quick close below would prove nothing.
    ASSERT_TRUE(closing->isRunning());
    const auto start = std::chrono::steady_clock::now();
    closing.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace structureanalysis
