#pragma once

#include "structuretrees/StructureTreeCommands.h"

class MainWindow;

// The window's answers to the structure trees: exporter submenus, the side
// panel's buttons and whether a mesh is loaded. New structures and groups
// are asked for and created here, conversions handed to the window's
// conversion control; import, deletion, properties and focus belong to the window's own structure commands and do nothing
// until those are built.
class MainWindowStructureCommands : public StructureTreeCommands {
public:
    explicit MainWindowStructureCommands(MainWindow* window) : m_window(window) {}

    void addStructure(int category) override;
    void addStructureGroup(int category) override;
    void startImportStructures(int) override {}
    void clearStructureTree(int) override {}
    void startDeletionFromStructureWidget(int) override {}
    void convertStructures(int category) override;
    void showStructuresProperties(int) override {}
    void focusCurrentSelectedStructure(int) override {}
    bool meshDataAvailable(kernel::CRSegmentedStructure* structure) override;
    QMenu* exporterMenu(int category) override;
    QWidget* structureButton(const QString& objectName) override;

private:
    // The creation dialog for a new structure or group; false when there is
    // no project or the user cancels.
    bool askForNewItem(int category, bool group, QString& name, QColor& color);
    MainWindow* m_window;
};
