#pragma once

#include <set>

#include <QDate>
#include <QString>

#include "dicom/PersonName.h"

namespace dcm {

// A patient as the prescan finds it and the scanner store and scan cache
// keep it; a digest leaves `studies` empty.
struct PatientRecord {
    QString key;
    QString id;
    PersonName name;
    QDate birthDate;
    std::set<QString> studies;
};

}  // namespace dcm
