/*
 * Shows an annotation tool's current record as an actor in one viewport and turns mouse input into
 * placed points. Tools with two points get a pair of event filters: the first notes whether the
 * mouse is over something, the second places or drags points only if it is. Other tools receive a
 * single position through scenePressEvent. Changes in the tool, its colour or its line width lead
 * to refresh, which builds a new actor and hands it to showActor for the exchange.
 */
#include "tools/annotate/AnnotationPreviewView.h"

#include <QImage>

#include <vtkRenderer.h>

#include "actors/AnnotationActor.h"
#include "actors/DistanceActor.h"
#include "actors/View2DDistanceMeasurementActor.h"
#include "annotations/AnnotationActorBuilders.h"
#include "app/services/ColorManager.h"
#include "tools/annotate/AnnotationTool.h"
#include "tools/framework/SceneEvents.h"
#include "views/ToolViewListener.h"
#include "views/vtkQtEventListener.h"

namespace {

// A text of 2000 characters is shown whole; one of 2001 is cut to 2000 and gets an ellipsis.
constexpr int previewTextLimit = 2000;

}  // namespace

// Remembers whether the mouse is over the data (or, in 3D, over a surface)
// before the placing filter sees the event; it takes no event itself.
class AnnotationPreviewView::PickGuard : public ToolView::InteractionFilter {
public:
    using InteractionFilter::InteractionFilter;
    bool valid = false;

protected:
    void scenePressEvent(krv::SceneMouseEvent* e) override { check(e); }
    void sceneMoveEvent(krv::SceneMouseEvent* e) override { check(e); }
    void sceneReleaseEvent(krv::SceneMouseEvent* e) override { check(e); }
    // A slice change places on the slice itself; left for the placing filter.
    void sceneSliceEvent(krv::SceneSliceEvent* e) override
    {
        valid = true;
        e->ignore();
    }

private:
    void check(krv::SceneMouseEvent* e)
    {
        double world[3];
        // Only the answer is kept; the world position is dropped. Ignoring the event afterwards
        // lets it travel on to the next filter.
        valid = measuring::pickMeasuringPoint(view, e, world);
        e->ignore();
    }
};

AnnotationPreviewView::AnnotationPreviewView(AnnotationTool* tool, bool threeDimensional, QObject* parent)
    : ToolView(tool, parent), annotationTool(tool), is3D(threeDimensional)
{
    if (tool->placesTwoPoints()) {
        guard = new PickGuard(tool, this);
        // Added before the placing filter, so that valid describes the very event which that
        // filter is about to handle.
        filters()->add(guard);
        auto* placing = new TwoPointInteraction(tool, this);
        placing->pointCount = [tool] { return tool->placedCount(); };
        // Off the data no handle is reported, whatever point is passed in.
        placing->pickPoint = [this](const double* p) { return guard->valid ? handleAt(p) : 0; };
        // A click off the data stores nothing but still asks for a redraw.
        placing->setPoint = [this, tool](int click, const double* p, bool store) {
            if (guard->valid)
                tool->clickPlaced(click, p, store);
            emit renderUpdateNeeded();
        };
        filters()->add(placing);
    }
    connect(tool, &AnnotationTool::previewChanged, this, &AnnotationPreviewView::refresh);
    connect(tool, &Tool::annotationColorChanged, this, &AnnotationPreviewView::refresh);
    connect(tool, &Tool::annotationLineWidthChanged, this, &AnnotationPreviewView::refresh);
    // Ahead of the other tool views' listeners (0.7).
    if (viewListener() && viewListener()->listener())
        viewListener()->listener()->SetPriority(0.92f);
    // Shows a record the tool may already have. A virtual call made here does not reach an
    // override, so a subclass with its own refresh must call it again.
    refresh();
}

AnnotationPreviewView::~AnnotationPreviewView()
{
    // Takes the actor out of the view before the last reference held here goes away.
    if (actor)
        removeActor(actor);
}

void AnnotationPreviewView::refresh()
{
    // Stays null when the tool has nothing to show, and showActor then removes the old preview.
    // The casts below give null for a null actor, so their steps are skipped.
    vtkSmartPointer<vtkProp> built;
    if (annotationTool->hasPreview()) {
        AnnotationsData data = annotationTool->previewRecord();
        data.color = ColorManager::getAnnotationColor();
        // A label is drawn as one texture: the preview shows the start of a
        // very long text, the record keeps all of it.
        if (data.text.size() > previewTextLimit)
            data.text = data.text.left(previewTextLimit) + QChar(0x2026);
        built = is3D ? createAnnotationActor3D(nullptr, data) : createAnnotationActor2D(nullptr, data);
        if (auto* a = AnnotationActor::SafeDownCast(built))
            a->setLineWidth(unsigned(std::max(1, annotationTool->annotationLineWidth())));
        // The picture stays the tool's property; it goes to whichever of the 2D and 3D actor
        // classes was built.
        if (const QImage* picture = annotationTool->previewPicture()) {
            if (auto* a2 = krv::View2DDistanceMeasurementActor::SafeDownCast(built))
                a2->setImage(picture);
            else if (auto* a3 = krv::DistanceActor::SafeDownCast(built))
                a3->setImage(picture);
        }
        // Parts of the line off the current slice show at half strength.
        if (auto* a2 = krv::View2DDistanceMeasurementActor::SafeDownCast(built))
            a2->setLineOutsideOpacity(0.5);
        if (built)
            built->SetDragable(1);
    }
    showActor(built);
}

void AnnotationPreviewView::showActor(vtkSmartPointer<vtkProp> shown)
{
    // Compares pointers: an actor that was changed in place is neither removed nor added again,
    // only redrawn. Otherwise the old one must leave the view before the member is overwritten.
    if (shown != actor) {
        if (actor)
            removeActor(actor);
        actor = shown;
        if (actor)
            addActor(actor, 1);
    }
    updateView();
    emit renderUpdateNeeded();
}

// Translates the part of the actor under position into the tool's click number. Picking in 3D
// needs the renderer, so without a viewport the handle is 0.
int AnnotationPreviewView::handleAt(const double* position)
{
    int handle = 0;
    if (auto* a2 = krv::View2DDistanceMeasurementActor::SafeDownCast(actor))
        handle = a2->pickPart(position);
    else if (auto* a3 = krv::DistanceActor::SafeDownCast(actor))
        handle = viewport() ? a3->pickPoint(viewport()->mainRenderer(), position) : 0;
    return annotationTool->clickOfHandle(handle);
}

void AnnotationPreviewView::scenePressEvent(krv::SceneMouseEvent* event)
{
    // Tools with two points are served by the filters, so a press that still arrives here is not
    // theirs to place.
    if (annotationTool->placesTwoPoints() || event->button() != Qt::LeftButton ||
        !(event->modifiers() & Qt::ShiftModifier)) {
        event->ignore();
        return;
    }
    double world[3];
    if (!measuring::pickMeasuringPoint(this, event, world)) {
        event->ignore();
        return;
    }
    // Reached only with a position on the data; the press is then accepted so that it goes no
    // further.
    annotationTool->positionPicked(world);
    emit renderUpdateNeeded();
    event->accept();
}

#include "moc_AnnotationPreviewView.cpp"
