#pragma once

#include <QMenu>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

class KRVStandardAbstractDelegate;
class KRVStandardTreeItem;
class QMimeData;
namespace kernel {
class MedicalCaseRecord;
}

// The base of the datasets and annotations trees: per-column delegates, a
// context menu the subclass fills, a selection that toggles on repeated
// clicks, F2 renaming, cut and paste, and internal drags. Drops are honoured
// only from a drag this widget started (or its own pending cut), and every
// identity in the payload must name a live item of this widget; a drop into
// a dragged item's own subtree is refused, so the tree stays a tree.
class KRVStandardTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    enum TREE_WIDGET_ACTIONS {
        ACTION_LIBRARY = 0, ACTION_CREATE_GROUP, ACTION_CREATE_ITEM, ACTION_CLEAR, ACTION_DELETE, ACTION_RENAME,
        ACTION_PROPERTIES, ACTION_IMPORT, ACTION_EXPORT, ACTION_FOCUS, ACTION_CUT, ACTION_PASTE
    };
    enum COLUMN_TYPE { COLUMN_VISIBILITY = 0, COLUMN_NAME, COLUMN_COLOR, COLUMN_OPACITY, COLUMN_PLAIN_TEXT };

    explicit KRVStandardTreeWidget(QWidget* parent = nullptr);
    ~KRVStandardTreeWidget() override;

    KRVStandardAbstractDelegate* addColumn(int kind, int resizeMode, int width);
    void addSelectionKeepingColumn(int column);
    int setNameColumn(int column);
    int nameColumn() const { return m_nameColumn; }
    void setTreeManipulationEnabled(bool enabled);
    bool treeManipulationEnabled() const { return m_manipulation; }
    void setDelegateCaseRecord(kernel::MedicalCaseRecord* caseRecord);
    void selectItemByName(const std::string& name);
    bool hasCutItem() const { return m_pendingCutItem && m_pendingCutPayload; }
    QMenu* contextMenu() { return &m_menu; }
    QTreeWidgetItem* itemOfIndex(const QModelIndex& index) const { return itemFromIndex(index); }
    QModelIndex indexOfItem(QTreeWidgetItem* item, int column = 0) const { return indexFromItem(item, column); }

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*> items) const override;
    bool dropMimeData(QTreeWidgetItem* parent, int index, const QMimeData* data, Qt::DropAction action) override;
    QSize sizeHint() const override { return QSize(256, 30); }

    virtual void cutItem(const QModelIndex& index);
    virtual void pasteItem(const QModelIndex& index);
    virtual int treeKind() const { return 1; }
    virtual void retranslate();
    virtual void createActions() {}
    virtual KRVStandardTreeItem* groupFor(QTreeWidgetItem* item) const;
    // A row about to be deleted is no longer the pending cut.
    void forgetItem(QTreeWidgetItem* item);

signals:
    void executeTreeAction(int action);
    // A drop or paste asks to move item to index of parent's rows (null:
    // the top level), counted without the item; the rows move only when
    // the wrapper's record says so.
    void moveRequested(QTreeWidgetItem* item, QTreeWidgetItem* parent, int index);
    // A row asks to change a value its element holds (KRVStandardTreeItem::requestEdit).
    void editRequested(KRVStandardTreeItem* item, int column, int role, const QVariant& value);

public slots:
    void emitLibrary() { emit executeTreeAction(ACTION_LIBRARY); }
    void emitCreateGroup() { emit executeTreeAction(ACTION_CREATE_GROUP); }
    void emitCreateItem() { emit executeTreeAction(ACTION_CREATE_ITEM); }
    void emitClear() { emit executeTreeAction(ACTION_CLEAR); }
    void emitDelete() { emit executeTreeAction(ACTION_DELETE); }
    void emitRename() { emit executeTreeAction(ACTION_RENAME); }
    void emitProperties() { emit executeTreeAction(ACTION_PROPERTIES); }
    void emitExport() { emit executeTreeAction(ACTION_EXPORT); }
    void emitImport() { emit executeTreeAction(ACTION_IMPORT); }
    void emitFocus() { emit executeTreeAction(ACTION_FOCUS); }
    void emitCut() { emit executeTreeAction(ACTION_CUT); }
    void emitPaste() { emit executeTreeAction(ACTION_PASTE); }
    void updateModel() { viewport()->update(); }
    void clearSelection();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct ColumnRecord {
        int kind, width, resizeMode;
    };
    // The live item an identity names; null for any other number.
    KRVStandardTreeItem* liveItem(qint64 identity) const;
    // Whether `target` is `item` or lies below it.
    static bool isInSubtree(const QTreeWidgetItem* target, const QTreeWidgetItem* item);

    bool m_deselectPending = false;
    std::vector<KRVStandardAbstractDelegate*> m_delegates;
    std::vector<ColumnRecord> m_columns;
    QMenu m_menu;
    int m_nameColumn = 1;
    QList<int> m_keepingColumns;
    bool m_manipulation = false;
    KRVStandardTreeItem* m_pendingCutItem = nullptr;
    std::unique_ptr<QMimeData> m_pendingCutPayload;
    // Set while a drop from a drag this widget started is delivered.
    bool m_ownDrop = false;
};
