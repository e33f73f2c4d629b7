/*
 * Shows the mesh in a 3D viewport inside a box that can be dragged, and turns box moves into a new
 * mesh matrix. inputDataReady builds the scene; from then on applyMatrix brings matrices from the
 * tool in, and boxInteraction sends the dragged ones out. Three matrices are tied together: the
 * mesh's matrix A equals the box's matrix B times offset, where offset is the identity until the
 * box is moved alone. The reentry counter keeps the two paths from running inside each other.
 */
#include "tools/meshtools/ui/MeshTransformToolView.h"

#include <cmath>

#include <QVTKInteractor.h>
#include <vtkActor.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkReverseSense.h>
#include <vtkTransform.h>

#include "app/services/ColorManager.h"
#include "tools/framework/SceneEvents.h"
#include "tools/meshtools/ui/MeshTransformTool.h"
#include "views/ClippingBoxRepresentation.h"
#include "views/ClippingBoxWidget.h"
#include "views/InteractorStyleCommon.h"
#include "views/ViewWidgetBase.h"

namespace krv {

void MeshTransformToolView::Callback::Execute(vtkObject*, unsigned long, void*)
{
    // Null once the view is destroyed, so a late event does nothing.
    if (view)
        view->boxInteraction();
}

MeshTransformToolView::MeshTransformToolView(MeshTransformTool* tool)
    : ToolView(tool),
      transformTool(tool),
      box(vtkSmartPointer<ClippingBoxWidget>::New()),
      actor(vtkSmartPointer<vtkActor>::New()),
      reverse(vtkSmartPointer<vtkReverseSense>::New()),
      representation(vtkSmartPointer<ClippingBoxRepresentation>::New()),
      offset(vtkSmartPointer<vtkMatrix4x4>::New())
{
    // The only connection made up front. The others follow in setupScene once a scene exists, so
    // views in other viewports do not react to matrix or opacity changes.
    connect(tool, &MeshTransformTool::inputDataReady, this, &MeshTransformToolView::setupScene);
}

MeshTransformToolView::~MeshTransformToolView()
{
    // Set only if a scene was built. Clearing the back pointer matters because something else may
    // still hold a reference to the callback.
    if (callback) {
        box->RemoveObserver(callback);
        callback->view = nullptr;
    }
    // A widget never given an interactor (2D viewports) cannot be switched.
    if (box->GetInteractor()) {
        box->EnabledOff();
        box->SetInteractor(nullptr);
    }
    removeActor(actor);
    callback = nullptr;
}

void MeshTransformToolView::updateBoxWidgetColor()
{
    const QColor c = ColorManager::getStoredAnnotationColor();
    for (vtkProperty* p : {representation->GetOutlineProperty(), representation->GetSelectedOutlineProperty()}) {
        p->SetColor(c.redF(), c.greenF(), c.blueF());
        p->SetDiffuse(0);
    }
}

void MeshTransformToolView::setupScene(vtkPolyData* polyData, vtkMatrix4x4* worldMatrix, QColor color)
{
    ViewWidgetBase* v = viewport() ? viewport()->view() : nullptr;
    if (!v || !v->IsA("View3D") || !polyData)
        return;
    box->SetPriority(0.86f);
    box->SetShiftTranslationEnabled(1);

    reverse->SetInputData(polyData);
    reverse->ReverseNormalsOn();
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(reverse->GetOutputPort(0));
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(color.redF(), color.greenF(), color.blueF());
    // setupScene runs again for each new input, and the actor must not be added twice.
    if (!hasActor(actor))
        addActor(actor, 0);

    representation->SetPlaceFactor(1.0);
    const QColor selected = ColorManager::getAnnotationColor();
    representation->GetSelectedFaceProperty()->SetColor(selected.redF(), selected.greenF(), selected.blueF());
    representation->SetCentreMarkerVisible(true);
    box->SetRepresentation(representation);
    box->SetInteractor(v->getInteractor());
    box->SetCurrentRenderer(v->renderer());
    box->SetDefaultRenderer(v->renderer());
    // The box is placed around the mesh without its matrix, and applyMatrix below then gives the
    // same matrix to both. Bounds taken with an old transform in place would count that transform
    // twice in the box.
    actor->SetUserTransform(nullptr);
    // Runs the filter now, so that the bounds are those of the new mesh.
    reverse->Update();
    representation->PlaceWidget(actor->GetBounds());

    if (!callback) {
        callback = vtkSmartPointer<Callback>::New();
        callback->view = this;
        box->AddObserver(vtkCommand::InteractionEvent, callback);
    }
    updateBoxWidgetColor();
    // Connected once only; repeating this for a second input would make each slot run twice per
    // signal.
    if (!sceneBuilt) {
        ColorManager::connectAnnotationColorChanged(this, SLOT(updateBoxWidgetColor()));
        connect(this, &MeshTransformToolView::tellWidgetMatrixChanged, transformTool,
                &MeshTransformTool::forwardTransformationMatrixToWidget);
        connect(transformTool, &MeshTransformTool::tellCallbackMatrixChanged, this,
                &MeshTransformToolView::applyMatrix);
        connect(transformTool, &MeshTransformTool::opacityChanged, this, &MeshTransformToolView::setOpacity);
        sceneBuilt = true;
    }
    // Has to come after sceneBuilt is set, since applyMatrix returns at once without it.
    applyMatrix(worldMatrix);
    box->EnabledOn();
}

void MeshTransformToolView::updateReverseSense(vtkTransform* transform)
{
    double scale[3] = {1, 1, 1};
    transform->GetScale(scale);
    // The product is negative when the matrix mirrors the mesh. Factors 2, 1, 1 give 2 and the
    // normals are reversed; a mirroring matrix gives a negative product and they are left as they
    // are.
    reverse->SetReverseNormals(scale[0] * scale[1] * scale[2] >= 0);
    reverse->Update();
}

void MeshTransformToolView::applyMatrix(vtkMatrix4x4* matrix)
{
    // A matrix that arrives while a box move or another call is being handled is dropped.
    if (reentry != 0 || !matrix || !sceneBuilt)
        return;
    reentry = 1;
    vtkNew<vtkTransform> t;
    t->SetMatrix(matrix);
    actor->SetUserTransform(t);
    representation->SetTransform(t);
    // Box and mesh now have the same matrix, so a pivot set earlier with Shift is forgotten.
    offset->Identity();
    updateReverseSense(t);
    updateView();
    --reentry;
}

void MeshTransformToolView::boxInteraction()
{
    if (reentry != 0)
        return;
    reentry = 1;
    const bool shift = box->GetInteractor() && box->GetInteractor()->GetShiftKey() != 0;
    vtkNew<vtkTransform> b;
    representation->GetTransform(b);
    vtkNew<vtkTransform> t;
    t->DeepCopy(b);
    if (shift) {
        // The box moves alone: B * offset stays the mesh's matrix A. A box
        // squashed flat has no inverse; the offset then stays as it was.
        vtkNew<vtkMatrix4x4> inverse;
        // Solves B * offset = A for offset. If A is the identity and the box is moved by 5 along
        // x, offset becomes a shift by -5. For a box centred on the origin, a later quarter turn
        // then gives shift 5, turn, shift -5, so the mesh turns about x = 5.
        if (b->GetMatrix()->Determinant() != 0.0) {
            vtkMatrix4x4::Invert(b->GetMatrix(), inverse);
            vtkMatrix4x4::Multiply4x4(inverse, actor->GetMatrix(), offset);
        }
    } else {
        // Offset goes on the right, so it acts on the mesh's points before the box's matrix does.
        t->Concatenate(offset);
        vtkNew<vtkMatrix4x4> m;
        m->DeepCopy(t->GetMatrix());
        // A box squashed flat would give a matrix without an inverse; the mesh then keeps its last
        // usable one.
        if (MeshTransformTool::usable(m)) {
            actor->SetUserTransform(t);
            updateReverseSense(t);
        }
    }
    // Sends the mesh's matrix, not the box's, so moving the box alone with Shift reports an
    // unchanged placement.
    emit tellWidgetMatrixChanged(actor->GetMatrix());
    updateView();
    --reentry;
}

void MeshTransformToolView::setOpacity(double value)
{
    actor->GetProperty()->SetOpacity(value);
    updateView();
}

}  // namespace krv

#include "moc_MeshTransformToolView.cpp"
