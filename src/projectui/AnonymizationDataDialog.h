#pragma once

#include "dicom/PersonName.h"
#include "widgets/KRV_Dialog.h"

class QLabel;
class QLineEdit;

// Asks for the patient's name and ID an anonymised dataset is to carry. The
// fields start as "XXXXXXXX"; the texts are returned as typed, empty ones
// included.
class AnonymizationDataDialog : public KRV_Dialog {
    Q_OBJECT
public:
    explicit AnonymizationDataDialog(QWidget* parent = nullptr);

    // Given name from "Patient's First Name", family name from "Patient's Last Name".
    dcm::PersonName patientName() const;
    QString patientId() const;

private:
    void retranslateForm();

    struct Form {
        QLineEdit* firstName = nullptr;
        QLineEdit* lastName = nullptr;
        QLineEdit* id = nullptr;
        QLabel* description = nullptr;
        QLabel* nameLabel = nullptr;
        QLabel* lastNameLabel = nullptr;
        QLabel* idLabel = nullptr;
    } m_form;
};
