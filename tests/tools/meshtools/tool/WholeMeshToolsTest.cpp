/*
 * Drives the mesh resizing and smoothing tools through their own panels, then applies results of
 * four mesh tools to a case. Opened wires a sphere mesh, resource manager, structure, tool and
 * widget together. A test then moves the slider, starts a worker run and reads the preview mesh,
 * the labels and the signals the tool emitted. Runs work on another thread and report back through
 * the Qt event loop, so a test must wait on a signal spy before it looks at the outcome.
 * MovedMeshCase supplies a case layer and plays the user's answers, so that results can be
 * followed to where they end up in the world.
 */
#include <thread>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <random>

#include <vtkActor.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>

#include "MeshToolsTestApp.h"
#include "support/EventLoopWait.h"
#include "app/services/ColorManager.h"
#include "caselayer/CaseEntries.h"
#include "caselayer/CaseLayer.h"
#include "caselayer/CaseResultHost.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "meshgen/DecimateSmooth.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/MeshPlacement.h"
#include "support/RecordStoreOf.h"
#include "tools/framework/SceneEvents.h"
#include "tools/framework/ToolInfo.h"
#include "tools/meshtools/ui/MeshAdjustSizeTool.h"
#include "tools/meshtools/ui/MeshDeformTool.h"
#include "tools/meshtools/ui/MeshTransformTool.h"
#include "tools/meshtools/ui/MeshSmoothTool.h"
#include "tools/framework/ToolResult.h"
#include "tools/meshtools/ui/MeshToolsRegistration.h"

namespace {

QApplication* app()
{
    return meshToolsApp();
}

// Triangulated sphere of radius 10 about the origin. The resolution is used both around and from
// pole to pole, which gives 2 * r * (r - 2) triangles: 19600 for 100. With noise above zero the
// points are pushed in or out along their own radius, so the triangles stay the same and only the
// surface gets rough.
vtkSmartPointer<vtkPolyData> sphere(int resolution, double noise = 0.0)
{
    auto source = vtkSmartPointer<vtkSphereSource>::New();
    source->SetRadius(10.0);
    source->SetThetaResolution(resolution);
    source->SetPhiResolution(resolution);
    source->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    // The deep copy cuts the mesh loose from the source's pipeline, so points can be moved without
    // a later update of the source undoing it.
    mesh->DeepCopy(source->GetOutput());
    if (noise > 0.0) {
        // A fixed seed makes the rough sphere identical on each call, so deviations measured on it
        // can be compared from run to run.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> jitter(-noise, noise);
        vtkPoints* points = mesh->GetPoints();
        for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
            double p[3];
            points->GetPoint(i, p);
            // The noise is a length and the radius is 10, so dividing by 10 turns it into a
            // factor: noise 0.3 gives 0.97 to 1.03, that is radii from about 9.7 to 10.3.
            const double f = 1.0 + jitter(random) / 10.0;
            points->SetPoint(i, p[0] * f, p[1] * f, p[2] * f);
        }
    }
    return mesh;
}

// RMS distance of the points from the best-fit sphere about the origin.
double sphereDeviation(vtkPolyData* mesh)
{
    // The mean radius serves as the radius of the best-fit sphere, so a uniform shrink by
    // smoothing does not count as roughness. The mesh needs at least one point, as the sums are
    // divided by n.
    const vtkIdType n = mesh->GetNumberOfPoints();
    std::vector<double> r(static_cast<size_t>(n));
    double mean = 0;
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        r[size_t(i)] = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        mean += r[size_t(i)];
    }
    mean /= double(n);
    double sum = 0;
    for (double v : r)
        sum += (v - mean) * (v - mean);
    return std::sqrt(sum / double(n));
}

// Viewport that has nothing but a view type: there is no view behind it and picking a world
// position fails for any input. That is enough for tool views that only decide by type whether
// they draw.
class FakeViewport : public krv::ToolViewport {
public:
    explicit FakeViewport(int kind) : kind(kind) {}
    int viewType() const override { return kind; }
    krv::ViewWidgetBase* view() const override { return nullptr; }
    QRect rect() const override { return QRect(0, 0, 10, 10); }
    bool worldPositionAt(const double*, double*) override { return false; }
    void toggleToolDisplays(bool) override {}
    int kind;
};

// A mesh structure whose first entry names a loaded mesh resource, and a
// tool of type T opened on it with its widget.
template <typename T>
struct Opened {
    explicit Opened(vtkSmartPointer<vtkPolyData> mesh)
    {
        // Qt needs the application object before the first widget is created, so this comes ahead
        // of createWidget below.
        app();
        resource = new KRV_ResourceMesh("/d/mesh.vtp", mesh);
        manager.addResource(resource);
        // The type text makes the tool take the structure as a mesh; with "Mask" instead, as in
        // NothingRunsWithoutAMeshStructure, a start does nothing.
        kernel::getOriginalDataType(&structure)->getValue() = "Mesh";
        kernel::getDbId(structure.getMesh(0))->getValue() = resource->id();
        tool.reset(T::create());
        tool->setResourceManager(&manager);
        // The cast is unchecked, so T must be a tool whose createWidget returns a
        // DecimateSmoothToolWidget.
        widget.reset(static_cast<DecimateSmoothToolWidget*>(tool->createWidget(nullptr)));
        // The input comes last, when the manager can resolve the mesh id and the widget exists to
        // show the slider value and the cell count.
        tool->setInputStructure(&structure);
    }
    ~Opened()
    {
        // The widget goes before its tool, and both go while the structure and the manager, to
        // which the tool was given pointers, are still alive.
        widget.reset();
        tool.reset();
    }
    QSlider* slider() const { return widget->sliderControl(); }
    // Looks the label up by object name and returns null when the panel has none of that name; the
    // smoothing test relies on that for the cell count.
    QLabel* label(const char* name) const { return widget->findChild<QLabel*>(name); }
    QPushButton* button(const char* name) const { return widget->findChild<QPushButton*>(name); }
    // Starts a run at the slider's value and waits for its end.
    bool compute()
    {
        // The spy must exist before the start or the end signal could be missed. The wait spins
        // the event loop, through which the worker's end reaches this thread, and gives false
        // after 60 seconds without a signal.
        QSignalSpy done(tool.get(), &Tool::finishedLoading);
        tool->startWorker();
        return done.wait(60000);
    }

    // Declared first so that it is destroyed last, after the tool that holds its address.
    KRV_ResourceManager manager{nullptr, nullptr};
    KRV_ResourceMesh* resource;
    kernel::CRSegmentedStructure structure{"s"};
    std::unique_ptr<T> tool;
    std::unique_ptr<DecimateSmoothToolWidget> widget;
};

}  // namespace

TEST(MeshAdjustSizeTool, OpensOnTheUnchangedMeshAndAppliesThePreview)
{
    Opened<MeshAdjustSizeTool> o(sphere(20));
    const vtkIdType cells = o.resource->polyData()->GetNumberOfCells();
    EXPECT_EQ(o.slider()->value(), 100);
    EXPECT_EQ(o.label("labelValueSlider")->text(), "100%");
    EXPECT_EQ(o.label("labelCountOfCells")->text(), QString::number(cells));
    // Apply before any run hands over a copy of the input, never the input.
    QList<ToolResult> results = o.tool->results();
    ASSERT_EQ(results.size(), 1);
    ASSERT_NE(results[0].as<MeshResult>(), nullptr);
    MeshResult data = *results[0].as<MeshResult>();
    // The result carries the preview by pointer, so it is the same object the tool shows and a
    // different one from the structure's mesh.
    EXPECT_EQ(data.mesh.Get(), o.tool->previewMesh());
    EXPECT_NE(data.mesh.Get(), o.resource->polyData());
    EXPECT_EQ(data.mesh->GetNumberOfCells(), cells);
    EXPECT_FALSE(data.transformation);
}

TEST(MeshAdjustSizeTool, SliderPercentSetsTheTriangleCount)
{
    Opened<MeshAdjustSizeTool> o(sphere(100));
    const double cells = double(o.resource->polyData()->GetNumberOfCells());
    struct Case {
        int percent;
        double tolerance;
    } cases[] = {{50, 0.01}, {100, 0.0}, {200, 0.01}, {1, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        o.slider()->setValue(c.percent);
        ASSERT_TRUE(o.compute());
        // The slider's whole percent reaches the computation as a fraction of the input's triangle
        // count, 50 as 0.5 and 200 as 2.0.
        EXPECT_DOUBLE_EQ(o.tool->computation()->parameters.relativeTarget, c.percent / 100.0);
        const double got = double(o.tool->previewMesh()->GetNumberOfCells());
        if (c.percent == 1)
            EXPECT_LT(got, 0.02 * cells);
        else
            EXPECT_NEAR(got, cells * c.percent / 100.0, c.tolerance * cells + 0.5);
        EXPECT_EQ(o.label("labelCountOfCells")->text(), QString::number(qlonglong(got)));
        EXPECT_TRUE(o.button("pushButtonApply")->isEnabled());
        // Every run starts from the structure's mesh, never the last preview.
        EXPECT_EQ(o.resource->polyData()->GetNumberOfCells(), vtkIdType(cells));
    }
}

TEST(MeshAdjustSizeTool, SettlesOnReleaseAndStepKeysOnly)
{
    Opened<MeshAdjustSizeTool> o(sphere(12));
    QTimer* timer = o.tool->settleTimer();
    // A release without a change starts nothing.
    emit o.slider()->sliderReleased();
    EXPECT_FALSE(timer->isActive());
    // Wheel, drag, Home and End change the value but start no timer.
    for (QAbstractSlider::SliderAction a :
         {QAbstractSlider::SliderMove, QAbstractSlider::SliderToMinimum, QAbstractSlider::SliderToMaximum}) {
        o.slider()->triggerAction(a);
        EXPECT_FALSE(timer->isActive()) << a;
    }
    // The loop ends at the slider's maximum, for which no mesh was computed, so Apply is off and
    // the release below has a change to act on.
    EXPECT_FALSE(o.button("pushButtonApply")->isEnabled());
    emit o.slider()->sliderReleased();
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), DecimateSmoothTool::releaseDelayMs);
    // Drops the pending run, so that the signals counted below come from the step keys alone.
    timer->stop();
    // Five quick steps compute once, after the last one.
    QSignalSpy runs(o.tool.get(), &DecimateSmoothTool::enableProgressBar);
    for (int i = 0; i < 5; ++i)
        o.slider()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // A further step while the timer is running puts the start off again, which is why five steps
    // lead to one run.
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), DecimateSmoothTool::stepDelayMs);
    ASSERT_TRUE(runs.wait(5000));
    EXPECT_TRUE(runs[0][0].toBool());
    ASSERT_TRUE(runs.wait(60000));
    EXPECT_EQ(runs.size(), 2);
    EXPECT_FALSE(timer->isActive());
}

TEST(MeshAdjustSizeTool, CancelRestoresSliderAndKeepsPreviewAndCount)
{
    Opened<MeshAdjustSizeTool> o(sphere(150));
    vtkPolyData* shown = o.tool->previewMesh();
    const QString count = o.label("labelCountOfCells")->text();
    // Enlarging a fine sphere to 250 percent keeps the worker busy long enough for the click on
    // Cancel to meet a run still going on.
    o.slider()->setValue(250);
    QSignalSpy done(o.tool.get(), &Tool::finishedLoading);
    int shownMesh = 0;
    // Counts how often the tool asks the views to show a mesh; a cancelled run must not do so at
    // all.
    QObject::connect(o.tool.get(), &DecimateSmoothTool::updateDataView, [&shownMesh] { ++shownMesh; });
    o.tool->startWorker();
    // isVisibleTo tells whether the frame would be seen if the panel were shown. The panel stays
    // hidden in this test, so isVisible would be false for both frames.
    EXPECT_FALSE(o.widget->findChild<QFrame*>("frame")->isVisibleTo(o.widget.get()));
    EXPECT_TRUE(o.widget->findChild<QFrame*>("frameAbortButton")->isVisibleTo(o.widget.get()));
    o.button("pushButtonProgressCancel")->click();
    // A cancelled run also ends with finishedLoading, and the slider and the preview are put back
    // by then.
    ASSERT_TRUE(done.wait(60000));
    EXPECT_EQ(o.slider()->value(), 100);
    EXPECT_EQ(o.label("labelCountOfCells")->text(), count);
    EXPECT_EQ(shownMesh, 0);
    EXPECT_TRUE(o.widget->findChild<QFrame*>("frame")->isVisibleTo(o.widget.get()));
    // The preview is a fresh copy of the input, not the input itself.
    EXPECT_NE(o.tool->previewMesh(), shown);
    EXPECT_NE(o.tool->previewMesh(), o.resource->polyData());
    EXPECT_EQ(o.tool->previewMesh()->GetNumberOfCells(), o.resource->polyData()->GetNumberOfCells());
    // The slider moved back, so the next release recomputes.
    EXPECT_FALSE(o.button("pushButtonApply")->isEnabled());
    emit o.slider()->sliderReleased();
    EXPECT_TRUE(o.tool->settleTimer()->isActive());
}

TEST(MeshAdjustSizeTool, RestartAbortsTheRunningComputation)
{
    Opened<MeshAdjustSizeTool> o(sphere(150));
    // Emitted once in this test although two runs are started: the aborted one must not record its
    // slider value, or a later cancel would go back to 300.
    QSignalSpy saved(o.tool.get(), &DecimateSmoothTool::saveCurrentSliderValue);
    QSignalSpy done(o.tool.get(), &Tool::finishedLoading);
    o.slider()->setValue(300);
    o.tool->startWorker();
    o.slider()->setValue(50);
    o.tool->startWorker();
    ASSERT_TRUE(done.wait(60000));
    // Delivers what is still queued, so that a late end signal from the aborted run would show up
    // in the counts below.
    QApplication::processEvents();
    EXPECT_EQ(done.size(), 1);
    EXPECT_EQ(saved.size(), 1);
    EXPECT_NEAR(double(o.tool->previewMesh()->GetNumberOfCells()),
                0.5 * double(o.resource->polyData()->GetNumberOfCells()), 0.01 * o.resource->polyData()->GetNumberOfCells());
}

// A new start while a run is on does not hold the GUI thread until the run
// has seen its abort (a subdivision sees it only when it ends): it returns at
// once, and the new run starts when the old one has ended, with the slider's
// values of then.
TEST(MeshAdjustSizeTool, RestartDoesNotWaitForTheRunningComputation)
{
    Opened<MeshAdjustSizeTool> o(sphere(150));
    o.slider()->setValue(300);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(o.compute());
    // The length of a full run on this machine is the yardstick for the restart: if it took 2000
    // ms, the second start must return in under 500 ms.
    const qint64 whole = clock.elapsed();
    QSignalSpy done(o.tool.get(), &Tool::finishedLoading);
    o.tool->startWorker();
    // Gives the worker time to get into its computation, so the restart meets a run at work and
    // not one about to begin.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // This value is replaced by 50 before the new run can start. A preview near 40 percent would
    // mean that the values were taken at the call and not at the real start.
    o.slider()->setValue(40);
    clock.restart();
    o.tool->startWorker();
    const qint64 held = clock.elapsed();
    EXPECT_LT(held, whole / 4) << "the restart waited " << held << " ms for a run of " << whole << " ms";
    o.slider()->setValue(50);  // moved again while the old run still ends
    ASSERT_TRUE(done.wait(60000));
    QApplication::processEvents();
    EXPECT_EQ(done.size(), 1);
    EXPECT_NEAR(double(o.tool->previewMesh()->GetNumberOfCells()),
                0.5 * double(o.resource->polyData()->GetNumberOfCells()), 0.01 * o.resource->polyData()->GetNumberOfCells());
}

// The threads of this process, as the kernel lists them.
int processThreads()
{
    // Linux keeps one directory per thread there, so the number of directories is the number of
    // threads.
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

TEST(MeshAdjustSizeTool, DestroyingDuringARunWaitsForIt)
{
    // Held here as well, so the mesh outlives the tool and can be checked after the destruction.
    const vtkSmartPointer<vtkPolyData> mesh = sphere(150);
    const vtkIdType cells = mesh->GetNumberOfCells();
    auto o = std::make_unique<Opened<MeshAdjustSizeTool>>(mesh);
    // Threads an earlier test left (VTK's pool winding down) end first: the
    // count is taken once it has kept still for a tenth of a second.
    int before = processThreads();
    // Five equal counts in a row, 20 ms apart, end the loop; a changed count sets the row back to
    // zero. After 200 tries, about 4 seconds, the last count is taken as it is.
    for (int still = 0, i = 0; still < 5 && i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int now = processThreads();
        still = now == before ? still + 1 : 0;
        before = now;
    }
    o->slider()->setValue(300);
    o->tool->startWorker();
    ASSERT_TRUE(o->tool->isComputing());
    // Proves that the run really has a thread of its own; without it the later comparison would
    // pass with nothing to join.
    ASSERT_GT(processThreads(), before);
    o.reset();  // must neither crash nor leave the run behind
    // The run ended inside the destructor, which joined its thread, where the
    // run itself would still take seconds; nothing it queued arrives.
    EXPECT_TRUE(vorl::test::becomesTrue(std::chrono::milliseconds(250), [&] { return processThreads() <= before; }));
    EXPECT_EQ(mesh->GetNumberOfCells(), cells) << "the input mesh untouched";
}

TEST(MeshSmoothTool, LevelSetsIterationsAndFactorAndKeepsTheCount)
{
    Opened<MeshSmoothTool> o(sphere(60, 0.3));
    EXPECT_EQ(o.slider()->value(), 1);
    EXPECT_EQ(o.label("labelValueSliderSmooth")->text(), QCoreApplication::translate("MeshSmoothToolWidget", "Level") + " 1");
    EXPECT_EQ(o.widget->findChild<QLabel*>("labelCountOfCells"), nullptr);
    const vtkIdType cells = o.resource->polyData()->GetNumberOfCells();
    struct Case {
        int level;
        int iterations;
        double factor;
    } cases[] = {{1, 5, 0.000016}, {30, 150, 30.0 / 62500}, {100, 500, 0.0016}, {1, 5, 0.000016}};
    double previous = sphereDeviation(o.resource->polyData());
    std::vector<double> deviation;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        o.slider()->setValue(c.level);
        ASSERT_TRUE(o.compute());
        const DecimateSmoothParameters& p = o.tool->computation()->parameters;
        EXPECT_TRUE(p.smoothingOn);
        EXPECT_FALSE(p.decimationOn);
        EXPECT_EQ(p.smoothingIterations, c.iterations);
        EXPECT_NEAR(p.smoothingFactor, c.factor, 1e-12);
        EXPECT_EQ(o.tool->previewMesh()->GetNumberOfCells(), cells);
        deviation.push_back(sphereDeviation(o.tool->previewMesh()));
    }
    // Stronger levels smooth more; back at level 1 the input is smoothed
    // afresh, not the level-100 preview again.
    EXPECT_LT(deviation[0], previous);
    EXPECT_LT(deviation[1], deviation[0]);
    EXPECT_LT(deviation[2], deviation[1]);
    // Equal to the last digits only if both runs started from the same points and the smoothing is
    // repeatable.
    EXPECT_DOUBLE_EQ(deviation[3], deviation[0]);
}

TEST(MeshSmoothTool, ProgressShowsOnlyItsCancelButton)
{
    Opened<MeshSmoothTool> o(sphere(12));
    auto* w = o.widget.get();
    EXPECT_TRUE(w->findChild<QFrame*>("frameAbortButton")->isVisibleTo(w));
    EXPECT_FALSE(o.button("pushButtonProgressCancel")->isVisibleTo(w));
    // The signal is sent by hand, so the panel's switch to its progress look is tested without a
    // computation. In this panel the frame around the cancel button is visible even when idle, and
    // only the button comes and goes.
    emit o.tool->enableProgressBar(true);
    EXPECT_TRUE(o.button("pushButtonProgressCancel")->isVisibleTo(w));
    EXPECT_TRUE(w->progressBar()->isVisibleTo(w));
    EXPECT_FALSE(w->findChild<QFrame*>("frame")->isVisibleTo(w));
    emit o.tool->enableProgressBar(false);
    EXPECT_FALSE(o.button("pushButtonProgressCancel")->isVisibleTo(w));
    EXPECT_TRUE(w->findChild<QFrame*>("frame")->isVisibleTo(w));
}

TEST(WholeMeshTools, PreviewShowsIn3DOnlyInTheAnnotationColour)
{
    Opened<MeshSmoothTool> o(sphere(12));
    // Type 2 stands for a 3D view and 1 for a 2D view. The ports are declared before the views
    // attached to them and so outlive them.
    FakeViewport port3d(2), port2d(1);
    std::unique_ptr<DecimateSmoothToolView> view3d(static_cast<DecimateSmoothToolView*>(o.tool->createView(2)));
    std::unique_ptr<DecimateSmoothToolView> view2d(static_cast<DecimateSmoothToolView*>(o.tool->createView(1)));
    view3d->attachToView(&port3d);
    view2d->attachToView(&port2d);
    // Both views get the same signal; the 2D one must ignore it and not even create an actor.
    emit o.tool->updateDataView(o.tool->previewMesh());
    EXPECT_EQ(view2d->previewActor(), nullptr);
    ASSERT_NE(view3d->previewActor(), nullptr);
    EXPECT_TRUE(view3d->hasActor(view3d->previewActor()));
    const QColor c = ColorManager::getAnnotationColor();
    double rgb[3];
    view3d->previewActor()->GetProperty()->GetColor(rgb);
    EXPECT_NEAR(rgb[0], c.redF(), 1e-6);
    EXPECT_NEAR(rgb[1], c.greenF(), 1e-6);
    EXPECT_NEAR(rgb[2], c.blueF(), 1e-6);
    EXPECT_FALSE(o.tool->toolDisplayAllowedIn(0));
    EXPECT_FALSE(o.tool->toolDisplayAllowedIn(3));
}

TEST(WholeMeshTools, RegisteredUnderTheirIdsForASingleMesh)
{
    app();
    ToolRegistry& registry = ToolRegistry::instance();
    registerMeshTools(registry);
    struct Case {
        int id;
        const char* identifier;
    } cases[] = {{39, "mesh_verfeinern"}, {38, "mesh_glaetten"}};
    for (const Case& c : cases) {
        std::shared_ptr<ToolInfo> info = registry.createToolInfo(c.id);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->identifier(), c.identifier);
        EXPECT_EQ(info->group(), 4);
        ToolInputInfo::AvailableInput one;
        one.meshes = 1;
        EXPECT_TRUE(info->inputInfo().accepts(one));
        // The count of one mesh is still set, so this offers a mesh and a mask together, which a
        // tool for a single mesh must turn down.
        one.masks = 1;
        EXPECT_FALSE(info->inputInfo().accepts(one));
        EXPECT_TRUE(registry.createTool(c.id));
    }
}

TEST(WholeMeshTools, NothingRunsWithoutAMeshStructure)
{
    app();
    std::unique_ptr<MeshAdjustSizeTool> tool(MeshAdjustSizeTool::create());
    std::unique_ptr<ToolWidget> widget(tool->createWidget(nullptr));
    kernel::CRSegmentedStructure mask("m");
    kernel::getOriginalDataType(&mask)->getValue() = "Mask";
    int shown = 0;
    QObject::connect(tool.get(), &DecimateSmoothTool::updateDataView, [&shown] { ++shown; });
    tool->setInputStructure(&mask);
    tool->startWorker();
    EXPECT_FALSE(tool->isComputing());
    EXPECT_EQ(shown, 0);
    // Without a usable input the preview is an empty mesh, not a null pointer, so callers may read
    // its cell count.
    EXPECT_EQ(tool->previewMesh()->GetNumberOfCells(), 0);
}

// The two panels as the user sees them after a run, saved under
// QV_SCREENSHOT_DIR when set: the value label and the cell count carry
// text (pixels darker than the panel's background).
TEST(WholeMeshTools, PanelsShowValueAndCountAfterARun)
{
    Opened<MeshAdjustSizeTool> size(sphere(40));
    size.slider()->setValue(50);
    ASSERT_TRUE(size.compute());
    Opened<MeshSmoothTool> smooth(sphere(40));
    smooth.slider()->setValue(37);
    ASSERT_TRUE(smooth.compute());
    struct Shot {
        QWidget* panel;
        QList<QLabel*> texts;
        const char* file;
    } shots[] = {{size.widget.get(), {size.label("labelValueSlider"), size.label("labelCountOfCells")}, "mesh_size_panel.png"},
                 {smooth.widget.get(), {smooth.label("labelValueSliderSmooth")}, "mesh_smooth_panel.png"}};
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.file);
        s.panel->show();
        // Lets the panel lay itself out and paint before it is grabbed; the label positions read
        // below depend on that layout.
        QApplication::processEvents();
        const QImage image = s.panel->grab().toImage();
        if (qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR"))
            image.save(QString::fromLocal8Bit(qgetenv("QV_SCREENSHOT_DIR")) + "/" + s.file);
        // A pixel near the lower left corner, away from the labels, stands for the panel's
        // background.
        const int background = qGray(image.pixel(1, image.height() - 2));
        for (QLabel* label : s.texts) {
            ASSERT_FALSE(label->text().isEmpty());
            // The label's rectangle in panel coordinates is used directly as pixel positions in
            // the image, which fits when one widget unit is one pixel.
            const QRect r(label->mapTo(s.panel, QPoint(0, 0)), label->size());
            // Counts pixels more than 60 grey levels darker than the background, below 180 on a
            // background of 240. More than ten of them mean that text was really painted, not
            // merely set.
            int dark = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    dark += qGray(image.pixel(x, y)) < background - 60;
            EXPECT_GT(dark, 10) << label->objectName().toStdString();
        }
    }
}

namespace {

// A case holding one mesh structure moved 10 mm along x by its world matrix,
// as Move/Scale leaves it; the host answers the apply questions as the user
// would, overwriting that structure or making a new one.
struct MovedMeshCase : krv::CaseResultHost {
    MovedMeshCase() : layer(&manager)
    {
        app();
        layer.setRecordStore(&store);
        source = layer.createStructure(MeshKind, "moved", Qt::blue, nullptr);
        vtkNew<vtkMatrix4x4> moved;
        // Row 0, column 3 of the matrix is the shift along x.
        moved->SetElement(0, 3, 10.0);
        // An empty string means success; on failure the returned text appears in the test's
        // message.
        EXPECT_EQ(layer.replaceMesh(source, sphere(16), moved, true), QString());
    }
    // Where the views show the structure's mesh.
    std::array<double, 6> worldBounds(kernel::CRSegmentedStructure* structure) const
    {
        // Order is x min, x max, then y and z. The bounds stay all zero when the structure has no
        // loaded mesh.
        std::array<double, 6> bounds{};
        const std::shared_ptr<KRV_ResourceMesh> mesh = layer.meshOf(structure);
        if (mesh && mesh->polyData())
            krv::placedInWorld(mesh->polyData(), krv::CaseEntries::worldMatrix(structure->getMesh(0)))
                ->GetBounds(bounds.data());
        return bounds;
    }
    // The one structure besides the source, or null.
    kernel::CRSegmentedStructure* other()
    {
        kernel::ITListDataContainer* entries = kernel::getStructures(&root)->getEntries();
        for (std::uint32_t i = 0; i < entries->getChildCount(); ++i)
            if (auto* s = dynamic_cast<kernel::CRSegmentedStructure*>(entries->childAt(int(i))); s && s != source)
                return s;
        return nullptr;
    }

    // Hands the offered structure over once and clears it, so a second question gets null and a
    // test must set it again before the next apply.
    kernel::CRSegmentedStructure* takeSelectedStructure(int) override { return std::exchange(offered, nullptr); }
    Overwrite askOverwrite(int, kernel::CRSegmentedStructure*) override
    {
        // A No sends the case layer on to askNewStructure, which then names the copy.
        return overwrite ? Overwrite::Yes : Overwrite::No;
    }
    bool askNewStructure(int, NewStructure& answer) override
    {
        answer.name = QStringLiteral("copy");
        answer.color = Qt::red;
        return true;
    }
    // The annotation questions are answered with nothing, cancel or no, as mesh results do not
    // need them.
    kernel::CRAnnotation* currentAnnotation() override { return nullptr; }
    Overwrite askOverwriteAnnotation(kernel::CRAnnotationLeaf*) override { return Overwrite::Cancel; }
    bool askNewAnnotation(NewAnnotation&) override { return false; }
    void notePictureSize(const QSize&, const QSize&) override {}

    // The order matters: the layer takes the manager's address when it is built, and the store
    // looks up root through this object. The layer is declared after them and is destroyed before
    // them.
    KRV_ResourceManager manager{nullptr, nullptr};
    kernel::MedicalCaseRecord root;
    RecordStoreOf store{[this] { return &root; }};
    krv::CaseLayer layer;
    kernel::CRSegmentedStructure* source = nullptr;
    kernel::CRSegmentedStructure* offered = nullptr;
    bool overwrite = false;
};

}  // namespace

// Every mesh tool's Apply, as a new structure or over its source, leaves the
// model where the views showed the moved source.
TEST(MeshToolResults, AMovedMeshStaysWhereItIsShownAsANewOrOverwrittenStructure)
{
    app();
    const struct {
        const char* name;
        // Returns a new tool that the caller owns; the loop puts it into a unique_ptr.
        std::function<Tool*()> make;
    } tools[] = {
        {"adjust size", [] { return MeshAdjustSizeTool::create(); }},
        {"smooth", [] { return MeshSmoothTool::create(); }},
        {"deform", [] { return new MeshDeformTool; }},
        {"transform", [] { return new krv::MeshTransformTool; }},
    };
    for (const auto& t : tools)
        for (const bool overwrite : {false, true}) {
            SCOPED_TRACE(std::string(t.name) + (overwrite ? ", overwrite" : ", new structure"));
            MovedMeshCase c;
            // Taken before the apply, because overwriting replaces the source's mesh and the old
            // place could not be read afterwards.
            const std::array<double, 6> shown = c.worldBounds(c.source);
            double own[6];
            // Bounds of the stored points without the world matrix. The check below makes sure
            // that the shift is in the matrix and not in the points; otherwise a tool that ignored
            // the matrix would still pass.
            c.layer.meshOf(c.source)->polyData()->GetBounds(own);
            ASSERT_NEAR(shown[0], own[0] + 10.0, 1e-9) << "shown 10 mm along x from its own place";
            std::unique_ptr<Tool> tool(t.make());
            tool->setResourceManager(&c.manager);
            tool->setInputStructure(c.source);
            // No run and no gesture comes first, so the shape is unchanged and a difference in the
            // bounds can only come from how the result is placed.
            const QList<ToolResult> results = tool->results();
            ASSERT_EQ(results.size(), 1);
            c.offered = c.source;
            c.overwrite = overwrite;
            ASSERT_EQ(c.layer.applyResults(results, c).outcome, krv::CaseLayer::Outcome::Applied);
            kernel::CRSegmentedStructure* target = overwrite ? c.source : c.other();
            ASSERT_NE(target, nullptr);
            // Overwriting must add no second structure, and the other answer must add one.
            EXPECT_EQ(c.other() == nullptr, overwrite);
            const std::array<double, 6> landed = c.worldBounds(target);
            // Comparing all six bounds finds a shift that was lost or applied twice: a sphere
            // shown from about 0 to 20 along x would land at -10 to 10 or at 10 to 30.
            for (int k = 0; k < 6; ++k)
                EXPECT_NEAR(landed[std::size_t(k)], shown[std::size_t(k)], 1e-4) << "bound " << k;
        }
}
