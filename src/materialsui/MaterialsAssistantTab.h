#pragma once

#include <QModelIndex>
#include <QWidget>

class CollectionMaterialItemsModel;
class QItemSelectionModel;
class QPushButton;
class QTreeView;

// One category of the preset collection in the materials collection dialog:
// the presets, "Remove from Collection" for the selected ones (asked first)
// and, for the built-in categories, "Restore Missing Default Materials".
class MaterialsAssistantTab : public QWidget {
    Q_OBJECT
public:
    MaterialsAssistantTab(const QString& category, bool withRestoreButton, QWidget* parent = nullptr);

    void setModel(CollectionMaterialItemsModel* model);
    QItemSelectionModel* selectionModel() const;
    QString category() const { return m_category; }
    QTreeView* view() const { return m_view; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* restoreButton() const { return m_restore; }
    void retranslate();

signals:
    void deleteRequested(int rowIdx);
    void restoreMaterialsRequested();
    void entryDoubleClicked(QModelIndex index);
    void entrySelected(bool selected);

public slots:
    void clearSelection();

private slots:
    void requestDeletion();
    void processSelectionChange();

private:
    QTreeView* m_view;
    QPushButton* m_remove;
    QPushButton* m_restore = nullptr;
    QString m_category;
    bool m_hasModel = false;
};
