/*
 * Holds a modality string between setModality and modality; setting it emits no signal and does
 * not reach the controller.
 */
#pragma once

#include <QMap>
#include <QObject>
#include <QStandardItemModel>

#include "materials/MaterialsController.h"
#include "meshgen/conversion/MaterialConversion.h"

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
    // The window is stored but not passed on as QObject parent, so it does not delete the
    // assistant.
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

