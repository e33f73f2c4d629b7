/*
 * Turns the case record's annotations into tree rows and a leaf's data into one actor for every
 * viewport that wants it, announcing those actors by signal to whoever draws them. Edits of a row
 * go out to the case layer; the layer's own signals come back through the show methods, which find
 * the row and renew its actors or columns. Removal passes through dropRow, so that the actors are
 * announced while the row still exists. Import and export carry annotations between file and
 * record as AnnotationsData. Until a case layer is set, edits and imports have no effect.
 */
#include "annotations/AnnotationsTreeWrapper.h"

#include "annotations/AnnotationActorBuilders.h"
#include "annotations/AnnotationFile.h"
#include "annotations/AnnotationGeometry.h"
#include "annotations/AnnotationsData.h"
#include "annotations/AnnotationsPropertiesDialog.h"
#include "annotations/AnnotationsTreeItem.h"
#include "annotations/AnnotationsTreeWidget.h"
#include "caselayer/CaseLayer.h"

#include "app/services/ColorManager.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordQueries.h"
#include "structuretrees/TreeItemCreationInteraction.h"
#include "trees/TreeWidgetItem.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/KRV_MessageBox.h"

#include <QFileInfo>
#include <QQueue>
#include <QSet>

#include <vtkProp.h>

#include <algorithm>

namespace {

// The text is only marked for translation here and is returned untranslated. Both file dialogs
// translate it under the context KRV_FileDialog, which must stay equal to the one in the macro or
// the look-up finds nothing.
const char* annotationFilter()
{
    return QT_TRANSLATE_NOOP("KRV_FileDialog", "Quorvane Annotation (*.ann)");
}

}  // namespace

AnnotationsTreeWrapper::AnnotationsTreeWrapper(AnnotationsTreeWidget* widget, QObject* parent)
    : KRVStandardTreeWrapper(widget, parent)
{
    // The default reporter is modal: exec() comes back only after the user has closed the box, so
    // code that reports an error waits here.
    reportError = [this](const QString& text) {
        KRV_MessageBox box(m_widget ? m_widget->window() : nullptr);
        box.setIconType(QStringLiteral("Warning"));
        box.setText(text);
        box.setStandardButtons(QDialogButtonBox::Ok);
        box.exec();
    };
    if (widget)
        connect(widget, &AnnotationsTreeWidget::alignmentRefused, this, [this](const QString& reason) {
            // The member is read when the signal arrives, not when it is connected, so a reporter
            // assigned later is the one used and an empty one drops the message.
            if (reportError)
                reportError(reason);
        });
}

void AnnotationsTreeWrapper::dropRow(KRVStandardTreeItem* item)
{
    // Must run before the base class drops the row: the actors are read from the item and, for a
    // group, from its child rows.
    emitActorsDeleted(item);
    KRVStandardTreeWrapper::dropRow(item);
}

void AnnotationsTreeWrapper::refreshRow(KRVStandardTreeItem* item)
{
    if (auto* annotationItem = dynamic_cast<AnnotationsTreeItem*>(item))
        annotationItem->showRecord();
}

void AnnotationsTreeWrapper::editItem(KRVStandardTreeItem* item, int column, int role, const QVariant& value)
{
    // Without a layer or an annotation behind the row the edit is dropped, whatever its column,
    // because this test comes before the hand-over to the base class.
    auto* annotationItem = dynamic_cast<AnnotationsTreeItem*>(item);
    kernel::CRAnnotation* element = annotationItem ? annotationItem->annotation() : nullptr;
    if (!m_caseLayer || !element)
        return;
    krv::CaseLayer::AnnotationProperties properties;
    // One edit fills one property. A partly checked box (1) counts as visible, since only
    // Unchecked (0) hides. Other pairs of column and role, such as a new name, go to the base
    // class.
    if (column == 0 && role == Qt::CheckStateRole)
        properties.visible = value.toInt() != Qt::Unchecked;
    else if (column == 2 && role == Qt::DecorationRole)
        properties.color = value.value<QColor>();
    else if (column == 3 && role == Qt::EditRole)
        properties.transparency = value.toDouble();
    else
        return KRVStandardTreeWrapper::editItem(item, column, role, value);
    m_caseLayer->setAnnotationProperties(element, properties);
}

QTreeWidgetItem* AnnotationsTreeWrapper::createItem(QTreeWidgetItem*, const std::string&)
{
    // Gives null for any arguments: a leaf needs a record with geometry, so its row comes from
    // showAddedAnnotation and buildItem instead.
    return nullptr;
}

QTreeWidgetItem* AnnotationsTreeWrapper::createGroup(QTreeWidgetItem* parent, const std::string& proposedName)
{
    TreeItemCreationInteraction interaction;
    interaction.offerApplyToAll = false;
    interaction.skipDialog = false;
    interaction.dialogParent = m_widget ? m_widget->window() : nullptr;
    interaction.caseRecordProvider = [this] { return m_caseRecord; };
    QString name = QString::fromStdString(proposedName);
    QColor color = ColorManager::getAnnotationColor();
    // A cancelled dialog ends here with null, before anything is added to the record.
    if (!interaction.askForNewItem(TreeWidgetItem::Annotation, true, name, color).accepted)
        return nullptr;
    return addElement(parent, name.toStdString(), true);
}

int AnnotationsTreeWrapper::recordTree() const
{
    return krv::CaseLayer::AnnotationTree;
}

KRVStandardTreeItem* AnnotationsTreeWrapper::newTreeItem()
{
    return new AnnotationsTreeItem();
}

// The base class makes the row; a leaf then gets its actors from its record at once, so a freshly
// built row is already announced to the viewports. Group rows have no actors of their own.
KRVStandardTreeItem* AnnotationsTreeWrapper::buildItem(kernel::CRTreeElement* element, QTreeWidgetItem* parent)
{
    KRVStandardTreeItem* item = KRVStandardTreeWrapper::buildItem(element, parent);
    auto* annotationItem = dynamic_cast<AnnotationsTreeItem*>(item);
    if (annotationItem && annotationItem->leaf())
        createActors(annotationsDataFromCaseRecord(*annotationItem->leaf()), annotationItem);
    return item;
}

KRVStandardStructurePropertiesDialog* AnnotationsTreeWrapper::createPropertiesDialog()
{
    auto* item = dynamic_cast<AnnotationsTreeItem*>(m_widget->currentItem());
    if (!item || !item->leaf())
        return nullptr;
    // Created without a parent, so whoever receives the dialog has to see to its deletion.
    auto* dialog = new AnnotationsPropertiesDialog();
    dialog->setCaseRecord(m_caseRecord);
    dialog->setCaseLayer(m_caseLayer);
    dialog->setItem(item);
    QTreeWidget* tree = m_widget;
    // The tree is the context object of the connection, so the lambda cannot run once the tree has
    // been destroyed.
    connect(dialog, &AnnotationsPropertiesDialog::annotationTreeUpdateNeeded, tree, [tree] { tree->repaint(); });
    return dialog;
}

void AnnotationsTreeWrapper::createActors(const AnnotationsData& data, AnnotationsTreeItem* item)
{
    if (!item)
        return;
    // The old actor of a view is announced as deleted before its successor is announced, so a
    // receiver does not hold both. A view switched off in the data still loses its old actor,
    // because the removal comes before that test.
    for (int view = 0; view < 4; ++view) {
        // The smart pointer keeps the actor alive through the signal and past the moment the item
        // lets go of it.
        if (vtkSmartPointer<vtkProp> old = item->actor(view)) {
            emit actorDeleted(old, view);
            item->setActor(view, nullptr);
        }
        if (!data.viewports[std::size_t(view)])
            continue;
        vtkSmartPointer<vtkProp> actor =
            view == 3 ? createAnnotationActor3D(m_resources, data) : createAnnotationActor2D(m_resources, data);
        if (!actor)
            continue;
        // Stored before the signal, so a receiver that asks the item already finds the new actor.
        item->setActor(view, actor);
        emit actorCreated(actor, view);
    }
}

void AnnotationsTreeWrapper::setCaseLayer(krv::CaseLayer* layer)
{
    // The old connections go first. Setting the same layer twice would otherwise connect each
    // signal twice, and one added annotation would build two rows. With a null layer the list
    // simply stays empty.
    for (const QMetaObject::Connection& connection : m_annotationConnections)
        disconnect(connection);
    m_annotationConnections.clear();
    KRVStandardTreeWrapper::setCaseLayer(layer);
    if (!layer)
        return;
    m_annotationConnections << connect(layer, &krv::CaseLayer::annotationAdded, this,
                                  &AnnotationsTreeWrapper::showAddedAnnotation);
    m_annotationConnections << connect(layer, &krv::CaseLayer::annotationChanged, this,
                                  &AnnotationsTreeWrapper::showChangedAnnotation);
    m_annotationConnections << connect(layer, &krv::CaseLayer::annotationsRecoloured, this,
                                  &AnnotationsTreeWrapper::showRecoloured);
}

// Walks up the parents until it meets the root of the tree shown. The root itself counts as shown;
// a null element or a missing root gives false, so callers may pass null.
bool AnnotationsTreeWrapper::shown(kernel::CRTreeElement* element)
{
    kernel::CRTreeElement* root = rootElement();
    for (kernel::InformationTreeAttribute* e = element; root && e; e = e->getParent())
        if (e == root)
            return true;
    return false;
}

AnnotationsTreeItem* AnnotationsTreeWrapper::itemOf(kernel::CRTreeElement* element) const
{
    if (!element)
        return nullptr;
    // The current row or its group first: new annotations go there.
    for (QTreeWidgetItem* near = m_widget->currentItem(); near; near = near->parent()) {
        auto* item = dynamic_cast<AnnotationsTreeItem*>(near);
        if (item && item->element() == element)
            return item;
    }
    // Falls back to searching all rows; the visitor answers false on the first match, which ends
    // the walk.
    AnnotationsTreeItem* found = nullptr;
    forEachItem([&](AnnotationsTreeItem* item) {
        if (item->element() == element)
            found = item;
        return !found;
    });
    return found;
}

void AnnotationsTreeWrapper::showAddedAnnotation(kernel::CRAnnotationLeaf* leaf)
{
    if (!leaf || !shown(leaf))
        return;
    // The nearest ancestor that is a CRAnnotation is the group, which may be the root itself.
    kernel::CRAnnotation* group = nullptr;
    for (kernel::InformationTreeNode* parent = leaf->getParent(); parent && !group; parent = parent->getParent())
        group = dynamic_cast<kernel::CRAnnotation*>(parent);
    // The leaf is its group's last entry: the row goes last under the group's row.
    AnnotationsTreeItem* parentItem = group && group != rootElement() ? itemOf(group) : nullptr;
    // A null parentItem means the top level, which is right only for the root. For another group
    // without a row the leaf is not shown, rather than placed at the wrong level.
    if (group != rootElement() && !parentItem)
        return;
    buildItem(leaf, parentItem);
}

void AnnotationsTreeWrapper::showChangedAnnotation(kernel::CRAnnotationLeaf* leaf)
{
    // The leaf is read only after its row has been found, so a null leaf ends here too.
    AnnotationsTreeItem* item = shown(leaf) ? itemOf(leaf) : nullptr;
    if (!item)
        return;
    createActors(annotationsDataFromCaseRecord(*leaf), item);
    item->updateFromElement();
}

void AnnotationsTreeWrapper::showRecoloured(const QList<kernel::CRAnnotationLeaf*>& leaves)
{
    // A set makes the test per row a hash look-up, so the whole tree is walked once instead of
    // once per recoloured leaf.
    const QSet<kernel::CRTreeElement*> coloured(leaves.begin(), leaves.end());
    forEachItem([&](AnnotationsTreeItem* item) {
        if (coloured.contains(item->element()))
            item->showColor();
        return true;
    });
    // One repaint request serves all the rows changed above.
    m_widget->viewport()->update();
}

// Announces without clearing: the items keep their actor pointers, so calling this twice for a row
// announces its actors twice. A leaf ends the recursion, a group passes the call on to its
// children.
void AnnotationsTreeWrapper::emitActorsDeleted(QTreeWidgetItem* item)
{
    auto* annotationItem = dynamic_cast<AnnotationsTreeItem*>(item);
    if (annotationItem && annotationItem->leaf()) {
        for (int view = 0; view < 4; ++view)
            if (vtkSmartPointer<vtkProp> actor = annotationItem->actor(view))
                emit actorDeleted(actor, view);
        return;
    }
    if (item)
        for (int i = 0; i < item->childCount(); ++i)
            emitActorsDeleted(item->child(i));
}

void AnnotationsTreeWrapper::removeAllActors()
{
    for (int i = 0; i < m_widget->topLevelItemCount(); ++i)
        emitActorsDeleted(m_widget->topLevelItem(i));
}

// The visitor must not delete rows: the children of the visited item are read after the call, and
// the queue holds plain pointers to rows still to come.
void AnnotationsTreeWrapper::forEachItem(const std::function<bool(AnnotationsTreeItem*)>& visit) const
{
    QQueue<QTreeWidgetItem*> queue;
    queue.enqueue(m_widget->invisibleRootItem());
    while (!queue.isEmpty()) {
        QTreeWidgetItem* item = queue.dequeue();
        if (auto* annotationItem = dynamic_cast<AnnotationsTreeItem*>(item))
            if (!visit(annotationItem))
                return;
        for (int i = 0; i < item->childCount(); ++i)
            queue.enqueue(item->child(i));
    }
}

void AnnotationsTreeWrapper::clearEntries(bool verify)
{
    // The question is asked here, which is why the base class is called with false below. A
    // refusal leaves selection and entries as they are.
    if (verify && !confirmClearEntries())
        return;
    m_widget->clearSelection();
    // Each top row's actors go as the layer drops its entry.
    KRVStandardTreeWrapper::clearEntries(false);
}

namespace {

// The box of the points a measurement is drawn from; false for the kinds
// placed by a point and shown by their actor (points, texts, pictures,
// arrows) and for outlines without points.
bool measuredPointsBounds(const kernel::CRAnnotationLeaf& leaf, double bounds[6])
{
    const AnnotationGeometry geometry(leaf);
    QVector<AnnotationGeometry::Point> points;
    switch (geometry.type) {
    case Distance:
        points = {geometry.startPoint, geometry.endPoint};
        break;
    case Angle:
        points = {geometry.startPoint, geometry.angularPoint, geometry.endPoint};
        break;
    case EllipseArea:
    case RectangleArea:
    case PolygonArea:
    case Path:
        points = geometry.areaPoints;
        break;
    default:
        return false;
    }
    if (points.isEmpty())
        return false;
    // The box starts at the first point, not at zero, so the origin does not slip in. Points (2,
    // 5, 1) and (6, 3, 1) give 2, 6, 3, 5, 1, 1: minimum and maximum in turn for each axis.
    for (int k = 0; k < 3; ++k) {
        bounds[2 * k] = bounds[2 * k + 1] = points.front()[std::size_t(k)];
        for (const AnnotationGeometry::Point& p : points) {
            bounds[2 * k] = std::min(bounds[2 * k], p[std::size_t(k)]);
            bounds[2 * k + 1] = std::max(bounds[2 * k + 1], p[std::size_t(k)]);
        }
    }
    return true;
}

}  // namespace

// Joins the boxes of all leaves at or below the current row and sends the result once. Leaves
// without a 3D actor add nothing, and if no leaf gives a usable box no signal is sent.
void AnnotationsTreeWrapper::focusItem()
{
    QTreeWidgetItem* current = m_widget->currentItem();
    if (!current)
        return;
    QQueue<QTreeWidgetItem*> queue;
    queue.enqueue(current);
    double bounds[6] = {0, 0, 0, 0, 0, 0};
    bool any = false;
    while (!queue.isEmpty()) {
        QTreeWidgetItem* item = queue.dequeue();
        auto* annotationItem = dynamic_cast<AnnotationsTreeItem*>(item);
        if (annotationItem && annotationItem->leaf()) {
            vtkSmartPointer<vtkProp> actor = annotationItem->actor(3);
            // A measurement is framed by its own points: the 3D actor's box
            // holds its label and arrowheads too, whose centre put the slice
            // views beside the slice the measurement was drawn in.
            double own[6];
            // Without a 3D actor b stays null even for a measurement. The last test below drops an
            // inverted box, the form in which VTK gives empty bounds (1, -1).
            const double* b = actor && measuredPointsBounds(*annotationItem->leaf(), own) ? own
                              : actor                                                 ? actor->GetBounds()
                                                                                      : nullptr;
            // Bounds that are no numbers would throw the camera away.
            if (!b || !std::all_of(b, b + 6, [](double v) { return std::isfinite(v); }) || b[0] > b[1])
                continue;
            // The first box is copied, since the zeros in bounds are no real box; later ones widen
            // it. Even k are minima and odd k maxima: x from 0 to 10 joined with 5 to 20 gives 0
            // to 20.
            for (int k = 0; k < 6; ++k)
                bounds[k] = !any ? b[k] : (k % 2 ? std::max(bounds[k], b[k]) : std::min(bounds[k], b[k]));
            any = true;
            continue;
        }
        for (int i = 0; i < item->childCount(); ++i)
            queue.enqueue(item->child(i));
    }
    // The pointer leads to a local array, so a receiver has to use or copy the six values during
    // the signal.
    if (any)
        emit focusAnnotation(bounds);
}

bool AnnotationsTreeWrapper::exportCurrentItem(const QString& path, QString* error)
{
    auto* item = dynamic_cast<AnnotationsTreeItem*>(m_widget->currentItem());
    if (!item || !item->leaf()) {
        if (error)
            *error = tr("Only a single annotation can be exported.");
        return false;
    }
    return writeAnnotationFile({annotationsDataFromCaseRecord(*item->leaf())}, path, m_resources, error);
}

int AnnotationsTreeWrapper::importFile(const QString& path, QString* error)
{
    // Refused before the file's pictures join the resources.
    if (!m_caseLayer)
        return -1;
    QString readError;
    const QList<AnnotationsData> records = readAnnotationFile(path, m_resources, &readError);
    if (error)
        *error = readError;
    if (records.isEmpty())
        return -1;
    auto* current = dynamic_cast<AnnotationsTreeItem*>(m_widget->currentItem());
    kernel::CRAnnotation* where = current ? current->annotation() : nullptr;
    TreeItemCreationInteraction interaction;
    interaction.skipDialog = true;
    interaction.offerApplyToAll = false;
    interaction.dialogParent = m_widget->window();
    interaction.caseRecordProvider = [this] { return m_caseRecord; };
    // One name index per import keeps each name check a look-up; without it
    // every check walks all annotations and imports grow quadratically.
    kernel::UniqueNameIndex names(m_caseRecord, kernel::AnnotationName, false);
    interaction.nameIndex = &names;
    int added = 0;
    for (const AnnotationsData& data : records) {
        QString name = data.name;
        QColor color = data.color;
        // A refused record is skipped and the rest still go in, so the result can be smaller than
        // the number of records, even 0.
        if (!interaction.askForNewItem(TreeWidgetItem::Annotation, false, name, color).accepted)
            continue;
        if (kernel::CRAnnotationLeaf* leaf = m_caseLayer->addAnnotation(data, name, color, where)) {
            // The index must learn each new name, or a second record of the same name in this file
            // would not be seen as a clash.
            names.add(leaf);
            ++added;
        }
    }
    // Sent once after the whole import rather than per annotation.
    if (added > 0)
        emit itemRearranged();
    return added;
}

void AnnotationsTreeWrapper::exportItem()
{
    // Tested before the dialog opens, so the user is not asked for a file name when a group is
    // current.
    auto* item = dynamic_cast<AnnotationsTreeItem*>(m_widget->currentItem());
    if (!item || !item->leaf())
        return;
    const QString path = KRV_FileDialog::getSaveFileName(
        m_widget, tr("Export Annotation"), QString(), QCoreApplication::translate("KRV_FileDialog", annotationFilter()));
    if (path.isEmpty())
        return;
    QString error;
    // Only a name without any suffix is completed: "scan" becomes "scan.ann", while "scan.v2" is
    // kept. The reporter is reached only when the export fails.
    if (!exportCurrentItem(QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".ann") : path, &error) &&
        reportError)
        reportError(error);
}

void AnnotationsTreeWrapper::importItem()
{
    const QString path =
        KRV_FileDialog::getOpenFileName(m_widget, tr("Import Annotation"), QString(),
                                        QCoreApplication::translate("KRV_FileDialog", annotationFilter()));
    if (path.isEmpty())
        return;
    QString error;
    // Also what an import that added annotations left out.
    importFile(path, &error);
    if (!error.isEmpty() && reportError)
        reportError(error);
}

#include "moc_AnnotationsTreeWrapper.cpp"
