/*
 * Turns one series spec into a digest per file and passes each to the store through addDigest, so
 * list models can be filled with no DICOM file on disk. Within one call the digests differ only in
 * their file name; keys, UIDs, dates and geometry repeat, which lets a test ask for many files of
 * one series.
 */
#include "BrowserFixtures.h"

namespace vorl::test::browser {

void addSeries(krv::DcmAbstractScanner& store, const SeriesSpec& spec)
{
    for (int f = 0; f < spec.files; ++f) {
        dcm::PrescanDigest d;
        d.fileName = QStringLiteral("/none/%1/%2.dcm").arg(spec.series).arg(f);
        d.evaluationText = QStringLiteral("CT:pass");
        d.patient.key = spec.patient;
        d.patient.id = spec.patient;
        d.patient.name.alphabetic.familyNameComplex = spec.family;
        d.patient.name.alphabetic.givenNameComplex = spec.given;
        d.patient.birthDate = QDate(1970, 1, 2);
        // Key and UID get the same text here, so a test that needs them to differ has to fill its
        // digest by hand.
        d.study.key = d.study.uid = spec.study;
        d.study.id = QStringLiteral("S") + spec.study;
        d.study.date = spec.studyDate;
        d.study.time = QTime(10, 11, 12);
        d.study.descr = QStringLiteral("study ") + spec.study;
        d.series.key = d.series.uid = spec.series;
        d.series.number = 7;
        d.series.descr = QStringLiteral("series ") + spec.series;
        d.series.date = spec.seriesDate;
        d.series.modality = spec.modality;
        d.series.photometricInterpretation = spec.colour ? QStringLiteral("RGB") : QStringLiteral("MONOCHROME2");
        d.series.transferSyntax = QStringLiteral("1.2.840.10008.1.2.1");
        d.series.sopClassUID = QStringLiteral("1.2.840.10008.5.1.4.1.1.2");
        d.series.colored = spec.colour;
        d.series.temporal = spec.temporal;
        d.series.rows = 6;
        d.series.columns = 8;
        d.series.planes = spec.planes;
        d.series.xSpacing = d.series.ySpacing = spec.spacing;
        d.series.zSpacing = 0.0;
        d.series.hasCompleteGeometry = true;
        store.addDigest(d, false);
    }
}

}  // namespace vorl::test::browser
