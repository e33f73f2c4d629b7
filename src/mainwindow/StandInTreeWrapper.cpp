/*
 * Finds tree views by category and passes requests on to them; selectedItems builds on view and
 * returns at most one structure. The views are not owned here and are used without a null check,
 * so the list must hold live pointers only.
 */
#include "mainwindow/StandInTreeWrapper.h"

#include "mainwindow/TreeWidgetView.h"

TreeWidgetWrapper::TreeWidgetWrapper(const QList<TreeWidgetView*>& views, QObject* parent)
    : QObject(parent), m_views(views)
{
}

TreeWidgetWrapper::~TreeWidgetWrapper() = default;

TreeWidgetView* TreeWidgetWrapper::view(int category) const
{
    for (TreeWidgetView* v : m_views)
        if (v->category() == category)
            return v;
    return nullptr;
}

void TreeWidgetWrapper::disableTreeManipulation()
{
    for (TreeWidgetView* v : m_views)
        v->setTreeManipulationEnabled(false);
}

QList<kernel::CRSegmentedStructure*> TreeWidgetWrapper::selectedItems(int category) const
{
    TreeWidgetView* v = view(category);
    if (!v || !v->selectedStructure())
        return {};
    return {v->selectedStructure()};
}
