#include "mainwindow/MainWindowStructureCommands.h"
#include "mainwindow/MainWindowProject.h"

#include "caselayer/CaseEntries.h"
#include "dataset/ImageDataset.h"
#include "export/MaskExporter.h"
#include "export/MeshExporter.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "mainwindow/MainWindow.h"
#include "meshgen/conversion/ConversionControl.h"
#include "project/MedicalCaseRecordModule.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "structuretrees/TreeItemCreationInteraction.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetItem.h"

#include <QToolButton>

MainWindowStructureCommands::MainWindowStructureCommands(MainWindow* window)
    : m_window(window),
      // The window's record and trees as they are when a check runs.
      m_consistency(std::make_unique<krv::CompleteConsistencyCheck>(
          [window]() -> kernel::MedicalCaseRecord* {
              return window->caseRecordModule() ? window->caseRecordModule()->caseRecord() : nullptr;
          },
          [window] { return window->treeWrapper(); }))
{
}

bool MainWindowStructureCommands::askForNewItem(int category, bool group, QString& name, QColor& color)
{
    TreeWidgetWrapper* trees = m_window->treeWrapper();
    kernel::MedicalCaseRecordModule* module = trees ? trees->caseRecordModule() : nullptr;
    if (!module || !module->caseRecord())
        return false;
    TreeItemCreationInteraction ask;
    ask.dialogParent = m_window;
    ask.caseRecordProvider = [module] { return module->caseRecord(); };
    return ask.askForNewItem(category, group, name, color).accepted;
}

void MainWindowStructureCommands::addStructure(int category)
{
    QString name;
    QColor color;
    if (!askForNewItem(category, false, name, color))
        return;
    TreeWidgetWrapper* trees = m_window->treeWrapper();
    const vorl::ImageDataset* dataset = m_window->currentDataset();
    TreeWidgetItem* item = trees->createStructure(category, name, color, dataset ? &dataset->worldEmbedding : nullptr);
    // The new structure is the one the user goes on with: Draw edits the
    // selected mask.
    if (item)
        trees->selectStructure(item->structure(), category);
}

void MainWindowStructureCommands::addStructureGroup(int category)
{
    QString name;
    QColor color;
    if (!askForNewItem(category, true, name, color))
        return;
    TreeWidgetWrapper* trees = m_window->treeWrapper();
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
    const auto mesh = krv::CaseEntries::meshOf(m_window->resourceManager(), structure);
    return mesh && mesh->polyData();
}

QMenu* MainWindowStructureCommands::exporterMenu(int category)
{
    if (category == TreeWidgetItem::Mask && m_window->maskExporter())
        return m_window->maskExporter()->exportMenu();
    if (category == TreeWidgetItem::Mesh && m_window->meshExporter())
        return m_window->meshExporter()->exportMenu();
    return nullptr;
}

QWidget* MainWindowStructureCommands::structureButton(const QString& objectName)
{
    return m_window->findChild<QToolButton*>(objectName);
}

void MainWindowStructureCommands::convertStructures(int category)
{
    // The tasks only read the reference grid; the window hands it out const.
    krv::ConversionControl* control = m_window->conversionControl();
    if (control && !m_watchingConversions) {
        m_watchingConversions = true;
        QObject::connect(control, &krv::ConversionControl::taskStarted, m_window,
                         [this](KRV_Task* task) { conversionTaskStarted(task); });
    }
    m_modifiedBeforeConversion = m_window->project() && m_window->project()->isModified();
    if (control)
        control->convertStructures(const_cast<vorl::ImageDataset*>(m_window->currentDataset()), category);
}
