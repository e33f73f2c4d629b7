/*
 * Passes the cursor wishes of one render view on to the shared cursor manager and locks that
 * manager while the user interacts in the view. forwardCursorRequests registers the observers,
 * their callbacks talk to the manager, and the destructor removes them and gives back a held lock.
 */
#include "mainwindow/ViewportSlot.h"

#include "views/CursorRequest.h"
#include "views/ViewWidgetBase.h"
#include "volumerender/CursorManager.h"

ViewportSlot::~ViewportSlot()
{
    // The QPointer is null once the view is destroyed, so the raw m_cursorSource is used only
    // while it is valid.
    if (m_cursorView && m_cursorSource) {
        for (unsigned long tag : m_cursorObservers)
            m_cursorSource->RemoveObserver(tag);
    }
    lockCursor(false);
}

void ViewportSlot::forwardCursorRequests(krv::ViewWidgetBase* view)
{
    // One view per slot: a second call is ignored while the first view lives.
    if (!view || m_cursorView)
        return;
    m_cursorView = view;
    m_cursorSource = view;
    m_cursorObservers[0] = view->AddObserver(krv::CursorRequest::VtkEvent, this, &ViewportSlot::onCursorRequest);
    m_cursorObservers[1] = view->AddObserver(vtkCommand::StartInteractionEvent, this, &ViewportSlot::onInteraction);
    m_cursorObservers[2] = view->AddObserver(vtkCommand::EndInteractionEvent, this, &ViewportSlot::onInteraction);
}

void ViewportSlot::onInteraction(vtkObject*, unsigned long event, void*)
{
    lockCursor(event == vtkCommand::StartInteractionEvent);
}

void ViewportSlot::lockCursor(bool lock)
{
    // Only the slot that locked unlocks, and only a manager that exists.
    if (lock == m_cursorLocked || (!lock && !krv::CursorManager::exists()))
        return;
    m_cursorLocked = lock;
    krv::CursorManager::instance()->setLocked(lock ? 1 : 0);
}

void ViewportSlot::onCursorRequest(vtkObject*, unsigned long, void* data)
{
    const auto* request = static_cast<const krv::CursorRequest*>(data);
    if (!request)
        return;
    krv::CursorManager* manager = krv::CursorManager::instance();
    if (request->state == krv::CursorRequest::StateNone)
        manager->releaseCursor(request->kind, this);
    else
        manager->requestCursor(request->kind, this, request->state);
}
