/*
 * Answers the structure trees' requests to create structures and groups and to import or convert
 * structures, reaching the window only through the host it owns. Creation has two steps:
 * askForNewItem checks that a case record is there and collects name and colour, then the caller
 * adds the row through the tree wrapper. Conversion notes the project's modified mark first and
 * then hands over to the conversion control, whose taskStarted signal leads back to
 * conversionTaskStarted.
 */
#include "mainwindow/MainWindowStructureCommands.h"
#include "mainwindow/MainWindowProject.h"

#include "caselayer/CaseEntries.h"
#include "dataset/ImageDataset.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "meshgen/conversion/ConversionControl.h"
#include "project/MedicalCaseRecordModule.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "structuretrees/TreeItemCreationInteraction.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetItem.h"

#include <QToolButton>

// Both providers hold the raw host pointer. m_host is declared before m_consistency, so it is set
// before they are built and destroyed after them; swapping the two members would break this.
MainWindowStructureCommands::MainWindowStructureCommands(std::unique_ptr<MainWindowStructureHost> host)
    : m_host(std::move(host)),
      // The window's record and trees as they are when a check runs.
      m_consistency(std::make_unique<krv::CompleteConsistencyCheck>(
          [parts = m_host.get()]() -> kernel::MedicalCaseRecord* {
              return parts->caseRecordModule() ? parts->caseRecordModule()->caseRecord() : nullptr;
          },
          [parts = m_host.get()] { return parts->trees(); }))
{
}

MainWindowStructureCommands::~MainWindowStructureCommands() = default;

bool MainWindowStructureCommands::askForNewItem(int category, bool group, QString& name, QColor& color)
{
    TreeWidgetWrapper* trees = m_host->trees();
    kernel::MedicalCaseRecordModule* module = trees ? trees->caseRecordModule() : nullptr;
    // A true result therefore also tells the callers that the tree wrapper exists, and they use it
    // without a null test of their own.
    if (!module || !module->caseRecord())
        return false;
    TreeItemCreationInteraction ask;
    ask.dialogParent = m_host->dialogParent();
    ask.caseRecordProvider = [module] { return module->caseRecord(); };
    return ask.askForNewItem(category, group, name, color).accepted;
}

void MainWindowStructureCommands::addStructure(int category)
{
    QString name;
    QColor color;
    if (!askForNewItem(category, false, name, color))
        return;
    TreeWidgetWrapper* trees = m_host->trees();
    const vorl::ImageDataset* dataset = m_host->currentDataset();
    // Without a current dataset the structure is created with a null world embedding.
    TreeWidgetItem* item = trees->createStructure(category, name, color, dataset ? &dataset->worldEmbedding : nullptr);
    // The new structure is the one the user goes on with: Draw edits the
    // selected mask.
    if (item)
        trees->selectStructure(item->structure(), category);
}

void MainWindowStructureCommands::startImportStructures(int category)
{
    if (category == TreeWidgetItem::Mask || category == TreeWidgetItem::Mesh)
        m_host->importStructures(category);
}

void MainWindowStructureCommands::addStructureGroup(int category)
{
    QString name;
    QColor color;
    if (!askForNewItem(category, true, name, color))
        return;
    TreeWidgetWrapper* trees = m_host->trees();
    // The new group goes below the current row, or directly below the root when the tree has no
    // current row.
    QModelIndex parent = trees->currentIndex(category);
    if (!parent.isValid())
        parent = trees->rootIndex(category);
    trees->addGroupItem(name, parent, color);
}

bool MainWindowStructureCommands::meshDataAvailable(kernel::CRSegmentedStructure* structure)
{
    auto* meshes = structure ? kernel::getMeshList(structure) : nullptr;
    // Reading entry 0 through getMesh would add one to a structure without.
    if (!meshes || !meshes->getEntries() || meshes->getEntries()->getChildCount() == 0)
        return false;
    const auto mesh = krv::CaseEntries::meshOf(m_host->resources(), structure);
    return mesh && mesh->polyData();
}

QMenu* MainWindowStructureCommands::exporterMenu(int category)
{
    return m_host->exporterMenu(category);
}

QWidget* MainWindowStructureCommands::structureButton(const QString& objectName)
{
    return m_host->structureButton(objectName);
}

void MainWindowStructureCommands::convertStructures(int category)
{
    // The tasks only read the reference grid; the window hands it out const.
    krv::ConversionControl* control = m_host->conversionControl();
    // Connected once only: a second connection would run conversionTaskStarted twice for one task.
    // Without a control the flag stays false, so a later call can still connect.
    if (control && !m_watchingConversions) {
        m_watchingConversions = true;
        QObject::connect(control, &krv::ConversionControl::taskStarted, m_host->dialogParent(),
                         [this](KRV_Task* task) { conversionTaskStarted(task); });
    }
    // Read before the conversion is handed over, because conversionTaskStarted copies it and the
    // row made for the result may change the mark.
    m_modifiedBeforeConversion = m_host->project() && m_host->project()->isModified();
    if (control)
        control->convertStructures(const_cast<vorl::ImageDataset*>(m_host->currentDataset()), category);
}
