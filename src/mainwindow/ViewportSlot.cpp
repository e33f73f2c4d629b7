#include "mainwindow/ViewportSlot.h"

#include "views/CursorRequest.h"
#include "views/ViewWidgetBase.h"
#include "volumerender/CursorManager.h"

ViewportSlot::~ViewportSlot()
{
    if (m_cursorView && m_cursorSource)
        m_cursorSource->RemoveObserver(m_cursorObserver);
}

void ViewportSlot::forwardCursorRequests(krv::ViewWidgetBase* view)
{
    if (!view || m_cursorView)
        return;
    m_cursorView = view;
    m_cursorSource = view;
    m_cursorObserver = view->AddObserver(krv::CursorRequest::VtkEvent, this, &ViewportSlot::onCursorRequest);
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
