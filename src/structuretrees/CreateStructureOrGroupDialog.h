#pragma once

#include "widgets/KRV_Dialog.h"

#include <QColor>
#include <QDialogButtonBox>
#include <QTimer>

class ColorWidget;
class QFormLayout;
class QLineEdit;
namespace kernel {
class MedicalCaseRecord;
}

// Asks for the name (and for single items the colour) of a new mask, mesh,
// material, annotation or group. Confirming checks the name against the
// case record's names of nameKind: a repeated name keeps the dialog open
// with a tool tip for 3000 ms. Without a case record every confirmation is
// a cancellation.
class CreateStructureOrGroupDialog : public KRV_Dialog {
    Q_OBJECT
public:
    struct Settings {
        QString name;
        QColor color;
        QString title;
        int kind = 0;
        bool isGroup = false;
        bool offerSaveAll = false;
        int nameKind = 0;
    };

    CreateStructureOrGroupDialog(kernel::MedicalCaseRecord* caseRecord, const Settings& settings,
                                 QWidget* parent = nullptr);

    QString name() const;
    QColor color() const;
    void addRow(const QString& label, QWidget* field);
    QDialogButtonBox::StandardButton clickedButton() const { return m_clicked; }
    // The built title ("Create New 3D Model Group", ...).
    static QString builtTitle(int kind, bool isGroup);
    bool isWarningShown() const { return m_timer->isActive(); }
    // Why the last accept was refused: a blank or a taken name.
    QString refusal() const { return m_refusal; }

    void accept() override;

private:
    QString m_name;
    QColor m_color;
    QString m_title;
    int m_kind;
    bool m_isGroup;
    bool m_offerSaveAll;
    int m_nameKind;
    kernel::MedicalCaseRecord* m_caseRecord;
    QTimer* m_timer;
    QString m_refusal;
    QDialogButtonBox::StandardButton m_clicked = QDialogButtonBox::NoButton;
    QLineEdit* m_nameEdit;
    ColorWidget* m_colorWidget;
    QFormLayout* m_form;
};
