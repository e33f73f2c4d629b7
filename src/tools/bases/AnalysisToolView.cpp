/*
 * Shows in one view what an AnalysisTool announces: numbered measurement actors, the input mask as
 * an overlay and the input mesh as a surface. The constructor wires the tool's signals to the
 * slots here, and from then on the integer id links a call to the actor that createActor stored in
 * measurementActors. An id has to be created before it can be moved, worded or coloured; calls
 * with an unknown id do nothing. The destructor takes the actors and the overlay out again.
 */
#include "tools/bases/AnalysisToolView.h"

#include <algorithm>

#include <vtkActor.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkReverseSense.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include "actors/AnnotationActor.h"
#include "actors/DistanceActor.h"
#include "actors/View2DDistanceMeasurementActor.h"
#include "actors/View2DTextActor.h"
#include "actors/View3DTextActor.h"
#include "app/services/ColorManager.h"
#include "tools/bases/AnalysisTool.h"
#include "tools/framework/SceneEvents.h"
#include "views/ToolViewListener.h"
#include "views/vtkQtEventListener.h"

AnalysisToolView::AnalysisToolView(Tool* tool, QObject* parent) : ToolView(tool, parent)
{
    // Ahead of the plain tool views (0.7) among the interactor's observers.
    viewListener()->listener()->SetPriority(0.91f);
    // A tool of another class leaves the view without these connections.
    auto* analysis = qobject_cast<AnalysisTool*>(tool);
    if (!analysis)
        return;
    connect(analysis, &Tool::annotationColorChanged, this, &AnalysisToolView::updateActorColors);
    connect(analysis, &Tool::annotationLineWidthChanged, this, &AnalysisToolView::setAnnotationLineWidth);
    connect(analysis, &AnalysisTool::actorCreated, this,
            qOverload<int, AnnotationType>(&AnalysisToolView::createActor));
    connect(analysis, &AnalysisTool::actorCreatedInView, this,
            qOverload<int, AnnotationType, int>(&AnalysisToolView::createActor));
    connect(analysis, &AnalysisTool::actorWithIdRemoved, this, qOverload<int>(&AnalysisToolView::removeActor));
    connect(analysis, &AnalysisTool::actorPositionChanged, this,
            qOverload<int, const double*, const double*>(&AnalysisToolView::setActorPosition));
    connect(analysis, &AnalysisTool::actorCenterChanged, this,
            qOverload<int, const double*>(&AnalysisToolView::setActorPosition));
    connect(analysis, &AnalysisTool::actorTextChanged, this, &AnalysisToolView::setActorText);
    connect(analysis, &AnalysisTool::actorDistanceInverted, this, &AnalysisToolView::setInvertedMeasurementValues);
    connect(analysis, &AnalysisTool::inputPolyDataChanged, this, &AnalysisToolView::addInputMesh);
    connect(analysis, &AnalysisTool::inputMaskChanged, this, &AnalysisToolView::addInputMask);
}

// The qualified calls reach the base class's removeActor for actor pointers, which the overload by
// id declared in this class would otherwise hide.
AnalysisToolView::~AnalysisToolView()
{
    // Taken out of the viewports while they still exist.
    for (const auto& a : measurementActors)
        ToolView::removeActor(a);
    measurementActors.clear();
    for (const auto& a : meshActors)
        ToolView::removeActor(a);
    meshActors.clear();
    if (inputMaskOverlay)
        removeOverlay(inputMaskOverlay);
}

int AnalysisToolView::viewKind() const
{
    return viewport() ? viewport()->viewType() : 0;
}

int AnalysisToolView::viewPerspective() const
{
    return viewport() ? viewport()->perspective() : 5;
}

// NoAnnotation matches an actor of any type; with another type asked for, an actor of that id but
// a different type gives null.
AnnotationActor* AnalysisToolView::findActor(int id, AnnotationType type) const
{
    AnnotationActor* a = measurementActors.value(id);
    if (!a || type == NoAnnotation || a->annotationType() == type)
        return a;
    return nullptr;
}

void AnalysisToolView::createActor(int id, AnnotationType type)
{
    // An id in use keeps its actor, even if another type is asked for; it has to be removed first
    // to change type.
    if (measurementActors.contains(id))
        return;
    const bool is2D = viewKind() == 1;
    const QColor c = ColorManager::getAnnotationColor();
    vtkSmartPointer<AnnotationActor> actor;
    if (type == Distance) {
        // Take adopts the reference that New returns; a plain assignment would add a second one
        // and the actor would never be freed.
        if (is2D)
            actor = vtkSmartPointer<krv::View2DDistanceMeasurementActor>::Take(krv::View2DDistanceMeasurementActor::New());
        else
            actor = vtkSmartPointer<krv::DistanceActor>::Take(krv::DistanceActor::New());
        // Clamped before the cast, as -1 would turn into 4294967295.
        actor->setLineWidth(unsigned(std::max(0, tool()->annotationLineWidth())));
    } else if (type == Text) {
        if (is2D)
            actor = vtkSmartPointer<krv::View2DTextActor>::Take(krv::View2DTextActor::New());
        else
            actor = vtkSmartPointer<krv::View3DTextActor>::Take(krv::View3DTextActor::New());
    } else {
        return;
    }
    actor->setColor(c.redF(), c.greenF(), c.blueF());
    addActor(actor, 1);
    measurementActors.insert(id, actor);
}

void AnalysisToolView::createActor(int id, AnnotationType type, int direction)
{
    // The tool signals without knowing the views, so each view compares direction with its own
    // perspective. Where they differ no actor is made, and later calls for the id find nothing and
    // return.
    if (direction == viewPerspective())
        createActor(id, type);
}

void AnalysisToolView::removeActor(int id)
{
    vtkSmartPointer<AnnotationActor> a = measurementActors.take(id);
    if (a)
        ToolView::removeActor(a);
}

void AnalysisToolView::setActorPosition(int id, const double* start, const double* end)
{
    AnnotationActor* a = measurementActors.value(id);
    if (!a)
        return;
    // A null end keeps its present place, so one end can be moved alone.
    if (start)
        a->setStartPoint(start);
    if (end)
        a->setEndPoint(end);
}

void AnalysisToolView::setActorPosition(int id, const double* center)
{
    AnnotationActor* a = measurementActors.value(id);
    if (a && center)
        a->setStartPoint(center);
}

void AnalysisToolView::setActorText(int id, std::string text)
{
    if (AnnotationActor* a = measurementActors.value(id))
        a->setText(text);
}

void AnalysisToolView::setActorColor(int id, const double* color)
{
    AnnotationActor* a = measurementActors.value(id);
    if (a && color)
        a->setColor(color[0], color[1], color[2]);
}

void AnalysisToolView::setInvertedMeasurementValues(int id, bool inverted)
{
    AnnotationActor* a = measurementActors.value(id);
    if (!a || a->annotationType() != Distance)
        return;
    // Both setters refresh the actor's display.
    if (auto* flat = krv::View2DDistanceMeasurementActor::SafeDownCast(a))
        flat->setInvertedValue(inverted);
    else if (auto* spatial = krv::DistanceActor::SafeDownCast(a))
        spatial->setInvertedValue(inverted ? 1 : 0);
}

void AnalysisToolView::updateActorColors()
{
    const QColor c = ColorManager::getAnnotationColor();
    for (const auto& a : measurementActors)
        a->setColor(c.redF(), c.greenF(), c.blueF());
}

void AnalysisToolView::setAnnotationLineWidth(int lineWidth)
{
    for (const auto& a : measurementActors)
        a->setLineWidth(unsigned(std::max(0, lineWidth)));
}

void AnalysisToolView::addInputMask(vorl::ImageDataset* mask, double r, double g, double b)
{
    // The old overlay goes first, since its pointer is overwritten below and could then no longer
    // be used to remove it. The tool may send the same mask twice in a row, in green and then in
    // the annotation colour; the second call replaces the first.
    if (inputMaskOverlay) {
        removeOverlay(inputMaskOverlay);
        emit renderUpdateNeeded();
    }
    addOverlay(mask, r, g, b, 0.6);
    inputMaskOverlay = mask;
}

void AnalysisToolView::addInputMesh(vtkPolyData* polyData, QColor color)
{
    // A view of another kind, or one without a viewport (kind 0), ignores the mesh.
    if (viewKind() != 2 || !polyData)
        return;
    vtkNew<vtkReverseSense> reverse;
    reverse->SetInputData(polyData);
    // The filter reverses the cells' point order by default; turning the normals too keeps both
    // facing the same way.
    reverse->ReverseNormalsOn();
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(reverse->GetOutputPort());
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(color.redF(), color.greenF(), color.blueF());
    // Remembered so that the destructor can take it out of the view.
    meshActors.append(actor);
    addActor(actor, 0);
}

#include "moc_AnalysisToolView.cpp"
