/*
 * Translates mouse events in a viewport into calls on the sketch tool and draws the strokes as 2D
 * overlay lines with two labels. The tool holds the state and the points; each handler reads the
 * state first to decide whether an event starts, extends, confirms or cancels a stroke. A press
 * sets the drawing flag, which marks this view as the one that copies the strokes into its actors
 * and adjusts their visibility in updateView(). A release clears it unless a contour pair is still
 * being adjusted.
 */
#include "tools/sketch/MaterialSketchToolView.h"

#include <algorithm>
#include <cmath>

#include <QDebug>

#include <vtkCellArray.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkTextProperty.h>

#include "materials/TFController.h"
#include "tools/framework/SceneEvents.h"
#include "tools/sketch/MaterialSketchTool.h"
#include "views/ToolViewListener.h"
#include "views/vtkQtEventListener.h"
#include "vtkAddons/vtkKrvTextActor.h"

vtkStandardNewMacro(MaterialSketchToolView::SketchActor);

// Empty points and lines are set at once, so the mapper has complete input even if it is rendered
// before the first stroke.
MaterialSketchToolView::SketchActor::SketchActor()
    : lines(vtkSmartPointer<vtkPolyData>::New()), mapper(vtkSmartPointer<vtkPolyDataMapper2D>::New())
{
    lines->SetPoints(vtkSmartPointer<vtkPoints>::New());
    lines->SetLines(vtkSmartPointer<vtkCellArray>::New());
    mapper->SetInputData(lines);
    SetMapper(mapper);
}

MaterialSketchToolView::SketchActor::~SketchActor() = default;

// Builds a chain of two-point segments: three points give the cells (0,1) and (1,2), a single
// point gives none and draws nothing. An empty stroke leaves the old geometry in place, so hiding
// a finished line is the job of updateVisibility().
void MaterialSketchToolView::SketchActor::setStrokePoints(const SketchStroke& points)
{
    if (points.isEmpty())
        return;
    auto pts = vtkSmartPointer<vtkPoints>::New();
    auto cells = vtkSmartPointer<vtkCellArray>::New();
    for (int i = 0; i < points.size(); ++i) {
        pts->InsertNextPoint(points[i].x(), points[i].y(), 0);
        if (i > 0) {
            const vtkIdType ids[2] = {i - 1, i};
            cells->InsertNextCell(2, ids);
        }
    }
    lines->SetPoints(pts);
    lines->SetLines(cells);
    mapper->Modified();
}

namespace {

template <typename A>
void styleLine(A* a, double r, double g, double b, double width, bool visible)
{
    a->GetProperty()->SetColor(r, g, b);
    a->GetProperty()->SetLineWidth(float(width));
    a->SetVisibility(visible);
}

void styleLabel(vtkKrvTextActor* a, double r, double g, double b)
{
    a->GetTextProperty()->SetColor(r, g, b);
    a->SetVisibility(false);
}

bool shiftOnly(const krv::SceneMouseEvent* e)
{
    // Control together with Shift is refused, so that combination does not start a stroke.
    return (e->modifiers() & Qt::ShiftModifier) && !(e->modifiers() & Qt::ControlModifier);
}

QPointF displayOf(const krv::SceneMouseEvent* e)
{
    double d[2];
    e->displayPosition(d);
    return QPointF(d[0], d[1]);
}

// The label sits past the stroke's end, along its last direction.
QPointF labelPosition(const SketchStroke& s, double offset)
{
    if (s.isEmpty())
        return QPointF();
    if (s.size() == 1)
        return s.last();
    // The direction comes from the last two points: from (6,0) to (10,0) with offset 12 the label
    // lands at (22,0). Two equal last points have no direction, and the label stays on the end
    // instead of dividing by zero.
    const QPointF d = s.last() - s[s.size() - 2];
    const double length = std::hypot(d.x(), d.y());
    return length > 0 ? s.last() + d / length * offset : s.last();
}

}  // namespace

MaterialSketchToolView::MaterialSketchToolView(MaterialSketchTool* tool)
    : MaterialToolView(tool, nullptr),
      sketchTool(tool),
      mainLine(vtkSmartPointer<SketchActor>::New()),
      innerLine(vtkSmartPointer<SketchActor>::New()),
      outerLine(vtkSmartPointer<SketchActor>::New()),
      innerText(vtkSmartPointer<vtkKrvTextActor>::New()),
      outerText(vtkSmartPointer<vtkKrvTextActor>::New())
{
    // Strokes start before the other tool views see the press.
    viewListener()->listener()->SetPriority(0.9f);
    styleLine(mainLine.Get(), 1, 1, 1, 2.0, true);
    styleLine(innerLine.Get(), 0.1, 0.9, 0.1, 1.6, false);
    styleLine(outerLine.Get(), 0.9, 0.1, 0.1, 1.6, false);
    styleLabel(innerText, 0.1, 0.9, 0.1);
    styleLabel(outerText, 0.9, 0.1, 0.1);
    retranslateVtkStrings();
    connect(tool, &MaterialSketchTool::resetSketches, this, &MaterialSketchToolView::resetSketches);
    connect(tool, &MaterialSketchTool::translationChanged, this, &MaterialSketchToolView::retranslateVtkStrings);
}

// The actors leave the viewports while this view still holds them.
MaterialSketchToolView::~MaterialSketchToolView()
{
    // The check covers a view that was never attached and whose actors are in no viewport.
    for (vtkActor2D* a : {static_cast<vtkActor2D*>(mainLine), static_cast<vtkActor2D*>(innerLine),
             static_cast<vtkActor2D*>(outerLine), static_cast<vtkActor2D*>(innerText),
             static_cast<vtkActor2D*>(outerText)})
        if (hasActor(a))
            ToolView::removeActor(a);
}

void MaterialSketchToolView::attachToView(krv::ToolViewport* viewport)
{
    ToolView::attachToView(viewport);
    for (vtkActor2D* a : {static_cast<vtkActor2D*>(mainLine), static_cast<vtkActor2D*>(innerLine),
             static_cast<vtkActor2D*>(outerLine), static_cast<vtkActor2D*>(innerText),
             static_cast<vtkActor2D*>(outerText)}) {
        // Stroke points are already display coordinates, so the line actors must sit at the origin
        // or the lines would be shifted. The labels get their real position in refreshActors().
        a->SetDisplayPosition(0, 0);
        addActor(a, 1);
    }
}

void MaterialSketchToolView::retranslateVtkStrings()
{
    innerText->SetInput(tr("in").toUtf8().constData());
    outerText->SetInput(tr("out").toUtf8().constData());
}

void MaterialSketchToolView::refreshActors()
{
    // A view that did not take the press keeps its actors as they are.
    if (!drawing)
        return;
    mainLine->setStrokePoints(sketchTool->mainStroke());
    innerLine->setStrokePoints(sketchTool->innerStroke());
    outerLine->setStrokePoints(sketchTool->outerStroke());
    // Labels are placed only while the pair is adjusted, when both strokes move with the mouse and
    // the labels must follow.
    if (sketchTool->state() == 6) {
        const QPointF in = labelPosition(sketchTool->innerStroke(), labelOffset);
        const QPointF out = labelPosition(sketchTool->outerStroke(), labelOffset);
        innerText->SetDisplayPosition(int(std::lround(in.x())), int(std::lround(in.y())));
        outerText->SetDisplayPosition(int(std::lround(out.x())), int(std::lround(out.y())));
    }
}

// Each state changes just what differs from the state before it. State 4 falls to the default, so
// the inner line stays visible while the outer stroke is awaited, and in state 6 the main line
// remains from state 2.
void MaterialSketchToolView::updateVisibility()
{
    switch (sketchTool->state()) {
    case 0:
        for (vtkActor2D* a : {static_cast<vtkActor2D*>(mainLine), static_cast<vtkActor2D*>(innerLine),
                 static_cast<vtkActor2D*>(outerLine), static_cast<vtkActor2D*>(innerText),
                 static_cast<vtkActor2D*>(outerText)})
            a->SetVisibility(false);
        break;
    case 2:
    case 7: {
        // The same actor serves both kinds of stroke, so its colour is set each time: red for
        // state 7, white for state 2.
        const bool outerMode = sketchTool->state() == 7;
        mainLine->SetVisibility(true);
        mainLine->GetProperty()->SetColor(outerMode ? 0.9 : 1.0, outerMode ? 0.1 : 1.0, outerMode ? 0.1 : 1.0);
        innerLine->SetVisibility(false);
        outerLine->SetVisibility(false);
        innerText->SetVisibility(false);
        outerText->SetVisibility(false);
        break;
    }
    case 3:
        innerLine->SetVisibility(true);
        break;
    case 5:
        innerLine->SetVisibility(true);
        outerLine->SetVisibility(true);
        break;
    case 6:
        innerLine->SetVisibility(true);
        outerLine->SetVisibility(true);
        innerText->SetVisibility(true);
        outerText->SetVisibility(true);
        break;
    default:
        break;
    }
}

void MaterialSketchToolView::updateView()
{
    // The geometry is brought up to date before the base update, and the visibility follows the
    // state the tool has by then.
    refreshActors();
    ToolView::updateView();
    if (drawing)
        updateVisibility();
}

// Does not ask for the drawing flag, so lines left visible by an earlier stroke, such as a waiting
// inner one, are hidden too. The tool must already be in state 0, which cancelSketch() ensures
// before the signal is sent.
void MaterialSketchToolView::resetSketches()
{
    updateVisibility();
    emit renderUpdateNeeded();
}

void MaterialSketchToolView::grabFocus()
{
    viewListener()->listener()->grabFocus();
}

void MaterialSketchToolView::releaseFocus()
{
    viewListener()->listener()->ReleaseFocus();
}

void MaterialSketchToolView::endInteraction()
{
    if (sketchTool->getRestrictor()->isRestricted())
        sketchTool->getRestrictor()->clearRestriction();
    releaseFocus();
    updateView();
}

void MaterialSketchToolView::scenePressEvent(krv::SceneMouseEvent* e)
{
    // Set before any branch, because a confirming or cancelling press also ends in updateView(),
    // which hides the lines only while this flag is set.
    drawing = true;
    const int state = sketchTool->state();
    krv::ToolViewport* port = e->viewport();
    const int kind = port ? port->viewType() : 0;
    // A new stroke can start only when idle or when the outer stroke is awaited. The tool needs
    // the viewport before the first point, since the analysis works on display positions in it.
    if (state == 0 || state == 4) {
        sketchTool->setSketchViewport(port);
        if (e->button() == Qt::LeftButton && shiftOnly(e)) {
            grabFocus();
            if (sketchTool->isEraserSketching()) {
                if (port)
                    sketchTool->getRestrictor()->restrictTo(port->perspective());
                sketchTool->beginEraserStroke(kind == 1);
            } else {
                // The second region stroke keeps the restriction set by the first, so both belong
                // to the same viewport.
                if (state != 4 && port)
                    sketchTool->getRestrictor()->restrictTo(port->perspective());
                sketchTool->beginStroke(kind == 1);
            }
            lastPosition = displayOf(e);
            sketchTool->addStrokePoint(lastPosition);
            updateView();
            e->accept();
            return;
        }
        // The base opacity is stored at the press, and the moves that follow pass their change
        // relative to this starting point.
        if (e->button() == Qt::RightButton && shiftOnly(e) && kind == 2) {
            lastPosition = displayOf(e);
            opacityDrag = true;
            sketchTool->tfController()->storeBaseOpacity();
            e->accept();
            return;
        }
    }
    // This is the click that confirms the contour pair. The strokes are applied before
    // endInteraction(), so its update already sees state 0 and hides the lines.
    if (state == 6 && e->button() == Qt::LeftButton && shiftOnly(e)) {
        sketchTool->applyRegionStrokes();
        endInteraction();
        e->accept();
        return;
    }
    // A right press cancels with or without modifier keys. State 4 is not in the list; there a
    // double click cancels.
    if (e->button() == Qt::RightButton && (state == 2 || state == 3 || state == 5 || state == 6 || state == 7)) {
        sketchTool->cancelSketch();
        endInteraction();
        e->accept();
        return;
    }
    if (state != 0)
        qDebug() << "MaterialSketchTool::mousePressEvent(): pass event (tool state:" << state << ")";
}

void MaterialSketchToolView::sceneMoveEvent(krv::SceneMouseEvent* e)
{
    const int state = sketchTool->state();
    if (state == 2 || state == 3 || state == 5 || state == 7) {
        sketchTool->addStrokePoint(displayOf(e));
        refreshActors();
        emit renderUpdateNeeded();
        e->accept();
    } else if (state == 6) {
        // Passes the whole distance from where the contour stroke was released, not the step since
        // the last move, as setContourOffset() starts from the original stroke each time.
        sketchTool->setContourOffset(displayOf(e) - lastPosition);
        updateView();
        e->accept();
    } else if (opacityDrag) {
        // The change is a fraction of the viewport height: a y difference of 100 in a height of
        // 500 gives -0.2. The lower limit of 1 prevents a division by zero.
        const double height = e->viewport() ? std::max(e->viewport()->rect().height(), 1) : 1;
        sketchTool->tfController()->changeOpacityBy(-(displayOf(e).y() - lastPosition.y()) / height);
    }
}

void MaterialSketchToolView::sceneReleaseEvent(krv::SceneMouseEvent* e)
{
    int state = sketchTool->state();
    // States 2 and 5 still need the flag for the update below, which shows the pair with its
    // labels or hides the finished strokes. After state 3 the inner line is to stay as it is.
    if (state != 2 && state != 5 && state != 6)
        drawing = false;
    if (state == 7) {
        // Hidden by hand, because the flag is already cleared and updateView() will not touch the
        // visibility.
        mainLine->SetVisibility(false);
        sketchTool->applyEraserStroke();
        endInteraction();
        e->accept();
    } else if ((state == 2 || state == 3 || state == 5) && e->button() == Qt::LeftButton) {
        sketchTool->finishStroke();
        if (sketchTool->state() == 0 && sketchTool->getRestrictor()->isRestricted())
            sketchTool->getRestrictor()->clearRestriction();
        releaseFocus();
        // In state 6 this becomes the zero point for the distance between the two strokes.
        lastPosition = displayOf(e);
        updateView();
        e->accept();
    } else if (opacityDrag) {
        opacityDrag = false;
        e->accept();
    }
    // Adjusting the pair goes on with the button up, so the flag outlives the release in state 6
    // alone.
    if (sketchTool->state() != 6)
        drawing = false;
}

void MaterialSketchToolView::sceneDoubleClickEvent(krv::SceneMouseEvent* e)
{
    const int state = sketchTool->state();
    if (state >= 2 && state <= 7) {
        sketchTool->cancelSketch();
        endInteraction();
    }
    // The event is passed on even after a cancel, so others can still react to the double click.
    e->ignore();
}

#include "moc_MaterialSketchToolView.cpp"
