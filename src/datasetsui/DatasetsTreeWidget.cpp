/*
 * Builds a three-column tree and the six actions that drive it, columns first, then actions and
 * context menu. A triggered action calls one of the base widget's emit functions, so no record is
 * changed here. The action array, indexed by DatasetAction, is shared by the menu, the translation
 * and the enabling code.
 */
#include "datasetsui/DatasetsTreeWidget.h"

#include "structuretrees/KRVStandardDelegates.h"
#include "structuretrees/KRVStandardTreeItem.h"

#include <QAction>
#include <QHeaderView>

DatasetsTreeWidget::DatasetsTreeWidget(QWidget* parent) : KRVStandardTreeWidget(parent)
{
    // Kind 3: dataset names need not be unique.
    if (auto* names = dynamic_cast<NameDelegate*>(addColumn(COLUMN_NAME, QHeaderView::Stretch, 120)))
        names->setElementKind(3);
    // Size and type as wide as they are; the name takes the rest.
    addColumn(COLUMN_PLAIN_TEXT, QHeaderView::ResizeToContents, 100);
    addColumn(COLUMN_PLAIN_TEXT, QHeaderView::ResizeToContents, 50);
    setNameColumn(0);
    createActions();
}

void DatasetsTreeWidget::createActions()
{
    // The first entry stands for the whole array: once it is set, a further call would double the
    // connections and menu entries.
    if (m_actions[0])
        return;
    for (QAction*& action : m_actions) {
        action = new QAction(this);
        // An action without its own icon text derives one from its text; the blank keeps tool
        // buttons bound to it from showing the words.
        action->setIconText(QStringLiteral(" "));
    }
    setActionTexts();
    connect(m_actions[NewDataset], &QAction::triggered, this, &KRVStandardTreeWidget::emitCreateItem);
    connect(m_actions[Rename], &QAction::triggered, this, &KRVStandardTreeWidget::emitRename);
    connect(m_actions[Properties], &QAction::triggered, this, &KRVStandardTreeWidget::emitProperties);
    connect(m_actions[ImportDataset], &QAction::triggered, this, &KRVStandardTreeWidget::emitImport);
    connect(m_actions[ExportDataset], &QAction::triggered, this, &KRVStandardTreeWidget::emitExport);
    connect(m_actions[PatientManagement], &QAction::triggered, this, &KRVStandardTreeWidget::emitLibrary);
    QMenu* menu = contextMenu();
    menu->addAction(m_actions[PatientManagement]);
    menu->addSeparator();
    menu->addAction(m_actions[NewDataset]);
    menu->addAction(m_actions[ImportDataset]);
    menu->addSeparator();
    menu->addAction(m_actions[ExportDataset]);
    menu->addSeparator();
    menu->addAction(m_actions[Rename]);
    menu->addAction(m_actions[Properties]);
    setTreeManipulationEnabled(true);
    // With no current row yet, this leaves rename, properties and export disabled from the start.
    updateActionStates();
}

void DatasetsTreeWidget::setActionTexts()
{
    m_actions[NewDataset]->setText(tr("New ..."));
    m_actions[Rename]->setText(tr("Rename"));
    m_actions[Properties]->setText(tr("Properties ..."));
    m_actions[ImportDataset]->setText(tr("Import ..."));
    m_actions[ExportDataset]->setText(tr("Export ..."));
    m_actions[PatientManagement]->setText(tr("DICOM Collection ..."));
}

void DatasetsTreeWidget::retranslate()
{
    KRVStandardTreeWidget::retranslate();
    // Until createActions() has run the array holds nulls, and there is no text to translate.
    if (m_actions[0])
        setActionTexts();
}

void DatasetsTreeWidget::updateActionStates()
{
    auto* item = dynamic_cast<KRVStandardTreeItem*>(currentItem());
    // A row without an element counts as no dataset: it can be renamed, but offers neither
    // properties nor export.
    const bool dataset = item && item->element() && !item->isGroup();
    m_actions[Rename]->setEnabled(item != nullptr);
    m_actions[Properties]->setEnabled(dataset);
    m_actions[ExportDataset]->setEnabled(dataset);
    for (DatasetAction always : {NewDataset, ImportDataset, PatientManagement})
        m_actions[always]->setEnabled(true);
}

#include "moc_DatasetsTreeWidget.cpp"
