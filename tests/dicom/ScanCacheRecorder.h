/*
 * Stands in for a directory scanner and keeps in sorted maps what a cache reader puts into it. The
 * reader asks for the folder, may clear the tables, and then puts files, patients, studies and
 * series under their keys. A test afterwards looks into the public maps or calls entries() to get
 * the whole content as text lines. Nothing is linked or checked across the tables, so an entry may
 * name a key that was not put.
 */
#pragma once

#include <string>
#include <vector>

#include <QMap>
#include <QStringList>

#include "dicom/ScanCacheTarget.h"

namespace krv {

// Records what the scan cache reader puts into a directory scanner: the
// folder and the four tables it fills, nothing more, so that reader tests
// see each put as it came.
class ScanCacheRecorder : public ScanCacheTarget {
public:
    // Keeps the record and the file set together, since they arrive in one put.
    struct SeriesEntry {
        dcm::SeriesRecord record;
        SeriesFileSet files;
    };

    explicit ScanCacheRecorder(const QDir& folder) : directory(folder) {}

    QDir folder() const override { return directory; }
    // Empties the four tables but keeps the folder, which is set once by the constructor.
    void clear() override
    {
        patients.clear();
        studies.clear();
        series.clear();
        scannedFiles.clear();
    }
    void putScannedFile(const QString& fileName, const ScannedFileEntry& entry) override
    {
        // QMap::insert replaces an entry with the same key, so of two puts under one key only the
        // later is left. The same holds for the other three tables.
        scannedFiles.insert(fileName, entry);
    }
    void putPatient(const QString& key, const dcm::PatientRecord& patient) override { patients.insert(key, patient); }
    void putStudy(const QString& key, const dcm::StudyRecord& study) override { studies.insert(key, study); }
    void putSeries(const QString& key, const dcm::SeriesRecord& record, const SeriesFileSet& files) override
    {
        series.insert(key, SeriesEntry{record, files});
    }

    // One line per stored entry, every field in it, so that two reads compare.
    std::vector<std::string> entries() const
    {
        // The maps iterate in key order, so the lines do not depend on the order of the puts:
        // files first, then patients, studies and series.
        std::vector<std::string> out;
        for (auto it = scannedFiles.begin(); it != scannedFiles.end(); ++it)
            out.push_back(QStringList{"file", it.key(), it->lastModified, it->fileSize, it->patientKey, it->studyKey,
                                      it->seriesKey}
                              .join('|')
                              .toStdString());
        for (auto it = patients.begin(); it != patients.end(); ++it) {
            // The key of the map and the key inside the record are both written, so a record put
            // under a foreign key is noticed. Studies and series do the same.
            QStringList l{"patient", it.key(), it->key, it->id, it->name.toJson(), it->birthDate.toString(Qt::ISODate)};
            for (const QString& st : it->studies)
                l << st;
            out.push_back(l.join('|').toStdString());
        }
        for (auto it = studies.begin(); it != studies.end(); ++it) {
            QStringList l{"study", it.key(), it->key, it->uid, it->id, it->date.toString(Qt::ISODate),
                          it->time.toString(Qt::ISODate), it->descr};
            for (const QString& se : it->series)
                l << se;
            out.push_back(l.join('|').toStdString());
        }
        for (auto it = series.begin(); it != series.end(); ++it) {
            const dcm::SeriesRecord& r = it->record;
            // QString::number gives floating-point values six significant digits, so 0.48828125
            // reads 0.488281 and smaller differences do not show. The flags stand together in one
            // field, and of the preview only the size is written, such as 64x48, not its pixels.
            QStringList l{"series", it.key(), r.key, r.uid, QString::number(r.elements), r.descr,
                          QString::number(r.number), r.modality, r.date.toString(Qt::ISODate), r.time.toString(Qt::ISODate),
                          r.photometricInterpretation, r.sopClassUID, r.transferSyntax, QString::number(r.rows),
                          QString::number(r.columns), QString::number(r.planes), QString::number(r.xSpacing),
                          QString::number(r.ySpacing), QString::number(r.zSpacing),
                          QString::number(r.temporal) + QString::number(r.retired) + QString::number(r.enhanced) +
                              QString::number(r.colored) + QString::number(r.ofSupportedModality) +
                              QString::number(r.isQvnDcm) + QString::number(r.isQueryResult) +
                              QString::number(r.hasCompleteGeometry),
                          r.imageType2, r.bodyPartExamined, r.anatomicalRegion, r.laterality,
                          QString::number(r.previewData.width()) + "x" + QString::number(r.previewData.height())};
            // One field per validation result with its count, such as ok=2.
            for (auto v = r.ValiSums.begin(); v != r.ValiSums.end(); ++v)
                l << v.key() + "=" + QString::number(v.value());
            for (const auto& f : it->files)
                l << f.first.path + "@" + QString::number(f.first.position) + "=" + QString::number(f.second);
            out.push_back(l.join('|').toStdString());
        }
        return out;
    }

    QDir directory;
    QMap<QString, ScannedFileEntry> scannedFiles;
    QMap<QString, dcm::PatientRecord> patients;
    QMap<QString, dcm::StudyRecord> studies;
    QMap<QString, SeriesEntry> series;
};

}  // namespace krv
