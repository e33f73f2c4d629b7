// Pasting in the structure trees: cut rows move, a copied structure is
// duplicated with its own copy of the mask or mesh.
#include "mainwindow/MainWindow.h"

#include "caselayer/CaseEntries.h"
#include "caselayer/CaseLayer.h"
#include "caselayer/CaseResultHost.h"
#include "dataset/ImageDatasetPtr.h"

#include "app/services/MessageBoxPresenter.h"
#include "dataset/ImageDataset.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "pictures/TextureImageDatabase.h"
#include "project/CaseRecordHelper.h"
#include "project/MedicalCaseRecordModule.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "structuretrees/TreeItemCreationInteraction.h"
#include "structuretrees/TreeWidgetView.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetItem.h"
#include "trees/TreeWidgetModel.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QToolButton>

#include <vtkNew.h>
#include <vtkPolyData.h>

namespace {

// An attribute already on the target takes over the source's value through its text form; one that
// is lacking is cloned and added. If the source has none, the target keeps whatever it had.
void copyAttribute(kernel::InformationTreeNode* from, kernel::InformationTreeNode* to, const std::string& path)
{
    kernel::InformationTreeAttribute* source = from->findByPath(path);
    if (!source)
        return;
    if (kernel::InformationTreeAttribute* target = to->findByPath(path))
        target->fromText(source->toString());
    else if (kernel::InformationTreeAttribute* clone = kernel::CaseRecordHelper::cloneAttribute(source))
        to->addChild(clone);
}

// The list, its entries container and its children are tested in turn, because any of them may be
// missing on a structure without a mesh.
bool hasMeshEntry(kernel::CRSegmentedStructure* structure)
{
    auto* meshes = kernel::getMeshList(structure);
    return meshes && meshes->getEntries() && meshes->getEntries()->getChildCount() > 0;
}

}  // namespace

void MainWindow::connectStructureTrees()
{
    // Each view's Paste action passes its own category, so one handler serves both trees. A view
    // without such an action is skipped.
    for (TreeWidgetView* view : {m_form->maskTreeView, m_form->meshTreeView})
        if (QAction* paste = view->action(QStringLiteral("Paste")))
            connect(paste, &QAction::triggered, this, [this, view] { pasteActionInTreeWidget(view->category()); });
    connect(m_treeWrapper, &TreeWidgetWrapper::maskStructureChanged, this, &MainWindow::maskStructureChanged);
    connect(m_treeWrapper, &TreeWidgetWrapper::meshStructureChanged, this, &MainWindow::meshStructureChanged);
    connect(m_form->volumeRendererMeshesButton, &QToolButton::toggled, this, &MainWindow::showMeshes);
}

// A cut is moved by the tree wrapper. A copy goes through several stages: find the one copied
// structure, choose the target group, ask for name and colour, create an empty structure, copy the
// data, then the attributes. A return after the creation leaves the new structure in place.
void MainWindow::pasteActionInTreeWidget(int category)
{
    TreeWidgetModel* model = m_treeWrapper ? m_treeWrapper->modelForCategory(category) : nullptr;
    QItemSelectionModel* selection = m_treeWrapper ? m_treeWrapper->selectionModel(category) : nullptr;
    if (!model || !selection || !m_caseRecordModule->hasCaseRecord())
        return;
    if (model->clipboardIsCut()) {
        m_treeWrapper->pasteIntoSelection(category);
        return;
    }
    // No selected row means pasting at the root; with two or more the target would be ambiguous,
    // so nothing happens.
    const QModelIndexList rows = selection->selectedRows(0);
    if (rows.size() > 1)
        return;
    // Rows deleted since the copy have left the clipboard.
    QList<TreeWidgetItem*> copied;
    for (const QPersistentModelIndex& entry : model->clipboard())
        if (TreeWidgetItem* item = entry.isValid() ? model->itemOf(entry) : nullptr; item && item->hasStructure())
            copied << item;
    // Groups were filtered out above, so a clipboard with one group and one structure still
    // passes, while two structures lead to the message.
    if (copied.size() != 1) {
        krv::MessageBoxRequest request;
        request.iconType = QStringLiteral("Info");
        request.title = tr("Paste");
        request.text = tr("There is nothing to paste: copy one structure first.");
        request.buttons = QDialogButtonBox::Ok;
        request.parent = this;
        krv::MessageBoxPresenter::show(request);
        return;
    }
    kernel::CRSegmentedStructure* source = copied.first()->structure();
    QModelIndex target = m_treeWrapper->rootIndex(category);
    // A selected row that holds a structure and not a group leaves the root as the target.
    for (const QModelIndex& row : rows)
        if (auto* item = static_cast<TreeWidgetItem*>(row.internalPointer()); item && item->hasGroup())
            target = row;
    // A persistent index follows its row through model changes while the dialog is open, and turns
    // invalid if the row is removed; a plain QModelIndex would do neither.
    const QPersistentModelIndex targetRow(target);

    QString name = QString::fromStdString(kernel::getName(source)->getValue());
    QColor color;
    // Only the first three components are used. Without a colour attribute the QColor stays
    // invalid.
    if (kernel::ITVec4iAttribute* rgba = kernel::getColor(source))
        color = QColor(rgba->getValue()[0], rgba->getValue()[1], rgba->getValue()[2]);
    TreeItemCreationInteraction ask;
    ask.dialogParent = this;
    ask.caseRecordProvider = [this] { return m_caseRecordModule->caseRecord(); };
    // The dialog starts from the source's name and colour, and the new structure is created from
    // these same variables.
    if (!ask.askForNewItem(category, false, name, color).accepted)
        return;
    // The dialog ran an event loop: the group may have gone meanwhile.
    if (!targetRow.isValid()) {
        reportFileError(tr("The group to paste into no longer exists."));
        return;
    }
    if (!m_caseLayer)
        return;
    const bool masks = category == TreeWidgetItem::Mask;
    const int kind = masks ? krv::CaseResultHost::MaskKind : krv::CaseResultHost::MeshKind;
    // The target is set before the structure is created and the tree item is fetched afterwards,
    // so these three calls must keep their order. NewData::None creates the structure without
    // data, which copyStructureData supplies later.
    m_treeWrapper->placeNextStructure(category, targetRow);
    kernel::CRSegmentedStructure* pasted =
        m_caseLayer->createStructure(kind, name, color, nullptr, krv::CaseLayer::NewData::None);
    TreeWidgetItem* item = m_treeWrapper->takeAddedItem(pasted, category);
    if (!pasted || !item)
        return;

    // A source without data gives nothing to copy; anything else the case
    // layer cannot store is told.
    bool held = false;
    if (masks) {
        const auto mask = krv::CaseEntries::maskOf(&m_resourceManager, source);
        held = mask && mask->dataset();
    } else if (hasMeshEntry(source)) {
        const auto mesh = krv::CaseEntries::meshOf(&m_resourceManager, source);
        held = mesh && mesh->polyData();
    }
    // Leaving here keeps the new structure with its confirmed name and colour but without data,
    // and skips the attribute copying below.
    if (!held)
        return;
    const QString why = m_caseLayer->copyStructureData(source, pasted, kind);
    // An empty text means the copy succeeded; otherwise it is the reason shown to the user.
    if (!why.isEmpty()) {
        reportFileError(why);
        return;
    }
    if (!masks) {
        // Entry 0 of the source is known to exist, since held can be true for a mesh only after
        // hasMeshEntry has passed.
        auto* from = static_cast<kernel::InformationTreeNode*>(source->getMesh(0));
        auto* to = static_cast<kernel::InformationTreeNode*>(pasted->getMesh(0));
        // The copy looks and lies as its source: the same picture and normal
        // map (one use more of each), their mapping, and its placement. Its
        // texture coordinates would be of no use without them.
        for (const char* path : {"TextureFileHash", "NormalMapFileHash", "TextureMethod", "NormalMapMethod",
                                 "TextureScale", "WorldMatrix"})
            copyAttribute(from, to, path);
        // Both structures now name the same stored images, so each hash on the copy counts as a
        // use of its own. If the picture and the normal map share one hash, it is retained twice.
        // Empty hashes refer to no image and are passed over.
        for (const char* path : {"TextureFileHash", "NormalMapFileHash"})
            if (kernel::InformationTreeAttribute* hash = to->findByPath(path); hash && !hash->toString().empty())
                m_textureDatabase->retainImage(hash->toString());
    }
    // The name stays the one confirmed in the dialog: the source's would
    // repeat a name the dialog just refused.
    for (const char* path : {"Date", "Comment", "Transparency", "Visibility", "Clipping", "Wireframe",
                             "OriginalDataType", "OriginalStructureSize"})
        copyAttribute(source, pasted, path);
    // The material is a node with children, not a single attribute, so it needs a deep copy. The
    // copy's own node is deleted first; otherwise two children would carry the same name.
    if (auto* material = dynamic_cast<kernel::InformationTreeNode*>(source->findByPath("BaseMaterial"))) {
        pasted->deleteChild("BaseMaterial");
        pasted->addChild(kernel::CaseRecordHelper::createDeepCopy(material));
    }
    // The refresh waits until the attributes and material are in place, so that the row and the
    // anatomical tree are updated from the final values.
    m_treeWrapper->updateItem(item);
    m_treeWrapper->updateAnatomicalStructureTree();
    // These are the same slots that the wrapper's change signals reach; they are called directly
    // here because the attributes were written straight into the nodes.
    if (category == TreeWidgetItem::Mask)
        maskStructureChanged(pasted);
    else
        meshStructureChanged(pasted);
    m_project->setProjectModified(true);
}
