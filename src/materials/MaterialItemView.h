#pragma once

#include "trees/TreeWidgetAbstractView.h"

#include <QItemDelegate>

#include <functional>

class GeneralColorDelegate;
class GeneralOpacityDelegate;
class MaterialTreeNameDelegate;
class QAction;
namespace kernel {
class MedicalCaseRecord;
}

// The materials tree of the side panel: visibility, name, colour and
// transparency columns with the context menu of material actions. It only
// emits requests; the materials controller and the main window act on them.
class MaterialItemView : public TreeWidgetAbstractView {
    Q_OBJECT
public:
    // Column 0 without a focus rectangle.
    class VisibilityDelegate : public QItemDelegate {
    public:
        using QItemDelegate::QItemDelegate;

    protected:
        void drawFocus(QPainter*, const QStyleOptionViewItem&, const QRect&) const override {}
    };

    explicit MaterialItemView(QWidget* parent = nullptr);

    // Small by preference: the left column stacks several trees and must fit
    // a 1024-pixel screen; the trees grow into the space left.
    QSize sizeHint() const override { return QSize(TreeWidgetAbstractView::sizeHint().width(), 80); }

    void createActions() override;
    void retranslate() override;
    void setupColumns();
    void setActionsAllowed(bool allowed);
    bool actionsAllowed() const { return m_actionsAllowed; }
    void setCaseRecord(kernel::MedicalCaseRecord* caseRecord);
    kernel::MedicalCaseRecord* caseRecord() const { return m_caseRecord; }

    QAction* newAction() const { return m_new; }
    QAction* clearAction() const { return m_clear; }
    QAction* deleteAction() const { return m_delete; }
    QAction* renameAction() const { return m_rename; }
    QAction* convertAction() const { return m_convert; }
    QAction* propertiesAction() const { return m_properties; }
    QAction* importAction() const { return m_import; }
    QAction* generalPresetAction() const { return m_generalPreset; }
    QAction* modalityPresetAction() const { return m_modalityPreset; }

    // Answers the Yes/No questions (title, text) -> yes; tests replace it.
    std::function<bool(const QString&, const QString&)> confirm;

signals:
    void requestNewMaterial();
    void requestImportMaterial();
    void requestExportMaterialGeneral(QModelIndex);
    void requestExportMaterialModality(QModelIndex);
    void requestNewMaterialGroup(QModelIndex);
    void convertMaterialToMask();
    void requestPropertyDialog();

public slots:
    void setTreeManipulationEnabled(bool enabled) override;
    void triggerClearAction();
    void triggerDeleteAction();
    void triggerRenameAction();
    void triggerGeneralExportAction();
    void triggerModalityExportAction();
    void triggerConvertAction();
    void triggerPropertyAction();
    void updateActions() override;

private:
    bool ask(const QString& title, const QString& text);

    MaterialTreeNameDelegate* m_nameDelegate;
    GeneralColorDelegate* m_colorDelegate;
    GeneralOpacityDelegate* m_opacityDelegate;
    QAction* m_new = nullptr;
    QAction* m_clear = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_rename = nullptr;
    QAction* m_convert = nullptr;
    QAction* m_properties = nullptr;
    QAction* m_import = nullptr;
    QAction* m_generalPreset = nullptr;
    QAction* m_modalityPreset = nullptr;
    bool m_actionsAllowed = true;
    kernel::MedicalCaseRecord* m_caseRecord = nullptr;
};
