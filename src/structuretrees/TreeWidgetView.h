#pragma once

#include <QModelIndex>
#include <QTreeView>

class QAction;
class QMenu;
class StructureTreeCommands;
class TreeWidgetWrapper;

// The view of one structure tree (masks or meshes): a context menu of
// structure commands, clicks that toggle the selection, cells whose clicks
// leave the selection alone, and drags refused unless they started in this
// very view. Commands go to the window through StructureTreeCommands; cut,
// copy and paste to the wrapper.
//
// Tree manipulation is off at construction: no menu, selection, drags,
// editing or focus until the wrapper switches it on.
class TreeWidgetView : public QTreeView {
    Q_OBJECT
public:
    explicit TreeWidgetView(QWidget* parent = nullptr);
    ~TreeWidgetView() override;

    void setCategory(int category);
    int category() const { return m_category; }
    void retranslateActions();
    void setMainWindow(StructureTreeCommands* commands) { m_commands = commands; }
    StructureTreeCommands* mainWindow() const { return m_commands; }
    void setWrapper(TreeWidgetWrapper* wrapper) { m_wrapper = wrapper; }
    bool treeManipulationEnabled() const { return m_manipulation; }

    void setModel(QAbstractItemModel* model) override;
    QSize sizeHint() const override { return QSize(256, 30); }

    QMenu* contextMenu() const { return m_menu; }
    // The actions by their source text ("Cut", "Properties", "Export", ...).
    QAction* action(const QString& sourceText) const;

public slots:
    void setTreeManipulationEnabled(bool enabled);
    void requestUnselect();
    void updateActions();

    void triggerNewStructureAction();
    void triggerNewStructureGroupAction();
    void triggerImportAction();
    void triggerSelectAllAction();
    void triggerClearAction();
    void triggerDeleteAction();
    void triggerCutAction();
    void triggerCopyAction();
    void triggerPasteAction();
    void triggerConvertAction();
    void triggerPropertiesAction();
    void triggerFocusAction();
    void triggerRenameAction();

signals:
    void selectionChanged(int category);
    void changedSelection(QModelIndex current);

protected slots:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    QAction* makeAction(const char* sourceText, void (TreeWidgetView::*slot)(), bool shortcutKey = false,
                        int standardKey = 0);
    void clearSelectionAndCurrent();

    bool m_pressedRowWasSelected = false;
    QMenu* m_menu;
    QAction* m_newStructure = nullptr;
    QAction* m_newGroup = nullptr;
    QAction* m_selectAll = nullptr;
    QAction* m_clear = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_cut = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_paste = nullptr;
    QAction* m_convert = nullptr;
    QAction* m_properties = nullptr;
    QAction* m_focus = nullptr;
    QAction* m_rename = nullptr;
    QAction* m_export = nullptr;
    QAction* m_exportSeparator = nullptr;
    QAction* m_import = nullptr;
    StructureTreeCommands* m_commands = nullptr;
    TreeWidgetWrapper* m_wrapper = nullptr;
    bool m_manipulation = false;
    int m_category = 0;
};
