#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "dicom/PersonName.h"

namespace krv {

// What the query browser's search form holds, read without its widgets so the
// mapping to a PACS query can be checked on its own.
struct PacsSearchForm {
    bool useName = false;
    QString name;
    bool onlyWholeWords = false;
    bool useBirthDate = false;
    QString birthDate;
    bool usePatientId = false;
    QString patientId;
    bool useStudyDate = false;
    QDate studyFrom;
    QDate studyUntil;
    bool useModality = false;
    // Ticked boxes in the form's order CR, CT, MR, PET, US, XA.
    bool modalityBoxes[6] = {false, false, false, false, false, false};
};

// The values a patient query sends.
struct PacsQueryValues {
    dcm::PersonName patientName;
    QString patientBirthDate;
    QString patientId;
    QString studyDate;
    QStringList modalities;
};

struct PacsQueryBuild {
    PacsQueryValues query;
    // False when nothing narrows the query: the user is asked first.
    bool specific = false;
    // Not empty when a field holds a value the query cannot carry; nothing is
    // then sent and the text is shown to the user.
    QString error;
};

// Modality codes sent for the form's boxes, in their order ("PET" sends "PT").
const QStringList& pacsModalityCodes();

// The birth date field's text as a DICOM date or date range. `shortFormatLocale`
// is the locale of the program's language; its short date format is the last
// one tried.
QString pacsBirthDateValue(const QString& text, const QLocale& shortFormatLocale);

PacsQueryBuild buildPacsQuery(const PacsSearchForm& form, const QLocale& shortFormatLocale);

// Quick date choices of the form: 1 last week, 2 last month, 3 last year.
// Other values give an invalid date (no change).
QDate pacsQuickDateFrom(int quickDate, const QDate& today);

// Texts of the question before an unspecific query.
extern const char* const unspecificQueryTitle;
extern const char* const unspecificQueryText;

}  // namespace krv
