#pragma once

#include <functional>
#include <memory>

#include <QModelIndex>

#include "mainwindow/ConsistencyCheck.h"
#include "mainwindow/MainWindowStructureHost.h"
#include "structuretrees/StructureTreeCommands.h"

class KRV_Task;
class TreeWidgetItem;
namespace kernel {
class CRSegmentedStructure;
}
namespace vorl {
class ImageDataset;
}

// The window's answers to the structure trees: exporter submenus, the side
// panel's buttons and whether a mesh is loaded. New structures and groups
// are asked for and created here, trees cleared, structures deleted with
// their data, the views focused on a selection and conversions handed to
// the window's conversion control; imports, properties and deletions of
// the selection are the window's.
class MainWindowStructureCommands : public StructureTreeCommands {
public:
    // Everything of the window comes through host, which it keeps.
    explicit MainWindowStructureCommands(std::unique_ptr<MainWindowStructureHost> host);
    ~MainWindowStructureCommands() override;

    void addStructure(int category) override;
    void addStructureGroup(int category) override;
    void startImportStructures(int category) override;
    void clearStructureTree(int category) override;
    void startDeletionFromStructureWidget(int category) override;
    void convertStructures(int category) override;
    void showStructuresProperties(int category) override;
    void focusCurrentSelectedStructure(int category) override;
    bool meshDataAvailable(kernel::CRSegmentedStructure* structure) override;
    QMenu* exporterMenu(int category) override;
    QWidget* structureButton(const QString& objectName) override;

    // Deletes a structure, a group with everything below it or (for a root)
    // every row below it, each with its data; the root row itself stays.
    void deleteStructureItem(const QModelIndex& index);
    void removeAllStructures(int category);
    // The structure's mask and mesh leave every view and the resource
    // manager, then its row goes.
    void removeStructureData(const QModelIndex& index);
    // The views drop the structure's mask overlay and mesh (the case layer
    // announces it before it releases them).
    void dropStructureDisplay(kernel::CRSegmentedStructure* structure);
    // The world box (x min, x max, y min, y max, z min, z max) of the item's
    // mask or mesh; false without one.
    bool structureWorldBounds(TreeWidgetItem* item, double box[6]) const;
    // Where a focus on a box goes (the views' state transitions); unset, a
    // focus does nothing.
    using FocusHandler = std::function<void(double* bounds)>;
    void setFocusHandler(FocusHandler handler) { m_focus = std::move(handler); }
    // The clearing question: Yes or No (tests; default the message box).
    using ClearQuestion = std::function<bool(const QString& title, const QString& text)>;
    void setClearQuestion(ClearQuestion question) { m_clearQuestion = std::move(question); }
    // Checked after every deletion; clearing a tree checks once.
    krv::ConsistencyRunner& consistency() { return m_consistency; }
    // A cancelled mesh creation takes its half-made structure with it.
    void conversionTaskStarted(KRV_Task* task);
    void conversionTaskCanceled(KRV_Task* task);

private:
    // The selected material's dialog, run once; nothing without a selection.
    void showMaterialProperties(vorl::ImageDataset* dataset);
    // The creation dialog for a new structure or group; false when there is
    // no project or the user cancels.
    bool askForNewItem(int category, bool group, QString& name, QColor& color);
    std::unique_ptr<MainWindowStructureHost> m_host;
    FocusHandler m_focus;
    ClearQuestion m_clearQuestion;
    bool m_watchingConversions = false;
    // The project's modified mark when the user started the last conversion.
    bool m_modifiedBeforeConversion = false;
    krv::ConsistencyRunner m_consistency;
};
