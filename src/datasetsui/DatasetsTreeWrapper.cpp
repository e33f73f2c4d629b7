/*
 * Passes changes of dataset rows to the case layer and adds the default elements. setDatasetInfo()
 * edits a row, DatasetsTreeItem turns that into a request, and editItem() hands size and type to
 * the layer and other edits to the base class.
 */
#include "datasetsui/DatasetsTreeWrapper.h"

#include "datasetsui/DatasetElementTypeName.h"
#include "datasetsui/DatasetsTreeItem.h"
#include "datasetsui/DatasetsTreeWidget.h"

#include "caselayer/CaseLayer.h"
#include "dataset/ImageDataset.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"

DatasetsTreeWrapper::DatasetsTreeWrapper(DatasetsTreeWidget* widget, QObject* parent)
    : KRVStandardTreeWrapper(widget, parent)
{
}

void DatasetsTreeWrapper::setCaseRecord(kernel::MedicalCaseRecord* caseRecord)
{
    // The base class takes the record first, because the root element looked up below has to be
    // the new record's.
    KRVStandardTreeWrapper::setCaseRecord(caseRecord);
    if (!caseRecord)
        return;
    auto* list = rootElement() ? kernel::getTreeElementList(rootElement()) : nullptr;
    kernel::ITListDataContainer* entries = list ? list->getEntries() : nullptr;
    // Only a list that exists and is empty gets a first dataset; setting a filled record adds
    // nothing.
    if (entries && entries->getChildCount() == 0)
        addElement(nullptr, "Dataset 1", false);
}

QTreeWidgetItem* DatasetsTreeWrapper::createItem(QTreeWidgetItem* parent, const std::string& name)
{
    return addElement(parent, name.empty() ? std::string("Dataset 1") : name, false);
}

QTreeWidgetItem* DatasetsTreeWrapper::createGroup(QTreeWidgetItem* parent, const std::string& name)
{
    return addElement(parent, name.empty() ? std::string("Dataset Group") : name, true);
}

int DatasetsTreeWrapper::recordTree() const
{
    return krv::CaseLayer::DatasetTree;
}

KRVStandardTreeItem* DatasetsTreeWrapper::newTreeItem()
{
    return new DatasetsTreeItem(0);
}

void DatasetsTreeWrapper::editItem(KRVStandardTreeItem* item, int column, int role, const QVariant& value)
{
    if ((column != 1 && column != 2) || role != Qt::DisplayRole)
        return KRVStandardTreeWrapper::editItem(item, column, role, value);
    // One edit carries one text, and the other argument goes as an empty QString. Without a case
    // layer the edit is dropped.
    if (m_caseLayer && item)
        m_caseLayer->setDatasetInfo(item->element(), column == 1 ? value.toString() : QString(),
                                    column == 2 ? value.toString() : QString());
}

KRVStandardStructurePropertiesDialog* DatasetsTreeWrapper::createPropertiesDialog()
{
    // Opening a dialog is left to the signal's receiver, so the caller gets null.
    emit requestProperties();
    return nullptr;
}

void DatasetsTreeWrapper::setDatasetInfo(QTreeWidgetItem* item, const vorl::ImageDataset* dataset,
                                         const QString& name)
{
    if (!item)
        return;
    // An empty name keeps the present one, just as a null dataset below keeps size and type.
    if (!name.isEmpty())
        item->setData(0, Qt::DisplayRole, name);
    if (!dataset)
        return;
    const std::size_t* d = dataset->dimensions();
    // Dimensions 512, 512 and 100 give "512 x 512 x 100". Size and type are separate edits, so a
    // leaf row sends two requests.
    item->setData(1, Qt::DisplayRole,
                  QStringLiteral("%1 x %2 x %3")
                      .arg(static_cast<qulonglong>(d[0]))
                      .arg(static_cast<qulonglong>(d[1]))
                      .arg(static_cast<qulonglong>(d[2])));
    item->setData(2, Qt::DisplayRole, datasetElementTypeName(dataset));
}

#include "moc_DatasetsTreeWrapper.cpp"
