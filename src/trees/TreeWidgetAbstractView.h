#pragma once

#include <QTreeView>

class QMenu;
class TreeWidgetAbstractModel;

// Tree view of the generic trees: a context menu, a second click on a
// selected row deselects it, and one switch that turns editing (menu,
// selection, drag and drop, edit triggers, focus) on or off. Starts with
// editing off.
class TreeWidgetAbstractView : public QTreeView {
    Q_OBJECT
public:
    explicit TreeWidgetAbstractView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    QSize sizeHint() const override { return QSize(256, 30); }

    virtual void createActions() = 0;
    virtual void resetView() { reset(); }
    virtual void retranslate() = 0;
    virtual void setTreeModel(TreeWidgetAbstractModel* model);
    virtual bool isTreeManipulationEnabled() const { return m_manipulation; }
    virtual QMenu* contextMenu() const { return m_menu; }
    virtual TreeWidgetAbstractModel* treeModel() const { return m_model; }

signals:
    void selectionChanged();
    void itemDoubleClicked();

public slots:
    virtual void setTreeManipulationEnabled(bool enabled);
    virtual bool requestUnselect();
    virtual void updateActions() = 0;

protected slots:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    bool m_pressedWasSelected = false;
    QMenu* m_menu;
    TreeWidgetAbstractModel* m_model = nullptr;
    bool m_manipulation = false;
};
