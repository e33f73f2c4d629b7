// Frame time of the 3D view: a 512^3 int16 volume drawn by the CPU ray caster
// with the three aligned slice planes, 512 x 512 off screen. The peer is a
// plain VTK scene of the same data and camera: vtkFixedPointVolumeRayCastMapper
// under the same ramp and three vtkImageReslice-textured planes. Both frames
// are compared before the ratio (ours / VTK) prints. VORL_VIEW3D_EDGE sets a
// smaller edge for a quick run.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QVTKInteractor.h>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageReslice.h>
#include <vtkLookupTable.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPlaneSource.h>
#include <vtkPointData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTexture.h>
#include <vtkUnsignedCharArray.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>
#include <vtkWindowToImageFilter.h>

#include "BenchCompare.h"
#include "BenchVolumes.h"
#include "datasetops/VtkImageBridge.h"
#include "views/ImagePlaneWidget.h"
#include "views/InteractorStyleCommon.h"
#include "views/View3D.h"

namespace {

// Draws one synthetic volume in two separately built scenes, times repeated renders of each and
// keeps the last picture of both. Results and camera pass between the benchmarks through the
// variables at namespace scope, so the order of registration matters: the first benchmark stores
// the camera that the second one copies, and the last one compares what both left behind. The
// quotient of the mean frame times is printed only if the pictures have the same size and nearly
// the same content.
constexpr int Size = 512;
// Index 0 belongs to the 3D view, index 1 to the plain VTK scene; here and in frames. The times
// are means per frame.
double seconds[2] = {0, 0};
std::vector<unsigned char> frames[2];

std::size_t edge()
{
    const char* e = std::getenv("VORL_VIEW3D_EDGE");
    return e ? std::strtoul(e, nullptr, 10) : 512;
}

// A ball of rising values in a dimmer shell, so rays cross varied data.
vorl::ImageDataset* phantom()
{
    const std::size_t n = edge();
    auto* d = vorlbench::sized<std::int16_t>(n);
    std::int16_t* v = d->blocks[0].voxels.data();
    // The centre lies between voxels for an even edge: 255.5 for 512.
    const double c = (n - 1) / 2.0;
    for (std::size_t z = 0; z < n; ++z) {
        for (std::size_t y = 0; y < n; ++y) {
            for (std::size_t x = 0; x < n; ++x) {
                // Distance from the centre as a fraction of the half edge: 1 at the middle of a
                // face, about 1.73 in a corner.
                const double r = std::sqrt((x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c)) / c;
                // The ball falls from nearly 1000 at the centre to just above 200 at r = 0.8, for
                // example 500 at r = 0.5. The shell up to 0.95 is a constant 300, and everything
                // outside is 0. The index runs fastest in x, then y, then z.
                v[(z * n + y) * n + x] = static_cast<std::int16_t>(r < 0.8 ? 1000 * (1 - r) : r < 0.95 ? 300 : 0);
            }
        }
    }
    return d;
}

// Built on the first call and kept for the rest of the process, so both scenes draw the same
// voxels and the phantom is computed once.
vorl::ImageDataset* data()
{
    static vorl::ImageDataset* d = phantom();
    return d;
}

std::vector<unsigned char> capture(vtkRenderWindow* w)
{
    vtkNew<vtkWindowToImageFilter> f;
    f->SetInput(w);
    f->ReadFrontBufferOff();
    // Without a new render the filter reads the picture that the last timed render left in the
    // back buffer, so the comparison covers what was measured.
    f->ShouldRerenderOff();
    f->Update();
    auto* a = vtkUnsignedCharArray::SafeDownCast(f->GetOutput()->GetPointData()->GetScalars());
    return std::vector<unsigned char>(a->GetPointer(0), a->GetPointer(0) + a->GetNumberOfValues());
}

// Filled by BM_View3DFrame and read by BM_PlainVtkFrame; the initial values do not describe a
// usable view.
double camPos[3], camFocal[3], camUp[3], camAngle = 30;

void BM_View3DFrame(benchmark::State& state)
{
    vtkNew<vtkRenderWindow> window;
    window->SetOffScreenRendering(1);
    // Multisampling is off in both windows, so that edges are not smoothed differently.
    window->SetMultiSamples(0);
    window->SetSize(Size, Size);
    window->SetNumberOfLayers(2);
    auto view = vtkSmartPointer<krv::View3D>::Take(krv::View3D::New());
    window->AddRenderer(view->renderer());
    window->AddRenderer(view->overlayRenderer());
    view->getInteractor()->SetRenderWindow(window);
    view->setInput(data());
    // The plain scene has a black background and neither box nor axes, so these are turned off
    // here to keep the pictures comparable.
    view->setBackground3D(krv::Background3D::Black);
    view->setDisplayBoundingBox(false);
    view->set3DWorldCoordinatesSystem(false);
    view->reset(true, false);
    for (int i = 0; i < 3; ++i) {
        view->setAlignedPlaneVisible(i, true);
    }
    krv::VolumeRendererState on;
    on.volumeOn = true;
    on.windowLevelFunctionOn = true;
    view->refreshVolumeRenderer(on);
    // A window of 1000 around level 500 spans 0 to 1000, the range that the plain scene gives its
    // colour ramp, opacity ramp and lookup table.
    view->setWindowLevel(1000, 500);
    view->setPlaneWindowLevel(1000, 500);
    vtkCamera* cam = view->renderer()->GetActiveCamera();
    // Read only after the reset and all settings, so that the other scene copies the final view.
    cam->GetPosition(camPos);
    cam->GetFocalPoint(camFocal);
    cam->GetViewUp(camUp);
    camAngle = cam->GetViewAngle();
    // An untimed first render keeps one-off setup out of the mean.
    window->Render();
    double total = 0;
    for (auto _ : state) {
        view->renderer()->Modified();
        const auto start = std::chrono::steady_clock::now();
        window->Render();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    seconds[0] = total / double(state.iterations());
    // The picture must be read before the window is finalized below.
    frames[0] = capture(window);
    view = nullptr;
    window->Finalize();
}

// Rebuilds the view's scene from stock VTK classes. It depends on the camera values stored by
// BM_View3DFrame.
void BM_PlainVtkFrame(benchmark::State& state)
{
    vtkSmartPointer<vtkImageData> image = makeVtkImageData(data());
    vtkNew<vtkRenderWindow> window;
    window->SetOffScreenRendering(1);
    window->SetMultiSamples(0);
    window->SetSize(Size, Size);
    vtkNew<vtkRenderer> ren;
    ren->SetBackground(0, 0, 0);
    window->AddRenderer(ren);
    vtkNew<vtkColorTransferFunction> color;
    color->AddRGBPoint(0, 0, 0, 0);
    color->AddRGBPoint(1000, 1, 1, 1);
    vtkNew<vtkPiecewiseFunction> opacity;
    // Opacity and grey rise together: a voxel of 500 gets grey 0.5 and opacity 0.5 per unit
    // distance.
    opacity->AddPoint(0, 0);
    opacity->AddPoint(1000, 1);
    vtkNew<vtkVolumeProperty> property;
    property->SetColor(color);
    property->SetScalarOpacity(opacity);
    property->SetInterpolationTypeToLinear();
    vtkNew<vtkFixedPointVolumeRayCastMapper> mapper;
    mapper->SetInputData(image);
    // Otherwise the mapper may coarsen its sampling to reach a frame rate, which would change both
    // the time and the picture.
    mapper->AutoAdjustSampleDistancesOff();
    mapper->SetSampleDistance(1.0);
    vtkNew<vtkVolume> volume;
    volume->SetMapper(mapper);
    volume->SetProperty(property);
    ren->AddVolume(volume);
    vtkNew<vtkLookupTable> table;
    table->SetNumberOfTableValues(256);
    table->SetHueRange(0, 0);
    table->SetSaturationRange(0, 0);
    table->SetValueRange(0, 1);
    table->SetRange(0, 1000);
    table->Build();
    const int n = static_cast<int>(edge());
    // The integer division puts the plane on a voxel layer: 256 for an edge of 512, 32 for 65.
    const double c = n / 2;
    for (int axis = 0; axis < 3; ++axis) {
        vtkNew<vtkImageReslice> reslice;
        reslice->SetInputData(image);
        reslice->SetOutputDimensionality(2);
        // Each row holds three direction vectors: the slice's horizontal axis, its vertical axis
        // and its normal. The normal of row axis points along that same axis.
        const double axes[3][9] = {{0, 1, 0, 0, 0, 1, 1, 0, 0}, {1, 0, 0, 0, 0, 1, 0, 1, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
        reslice->SetResliceAxesDirectionCosines(axes[axis]);
        double origin[3] = {0, 0, 0};
        origin[axis] = c;
        reslice->SetResliceAxesOrigin(origin);
        reslice->SetInterpolationModeToNearestNeighbor();
        vtkNew<vtkImageMapToColors> colors;
        colors->SetInputConnection(reslice->GetOutputPort());
        colors->SetLookupTable(table);
        vtkNew<vtkTexture> texture;
        texture->SetInputConnection(colors->GetOutputPort());
        texture->InterpolateOn();
        vtkNew<vtkPlaneSource> plane;
        double p0[3] = {0, 0, 0}, p1[3] = {0, 0, 0}, p2[3] = {0, 0, 0};
        p0[axis] = p1[axis] = p2[axis] = c;
        // Finds the volume axis along which each slice axis runs and moves that corner to the far
        // side. For axis 1 and an edge of 512 the origin is (0, 256, 0), point 1 is (511, 256, 0)
        // and point 2 is (0, 256, 511).
        p1[axes[axis][0] ? 0 : axes[axis][1] ? 1 : 2] = n - 1;
        p2[axes[axis][3] ? 0 : axes[axis][4] ? 1 : 2] = n - 1;
        plane->SetOrigin(p0);
        plane->SetPoint1(p1);
        plane->SetPoint2(p2);
        vtkNew<vtkPolyDataMapper> planeMapper;
        planeMapper->SetInputConnection(plane->GetOutputPort());
        vtkNew<vtkActor> actor;
        actor->SetMapper(planeMapper);
        actor->SetTexture(texture);
        // Lighting would shade the texture, and the greys would no longer be those of the table.
        actor->GetProperty()->LightingOff();
        ren->AddActor(actor);
    }
    vtkCamera* cam = ren->GetActiveCamera();
    cam->SetPosition(camPos);
    cam->SetFocalPoint(camFocal);
    cam->SetViewUp(camUp);
    cam->SetViewAngle(camAngle);
    // The clipping range is not among the copied values, so it is computed anew for this position;
    // a stale range could cut off part of the volume.
    ren->ResetCameraClippingRange();
    window->Render();
    double total = 0;
    for (auto _ : state) {
        ren->Modified();
        const auto start = std::chrono::steady_clock::now();
        window->Render();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    seconds[1] = total / double(state.iterations());
    frames[1] = capture(window);
    window->Finalize();
}

void BM_Ratio(benchmark::State& state)
{
    // The empty loop is needed because the library expects each benchmark to iterate over its
    // state.
    for (auto _ : state) {
    }
    // A picture is empty when its benchmark did not run, for example because a filter left it out.
    if (frames[0].empty() || frames[0].size() != frames[1].size()) {
        std::printf("frames missing: no ratio\n");
        vorlbench::printCompareDiffer("view3d_frame/plain_vtk", 1.0);
        return;
    }
    // Same data, camera and ramp: the frames agree up to rounding at edges.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < frames[0].size(); ++i) {
        // Adds 1 for a channel value that is off by more than 8 of 255: 100 against 108 passes,
        // 100 against 109 counts.
        differing += std::abs(int(frames[0][i]) - int(frames[1][i])) > 8;
    }
    const double share = double(differing) / double(frames[0].size());
    std::printf("frames differ in %.3f%% of channel values\n", 100 * share);
    // At 512 x 512 with three channels there are 786,432 values, so up to 15,728 may differ.
    if (share > 0.02) {
        std::printf("frames differ: no ratio\n");
        vorlbench::printCompareDiffer("view3d_frame/plain_vtk", 1.0);
        return;
    }
    std::printf("3D view frame / plain VTK frame: %.3f (%.1f ms / %.1f ms)\n", seconds[0] / seconds[1],
                1000 * seconds[0], 1000 * seconds[1]);
    // Above 1 means that the 3D view took longer per frame than the plain scene.
    vorlbench::printCompare("view3d_frame/plain_vtk", seconds[0] / seconds[1], 1.0);
    state.counters["ratio"] = seconds[0] / seconds[1];
}

}  // namespace

// Benchmarks run in the order registered here, which the shared camera and results rely on.
BENCHMARK(BM_View3DFrame)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainVtkFrame)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ratio)->Iterations(1);

int main(int argc, char** argv)
{
    // Created before the benchmarks run and destroyed after them, so that Qt code used by the view
    // finds an application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
