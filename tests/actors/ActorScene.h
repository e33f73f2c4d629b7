#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "support/DisplayRequirement.h"
#include "support/RenderedFrame.h"

namespace actorstest {

inline bool haveDisplay()
{
    return std::getenv("DISPLAY") != nullptr;
}

// A slice-like scene: a parallel camera on +z looking at the origin, 2
// pixels per millimetre on a 200 x 200 window, and a clipping range that
// keeps the slab |z| <= 0.5 (view depth 0 at z = 0.5, 1 at z = -0.5).
struct ActorScene {
    vtkNew<vtkRenderWindow> window;
    vtkNew<vtkRenderer> renderer;

    explicit ActorScene(int size = 200)
    {
        window->SetOffScreenRendering(1);
        window->SetMultiSamples(0);
        window->SetSize(size, size);
        window->AddRenderer(renderer);
        renderer->SetBackground(0, 0, 0);
        vtkCamera* c = renderer->GetActiveCamera();
        c->ParallelProjectionOn();
        c->SetPosition(0, 0, 100);
        c->SetFocalPoint(0, 0, 0);
        c->SetViewUp(0, 1, 0);
        c->SetParallelScale(size / 4.0);
        c->SetClippingRange(99.5, 100.5);
    }
    ~ActorScene() { window->Finalize(); }

    vtkCamera* camera() { return renderer->GetActiveCamera(); }
    // Moves the slab to |z - z0| <= 0.5 as a slice step does.
    void sliceAt(double z0)
    {
        vtkCamera* c = camera();
        c->SetPosition(0, 0, 100 + z0);
        c->SetFocalPoint(0, 0, z0);
        c->SetClippingRange(99.5, 100.5);
    }
    // Pixel of world (x, y) at the slab.
    static int px(double x) { return int(std::lround(100 + 2 * x)); }
    vorl::test::RenderedFrame frame(const char* screenshot = nullptr)
    {
        std::string path;
        if (screenshot)
            if (const char* dir = std::getenv("QV_SCREENSHOT_DIR"))
                path = std::string(dir) + "/" + screenshot;
        return vorl::test::renderAndCapture(window, path);
    }
};

// The strongest channel values in a square of radius r around (x, y).
struct Peak {
    int r = 0, g = 0, b = 0;
};
inline Peak peakAround(const vorl::test::RenderedFrame& f, int x, int y, int radius = 2)
{
    Peak p;
    for (int j = y - radius; j <= y + radius; ++j)
        for (int i = x - radius; i <= x + radius; ++i) {
            if (i < 0 || j < 0 || i >= f.width || j >= f.height)
                continue;
            p.r = std::max(p.r, f.r(i, j));
            p.g = std::max(p.g, f.g(i, j));
            p.b = std::max(p.b, f.b(i, j));
        }
    return p;
}

}  // namespace actorstest
