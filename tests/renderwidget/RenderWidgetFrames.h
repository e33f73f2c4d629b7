#pragma once

#include <cstdlib>

#include <QColor>
#include <QTest>

#include <gtest/gtest.h>

#include <vtkRenderer.h>

#include "renderwidget/RenderWidget.h"
#include "viewport/KRVViewport.h"
#include "views/InteractorStyleCommon.h"
#include "views/RenderWindow.h"
#include "views/ViewWidgetBase.h"

namespace renderwidgettest {

// A plain colour for each viewport's scene: a frame then shows where every
// viewport lies.
inline const QColor viewColours[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

inline void colourViews(krv::RenderWidget* widget)
{
    for (int i = 0; i < 4; ++i) {
        vtkRenderer* r = widget->viewport(i)->view()->renderer();
        r->GradientBackgroundOff();
        r->SetBackground(viewColours[i].redF(), viewColours[i].greenF(), viewColours[i].blueF());
    }
}

// Within a software GL's rounding of the colour.
inline bool nearColour(QRgb a, const QColor& b)
{
    return std::abs(qRed(a) - b.red()) < 40 && std::abs(qGreen(a) - b.green()) < 40 &&
           std::abs(qBlue(a) - b.blue()) < 40;
}

// Asks the widget for a frame and waits until its window has drawn one.
inline void drawRequestedFrame(krv::RenderWidget* widget)
{
    krv::RenderWindow* window = widget->renderWindow();
    const int renders = window->renderCount();
    widget->requestRenderTargetUpdate();
    for (int i = 0; i < 200 && window->renderCount() == renders; ++i)
        QTest::qWait(10);
    EXPECT_GT(window->renderCount(), renders);
}

}  // namespace renderwidgettest
