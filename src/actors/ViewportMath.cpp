/*
 * Converts points between world, display and view coordinates, and tells whether depths or the
 * view itself call for different drawing. The conversions work through the viewport's own stored
 * points, so each call overwrites what was set there before.
 */
#include "actors/ViewportMath.h"

#include <cmath>

#include <vtkCamera.h>
#include <vtkRenderer.h>
#include <vtkViewport.h>

namespace krv {

void worldToDisplay(vtkViewport* v, const double w[3], double d[3])
{
    v->SetWorldPoint(w[0], w[1], w[2], 1.0);
    v->WorldToDisplay();
    v->GetDisplayPoint(d);
}

void displayToWorld(vtkViewport* v, const double d[3], double w[3])
{
    v->SetDisplayPoint(d[0], d[1], d[2]);
    v->DisplayToWorld();
    double h[4];
    v->GetWorldPoint(h);
    // The result is homogeneous: (2, 4, 6, 2) becomes (1, 2, 3). A fourth value of 0 leaves the
    // others undivided.
    const double s = (h[3] != 0.0) ? 1.0 / h[3] : 1.0;
    for (int i = 0; i < 3; ++i)
        w[i] = h[i] * s;
}

void worldToView(vtkViewport* v, const double w[3], double view[3])
{
    v->SetWorldPoint(w[0], w[1], w[2], 1.0);
    v->WorldToView();
    v->GetViewPoint(view);
}

// Depths of -0.2 and 1.3 give false, since the line between them may cross the range. One NaN
// gives true, no depths give false.
bool allOffOnOneSide(const double* z, int n)
{
    bool allBelow = true, allAbove = true;
    for (int i = 0; i < n; ++i) {
        if (std::isnan(z[i]))
            return true;
        allBelow = allBelow && z[i] < 0.0;
        allAbove = allAbove && z[i] > 1.0;
    }
    return n > 0 && (allBelow || allAbove);
}

bool ViewportWatch::changed(vtkViewport* v)
{
    const int* s = v->GetSize();
    vtkMTimeType t = 0;
    if (auto* r = vtkRenderer::SafeDownCast(v))
        if (vtkCamera* c = r->GetActiveCamera())
            t = c->GetMTime();
    const bool c = v != last || s[0] != size[0] || s[1] != size[1] || t != cameraTime;
    // The state is stored on every call, so a change is reported once.
    last = v;
    size[0] = s[0];
    size[1] = s[1];
    cameraTime = t;
    return c;
}

}  // namespace krv
