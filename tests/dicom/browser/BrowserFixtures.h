#pragma once

#include <utility>

#include <QDate>
#include <QString>
#include <QStringList>

#include "dicom/DcmAbstractScanner.h"
#include "dicom/PrescanDigest.h"

namespace vorl::test::browser {

// A store filled by hand, for the list models and the browser base.
class FakeStore : public krv::DcmAbstractScanner {
public:
    void scan() override {}
};

struct SeriesSpec {
    SeriesSpec(QString patient, QString family, QString given, QString study, QString series)
        : patient(std::move(patient)), family(std::move(family)), given(std::move(given)), study(std::move(study)),
          series(std::move(series))
    {
    }
    QString patient;
    QString family;
    QString given;
    QString study;
    QString series;
    QString modality = QStringLiteral("CT");
    int files = 1;
    int planes = 1;
    bool colour = false;
    bool temporal = false;
    double spacing = 0.4882812;
    QDate seriesDate;
    QDate studyDate = QDate(2024, 3, 5);
};

// Adds the series' files as prescanned digests (an explicit little-endian
// transfer syntax, one validation outcome).
void addSeries(krv::DcmAbstractScanner& store, const SeriesSpec& spec);

}  // namespace vorl::test::browser
