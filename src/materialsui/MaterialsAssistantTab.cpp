/*
 * Lists one category's presets and turns the user's actions into signals, without changing any
 * preset itself. The owner gives it a model through setModel, again whenever the list is rebuilt,
 * and answers the signals for import, deletion and restoring. The selection is the shared state:
 * each change of it passes through processSelectionChange, which sets the remove button and tells
 * the owner.
 */
#include "materialsui/MaterialsAssistantTab.h"

#include <set>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "materials/GeneralColorDelegate.h"
#include "materials/MaterialItemsModel.h"
#include "materials/MaterialTreeNameDelegate.h"
#include "widgets/KRV_MessageBox.h"

MaterialsAssistantTab::MaterialsAssistantTab(const QString& category, bool withRestoreButton, QWidget* parent)
    : QWidget(parent), m_view(new QTreeView(this)), m_remove(new QPushButton(this)), m_category(category)
{
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->header()->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    auto* row = new QHBoxLayout;
    if (withRestoreButton) {
        m_restore = new QPushButton(this);
        row->addWidget(m_restore);
        // Directly connected slots have finished when emit returns, and they may have given the
        // tab a new model, so the buttons are brought up to date afterwards.
        connect(m_restore, &QPushButton::clicked, this, [this] {
            emit restoreMaterialsRequested();
            processSelectionChange();
        });
    }
    row->addWidget(m_remove);
    layout->addLayout(row);
    m_remove->setEnabled(false);
    connect(m_view, &QTreeView::doubleClicked, this, &MaterialsAssistantTab::entryDoubleClicked);
    connect(m_remove, &QPushButton::clicked, this, &MaterialsAssistantTab::requestDeletion);
    retranslate();
}

void MaterialsAssistantTab::setModel(CollectionMaterialItemsModel* model)
{
    // The view makes a new selection model for each model and does not delete the old one, so the
    // old connection is cut here and a new one made below.
    if (m_hasModel && m_view->selectionModel())
        disconnect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MaterialsAssistantTab::processSelectionChange);
    m_view->setModel(model);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &MaterialsAssistantTab::processSelectionChange);
    // Done with the first model only: the header has no columns to set up before that, and
    // repeating it would create another pair of delegates at each rebuild.
    if (!m_hasModel) {
        m_view->hideColumn(3);
        m_view->hideColumn(0);
        auto* names = new MaterialTreeNameDelegate(m_view);
        names->setElementKind(4);
        m_view->setItemDelegateForColumn(1, names);
        m_view->setItemDelegateForColumn(2, new GeneralColorDelegate(m_view));
        m_view->header()->setStretchLastSection(false);
        m_view->header()->setSectionResizeMode(1, QHeaderView::Stretch);
        m_view->header()->setSectionResizeMode(2, QHeaderView::Fixed);
        m_view->header()->resizeSection(2, 22);
        m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_hasModel = true;
    }
    // A new model starts with nothing selected but sends no selectionChanged, so buttons enabled
    // for the old one are turned off by this call.
    processSelectionChange();
}

// Null until the first setModel.
QItemSelectionModel* MaterialsAssistantTab::selectionModel() const
{
    return m_view->selectionModel();
}

void MaterialsAssistantTab::retranslate()
{
    m_remove->setText(tr("Remove from Collection"));
    // The restore button exists only if the constructor was asked for it.
    if (m_restore)
        m_restore->setText(tr("Restore Missing Default Materials"));
}

void MaterialsAssistantTab::clearSelection()
{
    if (m_view->selectionModel())
        m_view->selectionModel()->clearSelection();
}

void MaterialsAssistantTab::processSelectionChange()
{
    // Asks for the whole selection because the signal reports only the difference: deselecting one
    // of three rows must leave the button enabled.
    const bool selected = m_view->selectionModel() && m_view->selectionModel()->hasSelection();
    m_remove->setEnabled(selected);
    emit entrySelected(selected);
}

void MaterialsAssistantTab::requestDeletion()
{
    if (!m_view->selectionModel())
        return;
    // Row numbers are collected before anything is removed, as removals change the selection. The
    // set sorts them: rows 5 and 2 are held as 2, 5 and sent as 5, then 2.
    std::set<int> rows;
    // Column 0 is hidden but still selected, because the view selects whole rows.
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows(0))
        rows.insert(index.row());
    if (rows.empty())
        return;
    const bool one = rows.size() == 1;
    KRV_MessageBox box(4, QString(), QString(), QDialogButtonBox::Yes | QDialogButtonBox::No, this);
    box.setTitle(one ? tr("Remove Material") : tr("Remove Materials"));
    box.setText(one ? tr("Do you want to delete the selected material?")
                    : tr("Do you want to delete the selected materials?"));
    // Any answer but Yes, including closing the box, leaves the presets alone.
    if (box.exec() != QDialogButtonBox::Yes)
        return;
    // Highest first: a removal does not shift the rows still to come.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        emit deleteRequested(*it);
}

#include "moc_MaterialsAssistantTab.cpp"
