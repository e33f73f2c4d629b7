#pragma once

#include <QList>
#include <QObject>

class KRV_ResourceManager;
class TreeWidgetView;
namespace kernel {
class CRSegmentedStructure;
class MedicalCaseRecordModule;
}

// The wrapper of the mask and mesh trees, until the structure trees arrive:
// it holds the tree views, the resource manager and the case record module
// it is given. A view's selected structure stands for its selected items.
class TreeWidgetWrapper : public QObject {
    Q_OBJECT
public:
    TreeWidgetWrapper(const QList<TreeWidgetView*>& views, QObject* parent);
    ~TreeWidgetWrapper() override;

    QList<TreeWidgetView*> views() const { return m_views; }
    // The view of an item category (1 masks, 2 meshes); null for none.
    TreeWidgetView* view(int category) const;
    void setResourceManager(KRV_ResourceManager* resources) { m_resources = resources; }
    KRV_ResourceManager* resourceManager() const { return m_resources; }
    kernel::MedicalCaseRecordModule* caseRecordModule() const { return m_module; }
    // Tree editing off in every view.
    void disableTreeManipulation();
    // The selected items of a category that carry a structure.
    QList<kernel::CRSegmentedStructure*> selectedItems(int category) const;

public slots:
    void setCaseRecordModule(kernel::MedicalCaseRecordModule* module) { m_module = module; }

signals:
    void selectionChanged();

private:
    QList<TreeWidgetView*> m_views;
    KRV_ResourceManager* m_resources = nullptr;
    kernel::MedicalCaseRecordModule* m_module = nullptr;
};
