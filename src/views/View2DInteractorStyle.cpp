/*
 * Turns the buttons and wheel of a 2D view into slicing signals. A plain left press moves the
 * style from idle to StateSlicing and emits startSlicing with the press position; mouse moves in
 * that state emit slicingMove, and the release emits endSlicing and leaves the state. A left press
 * with Ctrl or a blocking Shift goes to InteractorStyleCommon instead.
 */
#include "views/View2DInteractorStyle.h"

#include <iostream>

#include <vtkCamera.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

namespace krv {

View2DInteractorStyle* View2DInteractorStyle::New()
{
    auto* style = new View2DInteractorStyle;
    style->InitializeObjectBase();
    return style;
}

View2DInteractorStyle::View2DInteractorStyle() = default;
View2DInteractorStyle::~View2DInteractorStyle() = default;

void View2DInteractorStyle::beginSlicing()
{
    if (State != VTKIS_NONE)
        return;
    StartState(StateSlicing);
    emit startSlicing(startPosition[0], startPosition[1]);
}

void View2DInteractorStyle::finishSlicing()
{
    // A release that ends some other drag, such as one begun with Ctrl, emits no endSlicing and
    // leaves the state for the base class to close.
    if (State != StateSlicing)
        return;
    emit endSlicing();
    StopState();
}

void View2DInteractorStyle::OnLeftButtonDown()
{
    if (!pressSetUp())
        return;
    if (!shiftBlocks() && !ctrl())
        beginSlicing();
    else
        InteractorStyleCommon::OnLeftButtonDown();
}

void View2DInteractorStyle::OnLeftButtonUp()
{
    finishSlicing();
    InteractorStyleCommon::OnLeftButtonUp();
}

void View2DInteractorStyle::OnMiddleButtonDown()
{
    pressSetUp();
}

void View2DInteractorStyle::OnMiddleButtonUp() {}

void View2DInteractorStyle::OnRightButtonDown()
{
    if (!pressSetUp())
        return;
    InteractorStyleCommon::OnRightButtonDown();
}

void View2DInteractorStyle::OnRightButtonUp()
{
    InteractorStyleCommon::OnRightButtonUp();
}

void View2DInteractorStyle::OnMouseMove()
{
    InteractorStyleCommon::OnMouseMove();
    if (State == StateSlicing) {
        emit slicingMove(currentPosition[0], currentPosition[1]);
        InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    }
}

void View2DInteractorStyle::wheelStep(bool positive)
{
    if (State != VTKIS_NONE || ctrl() || shiftBlocks())
        return;
    abortEvent();
    emit singleSliceStep(positive);
}

void View2DInteractorStyle::OnMouseWheelForward()
{
    // Forward is the negative step and backward the positive one; wheelStep drops both during a
    // drag or with Ctrl held.
    wheelStep(false);
}

void View2DInteractorStyle::OnMouseWheelBackward()
{
    wheelStep(true);
}

void View2DInteractorStyle::Dolly(double factor)
{
    vtkRenderer* renderer = CurrentRenderer;
    vtkCamera* camera = renderer ? renderer->GetActiveCamera() : nullptr;
    // In parallel projection Zoom divides the parallel scale, so a factor of 2 halves the visible
    // height.
    if (camera && camera->GetParallelProjection())
        camera->Zoom(factor);
    else
        std::cerr << "vtkKRVInteractorStyleImage::Dolly(): Wrong camera type or projection mode" << std::endl;
    InvokeEvent(vtkCommand::InteractionEvent, &factor);
    emit requestRenderTargetUpdate();
}

}  // namespace krv

#include "moc_View2DInteractorStyle.cpp"
