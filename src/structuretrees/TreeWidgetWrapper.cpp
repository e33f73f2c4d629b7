/*
 * Connects tree views to their models and turns view signals into column widths, button states and
 * a selection held by one view at a time. The constructor makes delegates first, then the
 * attributes that refer to them, then the models that read the attributes, and checks the buttons
 * last because that looks views up by category. Opening or closing a row reaches
 * changeIndentation, which widens or narrows column 0 and then asks for a deferred fit of the name
 * and size columns. A batch replaces those row-by-row steps with one level comparison at its end.
 * Deferred fits and scrolls collect in members and run from zero-delay timers, so a burst of
 * requests costs one walk.
 */
#include "structuretrees/TreeWidgetWrapper.h"

#include "structuretrees/StructureSizeCounter.h"
#include "structuretrees/StructureTreeCommands.h"
#include "structuretrees/TreeWidgetView.h"

#include "app/services/TreeItemAttributes.h"
#include "caselayer/CaseLayer.h"
#include "project/MedicalCaseRecordModule.h"
#include "trees/TreeWidgetAttribute.h"
#include "trees/TreeWidgetCheckboxDelegate.h"
#include "trees/TreeWidgetColorDelegate.h"
#include "trees/TreeWidgetItem.h"
#include "trees/TreeWidgetModel.h"
#include "trees/TreeWidgetNameDelegate.h"
#include "trees/TreeWidgetTransparencyDelegate.h"

#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QResizeEvent>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// Handed to the visibility and the clipping delegates with %1 still in place, so both columns draw
// from the same set of pictures.
const char* const visibilityPictures = ":/images/vis_lvl%1.png";

// The width the cells of a column ask for, over all rows, open or not, as
// their delegate measures them. Read row by row from the model: asking the
// view would lay it out at once.
int widestCell(const QAbstractItemView* view, int column)
{
    const QAbstractItemModel* model = view->model();
    const QAbstractItemDelegate* delegate = view->itemDelegateForColumn(column);
    // The 0 is harmless to adjustColumnWidths: its size width is at least 20, so a need of 0 never
    // widens the column.
    if (!model || !delegate)
        return 0;
    // initFrom fills the palette, direction and metrics but not the view item's own font, so the
    // font is set by hand and the metrics are rebuilt from it; both then describe the same text.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.fontMetrics = QFontMetrics(option.font);
    int widest = 0;
    // A list of parents still to visit replaces recursion. It starts with the invalid index, whose
    // rows are the top level.
    QVector<QModelIndex> parents{QModelIndex()};
    while (!parents.isEmpty()) {
        const QModelIndex parent = parents.takeLast();
        for (int r = 0, n = model->rowCount(parent); r < n; ++r) {
            widest = std::max(widest, delegate->sizeHint(option, model->index(r, column, parent)).width());
            // Children hang below column 0, so the descent uses that column even while another one
            // is being measured.
            const QModelIndex first = model->index(r, 0, parent);
            if (model->hasChildren(first))
                parents.append(first);
        }
    }
    return widest;
}

}  // namespace

// One pass over the views creates the delegates, a second creates the models. They can't be
// merged: the attributes built in between take finished delegate maps covering all views, and each
// model takes the finished attribute set.
TreeWidgetWrapper::TreeWidgetWrapper(const QList<TreeWidgetView*>& views, StructureTreeCommands* mainWindow)
    : m_views(views), m_attributes(std::make_unique<TreeWidgetAttributeSet>()), m_mainWindow(mainWindow),
      m_counter(std::make_unique<StructureSizeCounter>(this))
{
    // These maps repeat the members with base class pointers, because a QMap of derived pointers
    // doesn't convert to the type the attributes take.
    QMap<QAbstractItemView*, QAbstractItemDelegate*> color, visibility, clipping, transparency, name, size;
    for (TreeWidgetView* view : m_views) {
        // A stretched last section would take all leftover width and override the size column's
        // width computed in adjustColumnWidths.
        view->header()->setStretchLastSection(false);
        view->header()->setMinimumSectionSize(8);
        m_colorDelegates.insert(view, new TreeWidgetColorDelegate(view));
        m_visibilityDelegates.insert(view, new TreeWidgetCheckboxDelegate(QString::fromLatin1(visibilityPictures), view));
        m_transparencyDelegates.insert(view, new TreeWidgetTransparencyDelegate(view));
        auto* nameDelegate = new TreeWidgetNameDelegate(view);
        if (view->category() == TreeWidgetItem::Mask)
            nameDelegate->setElementKind(5);
        else if (view->category() == TreeWidgetItem::Mesh)
            nameDelegate->setElementKind(6);
        m_nameDelegates.insert(view, nameDelegate);
        m_sizeDelegates.insert(view, new TreeWidgetSizeDelegate(view));
        m_clippingDelegates.insert(view, new TreeWidgetCheckboxDelegate(QString::fromLatin1(visibilityPictures), view));
        color.insert(view, m_colorDelegates.value(view));
        visibility.insert(view, m_visibilityDelegates.value(view));
        clipping.insert(view, m_clippingDelegates.value(view));
        transparency.insert(view, m_transparencyDelegates.value(view));
        name.insert(view, m_nameDelegates.value(view));
        size.insert(view, m_sizeDelegates.value(view));
    }
    // Ownership stays in m_ownedAttributes, while the set holds plain pointers to the same
    // objects. An item-specific attribute is entered in both lists of the set.
    auto add = [&](const QMap<QAbstractItemView*, QAbstractItemDelegate*>& delegates, qint16 column,
                   const QString& key, bool specific, const QVector<QVariant>& range, const QVariant& mixed, int width,
                   int mode) {
        m_ownedAttributes.push_back(
            std::make_unique<TreeWidgetAttribute>(delegates, column, key, specific, range, mixed, width, mode));
        m_attributes->all.append(m_ownedAttributes.back().get());
        if (specific)
            m_attributes->itemSpecific.append(m_ownedAttributes.back().get());
    };
    // The second argument is the column number and the order of the calls is not the column order.
    // Keep the numbers running from 0 without gaps: applyInitialColumnWidths takes the count minus
    // one as the last column.
    add(name, 1, TW_ATT_NAME, true, {}, QVariant(), 90, QHeaderView::Stretch);
    add(color, 2, TW_ATT_COLOR, false, {-2, 255}, QStringLiteral("-2,-2,-2"), 22, QHeaderView::Fixed);
    add(transparency, 3, TW_ATT_TRANS, false, {-2, 3}, QStringLiteral("-2"), 52, QHeaderView::Fixed);
    add(visibility, 0, TW_ATT_VIS, false, {-2, 2}, QStringLiteral("1"), 8, QHeaderView::Fixed);
    add(clipping, 4, TW_ATT_CLIP, false, {-2, 2}, QStringLiteral("1"), 18, QHeaderView::Fixed);
    add(size, 5, TW_ATT_SIZE, true, {}, QVariant(), 40, QHeaderView::Fixed);

    for (TreeWidgetView* view : m_views) {
        auto* model = new TreeWidgetModel(m_attributes.get(), view->category(), view);
        // Lookups go from category to model and from model to view, so each category can have one
        // view here; a second view of the same category would replace the first in
        // m_categoryModels.
        m_modelViews.insert(model, view);
        m_categoryModels.insert(view->category(), model);
        connect(model, &TreeWidgetModel::maskStructureChanged, this, &TreeWidgetWrapper::maskStructureChanged);
        connect(model, &TreeWidgetModel::itemPropertyChanged, this,
                qOverload<TreeWidgetItem*>(&TreeWidgetWrapper::updateItem));
        connect(model, &TreeWidgetModel::collapseIndex, this, &TreeWidgetWrapper::collapseIndex);
        view->installEventFilter(this);
        connect(view, &QTreeView::expanded, this, &TreeWidgetWrapper::incIndentationSize);
        connect(view, &QTreeView::collapsed, this, &TreeWidgetWrapper::decIndentationSize);
        // Both classes overload selectionChanged, so the int form has to be picked explicitly. The
        // slot receives the category and may then emit this class's signal without arguments.
        connect(view, qOverload<int>(&TreeWidgetView::selectionChanged), this,
                qOverload<int>(&TreeWidgetWrapper::selectionChanged));
        if (view->category() == TreeWidgetItem::Mesh) {
            connect(model, &TreeWidgetModel::modelModified, this, &TreeWidgetWrapper::meshWidgetModified);
            connect(model, &TreeWidgetModel::dragDropCompleted, this, &TreeWidgetWrapper::meshOrderModified);
        }
        if (view->category() == TreeWidgetItem::Mask)
            connect(model, &TreeWidgetModel::dragDropCompleted, this, &TreeWidgetWrapper::maskOrderModified);
        // Connected for each view. A change in a mesh model therefore emits meshWidgetModified
        // first and treeWidgetModified after it, in the order of connection.
        connect(model, &TreeWidgetModel::modelModified, this, &TreeWidgetWrapper::treeWidgetModified);
        view->setModel(model);
        view->setMainWindow(m_mainWindow);
        view->setWrapper(this);
        if (view->category() == TreeWidgetItem::Mask || view->category() == TreeWidgetItem::Mesh)
            view->setTreeManipulationEnabled(true);
    }
    evaluateButtonRules();
}

TreeWidgetWrapper::~TreeWidgetWrapper()
{
    // The worker reads datasets the resources hold: it ends first.
    m_counter.reset();
    // Views belong to the window's form (their Qt parent); the delegates
    // and models are their children. Only what the views still point at
    // from here is let go.
    for (TreeWidgetView* view : m_views) {
        view->setWrapper(nullptr);
        view->setMainWindow(nullptr);
    }
}

TreeWidgetModel* TreeWidgetWrapper::modelForCategory(int category) const
{
    return m_categoryModels.value(category, nullptr);
}

TreeWidgetView* TreeWidgetWrapper::viewForCategory(int category) const
{
    TreeWidgetModel* model = modelForCategory(category);
    // An unknown category ends as null at either step, so callers test the view and need not test
    // the category.
    return model ? m_modelViews.value(model, nullptr) : nullptr;
}

TreeWidgetView* TreeWidgetWrapper::viewOfItem(const TreeWidgetItem* item) const
{
    return item ? viewForCategory(item->category()) : nullptr;
}

void TreeWidgetWrapper::disableTreeManipulation()
{
    for (TreeWidgetView* view : m_views) {
        for (TreeWidgetAttribute* a : m_attributes->all) {
            // Delegates and resize modes go onto the view before the widths, and widestCell can
            // measure a column only once its delegate is installed.
            a->applyDelegate(view);
            a->applyResizeMode(view);
        }
        view->setTreeManipulationEnabled(false);
    }
    applyInitialColumnWidths();
    evaluateButtonRules();
}

void TreeWidgetWrapper::applyInitialColumnWidths()
{
    // This is a column number, not a position in the list: six attributes give 5, the size column.
    const int last = m_attributes->all.size() - 1;
    for (TreeWidgetView* view : m_views) {
        for (TreeWidgetAttribute* a : m_attributes->all)
            a->applyColumnWidth(view);
        // The extra room is added to whatever width the column has now, so applyColumnWidth must
        // set the base width first. From base widths of 40 and 8, the size column ends at 50 and
        // column 0 at 32.
        view->setColumnWidth(last, view->columnWidth(last) + 10);
        view->setColumnWidth(0, view->columnWidth(0) + 24);
    }
}

void TreeWidgetWrapper::resetColumnWidths()
{
    // All or nothing: a single view without a model leaves the widths of every view as they are.
    for (TreeWidgetView* view : m_views)
        if (!view->model())
            return;
    applyInitialColumnWidths();
}

// Shares the width left by the other columns between name and size. Example: a view 300 wide with
// 124 in other columns, 32 of it in column 0, has 176 free. The name gets (176 + 32) / 4 * 3 - 32
// = 124 and the size 52. If the sizes need 80, they get 80 and the name keeps 96.
void TreeWidgetWrapper::adjustColumnWidths()
{
    const TreeWidgetAttribute* name = TreeWidgetItem::findAttribute(m_attributes.get(), TW_ATT_NAME);
    const TreeWidgetAttribute* size = TreeWidgetItem::findAttribute(m_attributes.get(), TW_ATT_SIZE);
    if (!name || !size)
        return;
    for (TreeWidgetView* view : m_views) {
        int sum = 0;
        for (TreeWidgetAttribute* a : m_attributes->all)
            sum += view->columnWidth(a->column());
        // The current name and size widths are added back because the sum includes them; what
        // remains is the room the two may share.
        const int free = view->width() - sum + view->columnWidth(name->column()) + view->columnWidth(size->column());
        const int v = view->columnWidth(0);
        // Column 0 counts towards the name's three quarters, so deeper indentation is paid for
        // mostly by the name. The minimums of 60 and 20 hold even in a narrow view, where the
        // columns may then be wider than the view.
        int nameWidth = std::max(60, (free + v) / 4 * 3 - v);
        int sizeWidth = std::max(20, free - nameWidth);
        // The sizes whole where the names keep room of their own.
        const int sizesNeed = widestCell(view, size->column());
        if (sizeWidth < sizesNeed) {
            // The size column grows only as far as leaves 40 for the name. When free is below 40
            // the inner value is negative, and the outer max keeps the width already computed.
            sizeWidth = std::max(sizeWidth, std::min(sizesNeed, free - 40));
            nameWidth = std::max(40, free - sizeWidth);
        }
        view->setColumnWidth(size->column(), sizeWidth);
        view->setColumnWidth(name->column(), nameWidth);
    }
}

void TreeWidgetWrapper::evaluateButtonRules()
{
    auto enable = [this](const char* name, bool on) {
        // Without a main window, or when it returns no button for the name, the rule is passed
        // over silently.
        if (QWidget* w = m_mainWindow ? m_mainWindow->structureButton(QString::fromLatin1(name)) : nullptr)
            w->setEnabled(on);
    };
    const QList<TreeWidgetItem*> masks = selectedItems(TreeWidgetItem::Mask);
    const QList<TreeWidgetItem*> meshes = selectedItems(TreeWidgetItem::Mesh);
    enable("structureControlsConvertStructures", !masks.isEmpty());
    enable("structureControlsExportStructures", !masks.isEmpty());
    // The count is tested before front(), which must not be called on an empty list. Properties
    // need exactly one selected item, and one for which hasGroup() is false.
    enable("structureControlsProperties", masks.size() == 1 && !masks.front()->hasGroup());
    enable("meshControlsConvertStructures", !meshes.isEmpty());
    enable("meshControlsExportStructures", !meshes.isEmpty());
    enable("meshControlsProperties", meshes.size() == 1 && !meshes.front()->hasGroup());
    for (const char* always : {"structureControlsAddGroupButton", "structureControlsAddStructButton",
                               "structureControlsImportStructures", "meshControlsAddGroupButton",
                               "meshControlsImportStructures"})
        enable(always, true);
    for (int category : {int(TreeWidgetItem::Mask), int(TreeWidgetItem::Mesh)})
        if (TreeWidgetView* view = viewForCategory(category))
            view->setTreeManipulationEnabled(true);
}

// The category is ignored because the rules read both selections anyway; the parameter lets
// signals that carry one connect here.
void TreeWidgetWrapper::updateButtons(int)
{
    evaluateButtonRules();
}

void TreeWidgetWrapper::updateButtons()
{
    evaluateButtonRules();
}

void TreeWidgetWrapper::selectionChanged(int category)
{
    // Runs before the early return, since an emptied selection must disable buttons too.
    evaluateButtonRules();
    TreeWidgetView* own = viewForCategory(category);
    // Stops the echo: a view cleared by the loop below may report its own change, arrives here
    // with nothing selected and clears no one in turn. It also means that emptying a selection
    // emits no selectionChanged().
    if (!own || !own->selectionModel() || !own->selectionModel()->hasSelection())
        return;
    for (TreeWidgetView* view : m_views)
        if (view->category() != category)
            view->requestUnselect();
    emit selectionChanged();
}

void TreeWidgetWrapper::clearSelection()
{
    for (TreeWidgetView* view : m_views)
        view->requestUnselect();
}

void TreeWidgetWrapper::updateAnatomicalStructureTree()
{
    // Rows are painted on the viewport, so that is the widget to update. This only schedules a
    // repaint; rows and widths stay as they are.
    for (TreeWidgetView* view : m_views)
        view->viewport()->update();
}

void TreeWidgetWrapper::updateIndex(const QModelIndex& index)
{
    // The const_cast only matches the map's key type; the model isn't changed. An invalid index
    // has a null model, finds no view and does nothing.
    auto* model = qobject_cast<TreeWidgetModel*>(const_cast<QAbstractItemModel*>(index.model()));
    if (TreeWidgetView* view = m_modelViews.value(model, nullptr))
        view->update(index);
}

void TreeWidgetWrapper::setCaseRecordModule(kernel::MedicalCaseRecordModule* module)
{
    m_module = module;
    for (TreeWidgetModel* model : m_categoryModels)
        model->setCaseRecordModule(module);
    if (!module)
        return;
    for (TreeWidgetNameDelegate* delegate : m_nameDelegates)
        delegate->setCaseRecord(module->caseRecord());
}

void TreeWidgetWrapper::clear()
{
    for (TreeWidgetModel* model : m_categoryModels)
        model->clear();
}

void TreeWidgetWrapper::collapseIndex(const QModelIndex& index)
{
    auto* model = qobject_cast<const TreeWidgetModel*>(index.model());
    if (!index.isValid() || !model)
        return;
    // The view answers with its collapsed signal, which leads to decIndentationSize, so column 0
    // follows a collapse requested by the model as it follows one by the user.
    if (TreeWidgetView* view = viewOfItem(model->itemOf(index)))
        view->collapse(index);
}

void TreeWidgetWrapper::expandIndex(const QModelIndex& index)
{
    auto* model = qobject_cast<const TreeWidgetModel*>(index.model());
    if (!index.isValid() || !model)
        return;
    if (TreeWidgetView* view = viewOfItem(model->itemOf(index)))
        view->expand(index);
}

// Counts the rows on one path of open rows, starting with index itself and following the first
// open child at each level. An open row whose open child has only closed children gives 2. With
// expandedOnly a closed start gives 0; without it the start counts even when closed.
int TreeWidgetWrapper::chainLength(const QModelIndex& index, bool expandedOnly, const TreeWidgetView* view) const
{
    if (!view || (expandedOnly && !view->isExpanded(index)))
        return 0;
    const QAbstractItemModel* model = index.model();
    int length = 0;
    QModelIndex at = index;
    while (at.isValid()) {
        ++length;
        QModelIndex next;
        const auto* treeModel = qobject_cast<const TreeWidgetModel*>(model);
        const TreeWidgetItem* item = treeModel ? treeModel->itemOf(at) : nullptr;
        const QList<TreeWidgetItem*> children = item ? item->children() : QList<TreeWidgetItem*>();
        for (int r = 0, n = model->rowCount(at); r < n; ++r) {
            // Only rows with children can be expanded; a group of many
            // structures is passed over without an index per structure.
            if (item && (r >= children.size() || children[r]->childCount() == 0))
                continue;
            const QModelIndex child = model->index(r, 0, at);
            if (view->isExpanded(child)) {
                next = child;
                break;
            }
        }
        at = next;
    }
    return length;
}

QList<QModelIndex> TreeWidgetWrapper::indexesAtDepth(const TreeWidgetModel* model, int depth) const
{
    QList<QModelIndex> found;
    // Breadth-first walk in which the list grows while it is read, hence the loop by position. The
    // entry is copied out, as a reference into the list could dangle after an append.
    QList<QModelIndex> queue{model->rootIndex()};
    for (int i = 0; i < queue.size(); ++i) {
        const QModelIndex at = queue[i];
        TreeWidgetItem* item = model->itemOf(at);
        // An index without an item counts as depth 0, which lets the walk start at a root that has
        // none. The root itself is never part of the result.
        const int d = item ? item->depth() : 0;
        if (d == depth && at != model->rootIndex())
            found.append(at);
        // Children of an index at the depth lie deeper and are never
        // collected: a large tree is not walked below the level asked for.
        if (d >= depth)
            continue;
        for (int r = 0, n = model->rowCount(at); r < n; ++r)
            queue.append(model->index(r, 0, at));
    }
    return found;
}

// Changes column 0 only when this row's open path is strictly longer than that of every other row
// at its depth. With an indentation of 20, a path of 2 against a longest other of 1 adds 20 on
// opening and takes 20 off on closing. Against another path of 2 nothing changes, since that row
// still needs the width.
void TreeWidgetWrapper::changeIndentation(const QModelIndex& index, bool grow)
{
    auto* model = qobject_cast<const TreeWidgetModel*>(index.model());
    TreeWidgetItem* item = model ? model->itemOf(index) : nullptr;
    if (!item)
        return;
    // As a slot the sender is the view that reported the row. In a direct call there may be no
    // such sender, and the view is found by the item's category.
    auto* view = qobject_cast<TreeWidgetView*>(sender());
    if (!view)
        view = viewOfItem(item);
    if (!view || m_batchDepth.value(view) > 0)
        return;
    // A row without children shows nothing when opened: no level is added,
    // and a whole-tree expansion's reports for its leaves cost no walk.
    if (item->childCount() == 0)
        return;
    // The rows compared below are column 0 indexes; an index from another column would never equal
    // its own row and would be counted as a rival.
    const QModelIndex index0 = index.siblingAtColumn(0);
    // The view reports after the change, so a collapsed row is already closed here. Its path is
    // measured without the open test to find the length that has just disappeared.
    const int a = grow ? chainLength(index0, true, view) : chainLength(index0, false, view);
    int c = 0;
    bool longest = true;
    for (const QModelIndex& other : indexesAtDepth(model, item->depth())) {
        if (other == index0)
            continue;
        const int n = chainLength(other, true, view);
        longest = longest && n < a;
        c = std::max(c, n);
    }
    if (longest) {
        // With no other open row at this depth c stays 0 and the whole path counts; otherwise only
        // the levels beyond the next longest do.
        const int step = view->indentation() * (a - c);
        view->setColumnWidth(0, view->columnWidth(0) + (grow ? step : -step));
    }
    if (grow || !view->isExpanded(model->rootIndex()))
        for (TreeWidgetAttribute* attribute : m_attributes->all)
            attribute->applyResizeMode(view);
    fitColumnsSoon();
}

bool TreeWidgetWrapper::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // A change of height alone doesn't affect the columns. The event goes on to the view, and
        // the fit runs later from the event loop.
        if (resize->size().width() != resize->oldSize().width())
            fitColumnsSoon();
    }
    return QObject::eventFilter(watched, event);
}

void TreeWidgetWrapper::fitColumnsSoon()
{
    if (m_fitPending)
        return;
    m_fitPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the fit, so that a request raised while the widths are being set gets a
        // new timer instead of being lost.
        m_fitPending = false;
        adjustColumnWidths();
    });
}

void TreeWidgetWrapper::scrollToSoon(TreeWidgetView* view, const QModelIndex& index)
{
    for (auto& pending : m_scrollPending)
        if (pending.first == view) {
            // One target per view: a later request replaces the earlier one, and only the last row
            // is scrolled to.
            pending.second = index;
            return;
        }
    // Read before the append: a list that already has entries has a timer running that will serve
    // this one too.
    const bool first = m_scrollPending.isEmpty();
    m_scrollPending.append({view, index});
    if (first)
        QTimer::singleShot(0, this, [this] {
            // The list is emptied before any scrolling, so a request made during scrollTo starts a
            // fresh list with its own timer. The guarded pointer and persistent index then reveal
            // views or rows deleted in the meantime.
            const auto pending = std::exchange(m_scrollPending, {});
            for (const auto& p : pending)
                if (p.first && p.second.isValid())
                    p.first->scrollTo(p.second);
        });
}

int TreeWidgetWrapper::deepestOpenLevel(const TreeWidgetView* view) const
{
    auto* model = qobject_cast<const TreeWidgetModel*>(view ? view->model() : nullptr);
    if (!model)
        return 0;
    // One walk over the open rows; structures (rows without children) are
    // passed over through the item tree without an index each.
    int deepest = 0;
    // Each entry pairs an index with the number of open rows down to it. All closed gives 0; an
    // open top row holding an open group gives 2. An open row below a closed one isn't reached and
    // doesn't count.
    QVector<QPair<QModelIndex, int>> stack{{QModelIndex(), 0}};
    while (!stack.isEmpty()) {
        const QPair<QModelIndex, int> at = stack.takeLast();
        deepest = std::max(deepest, at.second);
        const TreeWidgetItem* item = at.first.isValid() ? model->itemOf(at.first) : nullptr;
        const QList<TreeWidgetItem*> children = item ? item->children() : QList<TreeWidgetItem*>();
        for (int r = 0, n = model->rowCount(at.first); r < n; ++r) {
            if (item && (r >= children.size() || children[r]->childCount() == 0))
                continue;
            const QModelIndex child = model->index(r, 0, at.first);
            if (model->hasChildren(child) && view->isExpanded(child))
                stack.append({child, at.second + 1});
        }
    }
    return deepest;
}

void TreeWidgetWrapper::beginIndentationBatch(TreeWidgetView* view)
{
    if (!view)
        return;
    // The level has to be read before the caller opens or closes rows, and only the outermost
    // begin reads it; nested ones just raise the count.
    if (m_batchDepth[view]++ == 0)
        m_batchStartLevel[view] = deepestOpenLevel(view);
}

void TreeWidgetWrapper::endIndentationBatch(TreeWidgetView* view)
{
    // The decrement is in the condition and is reached only for a positive count, so an end
    // without a begin does nothing and an inner end stops here.
    if (!view || m_batchDepth.value(view) <= 0 || --m_batchDepth[view] > 0)
        return;
    // Going from level 1 to level 3 with an indentation of 20 widens column 0 by 40; a collapse
    // gives a negative change, and the width stops at 0.
    const int change = deepestOpenLevel(view) - m_batchStartLevel.take(view);
    m_batchDepth.remove(view);
    if (change != 0)
        view->setColumnWidth(0, std::max(0, view->columnWidth(0) + change * view->indentation()));
    applyIndentationLayout(view);
}

void TreeWidgetWrapper::applyIndentationLayout(TreeWidgetView* view)
{
    for (TreeWidgetAttribute* attribute : m_attributes->all)
        attribute->applyResizeMode(view);
    // Fits at once instead of through fitColumnsSoon, so the widths are final when the batch ends.
    adjustColumnWidths();
}

void TreeWidgetWrapper::incIndentationSize(const QModelIndex& index)
{
    // The expanded and collapsed signals carry only the index, so the direction is fixed by which
    // of these two slots is connected.
    changeIndentation(index, true);
}

void TreeWidgetWrapper::decIndentationSize(const QModelIndex& index)
{
    changeIndentation(index, false);
}

#include "moc_TreeWidgetWrapper.cpp"
