// Scrolling through every slice of a 512^3 int16 volume along each axis,
// with a label mask shown as an outlined overlay, off screen: the views'
// slice actor, overlay list and outline pass against a plain VTK pipeline on
// the same voxels (extent slicing through vtkImageActor, grey through
// vtkImageMapToWindowLevelColors, the mask through a lookup table indexed by
// label in a second actor). Both render every slice and wait for the GL to
// finish. The last entry prints the time ratio per axis (ours / VTK).
// The same scroll runs through a whole 2D view (slice actor, outlined mask
// overlay, crosshair lines and corner texts, the slice moved through the
// shared crosshair) per aligned perspective, against the plain pipeline with
// a corner annotation and two crosshair lines of its own.
// Needs an X display (xvfb-run); VTK here has no EGL or OSMesa.
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QVTKInteractor.h>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkLineSource.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapToWindowLevelColors.h>
#include <vtkImageMapper3D.h>
#include <vtkImageProperty.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkOpenGLRenderWindow.h>
#include <vtkRenderPass.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include "BenchCompare.h"
#include "BenchVolumes.h"
#include "datasetops/VtkImageBridge.h"
#include "views/Crosshair.h"
#include "views/View2D.h"
#include "vtkAddons/MaskOverlayList.h"
#include "vtkAddons/SliceTexels.h"
#include "vtkAddons/VORLImageActor.h"

namespace {

constexpr int edge = 512;
constexpr double window = 1200, level = 100;

struct Volumes {
    vorl::TImageDataset<short, 3>* ct = nullptr;
    vorl::TImageDataset<unsigned char, 3>* labels = nullptr;
    vtkSmartPointer<vtkImageData> ctImage, labelImage;
    Volumes()
    {
        ct = vorlbench::filledCube<short>(edge, [](std::size_t x, std::size_t y, std::size_t z) {
            return int((x * 7 + y * 3 + z * 5) % 2000) - 1000;
        });
        labels = vorlbench::filledCube<unsigned char>(edge, [](std::size_t x, std::size_t y, std::size_t z) {
            const long dx = long(x) - 256, dy = long(y) - 256, dz = long(z) - 256;
            if (dx * dx + dy * dy + dz * dz < 150 * 150)
                return 1;
            return (x > 350 && x < 450 && y > 50 && y < 200) ? 2 : 0;
        });
        ctImage = makeVtkImageData(ct);
        labelImage = makeVtkImageData(labels);
    }
};

Volumes& volumes()
{
    static Volumes* v = new Volumes;
    return *v;
}

const QMap<int, QColor>& labelColours()
{
    static const QMap<int, QColor> colours{{1, QColor(255, 200, 0)}, {2, QColor(0, 160, 255)}};
    return colours;
}

vtkSmartPointer<vtkRenderWindow> offscreenWindow(int layers)
{
    auto w = vtkSmartPointer<vtkRenderWindow>::New();
    w->SetOffScreenRendering(1);
    w->SetMultiSamples(0);
    w->SetSize(edge, edge);
    w->SetNumberOfLayers(layers);
    return w;
}

// A camera along the slice axis showing the whole slice.
void lookAlong(vtkRenderer* r, int axis)
{
    vtkCamera* c = r->GetActiveCamera();
    c->ParallelProjectionOn();
    const double mid = (edge - 1) / 2.0;
    c->SetFocalPoint(mid, mid, mid);
    double p[3] = {mid, mid, mid};
    p[axis] += 2000;
    c->SetPosition(p);
    c->SetViewUp(axis == 2 ? 0 : 0, axis == 2 ? 1 : 0, axis == 2 ? 0 : 1);
    c->SetParallelScale(edge / 2.0);
    c->SetClippingRange(1, 5000);
}

// [0] ours, [1] VTK, per axis; [2] the view, [3] annotated VTK, per perspective.
double seconds[4][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
// The slice axis of the aligned perspectives 0 (axial), 1 (sagittal), 2 (coronal).
constexpr int perspectiveAxis[3] = {2, 0, 1};

void finishFrame(vtkRenderWindow* w)
{
    w->Render();
    static_cast<vtkOpenGLRenderWindow*>(w)->WaitForCompletion();
}

void BM_ViewsSliceScroll(benchmark::State& state)
{
    const int axis = int(state.range(0));
    Volumes& v = volumes();
    auto w = offscreenWindow(2);
    vtkNew<vtkRenderer> main, overlay;
    overlay->SetLayer(1);
    overlay->SetActiveCamera(main->GetActiveCamera());
    w->AddRenderer(main);
    w->AddRenderer(overlay);
    auto image = vtkSmartPointer<krv::VORLImageActor>::New();
    image->setInput(v.ctImage, v.ct->worldEmbedding);
    image->setWindowLevel(window, level);
    main->AddViewProp(image);
    auto list = vtkSmartPointer<krv::MaskOverlayList>::New();
    vtkSmartPointer<vtkRenderPass> pass = krv::MaskOverlayList::createRenderPass();
    overlay->SetPass(pass);
    overlay->AddViewProp(list);
    list->addOverlay(v.labels, axis, 0, v.ct->worldEmbedding);
    list->setOverlayColors(v.labels, labelColours(), 0.4);
    lookAlong(main, axis);

    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < edge; ++k) {
            image->setSlice(axis, k);
            list->setSlice(axis, k, v.ct->worldEmbedding);
            finishFrame(w);
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    seconds[0][axis] = total / double(state.iterations());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * edge);
    state.counters["slices_per_s"] = benchmark::Counter(double(edge) / seconds[0][axis]);
    pass->ReleaseGraphicsResources(w);
    list->ReleaseGraphicsResources(w);
    image->ReleaseGraphicsResources(w);
}

// The plain VTK pipeline, in its natural form: the actors show one extent of
// the whole images, so each slice maps only that slice. Grey through the
// window/level filter, the labels through a lookup table in a second actor.
struct PlainSlices {
    vtkNew<vtkImageMapToWindowLevelColors> grey;
    vtkNew<vtkImageActor> greyActor;
    vtkNew<vtkLookupTable> lut;
    vtkNew<vtkImageActor> maskActor;

    explicit PlainSlices(vtkRenderer* r)
    {
        Volumes& v = volumes();
        grey->SetInputData(v.ctImage);
        grey->SetWindow(window);
        grey->SetLevel(level);
        grey->SetOutputFormatToLuminance();
        greyActor->GetMapper()->SetInputConnection(grey->GetOutputPort());
        greyActor->InterpolateOff();
        r->AddViewProp(greyActor);
        lut->SetNumberOfTableValues(256);
        lut->SetTableRange(0, 255);
        for (int i = 0; i < 256; ++i)
            lut->SetTableValue(i, 0, 0, 0, 0);
        for (auto it = labelColours().cbegin(); it != labelColours().cend(); ++it)
            lut->SetTableValue(it.key(), it.value().redF(), it.value().greenF(), it.value().blueF(), 1.0);
        lut->Build();
        maskActor->GetMapper()->SetInputData(v.labelImage);
        maskActor->GetProperty()->SetLookupTable(lut);
        maskActor->GetProperty()->UseLookupTableScalarRangeOn();
        maskActor->GetProperty()->SetOpacity(0.4);
        maskActor->InterpolateOff();
        r->AddViewProp(maskActor);
    }
    void show(int extent[6])
    {
        greyActor->SetDisplayExtent(extent);
        maskActor->SetDisplayExtent(extent);
    }
    void release(vtkWindow* w)
    {
        greyActor->ReleaseGraphicsResources(w);
        maskActor->ReleaseGraphicsResources(w);
    }
};

// The plain pipeline scrolled.
void BM_VtkSliceScroll(benchmark::State& state)
{
    const int axis = int(state.range(0));
    auto w = offscreenWindow(1);
    vtkNew<vtkRenderer> r;
    w->AddRenderer(r);

    PlainSlices plain(r);
    lookAlong(r, axis);

    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < edge; ++k) {
            int e[6] = {0, edge - 1, 0, edge - 1, 0, edge - 1};
            e[2 * axis] = e[2 * axis + 1] = k;
            plain.show(e);
            finishFrame(w);
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    seconds[1][axis] = total / double(state.iterations());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * edge);
    state.counters["slices_per_s"] = benchmark::Counter(double(edge) / seconds[1][axis]);
    plain.release(w);
}

// The whole 2D view: its input, one outlined label overlay, the crosshair
// with both lines solid, the corner texts; each slice is set through the
// crosshair as a drag or the wheel does.
void BM_View2DSliceScroll(benchmark::State& state)
{
    const int perspective = int(state.range(0));
    Volumes& v = volumes();
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    auto w = offscreenWindow(2);
    auto view = vtkSmartPointer<krv::View2D>::Take(krv::View2D::New());
    w->AddRenderer(view->renderer());
    w->AddRenderer(view->maskRendererOf());
    w->AddRenderer(view->overlayRenderer());
    view->getInteractor()->SetRenderWindow(w);
    const double rect[4] = {0, 0, edge, edge}, size[2] = {edge, edge};
    view->setViewportGeometry(rect, size);
    krv::Crosshair crosshair;
    crosshair.setDataset(v.ct->worldEmbedding,
                         vorl::DatasetBoundingBox(vorl::DatasetCoordinates(0, 0, 0, 0, 0),
                                                  vorl::DatasetCoordinates(edge - 1, edge - 1, edge - 1, 0, 0)),
                         true);
    crosshair.setVisible(true);
    for (int a = 0; a < 3; ++a)
        crosshair.setPlaneShown(a, true);
    view->setCrosshair(&crosshair);
    view->setVoxelInterpolation(0);
    view->setInput(v.ct, false);
    view->setViewPerspective(perspective);
    view->setWindowLevel(window, level);
    view->maskOverlays()->addOverlay(v.labels, view->sliceAxis(), view->currentSlice(), v.ct->worldEmbedding);
    view->maskOverlays()->setOverlayColors(v.labels, labelColours(), 0.4);
    finishFrame(w);

    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < edge; ++k) {
            view->setSlice(k);
            finishFrame(w);
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (view->currentSlice() != edge - 1 || view->imageActor()->getSliceIndex() != edge - 1 ||
        view->sliceAxis() != perspectiveAxis[perspective]) {
        state.SkipWithError("the view did not follow the slices");
        return;
    }
    seconds[2][perspective] = total / double(state.iterations());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * edge);
    state.counters["slices_per_s"] = benchmark::Counter(double(edge) / seconds[2][perspective]);
    w->Finalize();
}

// The plain pipeline of BM_VtkSliceScroll with what the view adds: a corner
// text that changes per slice (a text actor of fixed size, VTK's cheapest
// form; its corner annotation refits the font on every change) and two
// crosshair lines.
void BM_VtkAnnotatedSliceScroll(benchmark::State& state)
{
    const int perspective = int(state.range(0));
    const int axis = perspectiveAxis[perspective];
    auto w = offscreenWindow(1);
    vtkNew<vtkRenderer> r;
    w->AddRenderer(r);

    PlainSlices plain(r);
    vtkNew<vtkTextActor> corners;
    corners->GetTextProperty()->SetFontSize(15);
    corners->SetPosition(4, 4);
    r->AddViewProp(corners);
    vtkNew<vtkLineSource> lines[2];
    vtkNew<vtkActor> lineActors[2];
    vtkNew<vtkPolyDataMapper> lineMappers[2];
    for (int i = 0; i < 2; ++i) {
        lineMappers[i]->SetInputConnection(lines[i]->GetOutputPort());
        lineActors[i]->SetMapper(lineMappers[i]);
        lineActors[i]->GetProperty()->SetColor(i, 1 - i, 0);
        r->AddViewProp(lineActors[i]);
    }
    lookAlong(r, axis);

    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < edge; ++k) {
            int e[6] = {0, edge - 1, 0, edge - 1, 0, edge - 1};
            e[2 * axis] = e[2 * axis + 1] = k;
            plain.show(e);
            for (int i = 0; i < 2; ++i) {
                const int other = (axis + 1 + i) % 3;
                double p1[3] = {-0.5, -0.5, -0.5}, p2[3] = {edge - 0.5, edge - 0.5, edge - 0.5};
                p1[axis] = p2[axis] = k;
                p1[other] = p2[other] = edge / 2;
                lines[i]->SetPoint1(p1);
                lines[i]->SetPoint2(p2);
            }
            corners->SetInput(("Plane: (X Y)\nSlice: " + std::to_string(k) + "\nZoom: 100 %").c_str());
            finishFrame(w);
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    seconds[3][perspective] = total / double(state.iterations());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * edge);
    state.counters["slices_per_s"] = benchmark::Counter(double(edge) / seconds[3][perspective]);
    plain.release(w);
    corners->ReleaseGraphicsResources(w);
    for (auto& a : lineActors)
        a->ReleaseGraphicsResources(w);
}

// Both sides show the same grey texels: our slice texture against the
// window/level filter's output on one slice per axis (within 1 grey level,
// the two round the same ramp apart).
bool sameGreyTexels()
{
    Volumes& v = volumes();
    vtkNew<vtkImageMapToWindowLevelColors> grey;
    grey->SetInputData(v.ctImage);
    grey->SetWindow(window);
    grey->SetLevel(level);
    grey->SetOutputFormatToLuminance();
    for (int axis = 0; axis < 3; ++axis) {
        int e[6] = {0, edge - 1, 0, edge - 1, 0, edge - 1};
        e[2 * axis] = e[2 * axis + 1] = 200;
        grey->UpdateExtent(e);
        auto actor = vtkSmartPointer<krv::VORLImageActor>::New();
        actor->setInput(v.ctImage, v.ct->worldEmbedding);
        actor->setWindowLevel(window, level);
        actor->setSlice(axis, 200);
        actor->updateTexture();
        const auto* ours = static_cast<const unsigned char*>(actor->textureImage()->GetScalarPointer());
        const int s = axis == 0 ? 1 : 0, t = axis == 2 ? 1 : 2;
        for (int j = 0; j < edge; ++j)
            for (int i = 0; i < edge; ++i) {
                int p[3];
                p[axis] = 200;
                p[s] = i;
                p[t] = j;
                const int theirs = int(grey->GetOutput()->GetScalarComponentAsDouble(p[0], p[1], p[2], 0));
                if (std::abs(theirs - int(ours[j * edge + i])) > 1) {
                    std::fprintf(stderr, "grey texels differ on axis %d at %d,%d: %d vs %d\n", axis, i, j,
                                 int(ours[j * edge + i]), theirs);
                    return false;
                }
            }
    }
    return true;
}

void BM_Ratio(benchmark::State& state)
{
    for (auto _ : state) {
    }
    if (!sameGreyTexels()) {
        vorlbench::printCompareDiffer("slice_scroll", 1.0);
        state.SkipWithError("the two sides show different grey values");
        return;
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (seconds[1][axis] <= 0)
            continue;
        const double ratio = seconds[0][axis] / seconds[1][axis];
        state.counters["ratio_axis" + std::to_string(axis)] = ratio;
        std::printf("slice scroll axis %d: ours %.3f s, VTK %.3f s, ratio %.3f\n", axis, seconds[0][axis],
                    seconds[1][axis], ratio);
        vorlbench::printCompare("slice_scroll/axis_" + std::to_string(axis), ratio, 1.0);
    }
    static const char* const names[3] = {"axial", "sagittal", "coronal"};
    for (int p = 0; p < 3; ++p) {
        if (seconds[3][p] <= 0 || seconds[2][p] <= 0)
            continue;
        const double ratio = seconds[2][p] / seconds[3][p];
        state.counters[std::string("view_ratio_") + names[p]] = ratio;
        std::printf("2D view scroll %s: view %.3f s (%.0f slices/s), VTK %.3f s (%.0f slices/s), ratio %.3f\n",
                    names[p], seconds[2][p], edge / seconds[2][p], seconds[3][p], edge / seconds[3][p], ratio);
        vorlbench::printCompare(std::string("view_scroll/") + names[p], ratio, 1.0);
    }
}

}  // namespace

BENCHMARK(BM_ViewsSliceScroll)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VtkSliceScroll)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_View2DSliceScroll)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VtkAnnotatedSliceScroll)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ratio)->Iterations(1);
