// The 3D viewport's hot paths against plain VTK of the same scene.
// Click pick: the facade's pick on a 5M-triangle sphere against a
// vtkCellPicker with a prebuilt vtkStaticCellLocator, at the same pixels of
// the same renderer; the hit positions are checked equal before the ratio
// (ours / VTK) prints. Triplanar frame: a 1M-triangle sphere drawn by the
// texture mapper with a projected checkerboard against a plain
// vtkPolyDataMapper with a vtkTexture over generated texture coordinates,
// both 512 x 512 off screen; the frames are compared before the ratio.
// VORL_VIEWPORT_SMALL=1 shrinks both meshes for a quick run.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QVTKInteractor.h>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataNormals.h>
#include <vtkProperty.h>
#include <vtkQImageToImageSource.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkStaticCellLocator.h>
#include <vtkTexture.h>
#include <vtkTextureMapToSphere.h>
#include <vtkWindowToImageFilter.h>

#include "BenchCompare.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "viewport/KRVViewport.h"
#include "viewport/TextureMapping.h"
#include "views/InteractorStyleCommon.h"
#include "views/View3D.h"

namespace {

// Times two hot paths of the viewport, click picking and textured frames, each against a plain VTK
// counterpart. Each benchmark builds its own scene, times its loop by hand and leaves seconds and
// results in file-level arrays, where slot 0 is the viewport and slot 1 is VTK. A ratio step then
// reads both slots, checks that the results agree and prints the quotient only if they do. The
// steps therefore depend on running in their registered order within one process. This constant
// sets the window side, the click grid and the size of the grabbed frames.
constexpr int Size = 512;
bool small()
{
    // Only the presence of the variable counts, so VORL_VIEWPORT_SMALL=0 shrinks the meshes too.
    return std::getenv("VORL_VIEWPORT_SMALL") != nullptr;
}

// The raw output pointer becomes a smart pointer before the source goes out of scope, so the mesh
// outlives the filter that made it.
vtkSmartPointer<vtkPolyData> sphere(int resolution)
{
    vtkNew<vtkSphereSource> s;
    s->SetRadius(10);
    s->SetThetaResolution(resolution);
    s->SetPhiResolution(resolution);
    s->LatLongTessellationOn();
    s->Update();
    return s->GetOutput();
}

// Call this after the mesh is in the renderer, because the clipping range is fitted to the bounds
// of the visible props. The eye is sqrt(14*14 + 10*10 + 30*30) = 34.6 from the centre, so a sphere
// of radius 10 spans about 33.6 degrees, more than the 30 degree view angle. Both sides of a
// comparison must use this same camera, or neither picks nor pixels line up.
void aim(vtkRenderer* r)
{
    vtkCamera* c = r->GetActiveCamera();
    c->SetParallelProjection(0);
    c->SetPosition(14, 10, 30);
    c->SetFocalPoint(0, 0, 0);
    c->SetViewUp(0, 1, 0);
    c->SetViewAngle(30);
    r->ResetCameraClippingRange();
}

// The window is declared before the viewport, so it is destroyed after it.
struct Viewport3D {
    vtkNew<vtkRenderWindow> window;
    krv::KRVViewport viewport{3};
    Viewport3D()
    {
        window->SetOffScreenRendering(1);
        // Without multisampling, edge pixels are not blended with the background, which keeps the
        // covered-pixel count of BM_FrameRatio sharp.
        window->SetMultiSamples(0);
        window->SetSize(Size, Size);
        // Two layers allow renderers on layer 0 and on layer 1.
        window->SetNumberOfLayers(2);
        for (vtkRenderer* r : viewport.rendererList())
            window->AddRenderer(r);
        viewport.interactor()->SetRenderWindow(window);
        // With the gradient on, the black set next would be only one end of a blend. BM_FrameRatio
        // takes any pixel that is not black as sphere, so the background has to be exactly 0, 0,
        // 0.
        viewport.view()->renderer()->GradientBackgroundOff();
        viewport.view()->renderer()->SetBackground(0, 0, 0);
    }
};

// The pixels clicked: a grid over the sphere and some empty space.
std::vector<std::array<double, 2>> clicks()
{
    // The coordinates run 56, 156, 256, 356, 456 on each axis, which gives 5 * 5 = 25 clicks.
    std::vector<std::array<double, 2>> p;
    for (int y = 56; y < Size; y += 100)
        for (int x = 56; x < Size; x += 100)
            p.push_back({double(x), double(y)});
    return p;
}

// Seconds for one pass over all the clicks, not for one click.
double pickSeconds[2] = {0, 0};
// Four values per click: a hit flag of 1 or 0, then x, y and z. Both benchmarks must append in
// this layout and in the order of clicks(), since BM_PickRatio compares the vectors index by
// index.
std::vector<double> pickHits[2];

void BM_ViewportClickPick(benchmark::State& state)
{
    Viewport3D scene;
    auto mesh = sphere(small() ? 400 : 2264);  // 2264 * 2262 = 5.1M triangles
    // The factory is set before addMesh so that it is in place when the mesh arrives. The VTK side
    // sets the same one, so both pick against a plain vtkPolyDataMapper.
    scene.viewport.setMeshMapperFactory([]() { return vtkSmartPointer<vtkPolyDataMapper>::New(); });
    scene.viewport.addMesh(mesh);
    aim(scene.viewport.view()->renderer());
    scene.window->Render();
    const auto points = clicks();
    double position[3];
    scene.viewport.pickActorAt(points[0].data(), position);  // builds the locator once, as a first click does
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Clearing in each iteration keeps the vector at one pass, 25 * 4 = 100 values, however
        // often the loop runs.
        pickHits[0].clear();
        for (const auto& p : points) {
            vtkActor* a = scene.viewport.pickActorAt(p.data(), position);
            pickHits[0].insert(pickHits[0].end(), {a ? 1.0 : 0.0, position[0], position[1], position[2]});
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    pickSeconds[0] = total / double(state.iterations());
    state.counters["triangles"] = double(mesh->GetNumberOfCells());
}

void BM_VtkCellPickerWithLocator(benchmark::State& state)
{
    Viewport3D scene;  // the same renderer set-up: same camera, same mesh pipeline
    auto mesh = sphere(small() ? 400 : 2264);
    scene.viewport.setMeshMapperFactory([]() { return vtkSmartPointer<vtkPolyDataMapper>::New(); });
    vtkSmartPointer<vtkActor> actor = scene.viewport.addMesh(mesh);
    aim(scene.viewport.view()->renderer());
    scene.window->Render();
    vtkNew<vtkStaticCellLocator> locator;
    // vtkCellPicker uses a locator only for an actor whose mapper has exactly this data set as
    // input, so it is taken from the mapper and not from the local mesh.
    locator->SetDataSet(actor->GetMapper()->GetInput());
    // Built ahead of the loop so that the build time stays out of the measurement.
    locator->BuildLocator();
    vtkNew<vtkCellPicker> picker;
    // The tolerance is a fraction of the window diagonal: 0.0005 * 724 pixels is about 0.36 pixel.
    picker->SetTolerance(0.0005);
    picker->AddLocator(locator);
    const auto points = clicks();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pickHits[1].clear();
        for (const auto& p : points) {
            picker->Pick(p[0], p[1], 0, scene.viewport.view()->renderer());
            double position[3];
            picker->GetPickPosition(position);
            pickHits[1].insert(pickHits[1].end(),
                               {picker->GetActor() ? 1.0 : 0.0, position[0], position[1], position[2]});
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    pickSeconds[1] = total / double(state.iterations());
}

void BM_PickRatio(benchmark::State& state)
{
    // The library expects a benchmark to run through its state, even where there is nothing to
    // time.
    for (auto _ : state) {
    }
    // A vector is empty when its benchmark did not run, for example because a filter on the
    // command line left it out.
    if (pickHits[0].empty() || pickHits[0].size() != pickHits[1].size()) {
        std::printf("pick results missing: no ratio\n");
        vorlbench::printCompareDiffer("click_pick/vtkCellPicker", 1.0);
        return;
    }
    int hits = 0;
    for (std::size_t i = 0; i < pickHits[0].size(); ++i) {
        // Hit flags go through the same test as coordinates: a hit against a miss differs by 1 and
        // ends the comparison.
        if (std::fabs(pickHits[0][i] - pickHits[1][i]) > 1e-9) {
            std::printf("picks differ at value %zu: no ratio\n", i);
            vorlbench::printCompareDiffer("click_pick/vtkCellPicker", 1.0);
            return;
        }
        // Only indices 0, 4, 8 and so on hold hit flags; the values between them are coordinates.
        hits += (i % 4 == 0) && pickHits[0][i] > 0;
    }
    std::printf("click pick / vtkCellPicker + vtkStaticCellLocator: %.3f (%.3f ms / %.3f ms for %zu clicks, %d hits)\n",
                pickSeconds[0] / pickSeconds[1], 1e3 * pickSeconds[0], 1e3 * pickSeconds[1], pickHits[0].size() / 4,
                hits);
    vorlbench::printCompare("click_pick/vtkCellPicker", pickSeconds[0] / pickSeconds[1], 1.0);
    state.counters["ratio"] = pickSeconds[0] / pickSeconds[1];
}

// Squares of 32 pixels, 8 by 8 of them. Pixel (40, 10) gives 1 + 0 = 1, odd, so it is red; (0, 0)
// gives 0 and is blue. Neither colour is black, the value BM_FrameRatio reads as background.
QImage checkerboard()
{
    QImage image(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixelColor(x, y, ((x / 32 + y / 32) % 2) ? QColor(220, 30, 30) : QColor(30, 30, 220));
    return image;
}

double frameSeconds[2] = {0, 0};
std::vector<unsigned char> frames[2];

// Copies the last drawn frame as RGB bytes, 512 * 512 * 3 = 786432 of them. The length is computed
// from Size, so the window must be exactly Size by Size.
std::vector<unsigned char> grab(vtkRenderWindow* w)
{
    vtkNew<vtkWindowToImageFilter> f;
    f->SetInput(w);
    f->ReadFrontBufferOff();
    // Takes the pixels already drawn instead of rendering the scene once more.
    f->ShouldRerenderOff();
    f->Update();
    auto* p = static_cast<unsigned char*>(f->GetOutput()->GetScalarPointer());
    return std::vector<unsigned char>(p, p + Size * Size * 3);
}

// Shared by both frame benchmarks, so their outlines come from the same mesh.
int meshResolution()
{
    return small() ? 200 : 1001;  // 1001 * 999 = 1.0M triangles
}

void BM_TriplanarFrame(benchmark::State& state)
{
    Viewport3D scene;
    KRV_ResourceManager resources(nullptr, nullptr);
    const int texture = resources.addPictureResource(checkerboard())->id();
    scene.viewport.setMeshMapperFactory([&]() {
        auto m = vtkSmartPointer<krv::TextureMapping>::New();
        m->setResourceManager(&resources);
        return vtkSmartPointer<vtkPolyDataMapper>(m);
    });
    auto mesh = sphere(meshResolution());
    krv::MeshProperties p;
    p.color = QColor(255, 255, 255);
    p.colorTextureMode = 2;
    p.colorTextureId = texture;
    p.textureScale = 4;
    // There is no addMesh here; this call is what hands the mesh to the viewport.
    scene.viewport.setMeshProperties(mesh, p);
    aim(scene.viewport.view()->renderer());
    // The first frame carries one-time work such as shader compilation and buffer upload, so it is
    // drawn before timing starts.
    scene.window->Render();
    double total = 0;
    for (auto _ : state) {
        // A turn of zero degrees keeps the view where aim() put it, so the last frame still lines
        // up with the plain VTK one.
        scene.viewport.view()->renderer()->GetActiveCamera()->Azimuth(0.0);  // a frame that must be drawn
        scene.window->Modified();
        const auto start = std::chrono::steady_clock::now();
        scene.window->Render();
        // Rendering only queues work for the GPU; without this wait the clock could stop before
        // the frame is finished.
        scene.window->WaitForCompletion();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    frameSeconds[0] = total / double(state.iterations());
    frames[0] = grab(scene.window);
    state.counters["triangles"] = double(mesh->GetNumberOfCells());
}

void BM_PlainVtkTexturedFrame(benchmark::State& state)
{
    vtkNew<vtkRenderWindow> window;
    window->SetOffScreenRendering(1);
    window->SetMultiSamples(0);
    window->SetSize(Size, Size);
    vtkNew<vtkRenderer> renderer;
    renderer->SetBackground(0, 0, 0);
    window->AddRenderer(renderer);
    auto mesh = sphere(meshResolution());
    vtkNew<vtkPolyDataNormals> normals;
    normals->SetInputData(mesh);
    // Keeps shared points shared instead of duplicating them along sharp edges.
    normals->SplittingOff();
    vtkNew<vtkTextureMapToSphere> map;
    map->SetInputConnection(normals->GetOutputPort());
    // The s coordinate runs from 0 to 1 once around the full circle, not up and back down again.
    map->PreventSeamOff();
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(map->GetOutputPort());
    const QImage image = checkerboard();
    vtkNew<vtkQImageToImageSource> source;
    // The setter wants a non-const pointer. The image is declared before the source, so it stays
    // alive as long as the source may read it.
    source->SetQImage(const_cast<QImage*>(&image));
    vtkNew<vtkTexture> texture;
    texture->SetInputConnection(source->GetOutputPort());
    texture->InterpolateOn();
    texture->RepeatOn();
    vtkNew<vtkActor> actor;
    actor->SetMapper(mapper);
    actor->SetTexture(texture);
    actor->GetProperty()->SetSpecularPower(32);
    renderer->AddActor(actor);
    aim(renderer);
    window->Render();
    double total = 0;
    for (auto _ : state) {
        window->Modified();
        const auto start = std::chrono::steady_clock::now();
        window->Render();
        window->WaitForCompletion();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    frameSeconds[1] = total / double(state.iterations());
    frames[1] = grab(window);
}

void BM_FrameRatio(benchmark::State& state)
{
    for (auto _ : state) {
    }
    if (frames[0].size() != frames[1].size() || frames[0].empty()) {
        std::printf("frames missing: no ratio\n");
        vorlbench::printCompareDiffer("triplanar_frame/plain_vtk", 1.0);
        return;
    }
    // Both draw the same sphere at the same place: the covered pixels must
    // agree (the pictures on them differ by mapping, so colours are not compared).
    std::size_t covered[2] = {0, 0}, disagree = 0;
    // Steps over whole RGB pixels; the three bytes add up as int, so the sum cannot wrap.
    for (std::size_t i = 0; i < frames[0].size(); i += 3) {
        const bool a = frames[0][i] + frames[0][i + 1] + frames[0][i + 2] > 0;
        const bool b = frames[1][i] + frames[1][i + 1] + frames[1][i + 2] > 0;
        covered[0] += a;
        covered[1] += b;
        disagree += a != b;
    }
    // The maximum with 1 avoids dividing by zero when the VTK frame is black. For 200000 covered
    // pixels, 2000 disagreeing ones give 0.01, which still passes the limit below, and 2001 do
    // not.
    const double share = double(disagree) / double(std::max<std::size_t>(1, covered[1]));
    std::printf("sphere pixels %zu / %zu, disagreeing %.3f%%\n", covered[0], covered[1], 100 * share);
    if (share > 0.01) {
        std::printf("frames differ: no ratio\n");
        vorlbench::printCompareDiffer("triplanar_frame/plain_vtk", 1.0);
        return;
    }
    std::printf("triplanar mesh frame / plain VTK textured frame: %.3f (%.2f ms / %.2f ms)\n",
                frameSeconds[0] / frameSeconds[1], 1e3 * frameSeconds[0], 1e3 * frameSeconds[1]);
    vorlbench::printCompare("triplanar_frame/plain_vtk", frameSeconds[0] / frameSeconds[1], 1.0);
    state.counters["ratio"] = frameSeconds[0] / frameSeconds[1];
}

}  // namespace

// Benchmarks run in the order they are registered, so each ratio has to stay below the two
// measurements it reads.
BENCHMARK(BM_ViewportClickPick)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VtkCellPickerWithLocator)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PickRatio)->Iterations(1);
BENCHMARK(BM_TriplanarFrame)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainVtkTexturedFrame)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameRatio)->Iterations(1);

int main(int argc, char** argv)
{
    // The GL contexts come from VTK's own X windows; Qt needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so the variable must be set before it.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
