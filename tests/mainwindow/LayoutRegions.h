#pragma once
// Where each layout of the view area puts the four viewports, as fractions of
// the render widget worked out here (not read from the layout code), and a
// check that a frame shows each viewport's own background colour there.
#include "mainwindow/SliceViewContainer.h"
#include "views/Annotations2D.h"
#include "views/View2D.h"
#include "viewport/KRVViewport.h"

#include <QColor>
#include <QImage>
#include <QPoint>

#include <vtkRenderer.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace layoutregions {

struct Region {
    int viewport;
    double left, top, right, bottom;
};

struct Case {
    int mode, focus;
    const char* shot;
    std::vector<Region> regions;
};

inline const std::vector<Case>& cases()
{
    constexpr double third = 1 / 3.0;
    static const std::vector<Case> all = {
        {3, 0, "layout_grid.png", {{0, 0, 0, .5, .5}, {1, .5, 0, 1, .5}, {2, 0, .5, .5, 1}, {3, .5, .5, 1, 1}}},
        {4, 0, "layout_large2d.png",
         {{0, 0, 0, 2 * third, 1}, {1, 2 * third, 0, 1, third}, {2, 2 * third, third, 1, 2 * third},
          {3, 2 * third, 2 * third, 1, 1}}},
        {0, 3, "layout_3d_maximised.png", {{3, 0, 0, 1, 1}}},
    };
    return all;
}

inline QColor colour(int viewport)
{
    static const QColor colours[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    return colours[viewport];
}

// Each viewport on a plain background of its own colour, the slice views'
// texts and markers off, so that their corners show that colour alone.
inline void paintBackgrounds(SliceViewContainer* views)
{
    for (int v = 0; v < 4; ++v) {
        krv::KRVViewport* port = views->viewport(v);
        ASSERT_TRUE(port);
        if (krv::View2D* view2D = port->view2D()) {
            view2D->annotations()->setTextVisible(false);
            view2D->annotations()->setOrientationShown(false);
            view2D->setDisplayAnnotations(false);
        }
        const QColor c = colour(v);
        port->view()->renderer()->SetBackground(c.redF(), c.greenF(), c.blueF());
        // The 3D view's stored background may be a gradient.
        port->view()->renderer()->GradientBackgroundOff();
    }
}

// The corners of each region of the case in `frame`, which shows the render
// widget with its top left at `origin`, in `size` pixels, that do not show
// their viewport's colour.
inline std::vector<std::string> mismatches(const QImage& frame, QPoint origin, QSize size, const Case& c)
{
    std::vector<std::string> found;
    const int w = size.width(), h = size.height(), inset = 8;
    for (const Region& r : c.regions) {
        const int x0 = int(r.left * w) + inset, x1 = int(r.right * w) - 1 - inset;
        const int y0 = int(r.top * h) + inset, y1 = int(r.bottom * h) - 1 - inset;
        // The 3D view keeps its orientation marker in a lower corner.
        std::vector<QPoint> corners = {{x0, y0}, {x1, y0}};
        if (r.viewport != 3)
            corners.insert(corners.end(), {{x0, y1}, {x1, y1}});
        for (const QPoint& p : corners) {
            const QPoint at = origin + p;
            const QColor seen = frame.valid(at) ? frame.pixelColor(at) : QColor();
            const QColor want = colour(r.viewport);
            if (!seen.isValid() || std::abs(seen.red() - want.red()) >= 8 ||
                std::abs(seen.green() - want.green()) >= 8 || std::abs(seen.blue() - want.blue()) >= 8)
                found.push_back("viewport " + std::to_string(r.viewport) + " at " + std::to_string(p.x()) + "," +
                                std::to_string(p.y()) + " shows " +
                                (seen.isValid() ? seen.name().toStdString() : std::string("nothing")));
        }
    }
    return found;
}

inline void expectRegionColours(const QImage& frame, QPoint origin, QSize size, const Case& c)
{
    for (const std::string& m : mismatches(frame, origin, size, c))
        ADD_FAILURE() << m;
}

}  // namespace layoutregions
