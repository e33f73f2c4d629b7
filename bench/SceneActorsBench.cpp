// Frame time after a slice step with 1,000 2D length measurements (line,
// arrowheads at both ends, length label) on an 800 x 800 overlay, against a
// plain VTK scene of the same lines, arrowheads and labels (vtkActor2D lines,
// vtkGlyph2D arrowheads, vtkTextActor labels) placed where ours draws them.
// The two frames are compared before any time is reported; the counters give
// both frame times and their ratio (ours / VTK) from the same run.
// Needs an X display (xvfb-run); VTK here has no EGL or OSMesa.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include <vtkActor2D.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCoordinate.h>
#include <vtkDoubleArray.h>
#include <vtkGlyph2D.h>
#include <vtkGlyphSource2D.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>
#include <vtkTransformCoordinateSystems.h>
#include <vtkWindowToImageFilter.h>

#include "actors/View2DDistanceMeasurementActor.h"

namespace {

// Sets the window size, the camera scale and the length of the buffer read in pixels(). At 2
// pixels per millimetre it shows 400 x 400 mm, of which the fixed centre (200, 200) in sliceAt()
// is the middle, so a new size needs a new centre too.
constexpr int kSize = 800;
constexpr int kColumns = 25, kRows = 40;  // 1,000 measurements
// Shared by both scenes; the plain arrowheads derive their size from it, 3 * 2 + 7 = 13 pixels.
constexpr int kWidth = 2;

struct Window {
    vtkNew<vtkRenderWindow> window;
    vtkNew<vtkRenderer> renderer;
    Window()
    {
        window->SetOffScreenRendering(1);
        // No multisampling, so edge pixels are not blended differently in the two frames that are
        // compared.
        window->SetMultiSamples(0);
        window->SetSize(kSize, kSize);
        window->AddRenderer(renderer);
        vtkCamera* c = renderer->GetActiveCamera();
        c->ParallelProjectionOn();
        // The parallel scale is half the visible height in world units: 800 / 4 = 200, so 800
        // pixels cover 400 mm.
        c->SetParallelScale(kSize / 4.0);  // 2 pixels per millimetre
        sliceAt(0);
    }
    ~Window() { window->Finalize(); }
    // A 4 mm slab around z0; the measurements lie at z = 0.5, inside both
    // slabs the benchmark steps between.
    void sliceAt(double z0)
    {
        vtkCamera* c = renderer->GetActiveCamera();
        c->SetFocalPoint(200, 200, z0);
        c->SetPosition(200, 200, z0 + 100);
        c->SetViewUp(0, 1, 0);
        // Distances are measured from the camera at z0 + 100, so 98 to 102 keeps z0 - 2 to z0 + 2:
        // -2 to 2 for slice 0 and -1 to 3 for slice 1. The view runs along z in parallel
        // projection, so a step leaves the measurements at the same pixels.
        c->SetClippingRange(98, 102);
    }
    void draw()
    {
        window->Render();
        // Rendering commands may still be queued when Render() returns; waiting here puts their
        // cost inside the timed interval.
        window->WaitForCompletion();
    }
    std::vector<std::uint8_t> pixels()
    {
        vtkNew<vtkWindowToImageFilter> f;
        f->SetInput(window);
        f->ReadFrontBufferOff();
        // Reads what the last draw() left in the back buffer instead of rendering again, so draw()
        // must come first.
        f->ShouldRerenderOff();
        f->Update();
        const auto* p = static_cast<const std::uint8_t*>(f->GetOutput()->GetScalarPointer());
        // Copied because the filter owns the image and is released on return. Three bytes (RGB)
        // per pixel, 1,920,000 in all.
        return std::vector<std::uint8_t>(p, p + std::size_t(kSize) * kSize * 3);
    }
};

// Lays measurement i out on the grid, row by row. For i = 27, column 2 and row 1 give a = (36, 14)
// and b = (46.4, 13). The y offset cycles through -1, 0 and 1, so lines and labels get different
// slopes. The largest x is 4 + 24 * 16 + 10.4 = 398.4, still inside the 400 mm view.
void endPoints(int i, double a[3], double b[3])
{
    const int col = i % kColumns, row = i / kColumns;
    a[0] = 4 + col * 16.0;
    a[1] = 4 + row * 10.0;
    a[2] = 0.5;
    b[0] = a[0] + 10.4;
    b[1] = a[1] + (i % 3 - 1);
    b[2] = 0.5;
}

struct OurScene : Window {
    // In index order: PlainScene pairs actors[i] with endPoints(i).
    std::vector<vtkSmartPointer<krv::View2DDistanceMeasurementActor>> actors;
    OurScene()
    {
        for (int i = 0; i < kColumns * kRows; ++i) {
            double a[3], b[3];
            endPoints(i, a, b);
            auto m = vtkSmartPointer<krv::View2DDistanceMeasurementActor>::New();
            m->setLineWidth(kWidth);
            m->setStartPoint(a);
            m->setEndPoint(b);
            renderer->AddViewProp(m);
            actors.push_back(m);
        }
    }
};

// The same measurements from plain VTK parts, placed from our first frame.
struct PlainScene : Window {
    std::vector<vtkSmartPointer<vtkTransformCoordinateSystems>> transforms;
    // Reads line ends and label placement back from our actors, so ours must have been drawn once
    // before this runs.
    explicit PlainScene(OurScene& ours)
    {
        vtkNew<vtkGlyphSource2D> arrow;
        arrow->SetGlyphTypeToEdgeArrow();
        arrow->SetScale(3 * kWidth + 7);
        arrow->CrossOff();
        arrow->FilledOn();
        vtkRenderer* r = ours.renderer;
        for (std::size_t i = 0; i < ours.actors.size(); ++i) {
            krv::View2DDistanceMeasurementActor* m = ours.actors[i];
            double p1[3], p2[3], e1[3], e2[3], d1[3], d2[3];
            endPoints(int(i), p1, p2);
            // The drawn line's ends, used below as world coordinates; the arrowheads sit at the
            // measured points p1 and p2 instead.
            m->lineEnds(e1, e2);
            r->SetWorldPoint(p1[0], p1[1], p1[2], 1);
            r->WorldToDisplay();
            r->GetDisplayPoint(d1);
            r->SetWorldPoint(p2[0], p2[1], p2[2], 1);
            r->WorldToDisplay();
            r->GetDisplayPoint(d2);

            // Line.
            vtkNew<vtkPoints> lp;
            lp->InsertNextPoint(e1);
            lp->InsertNextPoint(e2);
            vtkNew<vtkCellArray> cells;
            const vtkIdType ids[2] = {0, 1};
            cells->InsertNextCell(2, ids);
            vtkNew<vtkPolyData> line;
            line->SetPoints(lp);
            line->SetLines(cells);
            vtkNew<vtkCoordinate> world;
            world->SetCoordinateSystemToWorld();
            vtkNew<vtkPolyDataMapper2D> lineMapper;
            lineMapper->SetInputData(line);
            // The mapper converts from world coordinates at render time, so the lines need no
            // update in step().
            lineMapper->SetTransformCoordinate(world);
            vtkNew<vtkActor2D> lineActor;
            lineActor->SetMapper(lineMapper);
            lineActor->GetProperty()->SetColor(0, 1, 0);
            lineActor->GetProperty()->SetLineWidth(kWidth);
            renderer->AddViewProp(lineActor);

            // Arrowheads at the measured points, pointing outward.
            vtkNew<vtkPoints> gp;
            vtkNew<vtkDoubleArray> dirs;
            dirs->SetNumberOfComponents(3);
            gp->InsertNextPoint(p1);
            gp->InsertNextPoint(p2);
            // The transform below converts points but passes vectors through unchanged, so the
            // directions must already be in pixels. For i = 0 this is (20.8, -2); the first
            // arrowhead gets the negated vector. Only the angle counts, since glyph scaling is
            // off.
            const double ax = d2[0] - d1[0], ay = d2[1] - d1[1];
            dirs->InsertNextTuple3(-ax, -ay, 0);
            dirs->InsertNextTuple3(ax, ay, 0);
            vtkNew<vtkPolyData> ends;
            ends->SetPoints(gp);
            ends->GetPointData()->SetVectors(dirs);
            auto t = vtkSmartPointer<vtkTransformCoordinateSystems>::New();
            t->SetInputData(ends);
            t->SetInputCoordinateSystemToWorld();
            t->SetOutputCoordinateSystemToViewport();
            // The plain scene's own renderer, not r: the glyph points must follow the camera that
            // draws them.
            t->SetViewport(renderer);
            transforms.push_back(t);
            vtkNew<vtkGlyph2D> glyphs;
            glyphs->SetInputConnection(t->GetOutputPort());
            glyphs->SetSourceConnection(arrow->GetOutputPort());
            glyphs->SetIndexModeToOff();
            glyphs->SetScaleModeToDataScalingOff();
            glyphs->ScalingOff();
            glyphs->SetVectorModeToUseVector();
            // No transform coordinate here: the glyph points already arrive in viewport pixels.
            vtkNew<vtkPolyDataMapper2D> glyphMapper;
            glyphMapper->SetInputConnection(glyphs->GetOutputPort());
            // Keeps the actor's green from being replaced by colour scalars that come along with
            // the glyphs.
            glyphMapper->ScalarVisibilityOff();
            vtkNew<vtkActor2D> glyphActor;
            glyphActor->SetMapper(glyphMapper);
            glyphActor->GetProperty()->SetColor(0, 1, 0);
            glyphActor->GetProperty()->SetLineWidth(kWidth);
            renderer->AddViewProp(glyphActor);

            // Label where ours is, with the same text settings.
            vtkTextActor* ourLabel = m->upperLabel();
            vtkNew<vtkTextActor> label;
            label->SetInput(ourLabel->GetInput());
            label->GetTextProperty()->ShallowCopy(ourLabel->GetTextProperty());
            label->SetOrientation(ourLabel->GetOrientation());
            double anchor[3];
            // Only the anchor is taken, as a world position, so the label is placed anew by the
            // camera at each render.
            ourLabel->GetPositionCoordinate()->GetReferenceCoordinate()->GetValue(anchor);
            label->GetPositionCoordinate()->SetCoordinateSystemToWorld();
            label->GetPositionCoordinate()->SetValue(anchor);
            renderer->AddViewProp(label);
        }
    }
    void step(double z0)
    {
        sliceAt(z0);
        // The glyph positions follow the camera (a viewport transform reruns
        // whenever the renderer's camera changed anyway; this says so).
        for (auto& t : transforms)
            t->Modified();
    }
};

void BM_LengthActorsSliceStep(benchmark::State& state)
{
    OurScene ours;
    // This first frame must precede PlainScene, which copies its placement. Both scenes then step
    // to slice 1 before the comparison, so it also covers the state after a step.
    ours.draw();
    PlainScene plain(ours);
    plain.draw();
    ours.sliceAt(1);
    plain.step(1);
    ours.draw();
    plain.draw();
    const auto a = ours.pixels(), b = plain.pixels();
    std::size_t differing = 0, lit = 0;
    for (std::size_t i = 0; i < a.size(); i += 3) {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
        // A pixel differs when its worst channel is off by more than 64: green 255 against 180
        // counts, 255 against 200 does not.
        differing += d > 64 ? 1 : 0;
        lit += (a[i + 1] > 64) ? 1 : 0;
    }
    // Relative to our lit pixels, not the whole frame, where the black background would hide
    // errors. The 1 only avoids a division by zero; the lit check below rejects an empty frame.
    const double share = double(differing) / double(lit ? lit : 1);
    state.counters["lit_pixels"] = double(lit);
    state.counters["differing_share"] = share;
    // 50,000 is 50 lit pixels per measurement, so two equally blank frames cannot pass. At that
    // count at most 1,000 pixels may differ.
    if (lit < 50000 || share > 0.02) {
        state.SkipWithError("the two frames differ");
        return;
    }
    double oursSeconds = 0, plainSeconds = 0;
    int z = 0;
    for (auto _ : state) {
        // Alternates between slices 1 and 0, so the camera moves from one iteration to the next.
        z ^= 1;
        auto t0 = std::chrono::steady_clock::now();
        ours.sliceAt(z);
        ours.draw();
        // Ends our interval and starts the plain one. The benchmark's own time covers both scenes,
        // so only these sums separate them.
        auto t1 = std::chrono::steady_clock::now();
        plain.step(z);
        plain.draw();
        auto t2 = std::chrono::steady_clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000 * oursSeconds / n;
    state.counters["vtk_ms"] = 1000 * plainSeconds / n;
    // Below 1 our scene is faster: 0.6 s against 1.2 s over 100 iterations gives 6 ms, 12 ms and
    // 0.5.
    state.counters["ratio"] = oursSeconds / plainSeconds;
}
BENCHMARK(BM_LengthActorsSliceStep)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
