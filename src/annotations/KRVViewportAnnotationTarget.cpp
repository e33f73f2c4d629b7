/*
 * Passes the annotations panel's calls on to one viewport, which it does not own. With a null
 * viewport the calls do nothing, and the queries answer view type 0 and line width 1.
 */
#include "annotations/KRVViewportAnnotationTarget.h"

#include "viewport/KRVViewport.h"

int KRVViewportAnnotationTarget::viewType() const
{
    return m_viewport ? m_viewport->viewType() : 0;
}

int KRVViewportAnnotationTarget::lineWidth() const
{
    return m_viewport ? m_viewport->lineWidth() : 1;
}

void KRVViewportAnnotationTarget::addActor(vtkProp* actor)
{
    if (m_viewport)
        m_viewport->addActor(actor, 1);
}

void KRVViewportAnnotationTarget::removeActor(vtkProp* actor)
{
    if (m_viewport)
        m_viewport->removeActor(actor);
}

void KRVViewportAnnotationTarget::update()
{
    if (m_viewport)
        m_viewport->update();
}
