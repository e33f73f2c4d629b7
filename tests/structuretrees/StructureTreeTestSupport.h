/*
 * Declares the application accessor and a fake of the window's command interface. Commands sent to
 * the fake become text in `calls`, while queries for buttons, menus and mesh data are answered
 * from public members that a test can read or change.
 */
#pragma once

#include "structuretrees/StructureTreeCommands.h"

#include <QApplication>
#include <QMap>
#include <QMenu>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <memory>

namespace structuretest {

QApplication& application();

// The window's side of the trees: records the commands, answers mesh data
// from a set, holds the side panel's buttons and the exporter menus.
class FakeCommands : public StructureTreeCommands {
public:
    FakeCommands();
    ~FakeCommands() override;

    void addStructure(int c) override { calls << QStringLiteral("addStructure %1").arg(c); }
    void addStructureGroup(int c) override { calls << QStringLiteral("addStructureGroup %1").arg(c); }
    void startImportStructures(int c) override { calls << QStringLiteral("import %1").arg(c); }
    void clearStructureTree(int c) override { calls << QStringLiteral("clear %1").arg(c); }
    void startDeletionFromStructureWidget(int c) override { calls << QStringLiteral("delete %1").arg(c); }
    void convertStructures(int c) override { calls << QStringLiteral("convert %1").arg(c); }
    void showStructuresProperties(int c) override { calls << QStringLiteral("properties %1").arg(c); }
    void focusCurrentSelectedStructure(int c) override { calls << QStringLiteral("focus %1").arg(c); }
    // Mesh data counts as loaded unless a test puts the structure into `unloaded`.
    bool meshDataAvailable(kernel::CRSegmentedStructure* s) override { return !unloaded.contains(s); }
    QMenu* exporterMenu(int category) override { return category == 1 ? &maskExport : &meshExport; }
    QWidget* structureButton(const QString& objectName) override { return buttons.value(objectName, nullptr); }

    // One entry per command in call order, with the category last, as in "convert 2".
    QStringList calls;
    QList<kernel::CRSegmentedStructure*> unloaded;
    QMenu maskExport{QStringLiteral("Export masks")};
    QMenu meshExport{QStringLiteral("Export meshes")};
    QWidget panel;
    // Lookup by object name; the buttons belong to `panel`, which deletes them as their parent.
    QMap<QString, QToolButton*> buttons;
};

}  // namespace structuretest
