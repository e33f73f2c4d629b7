#pragma once

#include <QMap>
#include <QObject>
#include <QStandardItemModel>

#include "materials/MaterialsController.h"

class KRV_TaskManager;
class MaterialItemView;
class QToolButton;
class QWidget;
namespace kernel {
class CRMaterialGroup;
class MedicalCaseRecord;
}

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
