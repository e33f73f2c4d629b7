#pragma once

#include <QMap>
#include <QModelIndex>
#include <QObject>

class QWidget;
class TreeWidgetAbstractModel;
class TreeWidgetAbstractView;
namespace kernel {
class InformationTreeNode;
}

// Ties a generic tree's view, model, the panel's buttons and the case-record
// root together, and keeps the first column wide enough for the deepest
// visible item. Editing needs both permission and an accepted root.
class TreeWidgetAbstractController : public QObject {
    Q_OBJECT
public:
    TreeWidgetAbstractController(TreeWidgetAbstractView* view, const QMap<int, QWidget*>& controls);

    virtual void retranslate() = 0;
    virtual void connectView();
    virtual void setupView() = 0;
    virtual void prepareRoot(kernel::InformationTreeNode* node) = 0;
    virtual bool applyRoot(kernel::InformationTreeNode* node) = 0;
    virtual TreeWidgetAbstractModel* model() const = 0;
    virtual QModelIndex groupIndex(const QModelIndex& index) const;
    virtual TreeWidgetAbstractView* view() const { return m_view; }

    QWidget* control(int id);
    bool isModificationEnabled() const { return m_modificationEnabled; }
    bool hasRoot() const { return m_hasRoot; }

signals:
    void caserecordModified();

public slots:
    virtual void updateButtons() = 0;
    virtual void updateView() = 0;
    virtual void enableTreeModification(bool state);
    virtual void selectionChanged() { updateButtons(); }
    virtual void setModelRoot(kernel::InformationTreeNode* node);
    void updateIndentation();
    void setFirstColumnBaseWidth(int width) { m_firstColumnBaseWidth = width; }

private:
    TreeWidgetAbstractView* m_view;
    QMap<int, QWidget*> m_controls;
    bool m_modificationEnabled = true;
    bool m_hasRoot = false;
    int m_firstColumnBaseWidth = 20;
};
