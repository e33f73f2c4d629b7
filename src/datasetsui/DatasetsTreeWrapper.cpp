#include "datasetsui/DatasetsTreeWrapper.h"

#include "datasetsui/DatasetElementTypeName.h"
#include "datasetsui/DatasetsTreeItem.h"
#include "datasetsui/DatasetsTreeWidget.h"

#include "dataset/ImageDataset.h"
#include "kernel/CRDataset.h"
#include "kernel/CRDatasetLeaf.h"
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
    KRVStandardTreeWrapper::setCaseRecord(caseRecord);
    if (!caseRecord)
        return;
    auto* list = rootElement() ? kernel::getTreeElementList(rootElement()) : nullptr;
    kernel::ITListDataContainer* entries = list ? list->getEntries() : nullptr;
    if (entries && entries->getChildCount() == 0) {
        clearEntries(false);
        addNamed(nullptr, "Dataset 1", false);
    }
}

QTreeWidgetItem* DatasetsTreeWrapper::addNamed(QTreeWidgetItem* parent, const std::string& name, bool group)
{
    KRVStandardTreeItem* item = addElement(parent, name, group);
    if (item && !name.empty())
        item->setData(0, Qt::DisplayRole, QString::fromStdString(name));
    return item;
}

QTreeWidgetItem* DatasetsTreeWrapper::createItem(QTreeWidgetItem* parent, const std::string& name)
{
    return addNamed(parent, name.empty() ? std::string("Dataset 1") : name, false);
}

QTreeWidgetItem* DatasetsTreeWrapper::createGroup(QTreeWidgetItem* parent, const std::string& name)
{
    return addNamed(parent, name.empty() ? std::string("Dataset Group") : name, true);
}

kernel::CRTreeElement* DatasetsTreeWrapper::rootElement()
{
    return m_caseRecord ? kernel::getDatasetRoot(m_caseRecord) : nullptr;
}

KRVStandardTreeItem* DatasetsTreeWrapper::newTreeItem()
{
    return new DatasetsTreeItem(0);
}

kernel::CRTreeElement* DatasetsTreeWrapper::createElement(const std::string& name, bool isGroup)
{
    kernel::CRDataset* element = isGroup ? new kernel::CRDataset(name) : new kernel::CRDatasetLeaf(name);
    if (kernel::ITStringAttribute* elementName = kernel::getName(element))
        elementName->setValue(name);
    return element;
}

KRVStandardStructurePropertiesDialog* DatasetsTreeWrapper::createPropertiesDialog()
{
    emit requestProperties();
    return nullptr;
}

void DatasetsTreeWrapper::setDatasetInfo(QTreeWidgetItem* item, const vorl::ImageDataset* dataset,
                                         const QString& name)
{
    if (!item)
        return;
    if (!name.isEmpty())
        item->setData(0, Qt::DisplayRole, name);
    if (!dataset)
        return;
    const std::size_t* d = dataset->dimensions();
    item->setData(1, Qt::DisplayRole,
                  QStringLiteral("%1 x %2 x %3")
                      .arg(static_cast<qulonglong>(d[0]))
                      .arg(static_cast<qulonglong>(d[1]))
                      .arg(static_cast<qulonglong>(d[2])));
    item->setData(2, Qt::DisplayRole, datasetElementTypeName(dataset));
}

#include "moc_DatasetsTreeWrapper.cpp"
