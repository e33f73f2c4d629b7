#include "annotations/AnnotationsTreeWrapper.h"

#include "annotations/AnnotationActorBuilders.h"
#include "annotations/AnnotationFile.h"
#include "annotations/AnnotationsData.h"
#include "annotations/AnnotationsPropertiesDialog.h"
#include "annotations/AnnotationsTreeItem.h"
#include "annotations/AnnotationsTreeWidget.h"
#include "kernel/TypedChild.h"
#include "caselayer/CaseEntries.h"

#include "app/services/ColorManager.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRDetailedDescription.h"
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

#include <vtkProp.h>

#include <algorithm>

namespace {

using kernel::writableChild;

void writePoint(kernel::CRAnnotationLeaf* leaf, const char* key, const std::array<double, 3>& p)
{
    if (auto* attribute = writableChild<kernel::ITVec3dAttribute>(leaf, key))
        attribute->setValue({{p[0], p[1], p[2]}});
}

void writeText(kernel::CRAnnotationLeaf* leaf, const char* key, const QString& text)
{
    if (auto* attribute = writableChild<kernel::ITStringAttribute>(leaf, key))
        attribute->setValue(text.toStdString());
}

const char* annotationFilter()
{
    return QT_TRANSLATE_NOOP("KRV_FileDialog", "Quorvane Annotation (*.ann)");
}

}  // namespace

AnnotationsTreeWrapper::AnnotationsTreeWrapper(AnnotationsTreeWidget* widget, QObject* parent)
    : KRVStandardTreeWrapper(widget, parent)
{
    reportError = [this](const QString& text) {
        KRV_MessageBox box(m_widget ? m_widget->window() : nullptr);
        box.setIconType(QStringLiteral("Warning"));
        box.setText(text);
        box.setStandardButtons(QDialogButtonBox::Ok);
        box.exec();
    };
}

void AnnotationsTreeWrapper::deleteItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    emitActorsDeleted(item);
    KRVStandardTreeWrapper::deleteItem(item);
}

QTreeWidgetItem* AnnotationsTreeWrapper::createItem(QTreeWidgetItem*, const std::string&)
{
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
    if (!interaction.askForNewItem(TreeWidgetItem::Annotation, true, name, color).accepted)
        return nullptr;
    KRVStandardTreeItem* item = addElement(parent, name.toStdString(), true);
    if (item) {
        item->setData(1, Qt::DisplayRole, name);
        item->setToolTip(1, name);
    }
    return item;
}

kernel::CRTreeElement* AnnotationsTreeWrapper::rootElement()
{
    return m_caseRecord ? kernel::getAnnotationRoot(m_caseRecord) : nullptr;
}

KRVStandardTreeItem* AnnotationsTreeWrapper::newTreeItem()
{
    return new AnnotationsTreeItem();
}

KRVStandardTreeItem* AnnotationsTreeWrapper::buildItem(kernel::CRTreeElement* element, QTreeWidgetItem* parent)
{
    KRVStandardTreeItem* item = KRVStandardTreeWrapper::buildItem(element, parent);
    auto* annotationItem = dynamic_cast<AnnotationsTreeItem*>(item);
    if (annotationItem && annotationItem->leaf())
        createActors(annotationsDataFromCaseRecord(*annotationItem->leaf()), annotationItem);
    return item;
}

kernel::CRTreeElement* AnnotationsTreeWrapper::createElement(const std::string& name, bool isGroup)
{
    kernel::CRAnnotation* element = isGroup ? new kernel::CRAnnotation() : new kernel::CRAnnotationLeaf();
    if (kernel::ITStringAttribute* elementName = kernel::getName(element))
        elementName->setValue(name);
    return element;
}

KRVStandardStructurePropertiesDialog* AnnotationsTreeWrapper::createPropertiesDialog()
{
    auto* item = dynamic_cast<AnnotationsTreeItem*>(m_widget->currentItem());
    if (!item || !item->leaf())
        return nullptr;
    auto* dialog = new AnnotationsPropertiesDialog();
    dialog->setCaseRecord(m_caseRecord);
    dialog->setItem(item);
    QTreeWidget* tree = m_widget;
    connect(dialog, &AnnotationsPropertiesDialog::annotationTreeUpdateNeeded, tree, [tree] { tree->repaint(); });
    return dialog;
}

void AnnotationsTreeWrapper::createActors(const AnnotationsData& data, AnnotationsTreeItem* item)
{
    if (!item)
        return;
    for (int view = 0; view < 4; ++view) {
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
        item->setActor(view, actor);
        emit actorCreated(actor, view);
    }
}

void AnnotationsTreeWrapper::fillItem(AnnotationsTreeItem* item, const AnnotationsData& data)
{
    kernel::CRAnnotationLeaf* leaf = item ? item->leaf() : nullptr;
    if (!leaf)
        return;
    createActors(data, item);
    item->setData(0, Qt::CheckStateRole, data.visibility ? Qt::Checked : Qt::Unchecked);
    item->setToolTip(0, QObject::tr("Visibility"));
    const QColor color = item->color();
    if (color.isValid())
        item->setData(2, Qt::DecorationRole, color);
    item->setToolTip(2, QObject::tr("Color"));
    item->setData(4, Qt::DisplayRole, annotationTypeToString(data.type));
    item->setData(3, Qt::EditRole, data.transparency);
    item->setToolTip(4, QObject::tr("Type: ") + AnnotationsTreeItem::kindName(data.type));

    writePoint(leaf, "AnnotationStart", data.startPoint);
    writePoint(leaf, "AnnotationEnd", data.endPoint);
    writePoint(leaf, "AnnotationAngle", data.angularPoint);
    writeText(leaf, "AnnotationDisplayType", annotationDisplayTypeToString(data.displayType));
    writeText(leaf, "AnnotationLineType", annotationLineTypeToString(data.lineType));
    writeText(leaf, "AnnotationText", data.text);
    writeText(leaf, "AnnotationTextPosition", annotationTextPositionToString(data.textPosition));
    if (auto* size = writableChild<kernel::ITSIntAttribute>(leaf, "AnnotationTextSize"))
        size->setValue(data.textSize);
    writeText(leaf, "AnnotationImageTextPosition", annotationImageTextPositionToString(data.imageTextPosition));
    // The picture id is kept whenever there is a picture: records read from
    // annotation files carry no file path, and without the id their picture
    // would be lost on the next save.
    if (data.imageResourceId >= 0 || !data.imagePath.isEmpty())
        krv::CaseEntries::setResourceId(leaf, data.imageResourceId, true);
    if (!data.imagePath.isEmpty()) {
        const QFileInfo file(data.imagePath);
        writeText(leaf, "BaseDir", file.absolutePath());
        writeText(leaf, "Filename", file.fileName());
    }
    if (auto* viewports = writableChild<kernel::ITVec4iAttribute>(leaf, "AnnotationViewports"))
        viewports->setValue({{int(data.viewports[0]), int(data.viewports[1]), int(data.viewports[2]),
                              int(data.viewports[3])}});
    if (!data.descriptions.isEmpty())
        if (auto* description = writableChild<kernel::CRDetailedDescription>(leaf, "Description"))
            for (auto it = data.descriptions.begin(); it != data.descriptions.end(); ++it)
                description->setDescription(it.value().toStdString(), it.key().toStdString());
    // A rewritten annotation gets the record's outline, not the old one with
    // the new points appended.
    if (auto* list = writableChild<kernel::ITList<kernel::ITVec3dAttribute>>(leaf, "AnnotationAreaPoints")) {
        kernel::ITListDataContainer* entries = list->getEntries();
        if (entries) {
            entries->deleteChildren();
            for (int i = 0; i < data.areaPoints.size(); ++i) {
                auto* point = new kernel::ITVec3dAttribute("Point" + std::to_string(i));
                const auto& p = data.areaPoints[i];
                point->setValue({{p[0], p[1], p[2]}});
                if (!entries->setChild(point))
                    delete point;
            }
        }
    }
    item->updateFromElement();
}

AnnotationsTreeItem* AnnotationsTreeWrapper::addAnnotation(TreeItemCreationInteraction& interaction,
                                                           const AnnotationsData& data, QTreeWidgetItem* parent)
{
    QString name = data.name;
    QColor color = data.color;
    if (!interaction.askForNewItem(TreeWidgetItem::Annotation, false, name, color).accepted)
        return nullptr;
    auto* item = dynamic_cast<AnnotationsTreeItem*>(addElement(parent, name.toStdString(), false));
    if (!item)
        return nullptr;
    fillItem(item, data);
    item->setData(1, Qt::DisplayRole, name);
    item->setData(2, Qt::DecorationRole, color);
    return item;
}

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
    if (verify && !confirmClearEntries())
        return;
    m_widget->clearSelection();
    removeAllActors();
    KRVStandardTreeWrapper::clearEntries(false);
}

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
            const double* b = actor ? actor->GetBounds() : nullptr;
            // Bounds that are no numbers would throw the camera away.
            if (!b || !std::all_of(b, b + 6, [](double v) { return std::isfinite(v); }) || b[0] > b[1])
                continue;
            for (int k = 0; k < 6; ++k)
                bounds[k] = !any ? b[k] : (k % 2 ? std::max(bounds[k], b[k]) : std::min(bounds[k], b[k]));
            any = true;
            continue;
        }
        for (int i = 0; i < item->childCount(); ++i)
            queue.enqueue(item->child(i));
    }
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
    QString readError;
    const QList<AnnotationsData> records = readAnnotationFile(path, m_resources, &readError);
    if (error)
        *error = readError;
    if (records.isEmpty())
        return -1;
    QTreeWidgetItem* parent = m_widget->currentItem();
    TreeItemCreationInteraction interaction;
    interaction.skipDialog = true;
    interaction.offerApplyToAll = false;
    interaction.dialogParent = m_widget->window();
    interaction.caseRecordProvider = [this] { return m_caseRecord; };
    // One name index per import keeps each name check a look-up; without it
    // every check walks all annotations and imports grow quadratically.
    kernel::UniqueNameIndex names(m_caseRecord, kernel::AnnotationName, false);
    interaction.nameIndex = &names;
    beginManyAdditions();
    int added = 0;
    for (const AnnotationsData& data : records)
        if (AnnotationsTreeItem* item = addAnnotation(interaction, data, parent)) {
            names.add(item->leaf());
            ++added;
        }
    endManyAdditions();
    if (added > 0)
        emit itemRearranged();
    return added;
}

void AnnotationsTreeWrapper::exportItem()
{
    auto* item = dynamic_cast<AnnotationsTreeItem*>(m_widget->currentItem());
    if (!item || !item->leaf())
        return;
    const QString path = KRV_FileDialog::getSaveFileName(
        m_widget, tr("Export Annotation"), QString(), QCoreApplication::translate("KRV_FileDialog", annotationFilter()));
    if (path.isEmpty())
        return;
    QString error;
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
