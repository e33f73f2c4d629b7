#pragma once

#include <QMap>
#include <QObject>
#include <QStandardItemModel>

class KRV_TaskManager;
class MaterialItemView;
class QToolButton;
class QWidget;
namespace kernel {
class CRMaterialGroup;
class MedicalCaseRecord;
}

// The material tree's controller, until the materials module arrives: it
// keeps the case record, the material root with the modality it was given
// and the switch that adds a modality's default materials. Its item model
// (the materials, none yet) is what other widgets list materials from.
class MaterialsController : public QObject {
    Q_OBJECT
public:
    MaterialsController(MaterialItemView* view, const QMap<int, QToolButton*>& buttons)
        : m_view(view), m_buttons(buttons), m_model(new QStandardItemModel(this))
    {
    }
    void setCaseRecord(kernel::MedicalCaseRecord* caseRecord) { m_caseRecord = caseRecord; }
    kernel::MedicalCaseRecord* caseRecord() const { return m_caseRecord; }
    void setMaterialRoot(kernel::CRMaterialGroup* root, const QString& modality)
    {
        m_root = root;
        m_modality = modality;
    }
    kernel::CRMaterialGroup* materialRoot() const { return m_root; }
    QString modality() const { return m_modality; }
    void setAddDefaultMaterials(bool add) { m_addDefaults = add; }
    bool addDefaultMaterials() const { return m_addDefaults; }
    MaterialItemView* view() const { return m_view; }
    QMap<int, QToolButton*> buttons() const { return m_buttons; }
    QAbstractItemModel* itemModel() const { return m_model; }

private:
    MaterialItemView* m_view;
    QMap<int, QToolButton*> m_buttons;
    QStandardItemModel* m_model;
    kernel::MedicalCaseRecord* m_caseRecord = nullptr;
    kernel::CRMaterialGroup* m_root = nullptr;
    QString m_modality;
    bool m_addDefaults = true;
};

// Suggests materials for the modality; the stand-in keeps the modality.
class MaterialsAssistant : public QObject {
    Q_OBJECT
public:
    MaterialsAssistant(QWidget* window, MaterialsController* controller)
        : m_window(window), m_controller(controller)
    {
    }
    void setModality(const QString& modality) { m_modality = modality; }
    QString modality() const { return m_modality; }

private:
    [[maybe_unused]] QWidget* m_window;
    [[maybe_unused]] MaterialsController* m_controller;
    QString m_modality;
};

// Turns materials into structures; the stand-in only holds its collaborators.
class MaterialConversion : public QObject {
    Q_OBJECT
public:
    MaterialConversion() {}
    void setTaskManager(KRV_TaskManager* tasks) { m_tasks = tasks; }
    void setMaterialsController(MaterialsController* controller) { m_controller = controller; }
    MaterialsController* materialsController() const { return m_controller; }

private:
    KRV_TaskManager* m_tasks = nullptr;
    MaterialsController* m_controller = nullptr;
};
