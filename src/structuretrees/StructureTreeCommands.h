#pragma once

class QMenu;
class QWidget;
class QString;
namespace kernel {
class CRSegmentedStructure;
}

// What the structure trees ask of the window around them: the commands of
// the views' context menus, the exporter submenus and the side panel's
// structure buttons. The main window fills it; tests give a recording fake.
// Every call takes the item category of the asking tree (1 masks, 2 meshes).
class StructureTreeCommands {
public:
    virtual ~StructureTreeCommands() = default;

    virtual void addStructure(int category) = 0;
    virtual void addStructureGroup(int category) = 0;
    virtual void startImportStructures(int category) = 0;
    virtual void clearStructureTree(int category) = 0;
    virtual void startDeletionFromStructureWidget(int category) = 0;
    virtual void convertStructures(int category) = 0;
    virtual void showStructuresProperties(int category) = 0;
    virtual void focusCurrentSelectedStructure(int category) = 0;
    // Whether the mesh of the structure is loaded (a mesh whose data is
    // missing cannot be shown or focused).
    virtual bool meshDataAvailable(kernel::CRSegmentedStructure* structure) = 0;
    // The exporter submenu of the category; null when there is none.
    virtual QMenu* exporterMenu(int category) = 0;
    // A button of the side panel by object name; null when there is none.
    virtual QWidget* structureButton(const QString& objectName) = 0;
};
