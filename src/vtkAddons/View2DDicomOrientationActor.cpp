/*
 * Places up to three direction letters at the left edge of a viewport and up to three at the top,
 * sized by how strongly each direction counts. Setters that affect the layout reset buildTime to
 * zero, which makes layOut compute sizes and positions again at the next opaque pass. keepClear
 * then shifts each edge's letters as a group away from boxes reported by a callback, starting from
 * the positions layOut stored. The overlay pass only draws, so it relies on the opaque pass having
 * run first.
 */
#include "vtkAddons/View2DDicomOrientationActor.h"

#include <algorithm>
#include <cmath>

#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>
#include <vtkViewport.h>
#include <vtkWindow.h>

namespace krv {

vtkStandardNewMacro(View2DDicomOrientationActor);

// Turns a direction into letters ordered by strength, after multiplying it by the label's sign.
// With sign 1, (0.8, -0.6, 0) gives R with weight 0.8, then P with 0.6. Components of 0.001 or
// less in size get no letter.
void View2DDicomOrientationActor::Label::fill(float x, float y, float z)
{
    x *= float(sign);
    y *= float(sign);
    z *= float(sign);
    const char lx = x < 0 ? 'L' : 'R', ly = y < 0 ? 'P' : 'A', lz = z < 0 ? 'H' : 'F';
    float ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    count = 0;
    // Each round takes the component strictly larger than the other two and zeroes it, so that the
    // next round finds the runner-up.
    for (int round = 0; round < 3; ++round) {
        if (ax > 0.001f && ax > ay && ax > az) {
            letters[count] = lx;
            weights[count++] = ax;
            ax = 0;
        } else if (ay > 0.001f && ay > ax && ay > az) {
            letters[count] = ly;
            weights[count++] = ay;
            ay = 0;
        } else if (az > 0.001f && az > ay && az > ax) {
            letters[count] = lz;
            weights[count++] = az;
            az = 0;
        } else {
            break;
        }
    }
}

// Strength compared with the first letter: weights 0.8 and 0.6 give 0.75 for the second. Index 0
// is answered without dividing, so an empty label is no problem, and absent letters give 0.
double View2DDicomOrientationActor::Label::relativeWeight(std::size_t i) const
{
    if (i == 0)
        return 1.0;
    return i < count ? weights[i] / weights[0] : 0.0;
}

View2DDicomOrientationActor::View2DDicomOrientationActor()
{
    for (int i = 0; i < 3; ++i) {
        leftActors[i]->SetMapper(leftMappers[i]);
        topActors[i]->SetMapper(topMappers[i]);
        leftMappers[i]->SetInput("");
        topMappers[i]->SetInput("");
    }
    // Used only for measuring, never drawn. It has to exist before setTextProperty below, which
    // copies the property into it.
    measure = vtkSmartPointer<vtkTextMapper>::New();
    measure->SetInput("M");
    vtkNew<vtkTextProperty> property;
    property->ShadowOff();
    // With left and bottom justification, an actor's position is the lower left corner of its
    // letter, which layOut and keepClear count on.
    property->SetJustificationToLeft();
    property->SetVerticalJustificationToBottom();
    setTextProperty(property);
}

View2DDicomOrientationActor::~View2DDicomOrientationActor() = default;

// The mappers receive copies, so later edits to the property show only after another call. A null
// property is stored, but the letters keep their present style.
void View2DDicomOrientationActor::setTextProperty(vtkTextProperty* property)
{
    textProperty = property;
    if (!textProperty)
        return;
    measure->GetTextProperty()->ShallowCopy(textProperty);
    for (int i = 0; i < 3; ++i) {
        leftMappers[i]->GetTextProperty()->ShallowCopy(textProperty);
        topMappers[i]->GetTextProperty()->ShallowCopy(textProperty);
    }
    // The copies took the property's font size: the letters are sized again.
    buildTime = vtkTimeStamp();
    Modified();
}

// The scale is a fraction of the viewport's shorter side; the two sizes bound the font size that
// results from it.
void View2DDicomOrientationActor::setFontParameters(int minimumSize, int maximumSize, float scale)
{
    minimumFontSize = minimumSize;
    maximumFontSize = maximumSize;
    fontScale = scale;
    buildTime = vtkTimeStamp();
    Modified();
}

void View2DDicomOrientationActor::setDirections(float lx, float ly, float lz, float tx, float ty, float tz)
{
    left.fill(lx, ly, lz);
    top.fill(tx, ty, tz);
    for (std::size_t i = 0; i < 3; ++i) {
        // Entries 0 to 2 belong to the left edge and 3 to 5 to the top, the same numbering as
        // laidOut. Unused places get an empty string, so letters of an earlier direction
        // disappear.
        letterStrings[i] = i < left.count ? std::string(1, left.letters[i]) : std::string();
        letterStrings[3 + i] = i < top.count ? std::string(1, top.letters[i]) : std::string();
        leftMappers[i]->SetInput(letterStrings[i].c_str());
        topMappers[i]->SetInput(letterStrings[3 + i].c_str());
    }
    buildTime = vtkTimeStamp();
    Modified();
}

void View2DDicomOrientationActor::setLabelsVisible(bool visible)
{
    for (int i = 0; i < 3; ++i) {
        leftActors[i]->SetVisibility(visible);
        topActors[i]->SetVisibility(visible);
    }
    // The top letters are centred by the width of those shown.
    buildTime = vtkTimeStamp();
}

// Boxes are left, right, bottom, top in viewport pixels. Resetting buildTime makes layOut restore
// the plain positions, so an empty function also undoes earlier shifts.
void View2DDicomOrientationActor::setKeepClearOf(std::function<void(vtkViewport*, std::vector<Box>&)> boxes)
{
    keepClearOf = std::move(boxes);
    clearedOf.clear();
    buildTime = vtkTimeStamp();
}

void View2DDicomOrientationActor::drawnParts(std::vector<vtkProp*>& parts)
{
    for (int i = 0; i < 3; ++i) {
        parts.push_back(leftActors[i]);
        parts.push_back(topActors[i]);
    }
}

// Computes font sizes and unshifted positions, but only after a setter reset buildTime or when the
// viewport's size or the DPI has changed.
void View2DDicomOrientationActor::layOut(vtkViewport* viewport)
{
    // The renderer's own time moves with every frame; laid out again in each,
    // the letters' actors would never be the same as last drawn.
    const int* size = viewport->GetSize();
    const int dpi = viewport->GetVTKWindow() ? viewport->GetVTKWindow()->GetDPI() : 0;
    if (buildTime.GetMTime() != 0 && size[0] == builtSize[0] && size[1] == builtSize[1] && dpi == builtDpi)
        return;
    builtSize[0] = size[0];
    builtSize[1] = size[1];
    builtDpi = dpi;
    const int w = size[0], h = size[1];
    // An 800 x 600 viewport with scale 0.05 gives 30, and three wide letters must then fit into 60
    // x 30 pixels.
    const int e = int(std::min(w, h) * fontScale);
    measure->SetInput("MMM");
    int fitted = measure->SetConstrainedFontSize(viewport, 2 * e, e);
    // The minimum is applied last, so it wins over both the fitted size and the maximum.
    const int f = std::max(minimumFontSize, std::min(fitted, maximumFontSize));
    auto sizes = [f](const Label& label, int out[3]) {
        out[0] = f;
        // Weaker letters shrink, but not below 0.4 of the full size: relative weight 0.5 with f =
        // 21 gives 0.7 * 21, cut to 14.
        for (int i = 1; i < 3; ++i)
            out[i] = int((0.6 * label.relativeWeight(std::size_t(i)) + 0.4) * f);
    };
    auto measureLetter = [&](const std::string& text, int fontSize, int extent[2]) {
        // An absent letter is measured as a space, so it still takes up a little width in the sums
        // below.
        measure->SetInput(text.empty() ? " " : text.c_str());
        measure->GetTextProperty()->SetFontSize(fontSize);
        measure->GetSize(viewport, extent);
    };
    int leftSizes[3], topSizes[3];
    sizes(left, leftSizes);
    sizes(top, topSizes);
    int extents[3][2];
    for (int i = 0; i < 3; ++i)
        leftMappers[i]->GetTextProperty()->SetFontSize(leftSizes[i]);
    // The third letter's extent is not needed, as its position depends only on the widths of the
    // two before it.
    measureLetter(letterStrings[0], leftSizes[0], extents[0]);
    measureLetter(letterStrings[1], leftSizes[1], extents[1]);
    const int y = (h + extents[0][1]) / 2;
    leftActors[0]->SetPosition(5, y);
    leftActors[1]->SetPosition(5 + extents[0][0] + 1, y);
    leftActors[2]->SetPosition(5 + extents[0][0] + 1 + extents[1][0] + 1, y);

    for (int i = 0; i < 3; ++i) {
        topMappers[i]->GetTextProperty()->SetFontSize(topSizes[i]);
        measureLetter(letterStrings[3 + i], topSizes[i], extents[i]);
    }
    // The first letter is the largest, so its height keeps the row 5 pixels below the top edge.
    const int ty = h - extents[0][1] - 5;
    // Only visible letters count towards the width, with one pixel between neighbours. A total of
    // 40 in a viewport 800 wide starts the row at 380.
    int total = extents[0][0];
    if (topActors[1]->GetVisibility()) {
        total += extents[1][0] + 1;
        if (topActors[2]->GetVisibility())
            total += extents[2][0] + 1;
    }
    const int x0 = (w - total) / 2;
    topActors[0]->SetPosition(x0, ty);
    topActors[1]->SetPosition(x0 + extents[0][0] + 1, ty);
    topActors[2]->SetPosition(x0 + extents[0][0] + 1 + extents[1][0] + 1, ty);
    for (int i = 0; i < 3; ++i) {
        leftActors[i]->Modified();
        topActors[i]->Modified();
        // Kept as the base for keepClear, whose shifts are added to these and not to the current
        // positions, so they do not pile up from one placement to the next.
        const double* l = leftActors[i]->GetPosition();
        const double* t = topActors[i]->GetPosition();
        laidOut[i][0] = l[0], laidOut[i][1] = l[1];
        laidOut[3 + i][0] = t[0], laidOut[3 + i][1] = t[1];
    }
    // The letters are back at their unshifted places, so the earlier placement no longer holds;
    // any reported box now differs from the empty list and starts a new search.
    clearedOf.clear();
    // Gives buildTime a non-zero value, which marks the layout as current.
    buildTime.Modified();
}

// Must run after layOut, whose positions it shifts. When the reported boxes vanish, the list
// differs from the last one and the search ends at offset 0, which brings the letters back.
void View2DDicomOrientationActor::keepClear(vtkViewport* viewport)
{
    if (!keepClearOf)
        return;
    std::vector<Box> boxes;
    keepClearOf(viewport, boxes);
    // The same texts as at the last placement: the letters stay (a letter
    // actor modified in every frame would make every frame a new one).
    if (boxes == clearedOf && buildTime.GetMTime() != 0)
        return;
    clearedOf = boxes;
    const int* size = viewport->GetSize();
    const int gap = 3;
    // Each edge's letters as one box, where layOut put them.
    Box laid[2];
    for (int edge = 0; edge < 2; ++edge) {
        Box& b = laid[edge];
        // Starts inside out so that the first letter sets all four sides; with no letter to show
        // it stays that way, which clear recognises by left being greater than right.
        b = {1 << 30, -(1 << 30), 1 << 30, -(1 << 30)};
        for (int i = 3 * edge; i < 3 * edge + 3; ++i) {
            if (letterStrings[i].empty() || !letterActor(i)->GetVisibility())
                continue;
            int extent[2] = {0, 0};
            letterMapper(i)->GetSize(viewport, extent);
            const int x = int(laidOut[i][0]), y = int(laidOut[i][1]);
            b = {std::min(b[0], x), std::max(b[1], x + extent[0]), std::min(b[2], y), std::max(b[3], y + extent[1])};
        }
    }
    // The edge's box moved by an offset; first is 0 for the left letters and 3 for the top ones.
    const auto group = [&](int first, int dx, int dy) {
        const Box& b = laid[first / 3];
        return Box{b[0] + dx, b[1] + dx, b[2] + dy, b[3] + dy};
    };
    const auto clear = [&](const Box& b) {
        if (b[0] > b[1])
            return true;  // no letters
        // A group may touch the viewport's border but not cross it.
        if (b[0] < 0 || b[2] < 0 || b[1] > size[0] || b[3] > size[1])
            return false;
        // Boxes closer than the gap on both axes count as touching: with a text ending at x = 100,
        // letters at the same height may start at 103 but not at 102.
        for (const Box& t : boxes)
            if (b[0] < t[1] + gap && t[0] < b[1] + gap && b[2] < t[3] + gap && t[2] < b[3] + gap)
                return false;
        return true;
    };
    // Moves all three letters of an edge by the same offset, hidden ones included, so their
    // spacing stays as laid out.
    const auto place = [&](int first, int dx, int dy) {
        for (int i = first; i < first + 3; ++i) {
            vtkActor2D* a = letterActor(i);
            a->SetPosition(laidOut[i][0] + dx, laidOut[i][1] + dy);
            a->Modified();
        }
    };
    // The left letters slide along their edge, nearest the middle first; with
    // no room on the edge they move in, beside the texts. The top letters
    // likewise along the top, then down.
    const auto search = [&](int first, bool alongY) {
        const int reach = alongY ? size[1] : size[0];
        // Tries 0, 1, -1, 2, -2 and so on, so the nearest free place wins, and of two equally near
        // ones the upper or the right one.
        for (int d = 0; d <= reach; ++d)
            for (const int s : {d, -d}) {
                if (clear(group(first, alongY ? 0 : s, alongY ? s : 0))) {
                    place(first, alongY ? 0 : s, alongY ? s : 0);
                    return;
                }
            }
        // Second stage, with no offset along the edge: the left letters move right and the top
        // letters move down.
        for (int d = 1; d <= (alongY ? size[0] : size[1]); ++d)
            if (clear(group(first, alongY ? d : 0, alongY ? 0 : -d))) {
                place(first, alongY ? d : 0, alongY ? 0 : -d);
                return;
            }
        // No free place anywhere: the letters return to their laid-out position and overlap the
        // texts.
        place(first, 0, 0);
    };
    // The two searches are independent; neither group is tested against the other.
    search(0, true);
    search(3, false);
}

// Layout runs even while the actor is hidden, and before anything is drawn, so the positions are
// current for the overlay pass of the same frame.
int View2DDicomOrientationActor::RenderOpaqueGeometry(vtkViewport* viewport)
{
    layOut(viewport);
    keepClear(viewport);
    if (!GetVisibility())
        return 0;
    for (int i = 0; i < 3; ++i) {
        if (leftActors[i]->GetVisibility())
            leftActors[i]->RenderOpaqueGeometry(viewport);
        if (topActors[i]->GetVisibility())
            topActors[i]->RenderOpaqueGeometry(viewport);
    }
    return 0;
}

// Draws at the positions the opaque pass left, without any layout of its own.
int View2DDicomOrientationActor::RenderOverlay(vtkViewport* viewport)
{
    if (!GetVisibility())
        return 0;
    for (int i = 0; i < 3; ++i) {
        if (leftActors[i]->GetVisibility())
            leftActors[i]->RenderOverlay(viewport);
        if (topActors[i]->GetVisibility())
            topActors[i]->RenderOverlay(viewport);
    }
    return 0;
}

void View2DDicomOrientationActor::ReleaseGraphicsResources(vtkWindow* window)
{
    for (int i = 0; i < 3; ++i) {
        leftActors[i]->ReleaseGraphicsResources(window);
        topActors[i]->ReleaseGraphicsResources(window);
    }
}

}  // namespace krv
