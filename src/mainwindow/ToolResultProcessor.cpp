/*
 * Hands a tool's results to the case layer and serves as the host that the layer calls back for
 * decisions, such as which structure to overwrite or what a new one is called. processResults sets
 * m_target and m_interaction for the length of that work, and the callbacks and signal handlers
 * depend on them; layer changes outside that span refresh nothing. Once the results are applied,
 * it updates the structure tree, selects the new structures and tells the user of a refusal.
 */
#include "mainwindow/ToolResultProcessor.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QImage>
#include <QItemSelectionModel>
#include <QMainWindow>

#include <vtkPolyData.h>

#include "annotations/AnnotationControlsPanel.h"
#include "app/services/ColorManager.h"
#include "app/services/MessageBoxPresenter.h"
#include "caselayer/CaseLayer.h"
#include "dataset/ImageDataset.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "meshgen/ui/OverwriteStructureDialog.h"
#include "structuretrees/TreeItemCreationInteraction.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetItem.h"
#include "viewport/KRVViewport.h"
#include "volumerender/ui/Material.h"

namespace krv {

namespace {

void tellUser(const QString& title, const QString& text, QWidget* parent)
{
    MessageBoxRequest request;
    request.iconType = QStringLiteral("Warning");
    request.title = title;
    request.text = text;
    request.parent = parent;
    MessageBoxPresenter::show(request);
}

}  // namespace

ToolResultProcessor::ToolResultProcessor(CaseLayer* caseLayer, TreeWidgetWrapper* trees,
                                         AnnotationControlsPanel* annotations,
                                         const std::array<KRVViewport*, 4>& viewports, QMainWindow* mainWindow,
                                         QObject* parent)
    : QObject(parent), m_caseLayer(caseLayer), m_trees(trees), m_annotations(annotations), m_viewports(viewports),
      m_mainWindow(mainWindow)
{
    // Within one thread these connections run at once, so a handler sees m_target as it is when
    // the layer emits.
    if (m_caseLayer) {
        connect(m_caseLayer, &CaseLayer::maskChanged, this, &ToolResultProcessor::maskChanged);
        connect(m_caseLayer, &CaseLayer::meshAboutToBeReplaced, this, &ToolResultProcessor::meshAboutToBeReplaced);
        connect(m_caseLayer, &CaseLayer::meshChanged, this, &ToolResultProcessor::meshChanged);
        connect(m_caseLayer, &CaseLayer::structureAdded, this, &ToolResultProcessor::structureAdded);
        connect(m_caseLayer, &CaseLayer::structureRemoved, this, &ToolResultProcessor::structureRemoved);
    }
}

ToolResultProcessor::~ToolResultProcessor() = default;

// Returns a QDialogButtonBox button value, which both callers compare with Yes or No.
// m_askOverwrite, when set, answers in place of the dialogs. A category other than mask or mesh is
// asked about as an annotation.
int ToolResultProcessor::askOverwriteByName(int category, const QString& name) const
{
    if (m_askOverwrite)
        return m_askOverwrite(category, name);
    const QString quoted = QStringLiteral("\"%1\"").arg(name);
    switch (category) {
    case TreeWidgetItem::Mask:
        return OverwriteStructureDialog::askForSegmentation(quoted, m_mainWindow);
    case TreeWidgetItem::Mesh:
        return OverwriteStructureDialog::askForMesh(quoted, m_mainWindow);
    default:
        return OverwriteStructureDialog::askForAnnotation(quoted, m_mainWindow);
    }
}

// True only for the outcome Applied. For other outcomes m_refusal takes the report's text, and the
// user sees a message only if that text is not empty. Without a case layer the result is false and
// the refusal stays empty.
bool ToolResultProcessor::processResults(ToolResultTarget& target, const QList<ToolResult>& results)
{
    m_refusal.clear();
    m_selectedNew = false;
    if (!m_caseLayer)
        return false;
    TreeItemCreationInteraction interaction;
    // Applying one answer to all makes sense from two results on.
    interaction.offerApplyToAll = results.size() > 1;
    interaction.dialogParent = m_mainWindow ? m_mainWindow->window() : nullptr;
    kernel::MedicalCaseRecord* record = target.caseRecord;
    interaction.caseRecordProvider = [record] { return record; };
    interaction.runDialog = m_runCreationDialog;

    const auto selectedRows = [this](int category) {
        QList<QModelIndex> rows;
        if (QItemSelectionModel* selection = m_trees ? m_trees->selectionModel(category) : nullptr)
            for (const QModelIndex& index : selection->selectedRows(0))
                rows << index;
        // The selection model promises no order. QModelIndex compares by row first, so the rows
        // are later taken from the top down.
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // The selection is copied before results are applied, because takeSelectedStructure uses these
    // lists up.
    target.selectedMasks = selectedRows(TreeWidgetItem::Mask);
    target.selectedMeshes = selectedRows(TreeWidgetItem::Mesh);

    // The callbacks read these members during applyResults. m_interaction points at a local
    // object, so it must be null again before this method returns.
    m_target = &target;
    m_interaction = &interaction;
    m_structuresChanged = false;
    m_newMask = m_newMesh = nullptr;
    const CaseLayer::ApplyReport report = m_caseLayer->applyResults(results, *this);
    for (const CaseLayer::MaterialLink& link : report.materialLinks)
        linkBaseMaterial(link.structure, link.material);
    // Stays set if no change followed askNewStructure; left so, it would swallow the first refresh
    // of the next list.
    m_creating = false;
    m_target = nullptr;
    m_interaction = nullptr;
    // One update for the whole list, instead of one for each changed structure.
    if (m_structuresChanged && m_trees)
        m_trees->updateAnatomicalStructureTree();
    selectNewStructure(m_newMask, TreeWidgetItem::Mask);
    selectNewStructure(m_newMesh, TreeWidgetItem::Mesh);
    if (report.outcome == CaseLayer::Outcome::Applied)
        return true;
    m_refusal = report.text;
    if (!m_refusal.isEmpty())
        tellUser(tr("Tool Result"), m_refusal, m_mainWindow);
    return false;
}

// Gives null unless the index is valid and its item has this category and carries a structure. The
// internal pointer is read as a TreeWidgetItem, so the index must come from one of the wrapper's
// trees.
TreeWidgetItem* ToolResultProcessor::structureItem(const QModelIndex& index, int category) const
{
    if (!index.isValid() || !m_trees)
        return nullptr;
    auto* item = static_cast<TreeWidgetItem*>(index.internalPointer());
    if (!item || item->category() != category || !item->hasStructure())
        return nullptr;
    return item;
}

TreeWidgetItem* ToolResultProcessor::itemOf(kernel::CRSegmentedStructure* structure, int category) const
{
    if (!structure || !m_trees)
        return nullptr;
    // A structure that is not in the map gives an invalid index, which structureItem turns into
    // null.
    return structureItem(m_trees->structureIndexMap(category).value(structure), category);
}

// Each call uses up one selected row. With masks selected in rows 0 and 3, the first call takes
// row 0, the second row 3, and a third returns null. A kind other than mask reads the mesh list.
kernel::CRSegmentedStructure* ToolResultProcessor::takeSelectedStructure(int kind)
{
    QList<QModelIndex>* selected = !m_target                 ? nullptr
                                   : kind == TreeWidgetItem::Mask ? &m_target->selectedMasks
                                                                  : &m_target->selectedMeshes;
    if (!selected || selected->isEmpty())
        return nullptr;
    TreeWidgetItem* item = structureItem(selected->takeFirst(), kind);
    return item ? item->structure() : nullptr;
}

// A structure without a tree item is asked about with an empty name. An answer other than Yes or
// No counts as Cancel.
CaseResultHost::Overwrite ToolResultProcessor::askOverwrite(int kind, kernel::CRSegmentedStructure* structure)
{
    TreeWidgetItem* item = itemOf(structure, kind);
    const int answer = askOverwriteByName(kind, item ? item->valueAt(1).toString() : QString());
    if (answer == QDialogButtonBox::Yes)
        return Overwrite::Yes;
    return answer == QDialogButtonBox::No ? Overwrite::No : Overwrite::Cancel;
}

bool ToolResultProcessor::askNewStructure(int kind, NewStructure& answer)
{
    if (!m_target || !m_interaction)
        return false;
    // The target's name and color go into the question as starting values. The embedding points
    // into the current dataset and is not copied, so the dataset must outlive the answer.
    answer.name = m_target->name;
    answer.color = m_target->color;
    answer.embedding = m_target->currentDataset ? &m_target->currentDataset->worldEmbedding : nullptr;
    if (!m_interaction->askForNewItem(kind, false, answer.name, answer.color).accepted)
        return false;
    // The layer makes it now; its empty mask or mesh needs no refresh.
    m_creating = true;
    return true;
}

// Remembers only the latest structure of each kind: if a list adds two masks, the second is the
// one selected at the end. Structures added outside processResults are not noted.
void ToolResultProcessor::structureAdded(kernel::CRSegmentedStructure* structure, int kind)
{
    if (!m_target)
        return;
    (kind == TreeWidgetItem::Mask ? m_newMask : m_newMesh) = structure;
}

// Keeps the two pointers from dangling when a structure added earlier in the same list is removed
// again; nothing is then selected for that kind.
void ToolResultProcessor::structureRemoved(kernel::CRSegmentedStructure* structure)
{
    if (structure == m_newMask)
        m_newMask = nullptr;
    if (structure == m_newMesh)
        m_newMesh = nullptr;
}

// The new structure is the one the user goes on with: selected alone, so
// that the tools that work on a selected mask or model take it. One that
// was discarded on the way has no item and stays unselected.
void ToolResultProcessor::selectNewStructure(kernel::CRSegmentedStructure* structure, int category)
{
    if (structure && m_trees && m_trees->selectStructure(structure, category))
        m_selectedNew = true;
}

void ToolResultProcessor::linkBaseMaterial(kernel::CRSegmentedStructure* structure,
                                           const std::shared_ptr<Material>& material)
{
    if (!structure || !material)
        return;
    // The structure gets a node of its own: the result's material may
    // outlive the structure in another copy of the list.
    Material linked;
    linked.copyFrom(material.get(), true);
    linked.linkAsBaseMaterial(structure);
}

kernel::CRAnnotation* ToolResultProcessor::currentAnnotation()
{
    return m_annotations ? m_annotations->currentAnnotation() : nullptr;
}

CaseResultHost::Overwrite ToolResultProcessor::askOverwriteAnnotation(kernel::CRAnnotationLeaf* current)
{
    // Only Overwrite overwrites; the box's Cancel makes a new annotation too.
    kernel::ITStringAttribute* name = current ? kernel::getName(current) : nullptr;
    // A missing annotation or name attribute leads to an empty name in the question.
    return askOverwriteByName(TreeWidgetItem::Annotation, name ? QString::fromStdString(name->getValue()) : QString()) ==
                   QDialogButtonBox::Yes
               ? Overwrite::Yes
               : Overwrite::No;
}

bool ToolResultProcessor::askNewAnnotation(NewAnnotation& answer)
{
    // The color comes from ColorManager and not from the target, and the name starts as the caller
    // left it.
    if (!m_interaction)
        return false;
    answer.color = ColorManager::getAnnotationColor();
    return m_interaction->askForNewItem(TreeWidgetItem::Annotation, false, answer.name, answer.color).accepted;
}

// Only informs; the user has no choice to make here and no answer goes back to the layer.
void ToolResultProcessor::notePictureSize(const QSize& asked, const QSize& stored)
{
    tellUser(tr("Image Annotation"),
             tr("The picture size %1 x %2 cannot be used; the picture is stored at %3 x %4 pixels.")
                 .arg(asked.width())
                 .arg(asked.height())
                 .arg(stored.width())
                 .arg(stored.height()),
             m_mainWindow);
}

// Shared first step of maskChanged and meshChanged. Null tells them to stop, either because the
// change is to be passed over or because the structure has no item in that tree.
TreeWidgetItem* ToolResultProcessor::refreshItem(kernel::CRSegmentedStructure* structure, int category)
{
    // A new node's empty mask or mesh: the result's own follows at once.
    // Changes of the layer between lists are for their own callers.
    if (m_creating) {
        // Works once: only the first change after askNewStructure is passed over, and the next one
        // is refreshed as usual.
        m_creating = false;
        return nullptr;
    }
    if (!m_target)
        return nullptr;
    // Set before the item is looked up, so that a structure without an item still leads to the
    // tree update at the end of the list.
    m_structuresChanged = true;
    TreeWidgetItem* item = itemOf(structure, category);
    if (!item)
        return nullptr;
    m_trees->updateItem(item);
    m_trees->computeStructuresOriginalDatasize(structure);
    return item;
}

void ToolResultProcessor::maskChanged(kernel::CRSegmentedStructure* structure)
{
    TreeWidgetItem* item = refreshItem(structure, TreeWidgetItem::Mask);
    // The callback runs after the item has been updated, and only for masks written while a list
    // is being applied.
    if (item && m_maskWritten)
        m_maskWritten(item);
}

void ToolResultProcessor::meshAboutToBeReplaced(kernel::CRSegmentedStructure*, vtkPolyData* old)
{
    if (!m_target)
        return;
    for (KRVViewport* viewport : m_viewports) {
        if (!viewport)
            continue;
        // The viewports must let go of the old mesh while the pointer is still good, since the
        // layer is about to put another in its place.
        viewport->removeMesh(old);
        viewport->update();
    }
}

void ToolResultProcessor::meshChanged(kernel::CRSegmentedStructure* structure)
{
    // The clipping planes are updated only for a mesh that has a tree item and changed during
    // processResults; empty viewport slots are skipped.
    if (!refreshItem(structure, TreeWidgetItem::Mesh))
        return;
    for (KRVViewport* viewport : m_viewports)
        if (viewport)
            viewport->updateClipingPlanes();
}

}  // namespace krv

#include "moc_ToolResultProcessor.cpp"
